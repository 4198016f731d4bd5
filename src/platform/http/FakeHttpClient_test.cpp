#include "platform/http/FakeHttpClient.h"

#include <gtest/gtest.h>

namespace Platform::Http {
namespace {

TEST(FakeHttpClientTest, RecordsEveryMessageInOrder) {
    FakeHttpClient http;
    http.SetResponder([](const HttpRequestMessage&) { return FakeReply::Ok("{}"); });
    HttpRequestMessage post = HttpRequestMessage::Post("https://10.0.0.1/api/resource/all_in_one_v3", RawBody{R"({"bookId":5})", ""});
    post.Headers = {{"Content-Type", "application/json"}, {"Host", "resource.test"}, {"Cookie", "access_token=t"}};
    http.Send(post);
    http.Send(HttpRequestMessage::Get("https://10.0.0.1/api/resource/word/getWordRootsByTopicId?topicId=7"));

    ASSERT_EQ(http.Requests().size(), 2u);
    const HttpRequestMessage& first = http.Requests()[0]->Message();
    EXPECT_EQ(first.Method, HttpMethod::Post);
    EXPECT_EQ(first.Url, post.Url);
    EXPECT_EQ(first.Headers, post.Headers);
    EXPECT_EQ(first.Body, post.Body);
    EXPECT_EQ(first.HeaderValue("host"), "resource.test");
    EXPECT_EQ(first.HeaderValue("Accept"), std::nullopt);
    EXPECT_EQ(http.Requests()[1]->Message().Method, HttpMethod::Get);
    EXPECT_EQ(http.Last().Message().Url, "https://10.0.0.1/api/resource/word/getWordRootsByTopicId?topicId=7");
}

TEST(FakeHttpClientTest, RepliesComeFromTheQueueThenTheResponderElseFail) {
    FakeHttpClient http;
    auto unscripted = http.Send(HttpRequestMessage::Get("http://h/none"));
    EXPECT_TRUE(unscripted->IsDone());
    EXPECT_EQ(unscripted->Result().Outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(unscripted->Result().Error, "FakeHttpClient: no reply scripted for GET http://h/none");

    http.SetResponder([](const HttpRequestMessage& message) { return FakeReply::Ok("from responder " + message.Url); });
    http.Enqueue(FakeReply::Fail(HttpOutcome::ProtocolError, "HTTP/1.1 404 Not Found", 404));
    auto queued = http.Send(HttpRequestMessage::Get("http://h/a"));
    auto answered = http.Send(HttpRequestMessage::Get("http://h/b"));
    EXPECT_EQ(queued->Result().StatusCode, 404);
    EXPECT_TRUE(queued->Result().Done);
    EXPECT_EQ(answered->Result().Body, "from responder http://h/b");
}

TEST(FakeHttpClientTest, APendingRequestEndsByCompleteOrAbort) {
    FakeHttpClient http;
    http.Enqueue({{}, FakeReply::kNever});
    http.Enqueue({{}, FakeReply::kNever});
    auto completed = http.Send(HttpRequestMessage::Get("http://h/a"));
    auto aborted = http.Send(HttpRequestMessage::Get("http://h/b"));
    EXPECT_FALSE(completed->IsDone());
    EXPECT_FALSE(completed->Result().Done);

    http.Requests()[0]->Complete(FakeReply::Ok("late").Result);
    aborted->Abort();
    EXPECT_TRUE(completed->IsDone());
    EXPECT_EQ(completed->Result().Body, "late");
    EXPECT_TRUE(http.Requests()[1]->Aborted());
    EXPECT_EQ(aborted->Result().Error, kRequestAborted);
    aborted->Abort();
    http.Requests()[1]->Complete(FakeReply::Ok("too late").Result);
    EXPECT_EQ(aborted->Result().Error, kRequestAborted) << "a finished request changed";
}

}  // namespace
}  // namespace Platform::Http
