// The bridge chain end to end: engine, NativeBridge, ObjectTransporter, CallerCenter and
// BridgeClient against the scripted host.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bridge/ApiRsp.h"
#include "support/BridgeFixture.h"

namespace Quovina::App::UBridge {
namespace {

struct Echo {
    // Optional, so a reply of "{}" still reads as an Echo, with no name and N left at 0.
    std::optional<std::string> Name;
    int32_t N = 0;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("name", &Echo::Name), Field("n", &Echo::N));
    }
};

// Counts its copies, to show which payloads the chain copies.
struct Counted {
    // Shared by all instances and never reset by the type itself; a test must set it to 0 before
    // it counts.
    static inline int copies = 0;
    std::string Text;
    Counted() = default;
    explicit Counted(std::string text) : Text(std::move(text)) {}
    Counted(const Counted& o) : Text(o.Text) { ++copies; }
    // Moves are left uncounted, so the counter stays at 0 as long as the chain only passes the
    // value along.
    Counted(Counted&&) = default;
    Counted& operator=(const Counted& o) {
        Text = o.Text;
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) = default;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("text", &Counted::Text));
    }
};

}  // namespace
}  // namespace Quovina::App::UBridge

// These names appear in expected log text: "ApiRsp<Echo>" in the mismatch rows is built from the
// last part of this one.
QVN_TYPE_NAME(Quovina::App::UBridge::Echo, "Quovina.App.UBridge.Echo");
QVN_TYPE_NAME(Quovina::App::UBridge::Counted, "Quovina.App.UBridge.Counted");

namespace Quovina::App::UBridge {
namespace {

using QvnTest::HostReply;
using QvnTest::kNow;

// Counts the end of a call whether it succeeds or fails. The task is held by value in the
// coroutine frame, but the counter is a reference and must outlive the coroutine.
Platform::Task<void> CountEnd(Platform::Task<ApiRsp<Echo>> call, std::atomic<int>& ended) {
    try {
        co_await call;
    } catch (...) {
    }
    ++ended;
}

class BridgeTest : public QvnTest::BridgeFixture {
protected:
    Platform::Task<ApiRsp<Echo>> CallEcho(const std::string& command = "biz.test.echo") {
        return client->Call<ApiRsp<Echo>>(command, Echo{std::string("a"), 2});
    }
    // Joins code and message, as in "1:Timeout ", so one comparison checks the exception's kind,
    // code and text. Another exception type gives a text that cannot match.
    std::string FailureMessage(const Platform::Task<ApiRsp<Echo>>& t) {
        const auto* e = Platform::As<ApiException>(t.Exception());
        if (!e) return "<not an ApiException: " + Platform::MessageOf(t.Exception()) + ">";
        return std::to_string(e->Code()) + ":" + e->Message();
    }
    // Leaves out the received-frame and Awake lines, so that a test can compare the remaining
    // bridge lines as an exact list.
    std::vector<std::string> BridgeLines() {
        std::vector<std::string> out;
        for (auto& l : console.Lines())
            if (l.rfind("[UBridge] ", 0) == 0 && l.find("Received from native") == std::string::npos &&
                l.find("NativeBridge Awake") == std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(BridgeTest, ACallSendsTheExactFrameAndCompletesWithTheTypedReply) {
    host.ReplyEnvelope("biz.test.echo", R"({"name":"back","n":7})");
    auto t = CallEcho();
    EXPECT_TRUE(host.Frames().empty());  // handed over on the main thread at the next frame
    ASSERT_TRUE(PumpUntil(t));
    auto frames = host.Frames();
    ASSERT_EQ(frames.size(), 1u);
    // The mid is built from the counter and the same clock reading that fills the timestamp field,
    // so kNow appears twice. The comparison is on the raw text and therefore also fixes the order
    // of the fields.
    EXPECT_EQ(frames[0].Text, "{\"mid\":\"unity_1_" + std::to_string(kNow) +
                                  "\",\"type\":1,\"command\":\"biz.test.echo\",\"payload\":{\"name\":\"a\",\"n\":2},"
                                  "\"timestamp\":" + std::to_string(kNow) + "}");
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result().Data->Name, "back");
    EXPECT_EQ(t.Result().Data->N, 7);
    // The second line takes its id from the reply and not from the request, so this also checks
    // that the host's frame brought the mid back.
    EXPECT_EQ(BridgeLines(), (std::vector<std::string>{
                                 "[UBridge] Send: biz.test.echo | ID: unity_1_" + std::to_string(kNow),
                                 "[UBridge] id unity_1_" + std::to_string(kNow) + " Success: biz.test.echo"}));
}

TEST_F(BridgeTest, ACallWithoutArgumentWritesPayloadNull) {
    auto t = client->Call<Platform::Json::Value>("scene.getLaunchParam");
    Pump();
    ASSERT_EQ(host.Frames().size(), 1u);
    // A missing argument is written as an explicit null; the payload field is not dropped from the
    // frame.
    EXPECT_EQ(host.Frames()[0].Text, "{\"mid\":\"unity_1_" + std::to_string(kNow) +
                                         "\",\"type\":1,\"command\":\"scene.getLaunchParam\",\"payload\":null,"
                                         "\"timestamp\":" + std::to_string(kNow) + "}");
}

TEST_F(BridgeTest, EveryRowOfTheErrorMapping) {
    const std::string mid = "unity_1_" + std::to_string(kNow);
    struct Case {
        const char* name;
        std::function<void(QvnTest::ScriptedHost&)> script;
        std::string outcome;    // "ok" or "code:message"
        std::string errorLine;  // the bridge's E line, "" for none
    };
    // The rows follow the order of checks in CallBoxed: the frame's code first, then the payload's
    // type. The two code rows carry a readable envelope and fail all the same.
    const Case kCases[] = {
        {"typed reply", [](auto& h) { h.ReplyEnvelope("biz.test.echo", "{}"); }, "ok", ""},
        {"named frame code",
         [](auto& h) {
             HostReply r = HostReply::Envelope("{}");
             r.Code = 404;
             h.Reply("biz.test.echo", r);
         },
         "1:error CommandNotFound", "[UBridge] id " + mid + " Failed: biz.test.echo | Code: CommandNotFound"},
        {"unnamed frame code",
         [](auto& h) {
             HostReply r = HostReply::Envelope("{}");
             // 401 has no name in the bridge's code table, so both message and log show the
             // number, where 404 above shows CommandNotFound.
             r.Code = 401;
             h.Reply("biz.test.echo", r);
         },
         "1:error 401", "[UBridge] id " + mid + " Failed: biz.test.echo | Code: 401"},
        {"null payload", [](auto& h) { h.Reply("biz.test.echo", HostReply{}); }, "1:error type not match ",
         "[UBridge] Type mismatch: biz.test.echo | Expected: ApiRsp<Echo> | Got: "},
        {"payload read as another command's type",
         [](auto& h) {
             HostReply r;
             r.Payload = "[1,2]";
             // Nothing was registered for this command, so the array is read as a plain JSON
             // value, logged as Object. The call wants a record, and the plain-value conversion
             // works only in the other direction, so it fails with the payload written back as
             // text.
             r.Command = "app.unregistered";
             h.Reply("biz.test.echo", r);
         },
         "1:error type not match [1,2]", "[UBridge] Type mismatch: biz.test.echo | Expected: ApiRsp<Echo> | Got: Object"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new chain: the expected lines name unity_1, and a second call on the
        // same counter would be unity_2.
        SetUp();
        c.script(host);
        // Drops what building the chain has logged, so the error list below belongs to this call.
        console.Clear();
        auto t = CallEcho();
        ASSERT_TRUE(PumpUntil(t));
        EXPECT_EQ(t.IsCompletedSuccessfully() ? "ok" : FailureMessage(t), c.outcome);
        std::vector<std::string> errors = console.Lines(Platform::LogLevel::Error);
        if (c.errorLine.empty())
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(errors, std::vector<std::string>{c.errorLine});
        TearDown();
    }
}

// The reply's command decides its payload type; a call that wants the plain value takes whatever
// was read, as the JSON value it stands for.
TEST_F(BridgeTest, APlainValueCallTakesAPayloadReadAsARecordOfAnotherCommand) {
    host.ReplyEnvelope("biz.test.echo", "{}");
    auto registers = CallEcho();  // "biz.test.echo" replies are now read as ApiRsp<Echo>
    ASSERT_TRUE(PumpUntil(registers));
    HostReply underRecordCommand = HostReply::Envelope(R"({"name":"x","n":3,"extra":true})");
    // The host answers scene.plain under the echo command, so the payload is read as ApiRsp<Echo>
    // although this call asked for a plain value.
    underRecordCommand.Command = "biz.test.echo";
    host.Reply("scene.plain", underRecordCommand);
    console.Clear();

    auto plain = client->Call<Platform::Json::Value>("scene.plain");
    ASSERT_TRUE(PumpUntil(plain));

    ASSERT_TRUE(plain.IsCompletedSuccessfully()) << Platform::MessageOf(plain.Exception());
    EXPECT_EQ(plain.Result().Kind(), Platform::Json::ValueKind::Object);
    // The value is written anew from the record and is not the host's original text: "extra" is
    // gone because Echo has no such field, and errorMsg appears as null.
    EXPECT_EQ(plain.Result().Text(), R"({"code":0,"errorMsg":null,"data":{"name":"x","n":3}})");
    EXPECT_TRUE(console.Lines(Platform::LogLevel::Error).empty());
}

TEST_F(BridgeTest, AnUnansweredCallTimesOutAfter120000MsWithNoBridgeLineAndLateRepliesAreIgnored) {
    std::vector<QvnTest::HostFrame> seen;
    host.On("biz.test.echo", [&](const QvnTest::HostFrame& f) {
        seen.push_back(f);
        HostReply late = HostReply::Envelope("{}");
        late.Held = true;
        return std::vector<HostReply>{late, late};  // answers twice, after the time-out
    });
    auto t = CallEcho();
    Pump();
    // One millisecond short of the limit of 120000; the Advance(1) further down reaches it
    // exactly.
    timers->Advance(119999);
    Pump();
    EXPECT_FALSE(t.IsCompleted());
    console.Clear();
    timers->Advance(1);
    EXPECT_FALSE(t.IsCompleted());  // the failure surfaces through the main thread's context
    Pump();
    ASSERT_TRUE(t.IsFaulted());
    // The code and text come straight from the time-out: CallBoxed rethrows an ApiException as it
    // is, before the handler that would add "Call failed: " and log an error. That is why no
    // bridge line is expected next.
    EXPECT_EQ(FailureMessage(t), "1:Timeout ");
    EXPECT_TRUE(BridgeLines().empty());
    // Both held answers arrive now, when the call is no longer pending, and must cause neither a
    // log line nor a second completion.
    host.ReleaseHeld();
    Pump();
    EXPECT_TRUE(BridgeLines().empty());
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(BridgeTest, ASecondReplyIsIgnoredSilentlyAndAType3FrameLeavesTheCallPending) {
    host.On("biz.test.echo", [](const QvnTest::HostFrame&) {
        HostReply oneWay = HostReply::Envelope("{}");
        // Type 3 marks a one-way frame, the same number a push is sent with. It carries the call's
        // mid here and still must not complete it.
        oneWay.Type = 3;
        return std::vector<HostReply>{oneWay};
    });
    auto t = CallEcho();
    Pump(3);
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_EQ(client->PendingCount(), 1u);
    auto frame = host.Frames()[0];
    HostReply reply = HostReply::Envelope(R"({"n":1})");
    QvnTest::ScriptedHost::Deliver(QvnTest::ScriptedHost::BuildReply(frame, reply));
    // Both replies are queued before the next Pump, so they are handled in one go; N is 1 because
    // the first one takes the pending call and the second finds none.
    QvnTest::ScriptedHost::Deliver(QvnTest::ScriptedHost::BuildReply(frame, HostReply::Envelope(R"({"n":2})")));
    console.Clear();
    Pump();
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result().Data->N, 1);
    EXPECT_EQ(console.Lines(Platform::LogLevel::Error).size(), 0u);
    EXPECT_EQ(timers->PendingCount(), 0u);  // the answered call's timer was released
}

TEST_F(BridgeTest, CallsAndPushesShareOneIdCounter) {
    auto a = CallEcho();
    client->Push("biz.log", std::string("x"));
    auto b = CallEcho();
    Pump();
    auto frames = host.Frames();
    ASSERT_EQ(frames.size(), 3u);
    const std::string ts = "_" + std::to_string(kNow);
    // The push takes number 2 between the two calls, so a mid is unique across both kinds even
    // when the timestamps are equal.
    EXPECT_EQ(frames[0].Mid, "unity_1" + ts);
    EXPECT_EQ(frames[1].Mid, "unity_2" + ts);
    EXPECT_EQ(frames[1].Type, 3);
    EXPECT_EQ(frames[1].Payload, "\"x\"");
    EXPECT_EQ(frames[2].Mid, "unity_3" + ts);
}

TEST_F(BridgeTest, AFailingDirectHandoverIsACallFailure) {
    // Without a captured context the request is handed to the host inside the call itself, so the
    // host's exception comes up in CallBoxed. The reset is repeated after BuildChain to keep it
    // that way.
    NativeBridge::ResetCapturedContext();  // no context: the handover runs on the caller
    Platform::Java::ScriptedClass broken;
    broken.Methods["receiveMessage"] = [](auto&, auto&) -> Platform::Java::JavaValue {
        throw Platform::Java::JavaException("host exploded");
    };
    host.Backend()->RegisterClass(NativeBridge::kHostClass, broken);
    BuildChain();  // a new host object of the broken class
    NativeBridge::ResetCapturedContext();
    auto t = CallEcho();
    // No Pump is needed: the throw happens during the handover and the task is already faulted
    // when CallEcho returns.
    ASSERT_TRUE(t.IsFaulted());
    // A JavaException is not an ApiException, so CallBoxed logs it, puts "Call failed: " in front
    // and gives it code 1.
    EXPECT_EQ(FailureMessage(t), "1:Call failed: host exploded");
    EXPECT_EQ(console.Lines(Platform::LogLevel::Error),
              std::vector<std::string>{"[UBridge] id unity_1_" + std::to_string(kNow) +
                                       " Call failed: biz.test.echo | Error: host exploded"});
    // A failed handover must also remove the call's entry, or it would stay in the table without a
    // reply to expect.
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(BridgeTest, OffAndroidEveryCallTimesOutAndEveryPushVanishes) {
    // On the desktop no frame reaches the host, so the scripted reply is never used. The call ends
    // by its time-out, while the push has nobody waiting and reports nothing.
    Platform::Engine::Application::SetPlatform(Platform::Engine::RuntimePlatform::Desktop);
    host.ReplyEnvelope("biz.test.echo", "{}");
    auto t = CallEcho();
    client->Push("biz.report", std::string("{}"));
    Pump();
    EXPECT_TRUE(host.Frames().empty());
    timers->Advance(CallerCenter::TIME_OUT);
    Pump();
    EXPECT_EQ(FailureMessage(t), "1:Timeout ");
}

TEST_F(BridgeTest, TokensAreMaskedInEveryLoggedReply) {
    HostReply token;
    // The key is spelled "Token" here and "token" in the frame delivered by hand below; both
    // spellings must be masked.
    token.Payload = R"({"Token":"s3cret-value"})";
    host.Reply("app.auth.queryCurrentToken", token);
    auto t = client->Call<Platform::Json::Value>("app.auth.queryCurrentToken");
    ASSERT_TRUE(PumpUntil(t));
    // The last brace is missing, so the frame cannot be parsed. The masking therefore has to work
    // on the raw text, because the failure line quotes it.
    QvnTest::ScriptedHost::Deliver(R"({"mid":"x","payload":{"token":"s3cret-value"})");  // unreadable
    Pump();
    EXPECT_FALSE(console.Contains("s3cret-value"));
    EXPECT_TRUE(console.Contains(R"(Received from native: {"mid")"));
    EXPECT_TRUE(console.Contains(R"("payload":{"Token":"***"})"));
    EXPECT_TRUE(console.Contains(R"([UBridge] Deserialize message failed: {"mid":"x","payload":{"token":"***"})"));
}

TEST_F(BridgeTest, UnreadableRepliesAreLoggedAndDroppedAndTheCallEndsByItsTimeOut) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;  // the expected start of the error line
    };
    // The last two rows are valid JSON and fail as frames: a reply needs a mid to be matched to
    // its call, and its code may not be left out.
    const Case kCases[] = {
        {"empty", "", "[UBridge] Deserialize message failed: \nSystem.FormatException: The text holds no frame"},
        {"not json", "{oops", "[UBridge] Deserialize message failed: {oops\nPlatform.Json.JsonException: "},
        {"reply without mid",
         R"({"mid":null,"type":2,"command":"c","payload":null,"code":0,"timestamp":1})",
         "[UBridge] Deserialize message failed: {\"mid\":null"},
        {"missing code", R"({"mid":"m","type":2,"command":"c","payload":null,"timestamp":1})",
         "[UBridge] Deserialize message failed: {\"mid\":\"m\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        QvnTest::ScriptedHost::Deliver(c.text);
        Pump();
        auto errors = console.Lines(Platform::LogLevel::Error);
        // Exactly one error per text: the failure is neither swallowed nor reported again further
        // up the chain.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
    }
    // The broken text cannot be matched to the waiting call, so the call is not failed early and
    // ends only when its time runs out.
    host.Reply("biz.test.echo", HostReply::Raw("{broken"));
    auto t = CallEcho();
    Pump(2);
    EXPECT_FALSE(t.IsCompleted());
    timers->Advance(CallerCenter::TIME_OUT);
    Pump();
    EXPECT_EQ(FailureMessage(t), "1:Timeout ");
}

TEST_F(BridgeTest, EveryJsonTestSuiteTextAsAReplyIsDroppedAndTheEngineKeepsRunning) {
#ifndef QVN_JSON_TEST_SUITE_DIR
    // The suite's directory is given at build time; without it the test counts as skipped and not
    // as passed.
    GTEST_SKIP();
#else
    std::filesystem::path dir = QVN_JSON_TEST_SUITE_DIR;
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no test suite at " << dir;
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        QvnTest::ScriptedHost::Deliver(ss.str());
        ++files;
    }
    // Clearing here loses nothing that is counted below, since the delivered texts are handled
    // during the Pump that follows.
    console.Clear();
    Pump();
    // One error for each file, also for those that hold valid JSON, because none of the texts is a
    // bridge frame.
    EXPECT_EQ(console.Lines(Platform::LogLevel::Error).size(), files);
    for (auto& l : console.Lines(Platform::LogLevel::Error)) EXPECT_EQ(l.rfind("[UBridge] Deserialize message failed: ", 0), 0u);
    // An ordinary call afterwards shows that the pile of failures has not stopped the delivery of
    // replies.
    host.ReplyEnvelope("biz.test.echo", "{}");
    auto t = CallEcho();
    ASSERT_TRUE(PumpUntil(t));
    EXPECT_TRUE(t.IsCompletedSuccessfully());
#endif
}

TEST_F(BridgeTest, CreateInstanceTwiceKeepsOneObjectAndOneComponent) {
    auto again = NativeBridge::CreateInstance();
    EXPECT_EQ(again, bridge);
    int named = 0;
    // Goes through the engine's whole object list, since a lookup by name would return one object
    // and hide a duplicate.
    for (auto& o : Platform::Engine::Engine::Instance().Objects())
        if (o->IsAlive() && o->name() == "NativeBridge") ++named;
    EXPECT_EQ(named, 1);
    EXPECT_TRUE(Platform::Engine::GameObject::Find("NativeBridge")->SurvivesSceneLoads());
    EXPECT_TRUE(console.Contains("[UBridge] NativeBridge Awake "));
}

TEST_F(BridgeTest, ArgumentsAndRepliesMoveThroughTheChainUnlessSomeoneElseHoldsThem) {
    HostReply back;
    back.Payload = R"({"text":"back"})";
    host.Reply("biz.test.counted", back);

    Counted::copies = 0;
    // The temporary is moved into the payload, and the reply is moved out to the caller as nobody
    // else holds it, so the counter stays at 0 for the whole trip.
    auto given = client->Call<Counted>("biz.test.counted", Counted("given"));
    ASSERT_TRUE(PumpUntil(given));
    EXPECT_EQ(given.Result().Text, "back");
    EXPECT_EQ(Counted::copies, 0) << "an argument given up and a reply nobody else holds";

    Counted kept("kept");
    auto lent = client->Call<Counted>("biz.test.counted", kept);
    ASSERT_TRUE(PumpUntil(lent));
    // The counter was not reset, so this is the total of both calls: the one copy is made when the
    // lvalue is put into the payload, and the reply adds none.
    EXPECT_EQ(Counted::copies, 1) << "the argument the caller keeps";
    EXPECT_EQ(kept.Text, "kept");

    // Another subscriber shares the reply: the caller gets its own copy and the other keeps its.
    std::vector<std::string> seen;
    int64_t token = transporter->AddMessageReceived([&](const RspMsg& frame) {
        // Looks at the payload in place, without taking it, so the caller's reply must still be
        // complete afterwards.
        const auto* payload = frame.Payload.Get<Counted>();
        seen.push_back(payload ? payload->Text : "<none>");
    });
    auto shared = client->Call<Counted>("biz.test.counted", Counted("shared"));
    ASSERT_TRUE(PumpUntil(shared));
    // The handler writes to the local vector by reference, so it has to be removed before that
    // vector goes out of scope.
    transporter->RemoveMessageReceived(token);
    EXPECT_EQ(shared.Result().Text, "back");
    EXPECT_EQ(seen, std::vector<std::string>{"back"});

    std::vector<std::string> sent;
    for (const auto& f : host.Frames("biz.test.counted")) sent.push_back(f.Payload);
    // The sent text shows that moving the arguments did not empty them before they were written to
    // the frame.
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"text":"given"})", R"({"text":"kept"})", R"({"text":"shared"})"}));
}

TEST_F(BridgeTest, RepliesAndTimeOutsLandingTogetherEndEachCallExactlyOnce) {
    constexpr int kCalls = 300;
    host.On("biz.test.echo", [](const QvnTest::HostFrame&) {
        HostReply r = HostReply::Envelope("{}");
        // Holding the replies lets all 300 calls become pending first, so that ReleaseHeld and the
        // time-outs can compete for the same entries.
        r.Held = true;
        return std::vector<HostReply>{r};
    });
    // Atomic because a call may be ended from the timer thread as well as from the main thread.
    std::atomic<int> ended{0};
    std::vector<Platform::Task<void>> watchers;
    for (int i = 0; i < kCalls; ++i) watchers.push_back(CountEnd(CallEcho(), ended));
    Pump();  // hands every frame over
    host.ReleaseHeld();
    std::thread timeoutThread([&] { timers->Advance(CallerCenter::TIME_OUT); });
    Pump();  // delivers the replies while the time-outs fire
    timeoutThread.join();
    // A time-out surfaces through the main thread's context, so those that fired during the last
    // Pump need further frames after the join.
    Pump(2);
    // Which side wins a given call is left open; the sum is not. A lost call would leave it below
    // 300 and a call ended twice could push it above.
    EXPECT_EQ(ended.load(), kCalls);
    for (auto& w : watchers) EXPECT_TRUE(w.IsCompleted());
    EXPECT_EQ(client->PendingCount(), 0u);
}

}  // namespace
}  // namespace Quovina::App::UBridge
