// The pending-call table over a transporter that answers when the test says, also from inside
// Send, with fake time.
#include "bridge/CallerCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bridge/ApiRsp.h"
#include "platform/tasks/Timers.h"

namespace Quovina::App::UBridge {
namespace {

// Transporter driven by the test: mode decides whether Send replies before it returns, only
// records the frame, or throws. That covers each point at which CallerCenter::Call can meet the
// end of its call.
class ScriptedTransporter : public ITransporter<ReqMsg, RspMsg> {
public:
    enum class Mode { AnswerInsideSend, Hold, FailSend };
    Mode mode = Mode::Hold;
    std::vector<ReqMsg> sent;

    void Send(const ReqMsg& message) override {
        // Thrown before the frame is recorded, so sent lists only frames that went out.
        if (mode == Mode::FailSend) throw Platform::InvalidOperationException("the host object is gone");
        sent.push_back(message);
        if (mode == Mode::AnswerInsideSend) Answer(message);
    }
    void Answer(const ReqMsg& request) {
        RspMsg reply;
        // The id finds the pending entry, and the type must be CallRsp because OnMessageReceived
        // ignores other types. The tests read the outcome right after Answer, so they rely on the
        // handler running within Raise.
        reply.Mid = request.Mid;
        reply.Type = MsgType::CallRsp;
        reply.Command = request.Command;
        _received.Raise(reply);
    }
    int64_t AddMessageReceived(std::function<void(const RspMsg&)> handler) override {
        return _received.Add(std::move(handler));
    }
    void RemoveMessageReceived(int64_t token) override { _received.Remove(token); }
    // Shows whether the CallerCenter destructor has removed its handler.
    bool Subscribed() const { return _received.HasHandlers(); }

private:
    LockFreeEvent<RspMsg> _received;
};

ReqMsg Frame(const char* mid) {
    ReqMsg frame;
    frame.Mid = mid;
    frame.Type = MsgType::Call;
    frame.Command = "biz.test.echo";
    return frame;
}

// Puts a call's state into one text the case table can compare. A time-out gives "1:Timeout ",
// from code 1 and the message with its trailing space. Result is read only after success is known.
std::string Outcome(const Platform::Task<RspMsg>& call) {
    if (!call.IsCompleted()) return "pending";
    if (call.IsCompletedSuccessfully()) return "reply " + call.Result().Mid.value_or("");
    const auto* failure = Platform::As<ApiException>(call.Exception());
    return failure ? std::to_string(failure->Code()) + ":" + failure->Message() : Platform::MessageOf(call.Exception());
}

TEST(CallerCenterTest, EveryCallEndsOnceAndLeavesNoTimerBehindWhateverTheOrder) {
    enum class Ending { InsideSend, AfterSend, TimeOut, SendFails };
    struct Case {
        const char* name;
        Ending ending;
        const char* outcome;
    };
    const Case kCases[] = {
        {"a reply delivered inside the send", Ending::InsideSend, "reply m1"},
        {"a reply after the send", Ending::AfterSend, "reply m1"},
        {"no reply", Ending::TimeOut, "1:Timeout "},
        {"a send that fails", Ending::SendFails, "thrown"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto timers = std::make_shared<Platform::FakeTimerService>();
        // Must be in place before Call, which schedules its time-out on Timers::Current().
        Platform::ScopedTimers scoped(timers);
        auto transporter = std::make_shared<ScriptedTransporter>();
        transporter->mode = c.ending == Ending::InsideSend ? ScriptedTransporter::Mode::AnswerInsideSend
                            : c.ending == Ending::SendFails ? ScriptedTransporter::Mode::FailSend
                                                            : ScriptedTransporter::Mode::Hold;
        std::shared_ptr<CallerCenter> center = CallerCenter::Create(transporter);
        std::weak_ptr<CallerCenter> alive = center;

        Platform::Task<RspMsg> call;
        std::string outcome;
        // Only the failing send throws. It leaves call without a task, so the IsValid checks below
        // skip it and "thrown" stays the outcome.
        try {
            call = center->Call(Frame("m1"));
        } catch (const Platform::InvalidOperationException&) {
            outcome = "thrown";
        }
        // Its owner lets go at once: whatever is pending keeps the table and the subscription.
        center.reset();
        // Only AfterSend and TimeOut get here. The single timer is the call's time-out, and its
        // callback holds the last reference to the table.
        if (call.IsValid() && !call.IsCompleted()) {
            EXPECT_FALSE(alive.expired());
            EXPECT_TRUE(transporter->Subscribed());
            EXPECT_EQ(timers->PendingCount(), 1u);
            if (c.ending == Ending::AfterSend) transporter->Answer(transporter->sent.back());
            if (c.ending == Ending::TimeOut) {
                // At 119999 ms the call must still wait; one more millisecond reaches 120000 and
                // fails it.
                timers->Advance(CallerCenter::TIME_OUT - 1);
                EXPECT_EQ(Outcome(call), "pending");
                timers->Advance(1);
            }
        }
        if (call.IsValid()) outcome = Outcome(call);

        EXPECT_EQ(outcome, c.outcome);
        // With a reply inside the send, the slot already reads ended when Call stores the timer
        // id, so Call cancels the timer it has just scheduled. That also frees the reference in
        // the callback.
        EXPECT_EQ(timers->PendingCount(), 0u) << "a timer outlived its call";
        EXPECT_TRUE(alive.expired()) << "an ended call still holds the table";
        EXPECT_FALSE(transporter->Subscribed());
    }
}

// A frame sent again under a pending id replaces the entry: the reply goes to the later call, and
// the earlier one still ends by its time-out.
TEST(CallerCenterTest, ACallWhoseEntryWasReplacedUnderItsIdStillEndsByItsTimeOut) {
    auto timers = std::make_shared<Platform::FakeTimerService>();
    Platform::ScopedTimers scoped(timers);
    auto transporter = std::make_shared<ScriptedTransporter>();
    std::shared_ptr<CallerCenter> center = CallerCenter::Create(transporter);

    Platform::Task<RspMsg> earlier = center->Call(Frame("m1"));
    // Takes over the table entry of "m1". The earlier call is now reachable only through its
    // timer, whose callback holds its own source and slot.
    Platform::Task<RspMsg> later = center->Call(Frame("m1"));
    transporter->Answer(transporter->sent.back());
    EXPECT_EQ(Outcome(later), "reply m1");
    EXPECT_EQ(Outcome(earlier), "pending");

    // Fires the earlier call's timer only, as the reply cancelled the later one's.
    timers->Advance(CallerCenter::TIME_OUT);
    EXPECT_EQ(Outcome(earlier), "1:Timeout ");
    EXPECT_EQ(timers->PendingCount(), 0u);
    EXPECT_EQ(center->PendingCount(), 0u);
}

}  // namespace
}  // namespace Quovina::App::UBridge
