/*
 * Keeps one process-wide timer service and implements timers in two ways: a thread that sleeps
 * until the earliest due time, and a virtual clock that moves only in Advance. Both keep pending
 * timers ordered by due time, take one out under their lock and run it through Fire with the lock
 * released, so a callback can itself schedule or cancel. Scheduling adds one to the work count;
 * firing, cancelling or destroying the service takes it off again.
 */
#include "platform/tasks/Timers.h"

#include <atomic>

#include "platform/base/Console.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/WorkInFlight.h"

namespace Platform {
namespace {
std::mutex g_mutex;
std::shared_ptr<ITimerService>& Slot() {
    // Never deleted, so the destruction of statics at exit does not take the service away.
    static auto* s = new std::shared_ptr<ITimerService>();
    return *s;
}
std::atomic<ITimerService*> g_current{nullptr};

// An exception is logged and stops here; escaping from the timer thread it would end the process.
void Fire(const std::function<void()>& cb) {
    ScopedSynchronizationContext none(nullptr);
    try {
        cb();
    } catch (...) {
        Console::LogException(std::current_exception());
    }
}
}  // namespace

ITimerService& Timers::Current() {
    // Lock-free path for the usual case. The pointer is null before first use and after
    // Set(nullptr), and then the real service is made below.
    if (auto* c = g_current.load(std::memory_order_acquire)) return *c;
    std::lock_guard lock(g_mutex);
    if (!Slot()) Slot() = std::make_shared<RealTimerService>();
    g_current.store(Slot().get(), std::memory_order_release);
    return *Slot();
}

std::shared_ptr<ITimerService> Timers::Set(std::shared_ptr<ITimerService> service) {
    std::lock_guard lock(g_mutex);
    // This extra reference keeps the old service from being destroyed, and its thread joined,
    // under g_mutex.
    auto previous = Slot();
    Slot() = std::move(service);
    g_current.store(Slot().get(), std::memory_order_release);
    return previous;
}

RealTimerService::RealTimerService() : _thread([this] { Loop(); }) {}

RealTimerService::~RealTimerService() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _cv.notify_all();
    _thread.join();
    // The thread has ended, so what is left will never fire, yet each entry still holds one count.
    WorkInFlight::Remove(static_cast<int64_t>(_due.size()));
}

TimerId RealTimerService::Schedule(int64_t delayMs, std::function<void()> callback) {
    auto due = Clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs);
    TimerId id;
    bool sooner;
    WorkInFlight::Add();
    {
        std::lock_guard lock(_mutex);
        id = ++_next;
        _due.emplace(due, std::make_pair(id, std::move(callback)));
        _index[id] = due;
        // False while the thread is awake, since _wakeAt is then the minimum: it looks at _due
        // again before it sleeps.
        sooner = due < _wakeAt;
    }
    // Only a timer due before the thread's own wake-up needs to wake it: waking it for every
    // call's two-minute time-out cost two context switches per call.
    if (sooner) _cv.notify_all();
    return id;
}

bool RealTimerService::Cancel(TimerId id) {
    // A callback may own what it would have worked on; it is destroyed outside the lock.
    std::function<void()> dropped;
    // Declared after dropped and so released before dropped is destroyed.
    std::lock_guard lock(_mutex);
    auto it = _index.find(id);
    if (it == _index.end()) return false;
    // Timers can share a due time, so the id picks the right one among them.
    auto [lo, hi] = _due.equal_range(it->second);
    for (auto d = lo; d != hi; ++d) {
        if (d->second.first == id) {
            dropped = std::move(d->second.second);
            _due.erase(d);
            break;
        }
    }
    _index.erase(it);
    WorkInFlight::Remove();
    return true;
}

void RealTimerService::Loop() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_due.empty()) {
            // With no timer to wait for, any new one is sooner than this and wakes the thread.
            _wakeAt = Clock::time_point::max();
            _cv.wait(lock);
            _wakeAt = Clock::time_point::min();
            continue;
        }
        auto first = _due.begin();
        if (first->first > Clock::now()) {
            auto due = first->first;  // the node may be erased by Cancel while we wait
            _wakeAt = due;
            _cv.wait_until(lock, due);
            _wakeAt = Clock::time_point::min();
            continue;
        }
        auto cb = std::move(first->second.second);
        // Gone from both maps before the callback runs, so a Cancel from here on returns false.
        _index.erase(first->second.first);
        _due.erase(first);
        lock.unlock();
        Fire(cb);
        cb = nullptr;
        WorkInFlight::Remove();
        lock.lock();
    }
}

FakeTimerService::~FakeTimerService() { WorkInFlight::Remove(static_cast<int64_t>(_due.size())); }

TimerId FakeTimerService::Schedule(int64_t delayMs, std::function<void()> callback) {
    WorkInFlight::Add();
    std::lock_guard lock(_mutex);
    TimerId id = ++_next;
    _due.emplace(_now + (delayMs < 0 ? 0 : delayMs), std::make_pair(id, std::move(callback)));
    return id;
}

bool FakeTimerService::Cancel(TimerId id) {
    std::function<void()> dropped;  // destroyed outside the lock
    std::lock_guard lock(_mutex);
    for (auto it = _due.begin(); it != _due.end(); ++it) {
        if (it->second.first == id) {
            dropped = std::move(it->second.second);
            _due.erase(it);
            WorkInFlight::Remove();
            return true;
        }
    }
    return false;
}

void FakeTimerService::Advance(int64_t ms) {
    int64_t target;
    {
        std::lock_guard lock(_mutex);
        target = _now + ms;
    }
    for (;;) {
        std::function<void()> cb;
        {
            std::lock_guard lock(_mutex);
            auto first = _due.begin();
            if (first == _due.end() || first->first > target) {
                _now = target;
                return;
            }
            // The clock stands at the timer's own due time while it runs. In Advance(299) from 0,
            // a timer due at 100 that schedules another 50 later puts it at 150, where it fires
            // too; one due at 300 stays, and the clock ends at 299.
            _now = first->first;
            cb = std::move(first->second.second);
            _due.erase(first);
        }
        Fire(cb);
        cb = nullptr;
        WorkInFlight::Remove();
    }
}

int64_t FakeTimerService::Now() const {
    std::lock_guard lock(_mutex);
    return _now;
}

size_t FakeTimerService::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _due.size();
}

}  // namespace Platform
