#include "bridge/CallerCenter.h"

#include "bridge/ApiRsp.h"
#include "platform/tasks/Timers.h"

namespace Quovina::App::UBridge {

CallerCenter::CallerCenter(std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter)
    : _transporter(std::move(transporter)) {
    // The table outlives this object in the handler and the timers, so late events find nothing.
    std::weak_ptr<Table> table = _callers;
    _subscription = _transporter->AddMessageReceivedByValue([this, table](RspMsg frame) {
        if (table.lock()) OnMessageReceived(std::move(frame));
    });
}

CallerCenter::~CallerCenter() { _transporter->RemoveMessageReceived(_subscription); }

Platform::Task<RspMsg> CallerCenter::Call(const ReqMsg& frame) {
    Pending pending;
    auto task = pending.Source.GetTask();
    auto timer = pending.Timer;
    _callers->Set(frame.Mid, pending);
    try {
        _transporter->Send(frame);
    } catch (...) {
        // The call has failed already; no reply can come for it.
        _callers->TryRemove(frame.Mid);
        throw;
    }
    std::weak_ptr<Table> table = _callers;
    std::string mid = frame.Mid;
    auto source = pending.Source;
    Platform::TimerId id = Platform::Timers::Current().Schedule(TIME_OUT, [table, mid, source]() mutable {
        auto callers = table.lock();
        if (!callers) return;
        auto removed = callers->TryRemove(mid);
        // Another call may have replaced the entry under the same id; only ours is failed here.
        if (removed && removed->Source.GetTask() == source.GetTask()) {
            removed->Source.TrySetException(std::make_exception_ptr(ApiException(1, "Timeout ")));
        } else if (removed) {
            callers->TryAdd(mid, *removed);
        }
    });
    timer->store(id);
    return task;
}

void CallerCenter::CallOneWay(const ReqMsg& frame) { _transporter->Send(frame); }

void CallerCenter::OnMessageReceived(RspMsg frame) {
    if (frame.Type != MsgType::CallRsp) return;
    if (!frame.Mid) throw Platform::ArgumentNullException("A reply without \"mid\" matches no call");
    auto removed = _callers->TryRemove(*frame.Mid);
    if (!removed) return;
    if (auto id = removed->Timer->load()) Platform::Timers::Current().Cancel(id);
    // Released as it completes, so the resumed caller may take the frame without a copy.
    removed->Source.TrySetResultAndRelease(std::move(frame));
}

}  // namespace Quovina::App::UBridge
