#include "platform/tasks/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Platform {
namespace {

struct TaskTest : ::testing::Test {
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
    ScopedTimers scopedTimers{timers};
    MainThreadContext main;
};

Task<int> AwaitAndAdd(Task<int> t, int add, std::thread::id* resumedOn = nullptr) {
    int v = co_await t;
    if (resumedOn) *resumedOn = std::this_thread::get_id();
    co_return v + add;
}

TEST_F(TaskTest, BodyRunsOnTheCallerUpToTheFirstSuspension) {
    bool started = false;
    TaskCompletionSource<int> tcs;
    auto body = [&]() -> Task<int> {
        started = true;
        co_return co_await tcs.GetTask();
    };
    Task<int> t = body();
    EXPECT_TRUE(started);
    EXPECT_FALSE(t.IsCompleted());
    tcs.SetResult(4);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 4);
}

TEST_F(TaskTest, CompletionOnTheAwaitingContextResumesInline) {
    ScopedSynchronizationContext on(&main);
    TaskCompletionSource<int> tcs;
    Task<int> t = AwaitAndAdd(tcs.GetTask(), 1);
    tcs.SetResult(1);  // completing thread is on the captured context
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(main.PendingCount(), 0u);
    EXPECT_EQ(t.Result(), 2);
}

TEST_F(TaskTest, CompletionOnATimerThreadResumesOnTheMainThreadAtItsNextRun) {
    Task<int> t;
    {
        ScopedSynchronizationContext on(&main);
        auto body = []() -> Task<int> {
            co_await Delay(500);
            co_return SynchronizationContext::Current() != nullptr ? 1 : 0;
        };
        t = body();
    }
    timers->Advance(499);
    EXPECT_EQ(main.PendingCount(), 0u);
    timers->Advance(1);  // the timer fires with no context: the resumption is posted
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_EQ(main.PendingCount(), 1u);
    EXPECT_EQ(main.RunPending(), 1u);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 1);
}

TEST_F(TaskTest, NoCapturedContextResumesOnTheCompletingThread) {
    TaskCompletionSource<int> tcs;
    std::thread::id resumedOn;
    Task<int> t = AwaitAndAdd(tcs.GetTask(), 0, &resumedOn);
    std::thread::id completer;
    std::thread other([&] {
        completer = std::this_thread::get_id();
        tcs.SetResult(3);
    });
    other.join();
    EXPECT_EQ(resumedOn, completer);
    EXPECT_EQ(t.Result(), 3);
}

TEST_F(TaskTest, AwaitRethrowsTheFailureAndResultWrapsIt) {
    TaskCompletionSource<int> tcs;
    Task<int> t = AwaitAndAdd(tcs.GetTask(), 1);
    tcs.SetException(std::make_exception_ptr(InvalidOperationException("boom")));
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_NE(As<InvalidOperationException>(t.Exception()), nullptr);
    try {
        t.Result();
        FAIL();
    } catch (const AggregateException& e) {
        EXPECT_EQ(MessageOf(e.InnerException()), "boom");
    }
    EXPECT_THROW(t.GetResult(), InvalidOperationException);
}

TEST_F(TaskTest, ContinueWithRunsOnThePoolAndSeesTheAggregateFailure) {
    TaskCompletionSource<int> tcs;
    std::atomic<bool> onPool{false};
    auto caller = std::this_thread::get_id();
    Task<std::string> c = tcs.GetTask().ContinueWith([&](Task<int> t) -> std::string {
        onPool = std::this_thread::get_id() != caller && SynchronizationContext::Current() == nullptr;
        try {
            t.Result();
            return "no failure";
        } catch (const AggregateException& e) {
            return "aggregate: " + MessageOf(Innermost(std::current_exception()));
        }
    });
    tcs.SetException(std::make_exception_ptr(ArgumentException("bad")));
    EXPECT_EQ(c.Result(), "aggregate: bad");
    EXPECT_TRUE(onPool);
}

TEST_F(TaskTest, ACompletionSourceCompletesOnce) {
    TaskCompletionSource<void> tcs;
    EXPECT_TRUE(tcs.TrySetResult());
    EXPECT_FALSE(tcs.TrySetException(std::make_exception_ptr(Exception("late"))));
    EXPECT_THROW(tcs.SetResult(), InvalidOperationException);
    EXPECT_TRUE(tcs.GetTask().IsCompletedSuccessfully());
}

TEST_F(TaskTest, WhenAnyTakesTheFirstToComplete) {
    TaskCompletionSource<int> a, b;
    auto any = WhenAny(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
    EXPECT_FALSE(any.IsCompleted());
    b.SetResult(2);
    a.SetResult(1);
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_EQ(any.Result(), b.GetTask());
}

TEST_F(TaskTest, DelayRacesACompletionInWhenAny) {
    TaskCompletionSource<void> reply;
    auto any = WhenAny(std::vector<Task<void>>{reply.GetTask(), Delay(100)});
    timers->Advance(100);
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_FALSE(any.Result() == reply.GetTask());
}

TEST_F(TaskTest, MainThreadContextRunsOnlyWhatWasQueuedBeforeTheRun) {
    std::vector<int> order;
    main.Post([&] {
        order.push_back(1);
        main.Post([&] { order.push_back(3); });  // waits for the next run
    });
    main.Post([&] { order.push_back(2); });
    EXPECT_EQ(main.RunPending(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(main.RunPending(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TaskTest, AnUnawaitedTaskRunsToItsEnd) {
    TaskCompletionSource<void> tcs;
    int steps = 0;
    auto body = [&]() -> Task<void> {
        ++steps;
        co_await tcs.GetTask();
        ++steps;
    };
    Forget(body());
    tcs.SetResult();
    EXPECT_EQ(steps, 2);
}

TEST_F(TaskTest, ManyThreadsCompletingAndAwaitingEndEachTaskOnce) {
    constexpr int kTasks = 2000;
    std::vector<TaskCompletionSource<int>> sources(kTasks);
    std::vector<Task<int>> awaited;
    for (auto& s : sources) awaited.push_back(AwaitAndAdd(s.GetTask(), 1));
    std::vector<std::thread> threads;
    std::atomic<int> wins{0};
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < kTasks; ++i)
                if (sources[i].TrySetResult(k)) ++wins;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wins.load(), kTasks);
    for (auto& t : awaited) EXPECT_TRUE(t.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace Platform
