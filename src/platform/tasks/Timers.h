#pragma once
// The timer seam. Schedule runs a callback once after a delay, on a timer thread and with no
// current synchronisation context. A timer counts as work in flight (WorkInFlight) from Schedule
// until its callback has returned or it is cancelled. FakeTimerService fires only when the test advances its
// virtual time, so a two-minute time-out is tested instantly.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Platform {

using TimerId = uint64_t;

class ITimerService {
public:
    virtual ~ITimerService() = default;
    virtual TimerId Schedule(int64_t delayMs, std::function<void()> callback) = 0;
    // True when the timer was still pending and will now never fire. The callback is destroyed
    // outside the service's lock, so it may own objects whose teardown uses timers.
    virtual bool Cancel(TimerId id) = 0;
};

class Timers {
public:
    static ITimerService& Current();
    // Installs a timer service (null restores the real one); returns the previous one.
    static std::shared_ptr<ITimerService> Set(std::shared_ptr<ITimerService> service);
};

class RealTimerService : public ITimerService {
public:
    RealTimerService();
    ~RealTimerService() override;
    TimerId Schedule(int64_t delayMs, std::function<void()> callback) override;
    bool Cancel(TimerId id) override;

private:
    void Loop();
    using Clock = std::chrono::steady_clock;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::multimap<Clock::time_point, std::pair<TimerId, std::function<void()>>> _due;
    std::map<TimerId, Clock::time_point> _index;
    TimerId _next = 0;
    bool _stopping = false;
    // When the thread wakes by itself next; min while it is awake.
    Clock::time_point _wakeAt = Clock::time_point::min();
    std::thread _thread;
};

class FakeTimerService : public ITimerService {
public:
    FakeTimerService() = default;
    ~FakeTimerService() override;
    TimerId Schedule(int64_t delayMs, std::function<void()> callback) override;
    bool Cancel(TimerId id) override;
    // Moves virtual time forward, firing every timer that falls due, in due order, each at its
    // own time. Timers scheduled by a callback fire too when they fall within the advance.
    void Advance(int64_t ms);
    int64_t Now() const;
    size_t PendingCount() const;

private:
    mutable std::mutex _mutex;
    int64_t _now = 0;
    TimerId _next = 0;
    std::multimap<int64_t, std::pair<TimerId, std::function<void()>>> _due;
};

// Time that moves only when told to: what tests drive, and what the headless player advances by
// one frame per frame.
using VirtualTimerService = FakeTimerService;

class ScopedTimers {
public:
    explicit ScopedTimers(std::shared_ptr<ITimerService> service) : _previous(Timers::Set(std::move(service))) {}
    ~ScopedTimers() { Timers::Set(_previous); }

private:
    std::shared_ptr<ITimerService> _previous;
};

}  // namespace Platform
