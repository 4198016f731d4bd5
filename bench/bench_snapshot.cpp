// The saved-run snapshot of a 50-word run in its third round: writing it, and the whole save
// (snapshot, log lines, the word-game client, the bridge client and its pending call, the request
// frame encoded as the transport sends it) with the host's reply delivered at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/ApiRsp.h"
#include "bridge/BridgeClient.h"
#include "bridge/ReqProtocol.h"
#include "bridge/TypeMapper.h"
#include "bridge/WordGameImpl.h"
#include "platform/base/Console.h"
#include "platform/json/Json.h"
#include "study/GameState.h"
#include "study/HostServices.h"
#include "study/QuizState.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace {

using namespace Quovina::App;
using Study::StudyManager;

constexpr int32_t kWords = 50;

class NullSink : public Platform::IConsoleSink {
public:
    void Write(const Platform::ConsoleEntry&) override {}
};

// Encodes every frame as the transport does and answers each call with an empty success.
class AnsweringTransporter : public UBridge::ITransporter<UBridge::ReqMsg, UBridge::RspMsg> {
public:
    void Send(const UBridge::ReqMsg& message) override {
        std::string frame = _codec.Serialize(message);
        frameBytes = frame.size();
        benchmark::DoNotOptimize(frame);
        UBridge::RspMsg reply;
        reply.Mid = message.Mid;
        reply.Type = UBridge::MsgType::CallRsp;
        reply.Command = message.Command;
        reply.Payload = Platform::Json::Boxed::Of(UBridge::ApiRsp<Platform::Json::Value>{});
        _pending.push_back(std::move(reply));
    }
    int64_t AddMessageReceived(std::function<void(const UBridge::RspMsg&)> handler) override {
        return _received.Add(std::move(handler));
    }
    void RemoveMessageReceived(int64_t token) override { _received.Remove(token); }
    // The host's replies, as the engine delivers them on the next frame.
    void Deliver() {
        std::vector<UBridge::RspMsg> replies;
        replies.swap(_pending);
        for (const auto& reply : replies) _received.Raise(reply);
    }

    size_t frameBytes = 0;

private:
    UBridge::ReqProtocol _codec;
    UBridge::LockFreeEvent<UBridge::RspMsg> _received;
    std::vector<UBridge::RspMsg> _pending;
};

// A prepared manager on the quiz page of a run in round 2 of 3: word 20 on screen, the rest of
// the round waiting, the words before it left behind, every record with two rounds booked.
std::shared_ptr<StudyManager> ThirdRoundRun() {
    auto manager = StudyManager::Instance();
    UBridge::WordGameModel game;
    game.GameId = "mock_game_1_639030240000000000";
    game.BookId = 34;
    game.ModeList = std::vector<int32_t>{1, 0, 3};
    game.GameType = UBridge::GameType::NewLearning;
    game.InitialStar = 5;
    game.TodayTime = 20260101;
    game.LearningRoadMap.emplace();
    for (int32_t i = 0; i < kWords; ++i) game.LearningRoadMap->push_back({100000 + i, 3, 20251231});
    manager->GameInfo = game;
    manager->SettingManager = std::make_shared<Study::SettingManager>(*manager, Study::SettingsMap{{"mode", "1"}});

    auto records = std::make_shared<Study::RecordList>();
    for (int32_t i = 0; i < kWords; ++i) {
        Study::Record record;
        record.TopicId = 100000 + i;
        record.HalfDay = 3;
        record.HalfDayUpdated = 20251231;
        record.AttemptedTimes = 2 + i % 3;
        record.CorrectTimes = 2;
        record.UsageTimeInMs = 4000 + 137 * i;
        record.RoundDoneTimesMap = {{0, 1 + i % 2}, {1, 1}};
        if (i < 20) record.RoundDoneTimesMap[2] = 1;
        records->push_back(std::move(record));
    }
    auto context = std::make_shared<Study::Context>(
        Study::Context::CreateContext(records, *manager, *manager->SettingManager, 12));
    context->CurrentRound = 2;
    context->Current = Study::Status(100020);
    context->Current->UseTipTimes = 1;
    context->Current->SubmitTimes = 1;
    context->Window.clear();
    for (int32_t i = 21; i < kWords; ++i) context->Window.push_back(100000 + i);
    context->History.clear();
    for (int32_t i = kWords - 1; i >= 0; --i) {
        if (i != 20) context->History.push_back(100000 + i);
    }
    context->RedStar = 3;
    manager->UpdateContext(context);
    manager->ChangeState(std::make_shared<Study::QuizState>(*manager, false));
    return manager;
}

void BM_SnapshotWrite(benchmark::State& state) {
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto manager = ThirdRoundRun();
    Study::GameState snapshot;
    snapshot.Version = "0.18.0-beta.4";
    snapshot.Mode = 1;
    snapshot.GameId = manager->GameInfo->GameId;
    snapshot.CurrentState = 1;
    snapshot.Context = manager->Context;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Platform::Json::Write(snapshot);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["snapshot_bytes"] = static_cast<double>(bytes);
    manager.reset();
    StudyManager::Cleanup();
    Platform::Console::SetSink(previous);
}
BENCHMARK(BM_SnapshotWrite);

void BM_SnapshotSave(benchmark::State& state) {
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto transporter = std::make_shared<AnsweringTransporter>();
    auto client = std::make_shared<UBridge::BridgeClient>(std::make_shared<UBridge::TypeMapper>(), transporter);
    auto wordGame = std::make_shared<UBridge::WordGameImpl>(client);
    {
        Study::HostServices::ScopedHostServices host(wordGame, nullptr);
        auto manager = ThirdRoundRun();
        const size_t snapshotBytes = Platform::Json::Write(Study::GameState{
            std::string("0.18.0-beta.4"), 1, manager->GameInfo->GameId, 1, manager->Context, 0, false}).size();
        for (auto _ : state) {
            Platform::Task<void> save = manager->SaveGameState();
            transporter->Deliver();
            if (!save.IsCompletedSuccessfully()) {
                state.SkipWithError("the save did not complete");
                break;
            }
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * snapshotBytes));
        state.counters["snapshot_bytes"] = static_cast<double>(snapshotBytes);
        state.counters["frame_bytes"] = static_cast<double>(transporter->frameBytes);
        manager.reset();
        StudyManager::Cleanup();
    }
    Platform::Console::SetSink(previous);
}
BENCHMARK(BM_SnapshotSave);

}  // namespace

BENCHMARK_MAIN();
