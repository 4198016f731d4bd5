/*
 * Checks the selection page against a real StudyManager with three words, 1 to 3, in Cake mode.
 * Each test opens the page through StartSelection, acts on it, then looks at the shared records,
 * the manager's context, the reported events and the states synced to the host.
 */
#include "study/SelectionState.h"

#include <gtest/gtest.h>

#include "study/GameState.h"
#include "study/QuizState.h"
#include "study/StudyRunFixture.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::SentEvent;

class SelectionStateTest : public Testing::StudyTest {
protected:
    // Combo 6 and two hearts are set before the page opens so that a later Submit can be told
    // apart from no change: the combo must survive as 6 while the hearts return to 5.
    std::shared_ptr<SelectionState> StartSelection() {
        Testing::GameSetup setup;
        setup.Modes = {static_cast<int32_t>(ModeType::Cake)};
        Prepare(setup);
        Context& context = Start();
        context.Combo = 6;
        context.RedStar = 2;
        auto selection = std::make_shared<SelectionState>(*manager);
        manager->ChangeState(selection);
        return selection;
    }
    // Also checks the stat group of every event on the way, so each test that calls it covers that
    // too. The order is the order of sending.
    std::vector<std::string> EventIds() const {
        std::vector<std::string> ids;
        for (const std::string& text : reports->sent) {
            SentEvent event = SentEvent::Of(text);
            EXPECT_EQ(event.StatGroup, "main-study");
            ids.push_back(event.EventId);
        }
        return ids;
    }
};

TEST_F(SelectionStateTest, ThePageListsEveryWordAndReportsItsView) {
    auto selection = StartSelection();
    EXPECT_EQ(selection->TopicIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]In SelectionState constructor, topicIds is: 1,2,3"));
    EXPECT_EQ(EventIds(), std::vector<std::string>{"FilterWordPageView"});
    (*manager->Context->Records)[0].IsRemoved = true;
    EXPECT_EQ(selection->TopicIds(), (std::vector<int32_t>{1, 2, 3})) << "removed words stay listed";
}

TEST_F(SelectionStateTest, SubmitKeepsTheChosenWordsAndStartsTheRunAfreshOverTheSameRecords) {
    auto selection = StartSelection();
    std::shared_ptr<RecordList> records = manager->Context->Records;
    std::shared_ptr<Context> before = manager->Context;
    selection->Submit({{1, true}, {2, false}});
    ASSERT_NE(manager->Context, before);
    const Context& context = *manager->Context;
    EXPECT_EQ(context.Records, records) << "the same list, not a copy";
    EXPECT_FALSE((*records)[0].IsRemoved);
    EXPECT_TRUE((*records)[1].IsRemoved);
    EXPECT_TRUE((*records)[2].IsRemoved) << "a word the selection does not name is removed";
    EXPECT_EQ(context.Current->TopicId, 1);
    // Only word 1 is left and it is the current one, so nothing remains to queue behind it.
    EXPECT_TRUE(context.Window.empty());
    EXPECT_EQ(context.Combo, 6);
    EXPECT_EQ(context.RedStar, 5) << "hearts back to the game's";
    EXPECT_EQ(manager->CurrentState(), selection);
    EXPECT_EQ(EventIds(), (std::vector<std::string>{"FilterWordPageView", "FilterWordConfirmClick"}));
    EXPECT_TRUE(host->syncedStates.empty());

    // The second Submit reverses earlier marks: 2 and 3 come back and 1, now unnamed, goes. Word 2
    // becomes current and 3 waits in the window.
    selection->Submit({{2, true}, {3, true}});
    EXPECT_TRUE((*records)[0].IsRemoved);
    EXPECT_EQ(manager->Context->Current->TopicId, 2);
    EXPECT_EQ(manager->Context->Window, std::vector<int32_t>{3});
}

TEST_F(SelectionStateTest, KeepingNoWordFailsAndLeavesTheOldRun) {
    auto selection = StartSelection();
    std::shared_ptr<Context> before = manager->Context;
    try {
        selection->Submit({{1, false}});
        FAIL() << "nothing to learn";
    } catch (const Platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Has no words to learn");
    }
    EXPECT_EQ(manager->Context, before);
    // The marks are written before the new context is tried, so they remain after the throw.
    for (const Record& record : *before->Records) EXPECT_TRUE(record.IsRemoved);
    // No confirm click is reported, because the exception leaves Submit before that step.
    EXPECT_EQ(EventIds(), std::vector<std::string>{"FilterWordPageView"});
}

TEST_F(SelectionStateTest, GoNextOpensTheFirstQuestionThenShowsTheCardInfoAndSaves) {
    auto selection = StartSelection();
    std::vector<std::string> order;
    manager->StateChanged.Add([&](std::shared_ptr<IState>) { order.push_back("state"); });
    // Records how many states had been synced when the popup was raised. "popup:0" therefore
    // proves that the popup comes before the save, and the later count of 1 that the save did
    // follow.
    manager->CardInfoPopup.Add([&] { order.push_back("popup:" + std::to_string(host->syncedStates.size())); });
    selection->GoNext();
    auto quiz = std::dynamic_pointer_cast<QuizState>(manager->CurrentState());
    ASSERT_TRUE(quiz);
    EXPECT_FALSE(quiz->IsOriginal());
    EXPECT_EQ(order, (std::vector<std::string>{"state", "popup:0"}));
    ASSERT_EQ(host->syncedStates.size(), 1u);
    EXPECT_EQ(Platform::Json::Read<GameState>(*host->syncedStates[0].State).CurrentState, 1);
}

}  // namespace
}  // namespace Quovina::App::Study
