#pragma once
// The table of calls waiting for their replies. A reply of type 2 completes the call stored under
// its id; a call without a reply within TIME_OUT ms fails with ApiException(1, "Timeout ").
// A reply and a time-out race safely: exactly one of them ends the call.
//
// A pending call keeps this object (its table, its transporter and that transporter's
// subscription) alive through its timer until it ends, so a call outlives whoever dropped the
// bridge client; with nothing pending, the object goes with its last owner. No timer outlives
// its call, whatever the order of reply, send and scheduling.
#include <atomic>
#include <memory>
#include <string>

#include "bridge/ITransporter.h"
#include "bridge/ReqMsg.h"
#include "bridge/RspMsg.h"
#include "platform/base/ConcurrentMap.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

class CallerCenter : public std::enable_shared_from_this<CallerCenter> {
public:
    static constexpr int32_t TIME_OUT = 120000;

    // Subscribes to the transporter (weakly: the subscription ends with this object).
    static std::shared_ptr<CallerCenter> Create(std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter);
    ~CallerCenter();
    CallerCenter(const CallerCenter&) = delete;
    CallerCenter& operator=(const CallerCenter&) = delete;

    // Sends the frame; a send failure is thrown here, before any task exists.
    Platform::Task<RspMsg> Call(const ReqMsg& frame);
    void CallOneWay(const ReqMsg& frame);
    // Takes the frame: its payload moves on into the completed call.
    void OnMessageReceived(RspMsg frame);

    size_t PendingCount() const { return _callers.Count(); }

private:
    explicit CallerCenter(std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter);

    // The call's timer id: 0 until it is scheduled, kEnded once the call has ended.
    using TimerSlot = std::atomic<Platform::TimerId>;
    static constexpr Platform::TimerId kEnded = ~Platform::TimerId{0};
    // Marks the call ended, cancelling its timer if it was scheduled; false when the call had
    // ended already.
    static bool ClaimEnd(TimerSlot& timer);

    struct Pending {
        Platform::TaskCompletionSource<RspMsg> Source;
        std::shared_ptr<TimerSlot> Timer = std::make_shared<TimerSlot>(0);
    };
    Platform::ConcurrentMap<std::string, Pending> _callers;
    std::shared_ptr<ITransporter<ReqMsg, RspMsg>> _transporter;
    int64_t _subscription = 0;
};

}  // namespace Quovina::App::UBridge
