#include "platform/tasks/Timers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <vector>

#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/WorkInFlight.h"

namespace Platform {
namespace {

TEST(FakeTimerServiceTest, FiresInDueOrderWithNoContextAndHonoursCancel) {
    FakeTimerService timers;
    MainThreadContext main;
    ScopedSynchronizationContext on(&main);
    std::vector<std::pair<int, int64_t>> fired;
    bool contextSeen = false;
    timers.Schedule(300, [&] { fired.push_back({3, timers.Now()}); });
    timers.Schedule(100, [&] {
        fired.push_back({1, timers.Now()});
        contextSeen = SynchronizationContext::Current() != nullptr;
        timers.Schedule(50, [&] { fired.push_back({2, timers.Now()}); });  // due at 150
    });
    TimerId cancelled = timers.Schedule(200, [&] { fired.push_back({9, timers.Now()}); });
    EXPECT_TRUE(timers.Cancel(cancelled));
    EXPECT_FALSE(timers.Cancel(cancelled));
    timers.Advance(299);
    EXPECT_EQ(fired, (std::vector<std::pair<int, int64_t>>{{1, 100}, {2, 150}}));
    EXPECT_FALSE(contextSeen);
    timers.Advance(1);
    EXPECT_EQ(fired.back(), (std::pair<int, int64_t>{3, 300}));
    EXPECT_EQ(timers.PendingCount(), 0u);
}

TEST(RealTimerServiceTest, FiresOnItsOwnThreadAndCancelStopsIt) {
    RealTimerService timers;
    std::mutex m;
    std::condition_variable cv;
    bool fired = false;
    std::thread::id on;
    TimerId never = timers.Schedule(60000, [] { ADD_FAILURE() << "cancelled timer fired"; });
    timers.Schedule(0, [&] {
        std::lock_guard lock(m);
        fired = true;
        on = std::this_thread::get_id();
        cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return fired; });
    EXPECT_NE(on, std::this_thread::get_id());
    EXPECT_TRUE(timers.Cancel(never));
}

TEST(RealTimerServiceTest, ATimerIsWorkInFlightUntilItsCallbackHasReturnedOrItIsCancelled) {
    const int64_t before = WorkInFlight::Count();
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    {
        RealTimerService timers;
        TimerId cancelled = timers.Schedule(60000, [] {});
        timers.Schedule(60000, [] {});  // still pending when the service goes
        timers.Schedule(0, [&entered, released] {
            entered.set_value();
            released.wait();
        });
        EXPECT_EQ(WorkInFlight::Count(), before + 3);
        EXPECT_TRUE(timers.Cancel(cancelled));
        entered.get_future().wait();
        EXPECT_EQ(WorkInFlight::Count(), before + 2);  // the firing one counts while it runs
        release.set_value();
    }
    EXPECT_EQ(WorkInFlight::Count(), before);
}

// The thread sleeps until its earliest timer and is woken only for a sooner one: each of these
// must still fire without waiting for the far one.
TEST(RealTimerServiceTest, SoonerTimersFireWhileTheThreadSleepsOnAFarOne) {
    RealTimerService timers;
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> fired;
    auto mark = [&](int n) {
        std::lock_guard lock(m);
        fired.push_back(n);
        cv.notify_all();
    };
    auto waitFor = [&](size_t count) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return fired.size() >= count; });
    };
    TimerId far = timers.Schedule(60000, [] { ADD_FAILURE() << "the far timer fired"; });
    timers.Schedule(0, [&] { mark(1); });
    waitFor(1);
    // Later than now but sooner than the far one; then one scheduled by a firing callback.
    timers.Schedule(1, [&] {
        mark(2);
        timers.Schedule(0, [&] { mark(3); });
    });
    waitFor(3);
    timers.Schedule(30000, [] {});  // a far one meanwhile must not hold back the sooner one after it
    timers.Schedule(0, [&] { mark(4); });
    waitFor(4);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(timers.Cancel(far));
}

}  // namespace
}  // namespace Platform
