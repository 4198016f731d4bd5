/*
 * Checks where and when awaiters resume, mostly on one thread, by completing a
 * TaskCompletionSource or advancing a fake timer by hand. Where no context was captured,
 * resumption is inline, so the awaiter has already run when SetResult returns. Work completed
 * outside its captured context waits in the main queue until RunPending. The last group sends
 * Payload results through awaits to check when a result is moved out and when it must stay for
 * another reader.
 */
#include "platform/tasks/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace Platform {
namespace {

struct TaskTest : ::testing::Test {
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
    // Declared after timers because members are initialised in declaration order and this one is
    // built from that pointer.
    ScopedTimers scopedTimers{timers};
    MainThreadContext main;
};

// Awaits t as an lvalue, so the task is kept and its result copied. The thread id is stored after
// the co_await, so it names the thread that resumed the body.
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
    // No context was captured, so this call resumes the body before it returns and t is complete
    // on the next line.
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
        // The lambda captures nothing, so its coroutine may go on after this block has destroyed
        // the closure.
        auto body = []() -> Task<int> {
            co_await Delay(500);
            co_return SynchronizationContext::Current() != nullptr ? 1 : 0;
        };
        t = body();
    }
    timers->Advance(499);
    EXPECT_EQ(main.PendingCount(), 0u);
    // 499 + 1 reaches the 500 ms delay. The scope that made main current has ended, so the current
    // context is null, differs from the captured one, and the resumption goes through Post.
    timers->Advance(1);  // the timer fires with no context: the resumption is posted
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_EQ(main.PendingCount(), 1u);
    EXPECT_EQ(main.RunPending(), 1u);
    ASSERT_TRUE(t.IsCompleted());
    // RunPending makes main current while it runs the queue, so the resumed body sees a context
    // and returns 1.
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
    // SetResult runs the awaiter on the other thread before returning, so after the join both ids
    // are written and can be compared.
    other.join();
    EXPECT_EQ(resumedOn, completer);
    EXPECT_EQ(t.Result(), 3);
}

TEST_F(TaskTest, AwaitRethrowsTheFailureAndResultWrapsIt) {
    TaskCompletionSource<int> tcs;
    Task<int> t = AwaitAndAdd(tcs.GetTask(), 1);
    // The co_await in AwaitAndAdd rethrows this exception and the promise stores it as the failure
    // of t, still unwrapped. Only Result() adds the AggregateException.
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
    // Result() blocks until the pool has run the continuation, which sets onPool before its task
    // completes, so the next check reads the final value.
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
    // The callback for a also tries to complete any, but b has already done so and the attempt
    // changes nothing.
    a.SetResult(1);
    ASSERT_TRUE(any.IsCompleted());
    // Tasks compare equal when they share the same state, so a fresh GetTask() from b matches the
    // one handed to WhenAny.
    EXPECT_EQ(any.Result(), b.GetTask());
}

TEST_F(TaskTest, DelayRacesACompletionInWhenAny) {
    TaskCompletionSource<void> reply;
    auto any = WhenAny(std::vector<Task<void>>{reply.GetTask(), Delay(100)});
    // reply never completes, so the delay wins at 100 ms and the result must be a different task.
    timers->Advance(100);
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_FALSE(any.Result() == reply.GetTask());
}

TEST_F(TaskTest, MainThreadContextRunsOnlyWhatWasQueuedBeforeTheRun) {
    std::vector<int> order;
    main.Post([&] {
        order.push_back(1);
        // RunPending has already swapped the queue out, so this lands in the new one: the first
        // run returns 2, the second 1.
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
    // A named closure is needed here: the coroutine reaches tcs and steps through it after
    // suspending, so it must outlive the resumption in SetResult.
    auto body = [&]() -> Task<void> {
        ++steps;
        co_await tcs.GetTask();
        ++steps;
    };
    // The temporary Task dies here, but the suspended frame holds the shared state through its
    // promise, and the second step still runs.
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
    // Four threads make 8000 attempts on 2000 sources, and exactly one attempt per source may win.
    // Which k wins is left to the race, so only success is checked below.
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < kTasks; ++i)
                if (sources[i].TrySetResult(k)) ++wins;
        });
    // The winning TrySetResult resumes the awaiter before it returns, so after the joins each
    // awaited task has ended.
    for (auto& t : threads) t.join();
    EXPECT_EQ(wins.load(), kTasks);
    for (auto& t : awaited) EXPECT_TRUE(t.IsCompletedSuccessfully());
}

// Counts its copies: a payload handed on by tasks should be moved, never copied, unless someone
// else may still read it.
struct Payload {
    // Shared by all tests, so a test that checks the count must reset it first.
    static inline std::atomic<int> copies{0};
    std::string text;
    explicit Payload(std::string t) : text(std::move(t)) {}
    Payload(const Payload& o) : text(o.text) { ++copies; }
    Payload(Payload&&) = default;
    Payload& operator=(const Payload& o) {
        text = o.text;
        ++copies;
        return *this;
    }
    Payload& operator=(Payload&&) = default;
};

// std::move selects the awaiter that owns the task, which may move the result out if it is the
// only reader left.
Task<Payload> Relay(Task<Payload> t) { co_return co_await std::move(t); }

Task<std::string> TakeText(Task<Payload> t) {
    Payload p = co_await std::move(t);
    // Copies just the string, which the Payload copy count does not see.
    co_return p.text;
}

TEST_F(TaskTest, AResultNobodyElseCanReadIsMovedThroughEveryAwait) {
    Payload::copies = 0;
    TaskCompletionSource<Payload> tcs;
    Task<std::string> text = TakeText(Relay(Relay(tcs.GetTask())));
    // The source stops counting as a reader before completing, so each awaiter in the chain finds
    // a reader count of 1 and moves the value on.
    tcs.TrySetResultAndRelease(Payload("payload"));
    EXPECT_EQ(text.Result(), "payload");
    EXPECT_EQ(Payload::copies.load(), 0);
}

// The first awaiter gives its task up and is resumed first; whoever else can still reach the
// task must find the whole result afterwards.
TEST_F(TaskTest, AGivenUpAwaitLeavesTheResultToEveryOtherReader) {
    using Reader = std::function<std::string()>;
    struct Case {
        const char* name;
        std::function<Reader(TaskCompletionSource<Payload>&)> secondReader;
    };
    const Case kCases[] = {
        {"a copy of the task", [](auto& tcs) -> Reader {
             Task<Payload> kept = tcs.GetTask();
             return [kept] { return kept.Result().text; };
         }},
        {"the completion source", [](auto& tcs) -> Reader {
             // The copied source counts as a reader of its own, so it still holds the state after
             // tcs has released its reference.
             return [kept = tcs] { return kept.GetTask().Result().text; };
         }},
        {"a second awaiter giving its task up too", [](auto& tcs) -> Reader {
             // Two readers exist when the first awaiter resumes, so it copies. It then drops its
             // handle, the count falls to 1, and this second awaiter may move.
             Task<std::string> other = TakeText(tcs.GetTask());
             return [other] { return other.Result(); };
         }},
        {"a pending WhenAny", [](auto& tcs) -> Reader {
             // The temporary tasks are gone once WhenAny returns, so the reader counted by its
             // link is what makes the first awaiter copy.
             Task<Task<Payload>> any = WhenAny(std::vector<Task<Payload>>{tcs.GetTask()});
             return [any] { return any.Result().Result().text; };
         }},
        {"a continuation", [](auto& tcs) -> Reader {
             Task<std::string> after = tcs.GetTask().ContinueWith([](Task<Payload> t) { return t.Result().text; });
             return [after] { return after.Result(); };
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<Payload> tcs;
        // Continuations run in the order they were added, so this await must be set up before
        // secondReader adds its own.
        Task<std::string> first = TakeText(tcs.GetTask());
        Reader second = c.secondReader(tcs);
        tcs.TrySetResultAndRelease(Payload("payload"));
        EXPECT_EQ(first.Result(), "payload");
        EXPECT_EQ(second(), "payload");
    }
}

TEST_F(TaskTest, AnAwaitOfAKeptTaskCopiesAndResultStaysReadable) {
    TaskCompletionSource<Payload> tcs;
    Task<Payload> kept = tcs.GetTask();
    // Taking the task by reference and awaiting it as an lvalue leaves it with the caller, so both
    // awaiters copy and kept can still be read at the end.
    auto awaitKept = [](Task<Payload>& t) -> Task<std::string> {
        Payload p = co_await t;
        co_return p.text;
    };
    Task<std::string> first = awaitKept(kept);
    Task<std::string> second = awaitKept(kept);
    tcs.TrySetResultAndRelease(Payload("payload"));
    EXPECT_EQ(first.Result(), "payload");
    EXPECT_EQ(second.Result(), "payload");
    EXPECT_EQ(kept.Result().text, "payload");
}

}  // namespace
}  // namespace Platform
