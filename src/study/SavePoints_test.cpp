// Where a run writes its snapshot: one walk through every action of the pages and the manager,
// recording each "biz.wordsgame.syncstate" frame the host receives, against the list of save
// points (and none after removing, skipping, peeking, tips, revealing, the collapsed picture,
// the selection page's submit, the recharge information or a revival).
#include <gtest/gtest.h>

#include "study/GameState.h"
#include "study/IQuizAction.h"
#include "study/ISelection.h"
#include "study/IWikiAction.h"
#include "study/SettingManager.h"
#include "study/StudyRunFixture.h"

namespace Quovina::App::Study {
namespace {

using Platform::Task;
using UBridge::GameType;

// Lets a task with a result serve as a step of a walk. The task is taken by value so that it lives
// in the coroutine's frame while awaited, and its exception passes on to the returned task.
template <class T>
Task<void> WithoutResult(Task<T> task) {
    co_await task;
}

// Runs a script of page actions and notes which snapshots each one sends. The page accessors look
// up the current page at every call, since almost any step may replace it, and throw when the
// script has lost its place instead of handing back a null page.
class SavePointsTest : public Testing::ScriptedRunTest {
protected:
    // The reference owns nothing and is good only while the manager keeps the page, so fetch it
    // anew for each action.
    IQuizAction& Quiz() {
        auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
        if (!quiz) throw Platform::InvalidOperationException("not on a question");
        return *quiz;
    }
    IWikiAction& Wiki() {
        auto wiki = std::dynamic_pointer_cast<IWikiAction>(manager->CurrentState());
        if (!wiki) throw Platform::InvalidOperationException("not on a word page");
        return *wiki;
    }
    ISelection& Selection() {
        auto selection = std::dynamic_pointer_cast<ISelection>(manager->CurrentState());
        if (!selection) throw Platform::InvalidOperationException("not on the selection page");
        return *selection;
    }

    // One action and what it must save. Steps depend on their order: each starts on the page the
    // one before it left.
    struct Step {
        const char* action;
        std::function<Task<void>()> run;
        // The snapshots written, as "code" or "code/topic" for a word page.
        std::vector<std::string> saved;
    };
    // Runs the steps and compares the snapshots each one wrote.
    void Walk(const std::vector<Step>& steps) {
        // Both sides are gathered as lines and compared once at the end, so a mismatch shows the
        // whole walk and not just its first wrong step.
        std::vector<std::string> expected;
        std::vector<std::string> written;
        for (const Step& step : steps) {
            // Snapshots from this index on belong to this step; earlier ones were counted with
            // earlier steps.
            const size_t before = host.Frames("biz.wordsgame.syncstate").size();
            Task<void> done = step.run();
            // A failed assertion here returns from Walk only; the calling test carries on after
            // it.
            ASSERT_TRUE(Finish(done)) << step.action;
            // A task that has ended may still have failed, so success is checked separately.
            ASSERT_TRUE(done.IsCompletedSuccessfully()) << step.action << ": " << Platform::MessageOf(done.Exception());
            // Pages start saves without waiting for them, so pending work must run out before the
            // snapshots are read; otherwise a save could be missed or counted with the next step.
            Settle();
            std::vector<std::string> snapshots = SyncedSnapshots();
            std::string line = std::string(step.action) + ":";
            for (size_t i = before; i < snapshots.size(); ++i) {
                GameState saved = Platform::Json::Read<GameState>(snapshots[i]);
                line += " " + std::to_string(saved.CurrentState);
                // Only state 2, the word page, adds its topic. GoPreviousWiki onto word 2 gives
                // "GoPreviousWiki: 2/2", and a step without a save ends at the colon.
                if (saved.CurrentState == 2) line += "/" + std::to_string(saved.TopicId);
            }
            written.push_back(line);
            std::string wanted = std::string(step.action) + ":";
            for (const std::string& code : step.saved) wanted += " " + code;
            expected.push_back(wanted);
        }
        EXPECT_EQ(written, expected);
    }
    // Turns a plain action into a step whose task is already complete. The action runs inside the
    // call, so an exception leaves through run() and not through the task.
    static std::function<Task<void>()> Do(std::function<void()> action) {
        return [action] {
            action();
            return Platform::CompletedTask();
        };
    }
};

// Two GoNext steps lead to word 3, which stays the current word for the rest of the page actions.
// From its word page GoForward goes to the earlier words 2 and then 1 and is refused there;
// GoBackward returns through 2 to 3. Arriving back at the current word saves nothing, while both
// ToggleRemove steps save, the second undoing the first. The steps after GoOn use the manager and
// its settings and need no particular page action.
TEST_F(SavePointsTest, AQuizRunSavesExactlyAtItsSavePoints) {
    game.Words = {1, 2, 3, 4};
    game.ModeList = "[1,0]";
    const std::vector<Step> kSteps = {
        {"Start (a new quiz run)", [&] { return manager->Start(GameType::NewLearning); }, {"1"}},
        {"TakeALook", Do([&] { Quiz().TakeALook(); }), {}},
        {"UseTip", Do([&] { Quiz().UseTip(); }), {}},
        {"RevealAnswer", Do([&] { Quiz().RevealAnswer(); }), {}},
        {"ShowCollapsedImage", Do([&] { Quiz().ShowCollapsedImage(); }), {}},
        {"Remove", Do([&] { Quiz().Remove(); }), {}},
        {"GoNext", Do([&] { Quiz().GoNext(); }), {"1"}},
        {"Skip", Do([&] { Quiz().Skip(); }), {}},
        {"GoNext", Do([&] { Quiz().GoNext(); }), {"1"}},
        {"GoPreviousWiki", Do([&] { Quiz().GoPreviousWiki(); }), {"2/2"}},
        {"GoOn (the word still open)", Do([&] { Wiki().GoOn(); }), {"1"}},
        {"Submit (first)", [&] { return Quiz().Submit(1.0f, 3); }, {"1"}},
        {"Submit (again)", [&] { return Quiz().Submit(1.0f, 3); }, {"1"}},
        {"GoWiki", Do([&] { Quiz().GoWiki(); }), {"2/3"}},
        {"GoForward", Do([&] { Wiki().GoForward(); }), {"2/2"}},
        {"GoForward", Do([&] { Wiki().GoForward(); }), {"2/1"}},
        {"GoForward (refused)", Do([&] { Wiki().GoForward(); }), {}},
        {"GoBackward", Do([&] { Wiki().GoBackward(); }), {"2/2"}},
        {"GoBackward (to the current word)", Do([&] { Wiki().GoBackward(); }), {}},
        {"ToggleRemove", Do([&] { Wiki().ToggleRemove(); }), {"2/3"}},
        {"ToggleRemove", Do([&] { Wiki().ToggleRemove(); }), {"2/3"}},
        {"GoOn (the word done)", Do([&] { Wiki().GoOn(); }), {"1"}},
        {"ChangeMode", [&] { return manager->SettingManager->ChangeMode(ModeType::Picture); }, {"1"}},
        {"SaveSettings", [&] { return manager->SettingManager->SaveSettings(); }, {"1"}},
        {"GetReChargeInfo", [&] { return WithoutResult(manager->GetReChargeInfo()); }, {}},
        {"RechargeRedStar", [&] { return WithoutResult(manager->RechargeRedStar(2)); }, {"1"}},
        {"ReviveLavaQuest", [&] { return WithoutResult(manager->ReviveLavaQuest()); }, {}},
        {"PurchaseByCoin", [&] { return WithoutResult(manager->PurchaseByCoin(2, 1)); }, {"1"}},
        {"OnStudyFinished", [&] { return manager->OnStudyFinished(); }, {"1"}},
    };
    // The game and settings must be in place before this call. Frames sent while preparing are not
    // compared, as Walk counts from the start of each step.
    Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    Walk(kSteps);
}

// With mode 10 as the only mode the run opens on the selection page. Neither starting there nor
// the two submits write anything; the one snapshot comes with GoNext and already has the
// question's code 1.
TEST_F(SavePointsTest, ASelectionRunSavesOnlyWhenItLeavesTheSelection) {
    game.ModeList = "[10]";
    settings = R"({"mode":"10"})";
    const std::vector<Step> kSteps = {
        {"Start (on the selection page)", [&] { return manager->Start(GameType::NewLearning); }, {}},
        {"Submit", Do([&] { Selection().Submit({{1, true}, {2, true}}); }), {}},
        {"Submit", Do([&] { Selection().Submit({{2, true}}); }), {}},
        {"GoNext", Do([&] { Selection().GoNext(); }), {"1"}},
    };
    Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    Walk(kSteps);
}

// A single word is asked in three rounds, so the first two GoNext steps open another question and
// save it. The third starts the finish, which saves once itself; if the page saved as well, that
// line would end in "1 1".
TEST_F(SavePointsTest, TheLastWordsGoNextLeavesTheSaveToTheFinish) {
    game.Words = {1};
    const std::vector<Step> kSteps = {
        {"Start", [&] { return manager->Start(GameType::NewLearning); }, {"1"}},
        {"round 1: Submit", [&] { return Quiz().Submit(1.0f, 1); }, {"1"}},
        {"GoNext", Do([&] { Quiz().GoNext(); }), {"1"}},
        {"round 2: Submit", [&] { return Quiz().Submit(1.0f, 1); }, {"1"}},
        {"GoNext", Do([&] { Quiz().GoNext(); }), {"1"}},
        {"round 3: Submit", [&] { return Quiz().Submit(1.0f, 1); }, {"1"}},
        {"GoNext (the finish saves, then submits)", Do([&] { Quiz().GoNext(); }), {"1"}},
    };
    Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    Walk(kSteps);
    EXPECT_EQ(host.Frames("biz.wordsgame.submitgame").size(), 1u);
}

// From Start on, every save is answered with an error. The failure must stay in the log: Start
// still succeeds and each page action still moves on, so the later actions find the page they
// need.
TEST_F(SavePointsTest, AFailedBackgroundSaveOnlyLogsAndThePagesGoOn) {
    Testing::LineWaiter waiter;
    game.Words = {1, 2, 3};
    Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    // Set only after preparing has finished, so that the failing reply first meets the save made
    // by Start.
    host.ReplyEnvelope("biz.wordsgame.syncstate", "null", 300001, "host down");
    Task<void> start = manager->Start(GameType::NewLearning);
    ASSERT_TRUE(Finish(start));
    Settle();
    ASSERT_TRUE(start.IsCompletedSuccessfully()) << "the new run's save is not watched";
    EXPECT_TRUE(waiter.WaitFor(Testing::StudyLine("Error occurred in SaveGameState() : host down")));

    struct Case {
        const char* action;
        std::function<void()> run;
    };
    // Each action here is one that saves. With three words, two GoNext steps reach word 3,
    // GoForward visits 2 and 1, and GoBackward stops at 2, short of the current word, where it
    // would not save.
    const Case kCases[] = {
        {"GoNext", [&] { Quiz().GoNext(); }},
        {"GoNext", [&] { Quiz().GoNext(); }},
        {"GoWiki", [&] { Quiz().GoWiki(); }},
        {"GoForward", [&] { Wiki().GoForward(); }},
        {"GoForward", [&] { Wiki().GoForward(); }},
        {"GoBackward", [&] { Wiki().GoBackward(); }},
        {"ToggleRemove", [&] { Wiki().ToggleRemove(); }},
        {"GoOn", [&] { Wiki().GoOn(); }},
        {"GoPreviousWiki", [&] { Quiz().GoPreviousWiki(); }},
    };
    // A running total, because all cases log the same line: case n has to wait for the nth
    // occurrence, or an earlier line would satisfy it.
    size_t failed = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.action);
        c.run();
        Settle();
        ++failed;
        EXPECT_TRUE(waiter.WaitFor(Testing::StudyLine("Save game state failed"), failed));
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<IWikiAction>(manager->CurrentState())) << "the pages went on regardless";
    // One frame for each case and one for Start, so nine cases give ten: a failed save is not sent
    // again.
    EXPECT_EQ(host.Frames("biz.wordsgame.syncstate").size(), std::size(kCases) + 1);
}

}  // namespace
}  // namespace Quovina::App::Study
