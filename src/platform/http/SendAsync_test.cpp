/*
 * Drives the task wrappers with a fake client and a context that the test runs by hand, so each
 * poll happens at a known point. A queued reply fixes how many checks a request needs, and
 * RunPending stands for one frame. The cases cover normal completion, an abort during the wait and
 * a thread without a context.
 */
#include "platform/http/SendAsync.h"

#include <gtest/gtest.h>

#include "platform/http/FakeHttpClient.h"

namespace Platform::Http {
namespace {

struct HttpSendAsyncTest : ::testing::Test {
    // Not current by itself: a test must install it with ScopedSynchronizationContext, and the
    // last test relies on its absence.
    MainThreadContext main;
    FakeHttpClient http;
};

TEST_F(HttpSendAsyncTest, ChecksTheRequestOncePerRunOfTheContext) {
    struct Case {
        const char* Name;
        FakeReply Reply;
        int Runs;  // runs of the context before the task completes
    };
    const Case cases[] = {
        {"done at once completes without a run", FakeReply::Ok("a"), 0},
        {"done at the second check", FakeReply::Ok("b", 200, 1), 1},
        {"done at the fourth check", FakeReply::Ok("c", 200, 3), 3},
        {"a failed request completes the task, not faults it", FakeReply::Fail(HttpOutcome::ProtocolError, "HTTP/1.1 500 Internal Server Error", 500, 2), 2},
    };
    ScopedSynchronizationContext on(&main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        http.Enqueue(c.Reply);
        Task<HttpResult> task = SendAsync(http, HttpRequestMessage::Get("http://127.0.0.1/x"));
        for (int run = 0; run < c.Runs; ++run) {
            // Checked before each run, so a task that finishes too early fails here.
            ASSERT_FALSE(task.IsCompleted()) << "completed before run " << run + 1;
            main.RunPending();
        }
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(task.Result().Outcome, c.Reply.Result.Outcome);
        EXPECT_EQ(task.Result().Body, c.Reply.Result.Body);
        EXPECT_EQ(task.Result().Error, c.Reply.Result.Error);
        // One check happens at once inside SendAsync and one more in each run, so 3 runs make 4
        // polls.
        EXPECT_EQ(http.Last().Polls(), c.Runs + 1);
        EXPECT_EQ(main.PendingCount(), 0u);
    }
}

TEST_F(HttpSendAsyncTest, AbortingTheRequestEndsTheWaitAtTheNextRun) {
    ScopedSynchronizationContext on(&main);
    http.Enqueue({{}, FakeReply::kNever});
    auto request = http.Send(HttpRequestMessage::Get("http://127.0.0.1/never"));
    Task<HttpResult> task = WaitAsync(request);
    for (int run = 0; run < 5; ++run) main.RunPending();
    EXPECT_FALSE(task.IsCompleted());

    // Abort() does not resume the task; the waiting loop sees the finished request at its next
    // check, hence the run that follows.
    request->Abort();
    main.RunPending();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().Outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(task.Result().Error, kRequestAborted);
}

TEST_F(HttpSendAsyncTest, RefusesAThreadWithoutAContextBeforeSending) {
    Task<HttpResult> task = SendAsync(http, HttpRequestMessage::Get("http://127.0.0.1/x"));
    // The refusal arrives as a faulted task, not as an exception out of SendAsync.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), InvalidOperationException);
    EXPECT_TRUE(http.Requests().empty());
}

}  // namespace
}  // namespace Platform::Http
