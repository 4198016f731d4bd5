// A bridge call end to end (typed call, request frame encoded, reply frame decoded, pending-call
// table, tasks, the caller's own await) against the bare codec work on the very same frames.
// The host answers on the next "frame" (Deliver), as the engine hands replies over; the console
// discards its lines so that terminal output is not measured.
//
// The figure to read: BM_CallRoundTrip / BM_BareEncodeDecode per record count, from medians of
// interleaved repetitions (--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/BridgeClient.h"
#include "bridge/ObjectTransporter.h"
#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
#include "bridge/TypeMapper.h"
#include "FrameRecords.h"
#include "platform/base/Console.h"

namespace {

using namespace Quovina::App::UBridge;
using Platform::Json::Boxed;
using namespace BenchRecords;

constexpr const char* kCommand = "biz.wordsgame.list";
constexpr const char* kMid = "unity_1_1700000000000";
constexpr int64_t kTimeStamp = 1700000000000;

class NullSink : public Platform::IConsoleSink {
public:
    void Write(const Platform::ConsoleEntry&) override {}
};

// Answers every request with one prepared reply text carrying the request's own id.
class EchoHost : public ITransporter<std::string, std::string> {
public:
    explicit EchoHost(size_t records) {
        RspMsg reply;
        reply.Mid = "@";
        reply.Type = MsgType::CallRsp;
        reply.Command = kCommand;
        reply.Payload = Boxed::Of(MakeResults(records));
        reply.TimeStamp = kTimeStamp;
        std::string text = RspMsgProtocol(std::make_shared<TypeMapper>()).Serialize(reply);
        size_t at = text.find('@');
        _head = text.substr(0, at);
        _tail = text.substr(at + 1);
    }
    // The reply text for a request text (whose first key is "mid").
    std::string ReplyFor(const std::string& request) const {
        size_t start = request.find(':') + 2;
        size_t end = request.find('"', start);
        std::string text;
        text.reserve(_head.size() + (end - start) + _tail.size());
        text.append(_head).append(request, start, end - start).append(_tail);
        return text;
    }
    void Send(const std::string& message) override { _pending = ReplyFor(message); }
    int64_t AddMessageReceived(std::function<void(const std::string&)> handler) override {
        return _received.Add(std::move(handler));
    }
    void RemoveMessageReceived(int64_t token) override { _received.Remove(token); }
    void Deliver() {
        std::string text = std::move(_pending);
        _received.Raise(text);
    }

private:
    std::string _head;
    std::string _tail;
    std::string _pending;
    LockFreeEvent<std::string> _received;
};

// The caller: sends the list and keeps what comes back, which becomes the next request.
Platform::Task<void> CallOnce(IClient& client, std::shared_ptr<ResultList> slot) {
    ResultList request = std::move(*slot);
    ResultList reply = co_await client.Call<ResultList>(kCommand, std::move(request));
    *slot = std::move(reply);
}

void BM_BareEncodeDecode(benchmark::State& state) {
    const size_t records = size_t(state.range(0));
    EchoHost host(records);
    auto mapper = std::make_shared<TypeMapper>();
    mapper->Register<ResultList, ResultList>(kCommand);
    ReqProtocol requests;
    RspMsgProtocol replies(mapper);
    ResultList list = MakeResults(records);
    for (auto _ : state) {
        ReqMsg frame{kMid, MsgType::Call, kCommand, Boxed::Of(std::move(list)), kTimeStamp};
        std::string text = requests.Serialize(frame);
        auto reply = replies.Deserialize(host.ReplyFor(text));
        list = std::move(*reply->Payload.GetMut<ResultList>());
    }
    if (!list.Data || list.Data->size() != records) state.SkipWithError("the reply lost records");
    state.counters["reply_bytes"] = double(host.ReplyFor(std::string("{\"mid\":\"") + kMid + "\"}").size());
}
BENCHMARK(BM_BareEncodeDecode)->Arg(0)->Arg(700)->Unit(benchmark::kMicrosecond);

void BM_CallRoundTrip(benchmark::State& state) {
    const size_t records = size_t(state.range(0));
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto host = std::make_shared<EchoHost>(records);
    auto mapper = std::make_shared<TypeMapper>();
    auto transporter = ObjectTransporter::Create(std::make_shared<ReqProtocol>(),
                                                 std::make_shared<RspMsgProtocol>(mapper), host);
    BridgeClient client(mapper, transporter);
    auto slot = std::make_shared<ResultList>(MakeResults(records));
    for (auto _ : state) {
        Platform::Task<void> call = CallOnce(client, slot);
        host->Deliver();
        if (!call.IsCompletedSuccessfully()) {
            state.SkipWithError("the call did not complete");
            break;
        }
    }
    if (!slot->Data || slot->Data->size() != records) state.SkipWithError("the reply lost records");
    Platform::Console::SetSink(previous);
}
BENCHMARK(BM_CallRoundTrip)->Arg(0)->Arg(700)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
