// Frame codec throughput: writing request frames and reading reply frames whose payload is a
// record holding a long list of records.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
#include "bridge/TypeMapper.h"

namespace {

using namespace Quovina::App::UBridge;
using Platform::Json::Boxed;
using Platform::Json::Field;

enum class GameType : int32_t { NewLearning = 1, NewLearnSpelling = 2, Review = 3 };

struct WordResult {
    int64_t WordId = 0;
    std::string Word;
    std::optional<std::string> Mean;
    int32_t TopicId = 0;
    double Score = 0;
    bool Done = false;
    GameType Type = GameType::NewLearning;
    std::vector<std::string> Tags;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("wordId", &WordResult::WordId), Field("word", &WordResult::Word),
                               Field("mean", &WordResult::Mean), Field("topicId", &WordResult::TopicId),
                               Field("score", &WordResult::Score), Field("done", &WordResult::Done),
                               Field("gameType", &WordResult::Type), Field("tags", &WordResult::Tags));
    }
};

struct ResultList {
    int32_t Code = 0;
    std::optional<std::string> Message;
    std::optional<std::vector<WordResult>> Data;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("code", &ResultList::Code), Field("message", &ResultList::Message),
                               Field("data", &ResultList::Data));
    }
};

ResultList MakeResults(size_t count) {
    ResultList list{0, "ok", std::vector<WordResult>()};
    for (size_t i = 0; i < count; ++i) {
        list.Data->push_back({int64_t(100000 + i), "word" + std::to_string(i),
                              i % 3 ? std::optional<std::string>("n. a meaning, \"quoted\"") : std::nullopt,
                              int32_t(i % 50), 0.25 * double(i), i % 2 == 0, GameType(1 + i % 3),
                              {"cet4", "core"}});
    }
    return list;
}

void BM_EncodeRequest(benchmark::State& state) {
    ReqProtocol protocol;
    ReqMsg msg{"unity_1_1700000000000", MsgType::Call, "biz.wordsgame.submit",
               Boxed::Of(MakeResults(size_t(state.range(0)))), 1700000000000};
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = protocol.Serialize(msg);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_EncodeRequest)->Arg(0)->Arg(1)->Arg(700);

std::string ReplyText(size_t count) {
    RspMsg msg;
    msg.Mid = "unity_1_1700000000000";
    msg.Type = MsgType::CallRsp;
    msg.Command = "biz.wordsgame.list";
    msg.Payload = Boxed::Of(MakeResults(count));
    msg.TimeStamp = 1700000000000;
    return RspMsgProtocol(std::make_shared<TypeMapper>()).Serialize(msg);
}

void DecodeReply(benchmark::State& state, bool typed) {
    auto mapper = std::make_shared<TypeMapper>();
    if (typed) mapper->Register<void, ResultList>("biz.wordsgame.list");
    RspMsgProtocol protocol(mapper);
    const std::string text = ReplyText(size_t(state.range(0)));
    state.counters["frame_bytes"] = double(text.size());
    for (auto _ : state) {
        auto msg = protocol.Deserialize(text);
        benchmark::DoNotOptimize(msg);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_DecodeReplyTyped(benchmark::State& state) { DecodeReply(state, true); }
void BM_DecodeReplyPlain(benchmark::State& state) { DecodeReply(state, false); }
BENCHMARK(BM_DecodeReplyTyped)->Arg(1)->Arg(700);
BENCHMARK(BM_DecodeReplyPlain)->Arg(1)->Arg(700);

}  // namespace

BENCHMARK_MAIN();
