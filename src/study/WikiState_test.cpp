/*
 * Drives a study run from a quiz question to the word pages and back, checking each page shown,
 * the history cursor, the saves and the logged lines. The fixture prepares a run and puts a quiz
 * state on screen. From there a test acts through the quiz or wiki interface of whatever state the
 * manager holds, then reads the result from the run's context, the host's synced states, the sent
 * events and the console.
 */
#include "study/WikiState.h"

#include <gtest/gtest.h>

#include "study/GameState.h"
#include "study/QuizState.h"
#include "study/StudyRunFixture.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::SentEvent;

// Quiz() and Wiki() cast the current state and give null when the other kind is current, so
// ASSERT_TRUE on one of them also checks which state the run is in. LastSaved() needs at least one
// save to have happened, since it reads the last element.
class WikiStateTest : public Testing::StudyTest {
protected:
    // Words 1, 2, 3; after two moves the history is [2, 1] (2 left last) and 3 is on screen.
    void StartAtThirdWord() {
        Prepare({});
        Context& context = Start();
        context.GoNext();
        context.GoNext();
        // ASSERT_EQ returns from the function it stands in, so this helper has to return void.
        ASSERT_EQ(context.History, (std::vector<int32_t>{2, 1}));
        // The tests call Quiz() next, so a quiz state must be current before the helper ends.
        manager->ChangeState(std::make_shared<QuizState>(*manager, false));
    }
    std::shared_ptr<IQuizAction> Quiz() const { return std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState()); }
    std::shared_ptr<IWikiAction> Wiki() const { return std::dynamic_pointer_cast<IWikiAction>(manager->CurrentState()); }
    GameState LastSaved() const { return Platform::Json::Read<GameState>(*host->syncedStates.back().State); }
    std::vector<int32_t> WikiViews() const {
        std::vector<int32_t> topics;
        for (const std::string& text : reports->sent) {
            SentEvent event = SentEvent::Of(text);
            if (event.EventId != "WikiView") continue;
            EXPECT_EQ(event.StatGroup, "main-study");
            // The searched key, with its two quotes and the colon, is 11 characters long, hence
            // the 11 in the next line. stoi then stops at the first character that is no digit, so
            // whatever follows the number does not matter.
            auto at = event.ExtraInfo.rfind(R"("topic_id":)");
            topics.push_back(std::stoi(event.ExtraInfo.substr(at + 11)));
        }
        return topics;
    }
};

// One move and what must hold after it. "saved" tells whether the move adds exactly one synced
// state or none, and the last two fields are read on the page that the move ends on.
struct Step {
    const char* action;
    int32_t topicId;  // the page shown afterwards
    int32_t cursor;
    bool saved;
    bool canForward;
    bool canBackward;
};

// Any other text makes no move.
void Act(IWikiAction& wiki, std::string_view action) {
    if (action == "GoForward") wiki.GoForward();
    if (action == "GoBackward") wiki.GoBackward();
}

TEST_F(WikiStateTest, BrowsesFromTheCurrentWordThroughTheHistoryAndBack) {
    StartAtThirdWord();
    Quiz()->GoWiki();
    ASSERT_TRUE(Wiki());
    EXPECT_EQ(manager->Context->Depth, 1);
    EXPECT_EQ(host->syncedStates.size(), 1u);
    // With the history [2, 1], cursor 0 is word 2 and cursor 1 is word 1. Word 3 is not in the
    // history, so its page also goes with cursor 0: the first move from 3 to 2 ends at 0, and so
    // does the way back to 3. The third and the last move are refused at the ends and change
    // nothing. The return to page 3 is a real move but adds no save.
    const Step kSteps[] = {
        {"GoForward", 2, 0, true, true, true},    {"GoForward", 1, 1, true, false, true},
        {"GoForward", 1, 1, false, false, true},  {"GoBackward", 2, 0, true, true, true},
        {"GoBackward", 3, 0, false, true, false}, {"GoBackward", 3, 0, false, true, false},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(std::string(step.action) + " to " + std::to_string(step.topicId));
        const size_t saves = host->syncedStates.size();
        // Wiki() is asked again after the move and not kept from before it, because a move may
        // make a different page the current state.
        Act(*Wiki(), step.action);
        EXPECT_EQ(Wiki()->TopicId(), step.topicId);
        EXPECT_EQ(manager->Context->HistoryCursor, step.cursor);
        EXPECT_EQ(host->syncedStates.size(), saves + (step.saved ? 1 : 0));
        if (step.saved) {
            // In a saved state 2 stands for a word page; the quiz is saved as 1, as the removal
            // test below checks.
            EXPECT_EQ(LastSaved().CurrentState, 2);
            EXPECT_EQ(LastSaved().TopicId, step.topicId);
        }
        EXPECT_EQ(Wiki()->CanGoForward(), step.canForward);
        EXPECT_EQ(Wiki()->CanGoBackward(), step.canBackward);
        EXPECT_EQ(Wiki()->IsCurrentWiki(), step.topicId == 3);
    }
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Can not go forward"));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Can not go backward"));
    // The opening and the four moves that succeed send one view each; the two refused moves send
    // none.
    EXPECT_EQ(WikiViews(), (std::vector<int32_t>{3, 2, 1, 2, 3})) << "one view per page built";
}

TEST_F(WikiStateTest, FromThePreviousWordTheCurrentWordsPageIsOutOfReach) {
    StartAtThirdWord();
    Quiz()->GoPreviousWiki();
    EXPECT_EQ(manager->Context->Depth, 0);
    // Opened from the previous word, the pages start at word 2 with depth 0. Going back from 2 is
    // refused here, also after a visit to word 1, while the test above goes from 2 back to 3.
    const Step kSteps[] = {
        {"GoBackward", 2, 0, false, true, false},
        {"GoForward", 1, 1, true, false, true},
        {"GoBackward", 2, 0, true, true, false},
    };
    EXPECT_EQ(Wiki()->TopicId(), 2);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(std::string(step.action) + " to " + std::to_string(step.topicId));
        const size_t saves = host->syncedStates.size();
        Act(*Wiki(), step.action);
        EXPECT_EQ(Wiki()->TopicId(), step.topicId);
        EXPECT_EQ(manager->Context->HistoryCursor, step.cursor);
        EXPECT_EQ(host->syncedStates.size(), saves + (step.saved ? 1 : 0));
        EXPECT_EQ(Wiki()->CanGoForward(), step.canForward);
        EXPECT_EQ(Wiki()->CanGoBackward(), step.canBackward);
    }
}

// Removing the word on screen marks both the current question and its record, and the page is
// saved with the mark. GoOn then treats question 1 as finished and opens word 2.
TEST_F(WikiStateTest, RemovingTheCurrentWordOnItsPageMovesTheQuizOn) {
    Prepare({});
    Start();
    manager->ChangeState(std::make_shared<QuizState>(*manager, false));
    Quiz()->GoWiki();
    Wiki()->ToggleRemove();
    EXPECT_TRUE(Wiki()->IsRemoved());
    EXPECT_TRUE(manager->Context->Current->IsRemoved);
    EXPECT_TRUE(manager->Context->FindRecord(1)->IsRemoved);
    EXPECT_EQ(LastSaved().CurrentState, 2);
    EXPECT_TRUE(LastSaved().IsRemoved);

    Wiki()->GoOn();
    ASSERT_TRUE(Quiz());
    EXPECT_EQ(Quiz()->TopicId(), 2);
    EXPECT_FALSE(Quiz()->IsOriginal());
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]GoToQuiz(), IsCurrentFinished"));
    EXPECT_EQ(LastSaved().CurrentState, 1);
}

// The page shows word 2 while word 3 is the current question, so only the record of word 2 may
// change.
TEST_F(WikiStateTest, TogglingAnOlderWordFlipsOnlyThatWordsMarks) {
    StartAtThirdWord();
    Quiz()->GoPreviousWiki();
    Wiki()->ToggleRemove();
    EXPECT_TRUE(Wiki()->IsRemoved());
    EXPECT_TRUE(manager->Context->FindRecord(2)->IsRemoved);
    EXPECT_FALSE(manager->Context->Current->IsRemoved);
    Wiki()->SetIsRemoved(false);  // the page's mark and the record's are flipped where they stand
    // The page's mark goes from false to true and the record's from true to false, so the two now
    // differ. If the toggle copied the page's mark to the record, the record would be true here.
    Wiki()->ToggleRemove();
    EXPECT_TRUE(Wiki()->IsRemoved());
    EXPECT_FALSE(manager->Context->FindRecord(2)->IsRemoved);
    EXPECT_EQ(host->syncedStates.size(), 3u) << "the page and each toggle";
}

TEST_F(WikiStateTest, GoOnReturnsToTheOpenQuestionOrFinishesADoneRun) {
    StartAtThirdWord();
    Quiz()->GoWiki();
    Wiki()->GoOn();
    ASSERT_TRUE(Quiz());
    EXPECT_EQ(Quiz()->TopicId(), 3);
    EXPECT_TRUE(Quiz()->IsOriginal()) << "the same question, still unanswered";
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]GoToQuiz(), just to quiz state"));

    Context& context = *manager->Context;
    // Rounds count from 0, so with 10 questions this sets 9, the last one. Together with the
    // finished current question it leaves nothing to ask, and GoOn takes the finishing path.
    context.CurrentRound = static_cast<int32_t>(context.Questions.size()) - 1;
    context.Current->IsFinished = true;
    Quiz()->GoWiki();
    // Opening the page makes host calls of its own; they are cleared so that the first two calls
    // checked below belong to the finish.
    host->calls.clear();
    console.Clear();
    Wiki()->GoOn();
    ASSERT_TRUE(Wiki()) << "the finish leaves the page as it is";
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]GoToQuiz(), IsAllFinished"));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Current page is: Wiki"));
    EXPECT_EQ(context.FindRecord(3)->AttemptedTimes, 1);
    // Stops the test before the range of two calls and back() are read from a list that is too
    // short.
    ASSERT_GE(host->calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(host->calls.begin(), host->calls.begin() + 2),
              (std::vector<std::string>{"SyncState", "SubmitGame"}));
    EXPECT_EQ(host->calls.back(), "SyncState") << "the page saves after the finish began";
}

TEST_F(WikiStateTest, APageLogsWhatItShows) {
    Prepare({});
    Start();
    // The console is compared as a whole below, so lines from the start of the run must go first.
    console.Clear();
    // The page is never handed to the manager: its constructor alone writes the line and sends the
    // view.
    WikiState page(*manager, 2, true);
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"[com.quovina.app.study]In WikiState constructor, TopicId: 2, isRemoved: True"});
    EXPECT_EQ(WikiViews(), std::vector<int32_t>{2});
}

}  // namespace
}  // namespace Quovina::App::Study
