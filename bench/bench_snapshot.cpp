// The saved-run snapshot of a run in its third round, for runs of 10 to 5000 words: writing it,
// the whole save (snapshot, log lines, the word-game client, the bridge client and its pending
// call, the request frame encoded as the transport sends it) with the host's reply delivered at
// once, and the restore (reading the saved text back, its checks and the start of the run it
// carries). Each should grow in step with the word count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/ApiRsp.h"
#include "bridge/BridgeClient.h"
#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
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

class NullSink : public Platform::IConsoleSink {
public:
    void Write(const Platform::ConsoleEntry&) override {}
};

class NullReport : public UBridge::IReport {
public:
    void Report(const std::string&) override {}
};

// Encodes every frame as the transport does and answers each call with a success read as the
// call's reply type: the combo query gets a combo, the resource check says the resources are
// there, every other call gets null data.
class AnsweringTransporter : public UBridge::ITransporter<UBridge::ReqMsg, UBridge::RspMsg> {
public:
    explicit AnsweringTransporter(std::shared_ptr<UBridge::TypeMapper> mapper) : _replies(std::move(mapper)) {}
    void Send(const UBridge::ReqMsg& message) override {
        std::string frame = _codec.Serialize(message);
        frameBytes = frame.size();
        benchmark::DoNotOptimize(frame);
        if (const auto* state = message.Payload.Get<UBridge::StateReq>()) savedText = state->State.value_or("");
        const char* data = message.Command == "biz.wordsgame.addcombo"        ? "{\"currentCombo\":4}"
                           : message.Command == "biz.wordsgame.checkresource" ? "true"
                                                                               : "null";
        _pending.push_back(*_replies.Deserialize("{\"mid\":\"" + message.Mid + "\",\"type\":2,\"command\":\"" +
                                                 message.Command + "\",\"payload\":{\"code\":0,\"errorMsg\":null,"
                                                 "\"data\":" + data + "},\"code\":0,\"timestamp\":0}"));
    }
    int64_t AddMessageReceived(std::function<void(const UBridge::RspMsg&)> handler) override {
        return _received.Add(std::move(handler));
    }
    void RemoveMessageReceived(int64_t token) override { _received.Remove(token); }
    // The host's replies, as the engine delivers them on the next frame.
    void Deliver() {
        while (!_pending.empty()) {
            std::vector<UBridge::RspMsg> replies;
            replies.swap(_pending);
            for (const auto& reply : replies) _received.Raise(reply);
        }
    }

    size_t frameBytes = 0;
    std::string savedText;  // the state text of the last save

private:
    UBridge::ReqProtocol _codec;
    UBridge::RspMsgProtocol _replies;
    UBridge::LockFreeEvent<UBridge::RspMsg> _received;
    std::vector<UBridge::RspMsg> _pending;
};

// A prepared manager on the quiz page of a run in round 2 of 3: the word at two fifths of the run
// on screen (word 20 of 50), the rest of the round waiting, the words before it left behind,
// every record with two rounds booked.
std::shared_ptr<StudyManager> ThirdRoundRun(int32_t words) {
    auto manager = StudyManager::Instance();
    UBridge::WordGameModel game;
    game.GameId = "mock_game_1_639030240000000000";
    game.BookId = 34;
    game.ModeList = std::vector<int32_t>{1, 0, 3};
    game.GameType = UBridge::GameType::NewLearning;
    game.InitialStar = 5;
    game.TodayTime = 20260101;
    game.LearningRoadMap.emplace();
    for (int32_t i = 0; i < words; ++i) game.LearningRoadMap->push_back({100000 + i, 3, 20251231});
    manager->GameInfo = game;
    manager->SettingManager = std::make_shared<Study::SettingManager>(*manager, Study::SettingsMap{{"mode", "1"}});

    const int32_t onScreen = words * 2 / 5;
    auto records = std::make_shared<Study::RecordList>();
    for (int32_t i = 0; i < words; ++i) {
        Study::Record record;
        record.TopicId = 100000 + i;
        record.HalfDay = 3;
        record.HalfDayUpdated = 20251231;
        record.AttemptedTimes = 2 + i % 3;
        record.CorrectTimes = 2;
        record.UsageTimeInMs = 4000 + 137 * i;
        record.RoundDoneTimesMap = {{0, 1 + i % 2}, {1, 1}};
        if (i < onScreen) record.RoundDoneTimesMap[2] = 1;
        records->push_back(std::move(record));
    }
    auto context = std::make_shared<Study::Context>(
        Study::Context::CreateContext(records, *manager, *manager->SettingManager, 12));
    context->CurrentRound = 2;
    context->Current = Study::Status(100000 + onScreen);
    context->Current->UseTipTimes = 1;
    context->Current->SubmitTimes = 1;
    context->Window.clear();
    for (int32_t i = onScreen + 1; i < words; ++i) context->Window.push_back(100000 + i);
    context->History.clear();
    for (int32_t i = words - 1; i >= 0; --i) {
        if (i != onScreen) context->History.push_back(100000 + i);
    }
    context->RedStar = 3;
    manager->UpdateContext(context);
    manager->ChangeState(std::make_shared<Study::QuizState>(*manager, false));
    return manager;
}

void BM_SnapshotWrite(benchmark::State& state) {
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto manager = ThirdRoundRun(int32_t(state.range(0)));
    Study::GameState snapshot;
    snapshot.Version = "0.18.0-beta.4";
    snapshot.Mode = 1;
    snapshot.GameId = manager->GameInfo->GameId;
    snapshot.CurrentState = 1;
    snapshot.Context = manager->Context;
    // The writer a manager saves with, which sizes each snapshot from the one before.
    Study::SnapshotWriter writer;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = writer.Write(snapshot);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["snapshot_bytes"] = static_cast<double>(bytes);
    manager.reset();
    StudyManager::Cleanup();
    Platform::Console::SetSink(previous);
}
BENCHMARK(BM_SnapshotWrite)->Arg(10)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SnapshotSave(benchmark::State& state) {
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto mapper = std::make_shared<UBridge::TypeMapper>();
    auto transporter = std::make_shared<AnsweringTransporter>(mapper);
    auto client = std::make_shared<UBridge::BridgeClient>(mapper, transporter);
    auto wordGame = std::make_shared<UBridge::WordGameImpl>(client);
    {
        Study::HostServices::ScopedHostServices host(wordGame, nullptr);
        auto manager = ThirdRoundRun(int32_t(state.range(0)));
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
BENCHMARK(BM_SnapshotSave)->Arg(10)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRestore(benchmark::State& state) {
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto mapper = std::make_shared<UBridge::TypeMapper>();
    auto transporter = std::make_shared<AnsweringTransporter>(mapper);
    auto client = std::make_shared<UBridge::BridgeClient>(mapper, transporter);
    auto wordGame = std::make_shared<UBridge::WordGameImpl>(client);
    {
        Study::HostServices::ScopedHostServices host(wordGame, std::make_shared<NullReport>());
        const int32_t words = int32_t(state.range(0));
        auto manager = ThirdRoundRun(words);
        Platform::Task<void> save = manager->SaveGameState();
        transporter->Deliver();
        if (!save.IsCompletedSuccessfully() || transporter->savedText.empty()) {
            state.SkipWithError("the save did not complete");
        } else {
            manager->GameInfo->State = transporter->savedText;
        }
        for (auto _ : state) {
            Platform::Task<void> start = manager->Start(UBridge::GameType::NewLearning);
            transporter->Deliver();
            // A refused snapshot starts a new run in round 0.
            if (!start.IsCompletedSuccessfully() || manager->Context->CurrentRound != 2 ||
                manager->Context->Records->size() != size_t(words)) {
                state.SkipWithError("the run was not restored");
                break;
            }
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * transporter->savedText.size()));
        state.counters["snapshot_bytes"] = static_cast<double>(transporter->savedText.size());
        manager.reset();
        StudyManager::Cleanup();
    }
    Platform::Console::SetSink(previous);
}
BENCHMARK(BM_SnapshotRestore)->Arg(10)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
