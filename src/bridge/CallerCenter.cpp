#include "bridge/CallerCenter.h"

#include "bridge/ApiRsp.h"
#include "platform/tasks/Timers.h"

namespace Quovina::App::UBridge {

CallerCenter::CallerCenter(std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter)
    : _transporter(std::move(transporter)) {}

std::shared_ptr<CallerCenter> CallerCenter::Create(std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter) {
    std::shared_ptr<CallerCenter> center(new CallerCenter(std::move(transporter)));
    std::weak_ptr<CallerCenter> weak = center;
    center->_subscription = center->_transporter->AddMessageReceivedByValue([weak](RspMsg frame) {
        if (auto self = weak.lock()) self->OnMessageReceived(std::move(frame));
    });
    return center;
}

CallerCenter::~CallerCenter() { _transporter->RemoveMessageReceived(_subscription); }

bool CallerCenter::ClaimEnd(TimerSlot& timer) {
    const Platform::TimerId id = timer.exchange(kEnded);
    if (id == kEnded) return false;
    if (id != 0) Platform::Timers::Current().Cancel(id);
    return true;
}

Platform::Task<RspMsg> CallerCenter::Call(const ReqMsg& frame) {
    Pending pending;
    auto task = pending.Source.GetTask();
    std::shared_ptr<TimerSlot> timer = pending.Timer;
    auto isThisCall = [timer](const Pending& p) { return p.Timer == timer; };
    _callers.Set(frame.Mid, pending);
    try {
        _transporter->Send(frame);
    } catch (...) {
        // The call has failed already; no reply can come for it.
        _callers.TryRemoveIf(frame.Mid, isThisCall);
        timer->store(kEnded);
        throw;
    }
    // The timer holds this object, and with it the transporter and its subscription, until the
    // call has ended.
    std::shared_ptr<CallerCenter> self = shared_from_this();
    std::string mid = frame.Mid;
    auto source = pending.Source;
    const Platform::TimerId id =
        Platform::Timers::Current().Schedule(TIME_OUT, [self, mid, source, timer, isThisCall]() mutable {
            // A reply that ended the call first wins.
            if (timer->exchange(kEnded) == kEnded) return;
            // A call whose entry another one replaced under the same id still ends here.
            self->_callers.TryRemoveIf(mid, isThisCall);
            source.TrySetException(std::make_exception_ptr(ApiException(1, "Timeout ")));
        });
    // The reply may have come inside Send (or on another thread since): then no timer stays.
    Platform::TimerId unscheduled = 0;
    if (!timer->compare_exchange_strong(unscheduled, id)) Platform::Timers::Current().Cancel(id);
    return task;
}

void CallerCenter::CallOneWay(const ReqMsg& frame) { _transporter->Send(frame); }

void CallerCenter::OnMessageReceived(RspMsg frame) {
    if (frame.Type != MsgType::CallRsp) return;
    if (!frame.Mid) throw Platform::ArgumentNullException("A reply without \"mid\" matches no call");
    auto removed = _callers.TryRemove(*frame.Mid);
    if (!removed) return;
    // The time-out may have claimed the call between the removal and here: it decides then.
    if (!ClaimEnd(*removed->Timer)) return;
    // Released as it completes, so the resumed caller may take the frame without a copy.
    removed->Source.TrySetResultAndRelease(std::move(frame));
}

}  // namespace Quovina::App::UBridge
