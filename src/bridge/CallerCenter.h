#pragma once
// The table of calls waiting for their replies. A reply of type 2 completes the call stored under
// its id; a call without a reply within TIME_OUT ms fails with ApiException(1, "Timeout ").
// A reply and a time-out race safely: whichever removes the entry first decides the outcome.
#include <atomic>
#include <memory>
#include <string>

#include "bridge/ITransporter.h"
#include "bridge/ReqMsg.h"
#include "bridge/RspMsg.h"
#include "platform/base/ConcurrentMap.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

class CallerCenter {
public:
    static constexpr int32_t TIME_OUT = 120000;

    explicit CallerCenter(std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter);
    ~CallerCenter();
    CallerCenter(const CallerCenter&) = delete;
    CallerCenter& operator=(const CallerCenter&) = delete;

    // Sends the frame; a send failure is thrown here, before any task exists.
    Platform::Task<RspMsg> Call(const ReqMsg& frame);
    void CallOneWay(const ReqMsg& frame);
    // Takes the frame: its payload moves on into the completed call.
    void OnMessageReceived(RspMsg frame);

    size_t PendingCount() const { return _callers->Count(); }

private:
    struct Pending {
        Platform::TaskCompletionSource<RspMsg> Source;
        std::shared_ptr<std::atomic<Platform::TimerId>> Timer = std::make_shared<std::atomic<Platform::TimerId>>(0);
    };
    using Table = Platform::ConcurrentMap<std::string, Pending>;
    std::shared_ptr<Table> _callers = std::make_shared<Table>();
    std::shared_ptr<ITransporter<ReqMsg, RspMsg>> _transporter;
    int64_t _subscription = 0;
};

}  // namespace Quovina::App::UBridge
