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
#include "FrameRecords.h"

namespace {

using namespace Quovina::App::UBridge;
using Platform::Json::Boxed;
using namespace BenchRecords;

void BM_EncodeRequest(benchmark::State& state) {
    ReqProtocol protocol;
    // The message and its boxed list are built before the loop, so only the serializing is timed.
    // With an argument of 0 the list is empty and what remains is nearly all envelope.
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

// Builds the reply with our own writer; the mapper here has no registrations, unlike the typed one
// in DecodeReply.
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
    // The command must be the one ReplyText writes, because the mapper finds the payload type by
    // it. Without this line the same frame is decoded with no type known for its payload, which is
    // the plain case.
    if (typed) mapper->Register<void, ResultList>("biz.wordsgame.list");
    RspMsgProtocol protocol(mapper);
    const std::string text = ReplyText(size_t(state.range(0)));
    state.counters["frame_bytes"] = double(text.size());
    for (auto _ : state) {
        auto msg = protocol.Deserialize(text);
        benchmark::DoNotOptimize(msg);
    }
    // The text is the same on each pass, so the total is passes times its length: 10 passes over
    // 2,000 bytes count as 20,000.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_DecodeReplyTyped(benchmark::State& state) { DecodeReply(state, true); }
void BM_DecodeReplyPlain(benchmark::State& state) { DecodeReply(state, false); }
BENCHMARK(BM_DecodeReplyTyped)->Arg(1)->Arg(700);
BENCHMARK(BM_DecodeReplyPlain)->Arg(1)->Arg(700);

}  // namespace

BENCHMARK_MAIN();
