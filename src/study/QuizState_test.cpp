/*
 * Drives a quiz page by hand and checks what each action leaves behind: booked time and counts on
 * the word's record, flags on the current status, analytics reports, streak queries and saved
 * snapshots. The tests go through the real run manager, so a page change shows up as a new current
 * state, while the host, clock, console and reports are test doubles that record what reached
 * them. Streak answers are held back until a test gives them, which lets it move the page on while
 * a query is still waiting.
 */
#include "study/QuizState.h"

#include <gtest/gtest.h>

#include "study/StudyRunFixture.h"
#include "study/StudyTestSupport.h"
#include "study/WikiState.h"

namespace Quovina::App::Study {
namespace {

using Testing::SentEvent;
using UBridge::QuestionType;

// A host whose streak answers are the test's to give.
class StreakHost : public Testing::FakeWordGame {
public:
    // Entry n here and entry n of streakReplies belong to the same query, in the order the page
    // asked.
    std::vector<std::pair<int32_t, int32_t>> streakQueries;
    std::vector<Platform::TaskCompletionSource<bool>> streakReplies;

    Platform::Task<bool> WinningStreak(int32_t topicId, int32_t questionId) override {
        // The returned task stays pending until a test completes the matching reply, so the asking
        // page is suspended at this call.
        streakQueries.emplace_back(topicId, questionId);
        streakReplies.emplace_back();
        return streakReplies.back().GetTask();
    }
};

class QuizStateTest : public Testing::StudyTest {
protected:
    // Replies are ended before the base teardown, while the objects that a resumed query touches
    // still exist. The Try form is needed because a test may already have answered some of them.
    void TearDown() override {
        // Queries left unanswered end here, so that no suspended query outlives the test.
        for (auto& reply : wordGame->streakReplies) reply.TrySetResult(false);
        StudyTest::TearDown();
    }
    // A new run over words 1, 2 and 3 on its first question.
    std::shared_ptr<QuizState> StartQuiz(Testing::GameSetup setup = {}) {
        // The page is built and installed directly after Start, so the test holds the very object
        // the manager shows. No snapshot is written on the way: syncedStates is still empty
        // afterwards, which later checks rely on.
        Prepare(setup);
        Start();
        auto quiz = std::make_shared<QuizState>(*manager, false);
        manager->ChangeState(quiz);
        return quiz;
    }
    // Null when the current page is not a quiz page. Ask again after each GoNext, because the
    // manager then shows another object.
    std::shared_ptr<IQuizAction> CurrentQuiz() const { return std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState()); }
    // The id must have a record in the run, as the result is dereferenced unchecked.
    Record& RecordOf(int32_t topicId) { return *manager->Context->FindRecord(topicId); }

    std::shared_ptr<StreakHost> wordGame = std::make_shared<StreakHost>();
    // Must stay below wordGame: members are initialised in declaration order, and this one takes
    // that pointer.
    HostServices::ScopedHostServices scopedWordGame{wordGame, nullptr};
};

// The cap applies to each visit, not to the sum. With pages of 45000 and 12000 ms the first books
// 30000 and the second 12000, giving 42000, although the total exceeds the cap. A negative span
// books 0 and does not reduce the record.
TEST_F(QuizStateTest, EachPageBooksItsOwnTimeCappedAt30Seconds) {
    struct Case {
        const char* name;
        std::vector<int64_t> pages;  // ms on each quiz page of word 1, with a word page between two
        int32_t booked;
    };
    const Case kCases[] = {
        {"45 s", {45000}, 30000},
        {"12 s", {12000}, 12000},
        {"exactly the cap", {30000}, 30000},
        {"two pages around a word page", {45000, 12000}, 42000},
        {"a clock set back", {-5000}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new run, so word 1's record begins without time from the case before.
        StartQuiz();
        for (size_t i = 0; i < c.pages.size(); ++i) {
            clock->AdvanceMilliseconds(c.pages[i]);
            // A word page is visited only between two quiz pages; the last page is left by GoNext
            // below.
            if (i + 1 < c.pages.size()) {
                CurrentQuiz()->GoWiki();
                clock->AdvanceMilliseconds(60000);  // time on the word page is not booked
                std::dynamic_pointer_cast<IWikiAction>(manager->CurrentState())->GoOn();
            }
        }
        CurrentQuiz()->GoNext();
        EXPECT_EQ(RecordOf(1).UsageTimeInMs, c.booked);
        EXPECT_EQ(CurrentQuiz()->TopicId(), 2);
    }
}

TEST_F(QuizStateTest, WithoutAPreviousWordTheQuestionStaysAndBooksNothingYet) {
    auto quiz = StartQuiz();
    // Starting from -1 shows that the call writes 0 to its output even when it returns false.
    int32_t previous = -1;
    EXPECT_FALSE(quiz->GetPreviousWikiTopicId(previous));
    EXPECT_EQ(previous, 0);
    clock->AdvanceMilliseconds(8000);
    // The refused move must not close the page's time span: the 8000 ms before it and the 4000 ms
    // after it are booked together as 12000 when GoNext leaves.
    quiz->GoPreviousWiki();
    EXPECT_EQ(manager->CurrentState(), quiz);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Has no previous wiki"));
    EXPECT_TRUE(wordGame->syncedStates.empty());
    clock->AdvanceMilliseconds(4000);
    quiz->GoNext();
    EXPECT_EQ(RecordOf(1).UsageTimeInMs, 12000) << "the page's time once, when it is left";

    auto next = CurrentQuiz();
    EXPECT_TRUE(next->GetPreviousWikiTopicId(previous));
    EXPECT_EQ(previous, 1);
    next->GoPreviousWiki();
    auto wiki = std::dynamic_pointer_cast<IWikiAction>(manager->CurrentState());
    ASSERT_TRUE(wiki);
    EXPECT_EQ(wiki->TopicId(), 1);
    EXPECT_EQ(manager->Context->Depth, 0);
}

TEST_F(QuizStateTest, TheLastWordIsBookedOnceAndStartsTheFinishInsteadOfANewPage) {
    Testing::GameSetup setup;
    setup.Words = {1};
    auto quiz = StartQuiz(setup);
    Context& context = *manager->Context;
    // Rounds count from zero, so this is the last one. Together with IsFinished it leaves GoNext
    // nothing more to ask, without playing the earlier rounds.
    context.CurrentRound = static_cast<int32_t>(context.Questions.size()) - 1;
    context.Current->IsFinished = true;
    quiz->GoNext();
    EXPECT_EQ(manager->CurrentState(), quiz);
    EXPECT_EQ(RecordOf(1).AttemptedTimes, 1);
    EXPECT_EQ(RecordOf(1).CorrectTimes, 1);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]GoNext() is all finished"));
    ASSERT_EQ(wordGame->syncedStates.size(), 1u) << "the finish's own save, nothing here";
    EXPECT_EQ(wordGame->submitted.size(), 1u);
}

TEST_F(QuizStateTest, RemoveReportsARightChoiceOfNoWordAndAsksForTheStreak) {
    auto quiz = StartQuiz();
    // Starting the run may have sent reports of its own; without the clear, index 0 below might
    // not be Remove's.
    reports->sent.clear();
    quiz->Remove();
    // Removal is kept twice, on the current question's status and on the word's record, and both
    // must agree.
    EXPECT_TRUE(manager->Context->Current->IsRemoved);
    EXPECT_TRUE(RecordOf(1).IsRemoved);
    EXPECT_EQ(wordGame->streakQueries, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
    ASSERT_EQ(reports->sent.size(), 1u);
    SentEvent event = SentEvent::Of(reports->sent[0]);
    EXPECT_EQ(event.EventId, "choose_in_recite_click");
    EXPECT_EQ(event.StatGroup, "study-detail-common");
    EXPECT_TRUE(event.ExtrasEndWith(R"("strategy_id":0,"topic_id":1,"is_right":1.0,"choice_topic_id":-1})"))
        << event.ExtraInfo;
    // Remove itself writes no snapshot; the single one counted at the end comes from GoNext.
    EXPECT_TRUE(wordGame->syncedStates.empty());

    quiz->GoNext();
    auto next = CurrentQuiz();
    reports->sent.clear();
    next->Skip();
    EXPECT_TRUE(manager->Context->Current->IsSkipped);
    EXPECT_TRUE(RecordOf(2).IsSkipped);
    EXPECT_EQ(wordGame->streakQueries.back(), std::make_pair(2, 0));
    EXPECT_TRUE(reports->sent.empty()) << "a skip is not reported";
    EXPECT_EQ(wordGame->syncedStates.size(), 1u) << "only GoNext's save";
}

// Three queries get the three possible outcomes: true raises the manager's event, false does
// nothing, and an exception is logged without reaching the page. The count is read right after
// each reply, so the waiting query must resume inside SetResult.
TEST_F(QuizStateTest, AConfirmedStreakReachesTheManagerEvenAfterThePageIsGone) {
    auto quiz = StartQuiz();
    int streaks = 0;
    manager->WinningStreak.Add([&] { ++streaks; });
    quiz->Skip();
    quiz->GoNext();
    quiz.reset();  // the page that asked is dropped
    ASSERT_EQ(wordGame->streakReplies.size(), 1u);
    wordGame->streakReplies[0].SetResult(true);
    EXPECT_EQ(streaks, 1);

    CurrentQuiz()->Skip();
    wordGame->streakReplies[1].SetResult(false);
    EXPECT_EQ(streaks, 1);

    // The same page skips a second time and still asks again, which is what creates
    // streakReplies[2].
    CurrentQuiz()->Skip();
    wordGame->streakReplies[2].SetException(std::make_exception_ptr(UBridge::ApiException(1, "Timeout ")));
    EXPECT_EQ(streaks, 1);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Error occurred in ReportWinningStreak Timeout "));
}

TEST_F(QuizStateTest, PeeksAndTheCollapsedPictureAreReportedTipsAndRevealsAreOnlyCounted) {
    auto quiz = StartQuiz();
    reports->sent.clear();
    quiz->TakeALook();
    quiz->TakeALook();
    quiz->ShowCollapsedImage();
    quiz->UseTip();
    quiz->RevealAnswer();
    quiz->RevealAnswer();
    const Status& current = *manager->Context->Current;
    EXPECT_EQ(current.TakeALookTimes, 2);
    EXPECT_TRUE(current.ShowCollapsedImage);
    EXPECT_EQ(current.UseTipTimes, 1);
    EXPECT_EQ(current.RevealAnswerTimes, 2);
    // Looking, tips and reveals do not count as an answer, so the next submit is still the first.
    EXPECT_TRUE(quiz->IsFirstSubmit());
    struct Expected {
        const char* eventId;
    };
    const Expected kEvents[] = {{"strategy_study_glance"}, {"strategy_study_glance"},
                                {"strategy_study_show_collapsed_image"}};
    // An assertion that stops the test, because the loop below indexes sent by position.
    ASSERT_EQ(reports->sent.size(), std::size(kEvents));
    for (size_t i = 0; i < std::size(kEvents); ++i) {
        SCOPED_TRACE(kEvents[i].eventId);
        SentEvent event = SentEvent::Of(reports->sent[i]);
        EXPECT_EQ(event.EventId, kEvents[i].eventId);
        EXPECT_EQ(event.StatGroup, "study-detail-com");
        EXPECT_TRUE(event.ExtrasEndWith(R"("strategy_id":0,"topic_id":1})")) << event.ExtraInfo;
    }
    EXPECT_TRUE(wordGame->syncedStates.empty());
}

}  // namespace
}  // namespace Quovina::App::Study
