#pragma once
// Test only. Study runs through the real chain: the API facade over the engine, "NativeBridge"
// and a scripted host that answers every command a run sends, with fake time. And a waiter for
// the log lines that the pool's continuations write.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/CallerCenter.h"
#include "bridge/QvnApiImpl.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/json/Json.h"
#include "study/StudyManager.h"
#include "support/BridgeFixture.h"
#include "support/ScriptedHost.h"

namespace Quovina::App::Study::Testing {

// Collects every console line from any thread; WaitFor blocks until a line arrives (the
// deadline only bounds a failing test).
class LineWaiter {
public:
    LineWaiter() {
        _id = Platform::Console::AddLogCallback([this](const Platform::ConsoleEntry& entry) {
            std::lock_guard lock(_mutex);
            _lines.push_back(entry.Text);
            _arrived.notify_all();
        });
    }
    ~LineWaiter() { Platform::Console::RemoveLogCallback(_id); }
    LineWaiter(const LineWaiter&) = delete;
    LineWaiter& operator=(const LineWaiter&) = delete;

    bool WaitFor(const std::string& line, size_t times = 1) {
        std::unique_lock lock(_mutex);
        return _arrived.wait_for(lock, std::chrono::seconds(30), [&] { return CountLocked(line) >= times; });
    }
    size_t Count(const std::string& line) const {
        std::lock_guard lock(_mutex);
        return CountLocked(line);
    }

private:
    size_t CountLocked(const std::string& line) const {
        return static_cast<size_t>(std::count(_lines.begin(), _lines.end(), line));
    }
    mutable std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<std::string> _lines;
    int _id = 0;
};

inline std::string StudyLine(const std::string& text) { return "[com.quovina.app.study]" + text; }

// An analytics event as the report service received it.
struct SentEvent {
    std::string StatGroup;
    std::string EventId;
    std::string ExtraInfo;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("stat_group", &SentEvent::StatGroup), Field("event_id", &SentEvent::EventId),
                               Field("extra_info", &SentEvent::ExtraInfo));
    }
    static SentEvent Of(const std::string& text) { return Platform::Json::Read<SentEvent>(text); }
    // The event's own extras come after the game's seven.
    bool ExtrasEndWith(const std::string& tail) const {
        return ExtraInfo.size() >= tail.size() && ExtraInfo.compare(ExtraInfo.size() - tail.size(), tail.size(), tail) == 0;
    }
};

// The host's current game as JSON: game "game-1", book 34, the given words (half day 3, updated
// 2025-12-31), today 2026-01-01.
struct HostGame {
    int32_t GameType = 1;
    std::string ModeList = "[1]";
    std::vector<int32_t> Words = {1, 2, 3};
    int32_t InitialStar = 5;
    int32_t SpecialGame = 0;
    std::optional<std::string> State = std::string();

    std::string Json() const {
        UBridge::WordGameModel game;
        game.GameId = "game-1";
        game.QvnId = 10086;
        game.BookId = 34;
        game.ModeList = Platform::Json::Read<std::vector<int32_t>>(ModeList);
        game.GameType = static_cast<UBridge::GameType>(GameType);
        game.SpecialGame = SpecialGame;
        game.InitialStar = InitialStar;
        game.LearningRoadMap.emplace();
        for (int32_t id : Words) game.LearningRoadMap->push_back({id, 3, 20251231});
        game.StartTime = 20260101;
        game.DailyRounds = 4;
        game.CurrentProgress = 1;
        game.TodayTime = 20260101;
        game.State = State;
        return Platform::Json::Write(game);
    }
};

class ScriptedRunTest : public QvnTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Platform::Engine::Application::SetPlatform(Platform::Engine::RuntimePlatform::Android);
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::QvnApi::Instance().Init();
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        ScriptHost();
    }
    void TearDown() override {
        // Ends every call still waiting, so no suspended coroutine outlives the test.
        timers->Advance(UBridge::CallerCenter::TIME_OUT);
        for (int i = 0; i < 3; ++i) Pump();
        manager.reset();
        StudyManager::Cleanup();
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        EngineFixture::TearDown();
    }

    // Every command a run sends answered with success.
    void ScriptHost() {
        host.On("biz.wordsgame.getcurrentgame", [this](const QvnTest::HostFrame&) {
            return std::vector<QvnTest::HostReply>{QvnTest::HostReply::Envelope(game.Json())};
        });
        host.On("biz.wordsgame.getabtestconfig", [this](const QvnTest::HostFrame&) {
            return std::vector<QvnTest::HostReply>{QvnTest::HostReply::Envelope(abTestConfig)};
        });
        host.ReplyEnvelope("biz.wordsgame.getstudybuddyinfo", R"({"studyBuddyType":1,"buddySkill":[1]})");
        host.On("biz.settings.getall", [this](const QvnTest::HostFrame&) {
            return std::vector<QvnTest::HostReply>{QvnTest::HostReply::Envelope(R"({"settings":)" + settings + "}")};
        });
        host.On("biz.wordsgame.addcombo", [this](const QvnTest::HostFrame&) {
            return std::vector<QvnTest::HostReply>{
                QvnTest::HostReply::Envelope(R"({"currentCombo":)" + std::to_string(combo) + "}")};
        });
        host.ReplyEnvelope("biz.wordsgame.checkresource", "false");
        host.ReplyEnvelope("biz.wordsgame.preloadresource", "null");
        host.ReplyEnvelope("biz.wordsgame.syncstate", "null");
        host.ReplyEnvelope("biz.wordsgame.winningstreak", "false");
        host.ReplyEnvelope("biz.wordsgame.enablespell", "null");
        host.ReplyEnvelope("biz.wordsgame.syncbehavior", "null");
        host.ReplyEnvelope("biz.wordsgame.submitgame", R"({"learningCompletedRound":1,"learningTotalRound":4})");
        host.ReplyEnvelope("biz.wordsgame.resetcombo", R"({"currentCombo":0})");
        host.ReplyEnvelope("biz.wordsgame.startgame", "{}");
        host.ReplyEnvelope("biz.wordsgame.rechargestar", "null");
        host.ReplyEnvelope("biz.wordsgame.revivelavaquest", "null");
        host.ReplyEnvelope("biz.wordsgame.getrechargeinfo", "{}");
        host.ReplyEnvelope("biz.wordsgame.purchase", "{}");
        host.ReplyEnvelope("biz.wordsgame.checknextlevel", "{}");
        host.ReplyEnvelope("biz.settings.commitsettings", "null");
        QvnTest::HostReply shown;
        shown.Payload = "{}";
        host.Reply("scene.showNativeUI", shown);
    }
    // Runs frames until the task ends; continuations on the thread pool post back between frames.
    template <class T>
    bool Finish(const Platform::Task<T>& task) {
        for (int i = 0; i < 1000000 && !task.IsCompleted(); ++i) {
            Pump();
            std::this_thread::yield();
        }
        return task.IsCompleted();
    }
    // Prepare, then Start, as a screen does; both must succeed.
    void PrepareAndStart(UBridge::GameType gameType = UBridge::GameType::NewLearning) {
        Platform::Task<void> prepare = manager->Prepare(gameType);
        ASSERT_TRUE(Finish(prepare));
        ASSERT_TRUE(prepare.IsCompletedSuccessfully()) << Platform::MessageOf(prepare.Exception());
        Platform::Task<void> start = manager->Start(gameType);
        ASSERT_TRUE(Finish(start));
        ASSERT_TRUE(start.IsCompletedSuccessfully()) << Platform::MessageOf(start.Exception());
    }
    // Delivers the replies of the frames sent so far.
    void Settle() { Pump(3); }

    // The snapshot texts of the "biz.wordsgame.syncstate" frames, in order; each frame must be
    // exactly the request of the game's id and that text.
    std::vector<std::string> SyncedSnapshots() const {
        std::vector<std::string> snapshots;
        for (const QvnTest::HostFrame& frame : host.Frames("biz.wordsgame.syncstate")) {
            auto request = Platform::Json::Read<UBridge::StateReq>(frame.Payload);
            EXPECT_EQ(frame.Payload, SyncPayload(request.State.value_or("")));
            snapshots.push_back(request.State.value_or(""));
        }
        return snapshots;
    }
    static std::string SyncPayload(const std::string& snapshot) {
        return R"({"gameId":"game-1","state":)" + Platform::Json::Write(snapshot) + "}";
    }
    // The events of the "biz.report" frames (each payload is the event's JSON text), in order.
    std::vector<SentEvent> Reported() const {
        std::vector<SentEvent> events;
        for (const QvnTest::HostFrame& frame : host.Frames("biz.report")) {
            events.push_back(SentEvent::Of(Platform::Json::Read<std::string>(frame.Payload)));
        }
        return events;
    }
    std::vector<std::string> ReportedEvents() const {
        std::vector<std::string> ids;
        for (const SentEvent& event : Reported()) ids.push_back(event.EventId);
        return ids;
    }

    QvnTest::ScriptedHost host;
    HostGame game;
    std::string abTestConfig = "{}";
    std::string settings = R"({"mode":"1"})";
    int32_t combo = 7;
    std::shared_ptr<StudyManager> manager;
};

}  // namespace Quovina::App::Study::Testing
