// The bridge chain end to end against a Java host in a real VM: frames go to the host's
// receiveMessage, and its replies come back from a Java thread through the player class's
// UnitySendMessage.
#include <gtest/gtest.h>

#include "SharedVm.h"
#include "bridge/ApiRsp.h"
#include "bridge/HostControlRecords.h"
#include "support/BridgeFixture.h"

namespace Quovina::App::UBridge {
namespace {

using namespace std::string_literals;
using Platform::Java::As;
using Platform::Java::Jvm;
using QvnTest::kNow;

constexpr const char* kHost = "com.quovina.main.unity.bridge.UnityBridge";

// What the code awaiting a call saw when it resumed.
struct Outcome {
    // Set last in Await, so once it is true the other fields are final.
    bool ended = false;
    bool onMainThread = false;
    int32_t sceneId = 0;
    // Optional, so a reply without a param can be told from one whose param is an empty text.
    std::optional<std::string> param;
    std::string failure;
};

// Both parameters are taken by value on purpose. CallLaunchParam drops the returned task and goes
// on, so the coroutine's own copies must keep the call and the outcome alive until the reply or
// the time-out resumes it.
Platform::Task<void> Await(Platform::Task<LaunchParam> call, std::shared_ptr<Outcome> outcome) {
    try {
        LaunchParam reply = co_await call;
        outcome->sceneId = reply.SceneId;
        outcome->param = reply.Param;
    } catch (const ApiException& e) {
        // Code and message are joined into one text, so the tests can compare both at once, as in
        // "1:Timeout " with the message's trailing space.
        outcome->failure = std::to_string(e.Code()) + ":" + e.Message();
    }
    // Read after the await on both the reply and the failure path, so it tells which thread
    // resumed the coroutine and not which one started the call.
    outcome->onMainThread = Platform::Engine::Engine::Instance().IsMainThread();
    outcome->ended = true;
}

class JniBridgeTest : public QvnTest::EngineFixture {
protected:
    void SetUp() override {
        QVN_SKIP_WITHOUT_JVM();
        EngineFixture::SetUp();
        java.emplace(QvnTest::SharedVm());
        Jvm::CallStatic(kHost, "reset");
        Platform::Engine::Application::SetPlatform(Platform::Engine::RuntimePlatform::Android);
        // The client and the reply protocol must be given the same mapper, so that both work from
        // one set of type mappings.
        mapper = std::make_shared<TypeMapper>();
        bridge = NativeBridge::CreateInstance();
        transporter = ObjectTransporter::Create(std::make_shared<ReqProtocol>(), std::make_shared<RspMsgProtocol>(mapper),
                                                bridge);
        client = std::make_shared<BridgeClient>(mapper, transporter);
    }
    void TearDown() override {
        // Ends every call still waiting, so no suspended coroutine outlives the test.
        timers->Advance(CallerCenter::TIME_OUT);
        // The clock alone is not enough: the frames give the timed-out calls their chance to
        // resume while the engine is still up.
        Pump(2);
        EngineFixture::TearDown();
    }

    // One frame, then waits until the Java host has sent what it answered during it.
    void PumpWithHost(int frames = 1) {
        // The order gives the tests a fixed point to look at. The frame hands the queued messages
        // to Java, and the wait then blocks until the host's thread has sent its replies, which
        // stay queued in the engine until the next Pump.
        for (int i = 0; i < frames; ++i) {
            Pump();
            Jvm::CallStatic(kHost, "awaitAnswers");
        }
    }
    std::vector<std::string> Received() {
        std::vector<std::string> frames;
        int count = As<int32_t>(Jvm::CallStatic(kHost, "receivedCount"));
        for (int i = 0; i < count; ++i) frames.push_back(As<std::string>(Jvm::CallStatic(kHost, "receivedAt", {i})));
        return frames;
    }
    std::shared_ptr<Outcome> CallLaunchParam() {
        auto outcome = std::make_shared<Outcome>();
        // The coroutine shares the outcome with the caller, which can watch it change from frame
        // to frame without holding the task.
        Await(client->Call<LaunchParam>("scene.getLaunchParam"), outcome);
        return outcome;
    }

    std::optional<Platform::Java::ScopedJavaBackend> java;
    std::shared_ptr<TypeMapper> mapper;
    std::shared_ptr<NativeBridge> bridge;
    std::shared_ptr<ObjectTransporter> transporter;
    std::shared_ptr<BridgeClient> client;
};

TEST_F(JniBridgeTest, TheJavaHostGetsTheExactFramesAndItsReplyFromAJavaThreadEndsTheCallOnTheMainThread) {
    // The param holds one character of three UTF-8 bytes and one outside the basic plane, which
    // Java stores as two chars, so both conversions are tried on the way back.
    Jvm::CallStatic(kHost, "reply", {"scene.getLaunchParam"s, R"({"sceneId":2,"param":"from Java 世😀"})"s});
    auto outcome = CallLaunchParam();
    // A push takes its number from the same counter as a call, hence unity_1 and then unity_2, but
    // is sent as type 3 instead of 1.
    client->Push("biz.test.oneway", LaunchParam{3, "x"s});
    EXPECT_TRUE(Received().empty());  // handed over on the main thread at the next frame
    PumpWithHost();
    const std::string now = std::to_string(kNow);
    // Whole texts are compared, so the order of the keys counts too. A call without an argument
    // sends payload null and does not leave the key out.
    EXPECT_EQ(Received(), (std::vector<std::string>{
                              R"({"mid":"unity_1_)" + now +
                                  R"(","type":1,"command":"scene.getLaunchParam","payload":null,"timestamp":)" +
                                  now + "}",
                              R"({"mid":"unity_2_)" + now +
                                  R"(","type":3,"command":"biz.test.oneway","payload":{"sceneId":3,"param":"x"},"timestamp":)" +
                                  now + "}",
                          }));
    EXPECT_FALSE(outcome->ended);  // the reply waits for the engine's next delivery
    Pump();
    ASSERT_TRUE(outcome->ended);
    EXPECT_EQ(outcome->failure, "");
    EXPECT_EQ(outcome->sceneId, 2);
    // Written with escapes here and literally in the reply, so the test fails if the source's
    // literal characters are not read as UTF-8.
    EXPECT_EQ(outcome->param, "from Java \u4e16\U0001F600");
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(As<std::string>(Jvm::CallStatic(kHost, "answeringThread")), "host-answerer");
    // The push expects no answer and leaves no pending entry, and the reply has removed the entry
    // of the call.
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(JniBridgeTest, AMalformedReplyFromJavaIsLoggedAndDroppedAndItsCallEndsByTheTimeOut) {
    Jvm::CallStatic(kHost, "replyRaw", {"scene.getLaunchParam"s, "{broken"s});
    auto outcome = CallLaunchParam();
    PumpWithHost();
    // The first frame carried the command to Java; this one delivers the broken reply.
    Pump();
    auto errors = console.Lines(Platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    // What follows the line break is left open.
    EXPECT_EQ(errors[0].rfind("[UBridge] Deserialize message failed: {broken\n", 0), 0u) << errors[0];
    // Text that cannot be decoded yields no message id, so nothing links the reply to this call
    // and only the time-out can end it.
    EXPECT_FALSE(outcome->ended);
    timers->Advance(CallerCenter::TIME_OUT);
    Pump();
    ASSERT_TRUE(outcome->ended);
    EXPECT_EQ(outcome->failure, "1:Timeout ");
}

TEST_F(JniBridgeTest, ACommandJavaNeverAnswersTimesOutAfter120000MsOfFakeTime) {
    auto outcome = CallLaunchParam();
    // Two frames but one received message: an unanswered command is not sent again.
    PumpWithHost(2);
    ASSERT_EQ(Received().size(), 1u);
    // Checks both sides of the limit. With a time-out of 120000 the call still waits at 119999 and
    // ends at 120000; the frames in between do not move the fake clock.
    timers->Advance(CallerCenter::TIME_OUT - 1);
    PumpWithHost();
    EXPECT_FALSE(outcome->ended);
    timers->Advance(1);
    Pump();
    ASSERT_TRUE(outcome->ended);
    EXPECT_EQ(outcome->failure, "1:Timeout ");
    EXPECT_TRUE(outcome->onMainThread);
}

}  // namespace
}  // namespace Quovina::App::UBridge
