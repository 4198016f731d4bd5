#include "study/Helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

TEST(Helper, LogsWithTheEngineTagDirectlyBeforeTheMessage) {
    Platform::CapturingConsole console;
    Helper::Log("Cleanup");
    // Comparing the whole list also proves that exactly one line was written, with no space after
    // the tag.
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"[com.quovina.app.study]Cleanup"});
}

// Written into the line in place: the same bytes as the tag, the prefix and the value's text,
// however far off the expected size is; a secret in the value is still masked.
TEST(Helper, LogsAValueAsJsonAfterTheTagAndPrefix) {
    // The quote forces an escape in the JSON, and the 300 characters make the text far longer than
    // the smallest size hints tried below.
    const std::vector<std::string> value = {"a\"b", std::string(300, 'x')};
    const std::string json = Platform::Json::Write(value);
    // The hints cover none, too small, exact and three times too large. The hint only reserves
    // space, so the line must come out the same for all four.
    for (size_t expected : {size_t(0), size_t(5), json.size(), json.size() * 3}) {
        SCOPED_TRACE(testing::Message() << "expected " << expected);
        // A fresh console for each hint keeps the expected list at a single line.
        Platform::CapturingConsole console;
        Helper::LogJson("Value is: ", value, expected);
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"[com.quovina.app.study]Value is: " + json});
    }
    Platform::CapturingConsole console;
    // The map's key is what matters here: the value under "token" comes out as *** in the logged
    // line.
    Helper::LogJson("Reply: ", std::map<std::string, std::string>{{"token", "secret"}});
    EXPECT_EQ(console.Lines(), std::vector<std::string>{R"([com.quovina.app.study]Reply: {"token":"***"})"});
}

TEST(Helper, ReadsTheTimeFromThePlatformClock) {
    auto clock = std::make_shared<Platform::FakeClock>(1767225600123);
    Platform::ScopedClock scoped(clock);
    EXPECT_EQ(Helper::GetTimestampInMs(), 1767225600123);
    // 1767225600123 plus 877 is 1767225601000, so the second reading shows that the time is asked
    // for anew on each call and keeps its milliseconds.
    clock->AdvanceMilliseconds(877);
    EXPECT_EQ(Helper::GetTimestampInMs(), 1767225601000);
}

TEST(Helper, WeighsMeaningReviewsLighterThanEveryOtherQuestion) {
    EXPECT_FLOAT_EQ(Helper::GetHalfDayWeight(UBridge::QuestionType::REVIEWWORD2CH), 1.6f);
    EXPECT_FLOAT_EQ(Helper::GetHalfDayWeight(UBridge::QuestionType::REVIEWFULLSPELL), 1.8f);
    // The name contains REVIEWWORD2CH, yet it is a separate enumerator and so takes the 1.8 of the
    // other types.
    EXPECT_FLOAT_EQ(Helper::GetHalfDayWeight(UBridge::QuestionType::CAKE_REVIEWWORD2CH), 1.8f);
}

// Answers the five word-content and word-book calls; the base fake refuses them.
class ContentHost : public Testing::FakeWordGame {
public:
    Platform::Task<std::optional<UBridge::TopicResource>> GetTopicResource(int32_t topicId, int32_t) override {
        UBridge::TopicResource resource;
        // Echoing the requested id lets the test see that the topic id, and not the book id,
        // arrived in the first argument.
        resource.TopicId = topicId;
        return Platform::FromResult(std::optional<UBridge::TopicResource>(resource));
    }
    Platform::Task<std::optional<std::vector<UBridge::TopicResource>>> GetTopicResource(
        std::optional<std::vector<int32_t>> topicIds, int32_t) override {
        std::vector<UBridge::TopicResource> resources;
        // An absent list is treated as an empty one; otherwise one resource is returned for each
        // id, in the order asked.
        for (int32_t id : topicIds.value_or(std::vector<int32_t>{})) {
            resources.emplace_back();
            resources.back().TopicId = id;
        }
        return Platform::FromResult(std::optional<std::vector<UBridge::TopicResource>>(resources));
    }
    Platform::Task<std::optional<UBridge::WordBrief>> Lookup(UBridge::OptText word) override {
        UBridge::WordBrief brief;
        brief.Word = word;
        return Platform::FromResult(std::optional<UBridge::WordBrief>(brief));
    }
    Platform::Task<std::optional<UBridge::WordCollectedModel>> GetWordCollectionStatus(int32_t) override {
        return Platform::FromResult(std::optional<UBridge::WordCollectedModel>(UBridge::WordCollectedModel{}));
    }
    Platform::Task<void> CollectWord2Books(int32_t topicId, std::optional<std::vector<int64_t>> bookIds,
                                           int32_t studyBookId) override {
        // Keeps the arguments of the latest call, because Collect returns nothing a test could
        // compare.
        collected = {topicId, bookIds.value_or(std::vector<int64_t>{}), studyBookId};
        return Platform::CompletedTask();
    }
    std::tuple<int32_t, std::vector<int64_t>, int32_t> collected;
};

// Awaits the task and discards its value, which gives calls with different result types the one
// Task<void> signature the table needs. A failure still passes through, since the co_await
// rethrows it into the returned task.
template <class T>
Platform::Task<void> Drop(Platform::Task<T> task) {
    co_await task;
}

// One host call with the two lines it must log when the host refuses it, both written without the
// tag. The call is kept as a function so that it starts only after the test has installed its host
// and console.
struct WrapperCase {
    const char* enterLine;
    const char* errorLine;
    std::function<Platform::Task<void>()> call;
};

// The tail "not scripted" is the message of the exception the base fake fails with, so these lines
// also check that the message is appended to the log text.
const WrapperCase kWrappers[] = {
    {"Enter GetResource()", "Error occurred in GetResource() : not scripted", [] { return Drop(Helper::GetResource(5, 1)); }},
    {"Enter GetResourceList()", "Error occurred in GetResourceList() : not scripted",
     [] { return Drop(Helper::GetResourceList({5, 6}, 1)); }},
    {"Enter Lookup", "Error occurred in Lookup() : not scripted", [] { return Drop(Helper::Lookup("apple")); }},
    {"Enter GetCollectionStatus()", "Error occurred in GetCollectionStatus() : not scripted",
     [] { return Drop(Helper::GetCollectionStatus(5)); }},
    {"Enter Collect()", "Error occurred in Collect() : not scripted", [] { return Helper::Collect(5, {7, 8}, 1); }},
};

TEST(HelperHostCalls, LogTheirEntryAndPassAFailureOnAfterLoggingIt) {
    auto host = std::make_shared<Testing::FakeWordGame>();
    // The null leaves the report service as it was; only the word service is replaced.
    HostServices::ScopedHostServices scoped(host, nullptr);
    for (const WrapperCase& c : kWrappers) {
        SCOPED_TRACE(c.enterLine);
        Platform::CapturingConsole console;
        Platform::Task<void> task = c.call();
        // Checked straight after the call with no waiting, which relies on the fake failing at
        // once. The assertion stops the test before Exception() is read from a task that has not
        // failed.
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_NE(Platform::As<Platform::NotSupportedException>(task.Exception()), nullptr) << "the same failure";
        // The full list fixes the order, entry before error, and rules out a failure being logged
        // twice.
        EXPECT_EQ(console.Lines(), (std::vector<std::string>{std::string("[com.quovina.app.study]") + c.enterLine,
                                                             std::string("[com.quovina.app.study]") + c.errorLine}));
    }
}

TEST(HelperHostCalls, HandTheHostsAnswersBackUnchanged) {
    auto host = std::make_shared<ContentHost>();
    HostServices::ScopedHostServices scoped(host, nullptr);
    // One console gathers the lines of all five calls, so the checks at the end search it instead
    // of comparing whole lists.
    Platform::CapturingConsole console;
    EXPECT_EQ(Helper::GetResource(5, 1).GetResult()->TopicId, 5);
    auto list = Helper::GetResourceList({5, 6}, 1).GetResult();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].TopicId, 6);
    EXPECT_EQ(Helper::Lookup("apple").GetResult()->Word, "apple");
    EXPECT_TRUE(Helper::GetCollectionStatus(5).GetResult());
    Helper::Collect(5, {7, 8}, 1).GetResult();
    // The three values differ in kind and number, so a swapped topic id and book id would show up
    // here.
    EXPECT_EQ(host->collected, std::make_tuple(5, std::vector<int64_t>{7, 8}, 1));
    for (const WrapperCase& c : kWrappers) EXPECT_TRUE(console.Contains(c.enterLine));
    EXPECT_FALSE(console.Contains("Error occurred"));
}

}  // namespace
}  // namespace Quovina::App::Study
