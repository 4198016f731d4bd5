// Study runs driven as a screen drives them (Prepare, Start, the pages' actions) through the
// real bridge chain against a scripted host.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "study/GameState.h"
#include "study/IQuizAction.h"
#include "study/ISelection.h"
#include "study/IWikiAction.h"
#include "study/LoadingState.h"
#include "study/QuizState.h"
#include "study/SelectionState.h"
#include "study/SettingManager.h"
#include "study/StudyRunFixture.h"
#include "study/WikiState.h"

namespace Quovina::App::Study {
namespace {

using Testing::StudyLine;
using UBridge::GameType;

// Adds nothing to the scripted fixture; it gives these tests a suite name of their own.
class StudyRunTest : public Testing::ScriptedRunTest {};

TEST_F(StudyRunTest, ANewQuizRunStartsOnItsFirstWordAndSavesOnce) {
    int popups = 0;
    manager->CardInfoPopup.Add([&] { ++popups; });
    PrepareAndStart();
    // Start's task can end before the last frames are answered, so these extra frames let the
    // replies arrive before anything is counted.
    Settle();

    auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
    ASSERT_TRUE(quiz);
    EXPECT_EQ(quiz->TopicId(), 1);
    EXPECT_EQ(quiz->Combo(), 7) << "the host's combo";
    EXPECT_EQ(popups, 1);
    // Compared as exact text, so a renamed, added or reordered field fails here. Word 1 is current
    // and 2 and 3 wait in the window; the hearts are the game's initial 5, the combo is the host's
    // 7, and each record takes its half day and update date from the road map.
    const std::string expected =
        R"({"Version":"0.18.0-beta.4","Mode":1,"GameId":"game-1","CurrentState":1,"Context":{)"
        R"("Current":{"TopicId":1,"UseWikiTimes":0,"TakeALookTimes":0,"UseTipTimes":0,"RevealAnswerTimes":0,)"
        R"("IsRemoved":false,"IsFinished":false,"IsSkipped":false,"ShouldRetry":false,"SubmitTimes":0,)"
        R"("ShowCollapsedImage":false},"Records":[)"
        R"({"TopicId":1,"IsRemoved":false,"IsSkipped":false,"HalfDay":3,"HalfDayUpdated":20251231,"CorrectTimes":0,)"
        R"("AttemptedTimes":0,"UsageTimeInMs":0,"RoundDoneTimesMap":{}},)"
        R"({"TopicId":2,"IsRemoved":false,"IsSkipped":false,"HalfDay":3,"HalfDayUpdated":20251231,"CorrectTimes":0,)"
        R"("AttemptedTimes":0,"UsageTimeInMs":0,"RoundDoneTimesMap":{}},)"
        R"({"TopicId":3,"IsRemoved":false,"IsSkipped":false,"HalfDay":3,"HalfDayUpdated":20251231,"CorrectTimes":0,)"
        R"("AttemptedTimes":0,"UsageTimeInMs":0,"RoundDoneTimesMap":{}}],)"
        R"("Window":[2,3],"CurrentRound":0,"Questions":[0,1,2],"History":[],"HistoryCursor":0,"Combo":7,)"
        R"("RedStar":5,"Depth":0,"Progress":0.0},"TopicId":0,"IsRemoved":false})";
    // A list of one also proves that the start saved once and not twice.
    EXPECT_EQ(SyncedSnapshots(), std::vector<std::string>{expected});
    // The call to at throws when no preload frame was sent, so the test fails cleanly instead of
    // reading past an empty list.
    EXPECT_EQ(host.Frames("biz.wordsgame.preloadresource").at(0).Payload,
              R"({"gameId":"game-1","mode":1,"topicIds":[1,2,3]})");
    EXPECT_EQ(ReportedEvents(), std::vector<std::string>{"begin-group-plan"});
    EXPECT_TRUE(console.Contains(StudyLine("Get currentCombo in Start(): 7")));
    EXPECT_TRUE(console.Contains(StudyLine("CurrentState is : Quovina.App.Study.QuizState")));
}

// A run left on word 2 of 1, 2, 3 (1 done in round 0) with a stale plan, a stale combo and
// hearts 4; its state code, word page and removed mark as given.
GameState SavedRun(int32_t code, int32_t topicId = 0, bool isRemoved = false) {
    auto context = std::make_shared<Context>();
    context->Current = Status(2);
    context->Records = std::make_shared<RecordList>();
    for (int32_t id : {1, 2, 3}) {
        Record record;
        record.TopicId = id;
        record.HalfDay = 3;
        record.HalfDayUpdated = 20251231;
        context->Records->push_back(record);
    }
    (*context->Records)[0].AttemptedTimes = 1;
    (*context->Records)[0].CorrectTimes = 1;
    (*context->Records)[0].UsageTimeInMs = 2500;
    (*context->Records)[0].RoundDoneTimesMap = {{0, 1}};
    context->Window = {3};
    // One question where the current settings give three, so a test can see that the plan is
    // rebuilt. It is written to JSON as 7, which the empty plan case below searches for.
    context->Questions = {UBridge::QuestionType::RM2SEN2CH};
    context->History = {1};
    // Combo 99 differs from the host's 7, and hearts 4 from the game's initial 5, so a test can
    // tell whether a value came from the snapshot or from the host.
    context->Combo = 99;
    context->RedStar = 4;
    GameState state;
    // Version, mode and game id must equal the running ones, or the snapshot is dropped before its
    // context is looked at.
    state.Version = "0.18.0-beta.4";
    state.Mode = 1;
    state.GameId = "game-1";
    state.CurrentState = code;
    state.Context = context;
    state.TopicId = topicId;
    state.IsRemoved = isRemoved;
    return state;
}

TEST_F(StudyRunTest, ACakeLearningRunOpensOnTheSelectionPageAndSavesOnlyWhenItMovesOn) {
    // Mode 10 is needed in two places: the game has to offer it and the settings have to choose
    // it.
    game.ModeList = "[10]";
    settings = R"({"mode":"10"})";
    int popups = 0;
    manager->CardInfoPopup.Add([&] { ++popups; });
    PrepareAndStart();
    Settle();
    auto selection = std::dynamic_pointer_cast<ISelection>(manager->CurrentState());
    ASSERT_TRUE(selection);
    EXPECT_EQ(popups, 0);
    EXPECT_TRUE(SyncedSnapshots().empty());
    EXPECT_EQ(ReportedEvents(), (std::vector<std::string>{"begin-group-plan", "FilterWordPageView"}));

    // Picks words 1 and 3 and leaves out 2. The picks alone save nothing; the snapshot is sent
    // when GoNext opens the quiz, and the card popup waits for that moment too.
    selection->Submit({{1, true}, {3, true}});
    Settle();
    EXPECT_TRUE(SyncedSnapshots().empty());
    selection->GoNext();
    Settle();
    auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
    ASSERT_TRUE(quiz);
    EXPECT_EQ(quiz->Question(), UBridge::QuestionType::CAKE_NORMAL_READ);
    EXPECT_EQ(popups, 1);
    std::vector<std::string> snapshots = SyncedSnapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    GameState saved = Platform::Json::Read<GameState>(snapshots[0]);
    EXPECT_EQ(saved.Mode, 10);
    EXPECT_EQ(saved.CurrentState, 1);
    // Word 1 is already the current word, so of the two picks only 3 is left in the window.
    EXPECT_EQ(saved.Context->Window, std::vector<int32_t>{3});
    // Word 2 was not picked. Its record stays in the list, at index 1, and is marked as removed.
    EXPECT_TRUE((*saved.Context->Records)[1].IsRemoved);
}

// Separates what a resume keeps from what it replaces. The current word, window, history, hearts
// and records come from the snapshot, while the question plan is rebuilt from the settings and the
// combo is asked from the host.
TEST_F(StudyRunTest, ASavedRunResumesInTheStateItsCodeNames) {
    struct Case {
        int32_t code;
        const char* state;
    };
    // Code 7 belongs to no state and falls back to loading, so an unknown code does not stop the
    // resume.
    const Case kCases[] = {
        {0, "Quovina.App.Study.LoadingState"}, {1, "Quovina.App.Study.QuizState"},
        {2, "Quovina.App.Study.WikiState"},    {3, "Quovina.App.Study.SelectionState"},
        {7, "Quovina.App.Study.LoadingState"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        // The host and the console live as long as the test, so their frames and lines are cleared
        // for each case along with the manager. Otherwise a check could pass on what an earlier
        // case left behind.
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        host.ClearFrames();
        console.Clear();
        // Word 1 and its removed mark are given in each case, but they are checked only for code
        // 2, where they describe the open word page.
        game.State = Platform::Json::Write(SavedRun(c.code, 1, true));
        PrepareAndStart();
        Settle();
        EXPECT_TRUE(console.Contains(StudyLine("CurrentState is : ") + c.state));
        EXPECT_TRUE(console.Contains(StudyLine("Recover gameState is: ") + *game.State));
        const Context& context = *manager->Context;
        EXPECT_EQ(context.Current->TopicId, 2);
        EXPECT_EQ(context.Window, std::vector<int32_t>{3});
        EXPECT_EQ(context.History, std::vector<int32_t>{1});
        EXPECT_EQ(context.RedStar, 4);
        EXPECT_EQ((*context.Records)[0].RoundDoneTimesMap, (std::map<int32_t, int32_t>{{0, 1}}));
        EXPECT_EQ((*context.Records)[0].UsageTimeInMs, 2500);
        // The stale single question gives way to three, one for each round.
        EXPECT_EQ(context.Questions, (std::vector<UBridge::QuestionType>{UBridge::QuestionType::DMSEN2CH,
                                                                         UBridge::QuestionType::DMWORD2CH,
                                                                         UBridge::QuestionType::DMAUD2WORD}))
            << "a fresh plan from the current settings";
        EXPECT_EQ(context.Combo, 7) << "the host's combo";
        EXPECT_TRUE(SyncedSnapshots().empty()) << "a resumed run saves nothing at start";
        std::vector<std::string> events = ReportedEvents();
        // The page shows word 1 while the run's current word stays 2, so the two must be restored
        // separately.
        if (c.code == 2) {
            auto wiki = std::dynamic_pointer_cast<IWikiAction>(manager->CurrentState());
            ASSERT_TRUE(wiki);
            EXPECT_EQ(wiki->TopicId(), 1);
            EXPECT_TRUE(wiki->IsRemoved());
            EXPECT_EQ(events, (std::vector<std::string>{"begin-group-plan", "WikiView"}));
        }
    }
}

TEST_F(StudyRunTest, ARoadMapThatListsAWordTwiceLearnsItOnceAndEverySnapshotResumesAsItWas) {
    // Word 102 stands at the second and third place. Three records remain and the window is 102,
    // 103, so the repeat is dropped without disturbing the order.
    game.Words = {101, 102, 102, 103};
    PrepareAndStart();
    Settle();
    const std::vector<std::string> lines = console.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         StudyLine("The road map lists the word 102 again; it is learned once, at its first place")),
              1);
    ASSERT_EQ(manager->Context->Records->size(), 3u);
    EXPECT_EQ(manager->Context->Window, (std::vector<int32_t>{102, 103}));

    std::vector<int32_t> asked;
    // Nine passes are enough for three words in three rounds; the cap of 20 keeps a run that never
    // finishes from looping forever. The loop also ends when the current page is no quiz.
    for (int i = 0; i < 20; ++i) {
        auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
        if (!quiz || manager->Context->IsAllFinished()) break;
        asked.push_back(quiz->TopicId());
        // Answering with the word's own id completes it for this round, so the list of asked words
        // shows no word coming back before the next round. The answer must have ended before
        // GoNext moves on.
        Platform::Task<void> answer = quiz->Submit(1, quiz->TopicId());
        ASSERT_TRUE(Finish(answer));
        ASSERT_TRUE(answer.IsCompletedSuccessfully()) << Platform::MessageOf(answer.Exception());
        quiz->GoNext();
        Settle();
    }
    EXPECT_EQ(asked, (std::vector<int32_t>{101, 102, 103, 101, 102, 103, 101, 102, 103})) << "three rounds of three";

    const std::vector<std::string> snapshots = SyncedSnapshots();
    // More than nine means the save at the start plus at least one for each of the nine answers.
    ASSERT_GT(snapshots.size(), 9u);
    // Resumes from each snapshot in turn, those of the first and the last word included. The list
    // was copied beforehand, so frames sent by the resumed runs do not add to it.
    for (const std::string& snapshot : snapshots) {
        SCOPED_TRACE(snapshot);
        const GameState saved = Platform::Json::Read<GameState>(snapshot);
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        console.Clear();
        game.State = snapshot;
        PrepareAndStart();
        Settle();
        // A snapshot the run wrote itself must pass the resume's own checks. If it failed them, a
        // new run would start without any error and the progress would be lost.
        for (const std::string& line : console.Lines()) EXPECT_EQ(line.find("broken context"), std::string::npos) << line;
        ASSERT_TRUE(manager->Context);
        const Context& resumed = *manager->Context;
        // The combo and the question plan are left out, because a resume takes them from the host
        // and the settings and not from the snapshot.
        EXPECT_EQ(resumed.Current, saved.Context->Current);
        EXPECT_EQ(*resumed.Records, *saved.Context->Records);
        EXPECT_EQ(resumed.Window, saved.Context->Window);
        EXPECT_EQ(resumed.History, saved.Context->History);
        EXPECT_EQ(resumed.CurrentRound, saved.Context->CurrentRound);
    }
}

TEST_F(StudyRunTest, ASnapshotOfAnotherVersionModeOrGameIsNeverUsed) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> change;
    };
    // A missing version counts as a different one. The mode case saves 0 while the settings choose
    // 1, and the game case names another id than the host's game.
    const Case kCases[] = {
        {"version", [](GameState& s) { s.Version = "0.17.2"; }},
        {"no version", [](GameState& s) { s.Version.reset(); }},
        {"mode", [](GameState& s) { s.Mode = 0; }},
        {"game", [](GameState& s) { s.GameId = "game-0"; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        host.ClearFrames();
        console.Clear();
        GameState saved = SavedRun(1);
        c.change(saved);
        game.State = Platform::Json::Write(saved);
        PrepareAndStart();
        Settle();
        EXPECT_TRUE(console.Contains(StudyLine("Version is not same, or mode is changed, so build new context")));
        // The saved run stood on word 2 with one attempt on word 1, so word 1 without attempts can
        // only come from a new run.
        EXPECT_EQ(manager->Context->Current->TopicId, 1) << "a new run";
        EXPECT_EQ((*manager->Context->Records)[0].AttemptedTimes, 0);
        EXPECT_EQ(SyncedSnapshots().size(), 1u) << "the new quiz run's save";
    }
}

TEST_F(StudyRunTest, AnUnusableSnapshotIsDiscardedAndANewRunStarts) {
    // Breaks a rule through the typed context, for faults that the writer can still put into JSON.
    auto broken = [](std::function<void(Context&)> change) {
        GameState saved = SavedRun(1);
        change(*saved.Context);
        return Platform::Json::Write(saved);
    };
    // Edits the written text, for faults the typed context cannot express, such as a null current
    // word. If the searched text is absent, replace throws, so a changed snapshot format shows up
    // here instead of quietly testing nothing.
    auto replaced = [](std::string from, std::string to) {
        std::string text = Platform::Json::Write(SavedRun(1));
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::optional<std::string> state;
        std::string line;  // "" for no line: an absent snapshot is no snapshot
    };
    // Only the beginning of the log line, as the parser's own message follows it.
    const std::string unreadable = "Saved game state can not be read, so build new context: ";
    const std::string brokenLine = "Saved game state has a broken context (";
    // The cases also fix which fault is named when there are two: the window is read from the
    // front, so 3, 1, 3, 9 reports the repeated 3 and 9, 3, 3 the unknown 9. The current word
    // counts as part of the window, but a word may stand in both window and history, as a later
    // round needs. With one word in the history, a cursor of 1 is already outside.
    const Case kCases[] = {
        {"absent", std::nullopt, ""},
        {"not JSON", std::string("{not json"), unreadable},
        {"two values", std::string("{} {}"), unreadable},
        {"a number where an object goes", replaced(R"("Context":{)", R"("Context":5,"x":{)"), unreadable},
        {"no context", replaced(R"("Context":{)", R"("Context":null,"x":{)"), "Saved game state has no context, so build new context"},
        {"no current word", replaced(R"("Current":{)", R"("Current":null,"x":{)"), brokenLine + "no current word"},
        {"no records", replaced(R"("Records":[)", R"("Records":null,"x":[)"), brokenLine + "no records"},
        {"a window word without a record", broken([](Context& c) { c.Window = {3, 9}; }), brokenLine + "no record for the word 9"},
        {"a history word without a record", broken([](Context& c) { c.History = {8}; }), brokenLine + "no record for the word 8"},
        {"the current word without a record", broken([](Context& c) { c.Current = Status(6); }),
         brokenLine + "no record for the current word 6"},
        {"a word twice", broken([](Context& c) { c.Window = {3, 3}; }), brokenLine + "the word 3 twice"},
        {"the current word in the window", broken([](Context& c) { c.Window = {2, 3}; }), brokenLine + "the word 2 twice"},
        {"a repeat ahead of a word without a record", broken([](Context& c) { c.Window = {3, 1, 3, 9}; }),
         brokenLine + "the word 3 twice"},
        {"a word without a record ahead of a repeat", broken([](Context& c) { c.Window = {9, 3, 3}; }),
         brokenLine + "no record for the word 9"},
        {"a history word twice", broken([](Context& c) { c.History = {1, 3, 1}; }), brokenLine + "the word 1 twice"},
        {"a word with two records", broken([](Context& c) { c.Records->push_back((*c.Records)[0]); }),
         brokenLine + "two records for the word 1"},
        {"an empty plan", replaced(R"("Questions":[7])", R"("Questions":[])"), brokenLine + "an empty question plan"},
        {"a cursor past the history", broken([](Context& c) { c.HistoryCursor = 1; }),
         brokenLine + "a history cursor outside the history"},
        {"a word page without a record", Platform::Json::Write(SavedRun(2, 42)),
         brokenLine + "no record for the word page's word 42"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        host.ClearFrames();
        console.Clear();
        int errors = 0;
        // A bad snapshot is not an error for the player: it is logged and replaced by a new run,
        // so this event must stay silent.
        manager->ErrorOccurred.Add([&](std::exception_ptr, StudyManager::RetryCallback) { ++errors; });
        game.State = c.state;
        PrepareAndStart();
        Settle();
        // Compares the start of each line, since some lines go on after the expected text.
        if (!c.line.empty()) {
            bool found = false;
            for (const std::string& line : console.Lines()) found |= line.rfind(StudyLine(c.line), 0) == 0;
            EXPECT_TRUE(found) << c.line;
        }
        EXPECT_EQ(errors, 0);
        ASSERT_TRUE(std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState()));
        EXPECT_EQ(manager->Context->Current->TopicId, 1) << "a new run";
        EXPECT_EQ(SyncedSnapshots().size(), 1u);
    }
}

TEST_F(StudyRunTest, NoHeartsLeftAtTheStartRaisesRedStarUsedUpInTheHeartsGroupOnly) {
    struct Case {
        const char* name;
        int32_t gameType;
        int32_t specialGame;
        std::string abTestConfig;
        bool usedUp;
    };
    // Hearts count when the A/B map has no game_no_life or has it as 0; the value 1 takes the run
    // out. Games with special game 1 or 2 do not raise the event either, although they too start
    // with no hearts.
    const Case kCases[] = {
        {"learning", 1, 0, "{}", true},
        {"review", 3, 0, R"({"game_no_life":"0"})", true},
        {"spelling", 2, 0, "{}", true},
        {"tutorial", 1, 1, "{}", false},
        {"bought", 1, 2, "{}", false},
        {"outside the hearts group", 1, 0, R"({"game_no_life":"1"})", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        host.ClearFrames();
        game.GameType = c.gameType;
        game.SpecialGame = c.specialGame;
        game.InitialStar = 0;
        abTestConfig = c.abTestConfig;
        std::vector<std::string> order;
        // Looks at the current state at the moment of the event, which proves that the quiz is
        // already open when the hearts are reported. A handler can therefore act on the page.
        manager->RedStarUsedUp.Add([&] {
            order.push_back(std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState()) ? "on the quiz" : "elsewhere");
        });
        manager->CardInfoPopup.Add([&] { order.push_back("card info"); });
        PrepareAndStart(static_cast<GameType>(c.gameType));
        Settle();
        if (c.usedUp) {
            // The hearts event comes before the card popup, and it does not suppress the popup.
            EXPECT_EQ(order, (std::vector<std::string>{"on the quiz", "card info"}));
            EXPECT_TRUE(console.Contains(StudyLine("Recover, but red star is used up")));
        } else {
            EXPECT_EQ(order, std::vector<std::string>{"card info"});
        }
    }
}

TEST_F(StudyRunTest, ADoneRunResumesStraightIntoTheFinishAndStillChecksTheHearts) {
    GameState saved = SavedRun(1);
    Context& context = *saved.Context;
    // Word 3 is current and finished, the window is empty and round 2 is the last of three. The
    // saved plan has one question only, but the resume replaces it with the three from the
    // settings, so the round fits the new plan.
    context.Current = Status(3);
    context.Current->IsFinished = true;
    context.Window.clear();
    context.History = {2, 1};
    context.CurrentRound = 2;
    context.RedStar = 0;
    game.State = Platform::Json::Write(saved);
    std::vector<std::string> order;
    manager->StudyFinished.Add([&](const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList>) { order.push_back("finished"); });
    manager->RedStarUsedUp.Add([&] { order.push_back("used up"); });
    PrepareAndStart();
    Settle();
    EXPECT_TRUE(console.Contains(StudyLine("Recover, but is all finished")));
    // The submit comes first and does not skip the hearts check: the saved 0 hearts still raise
    // the event afterwards.
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "used up"}));
    ASSERT_EQ(host.Frames("biz.wordsgame.submitgame").size(), 1u);
    std::vector<std::string> snapshots = SyncedSnapshots();
    ASSERT_EQ(snapshots.size(), 1u) << "the finish's save only";
    EXPECT_EQ(Platform::Json::Read<GameState>(snapshots[0]).CurrentState, 1);
}

TEST_F(StudyRunTest, ASpellingGameWhoseSpellingWasSwitchedOffFinishesAtOnce) {
    game.GameType = 2;
    // With learning spelling off, a spelling game has nothing to ask, so even a new run counts as
    // finished at the start.
    settings = R"({"mode":"1","learningSpell":"False"})";
    PrepareAndStart(GameType::NewLearnSpelling);
    Settle();
    EXPECT_TRUE(console.Contains(StudyLine("Recover, but is all finished")));
    EXPECT_EQ(host.Frames("biz.wordsgame.submitgame").size(), 1u);
    // A resumed done run saves once, for the finish; a new run adds its own starting save after
    // that.
    EXPECT_EQ(SyncedSnapshots().size(), 2u) << "the finish's save, then the new run's";
}

TEST_F(StudyRunTest, APrepareReplacesTheGameTheAbMapTheBuddyAndTheSettingsTogetherOnlyWhenAllFourCame) {
    abTestConfig = R"({"game_no_life":"1"})";
    PrepareAndStart();
    Settle();
    // The settings are held by pointer, so an equal but rebuilt manager would also be noticed. The
    // game and the A/B map are copies and are compared by value.
    const std::shared_ptr<SettingManager> settingsBefore = manager->SettingManager;
    const std::optional<UBridge::WordGameModel> gameBefore = manager->GameInfo;
    const UBridge::StringMap abBefore = manager->AbTestConfig;
    ASSERT_TRUE(manager->IsBuddyOk());
    // Comparing the fields is not enough: a save and a give-up must also still work, since both
    // depend on the run that was in progress before the new Prepare.
    auto expectTheRunInProgress = [&] {
        EXPECT_EQ(manager->SettingManager, settingsBefore);
        EXPECT_EQ(manager->GameInfo, gameBefore);
        EXPECT_EQ(manager->AbTestConfig, abBefore);
        EXPECT_TRUE(manager->IsBuddyOk());
        Platform::Task<void> save = manager->SaveGameState();
        ASSERT_TRUE(Finish(save));
        EXPECT_TRUE(save.IsCompletedSuccessfully()) << Platform::MessageOf(save.Exception());
        Platform::Task<bool> giveUp = manager->GiveUp();
        ASSERT_TRUE(Finish(giveUp));
        ASSERT_TRUE(giveUp.IsCompletedSuccessfully()) << Platform::MessageOf(giveUp.Exception());
        EXPECT_TRUE(giveUp.Result());
    };
    // The next game differs in every part Prepare reads.
    game.Words = {7, 8};
    game.ModeList = "[5,1]";
    abTestConfig = R"({"game_no_life":"0"})";

    {
        SCOPED_TRACE("held at its first host call");
        // An empty list of replies leaves the call unanswered, so Prepare stays suspended and the
        // run can be checked while it waits. The fixture's TearDown runs the time out, which ends
        // the call.
        host.On("biz.wordsgame.getcurrentgame", [](const QvnTest::HostFrame&) { return std::vector<QvnTest::HostReply>{}; });
        Platform::Task<void> held = manager->Prepare(GameType::NewLearning);
        Settle();
        ASSERT_FALSE(held.IsCompleted());
        expectTheRunInProgress();
    }
    struct Case {
        const char* name;
        std::function<void(QvnTest::ScriptedHost&, Testing::HostGame&)> fault;
    };
    // The first three cases refuse one of the host calls. In the last one the calls succeed and
    // building the settings fails, so nothing may be replaced before that step has passed as well.
    const Case kCases[] = {
        {"the game refused", [](auto& h, auto&) { h.ReplyEnvelope("biz.wordsgame.getcurrentgame", "null", 200101, "refused"); }},
        {"the A/B map refused", [](auto& h, auto&) { h.ReplyEnvelope("biz.wordsgame.getabtestconfig", "null", 200101, "refused"); }},
        {"the buddy refused", [](auto& h, auto&) { h.ReplyEnvelope("biz.wordsgame.getstudybuddyinfo", "null", 200101, "refused"); }},
        {"settings that cannot be built for the game", [](auto&, auto& g) { g.ModeList = "[10000]"; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Puts back the good answers, so that each case has just its own fault and not that of the
        // case before.
        ScriptHost();
        // A fault may change the game itself, as the last case does with the mode list, so the
        // good game is kept aside and restored after the checks.
        Testing::HostGame next = game;
        c.fault(host, game);
        Platform::Task<void> prepare = manager->Prepare(GameType::NewLearning);
        ASSERT_TRUE(Finish(prepare));
        EXPECT_TRUE(prepare.IsFaulted());
        expectTheRunInProgress();
        game = next;
    }

    ScriptHost();
    // Buddy type 0 turns IsBuddyOk to false, which makes the buddy's replacement visible next to
    // the new game, map and settings.
    host.ReplyEnvelope("biz.wordsgame.getstudybuddyinfo", R"({"studyBuddyType":0})");
    Platform::Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    ASSERT_TRUE(prepare.IsCompletedSuccessfully()) << Platform::MessageOf(prepare.Exception());
    ASSERT_TRUE(manager->GameInfo);
    // Two words, 7 and 8, where the run before had three.
    EXPECT_EQ(manager->GameInfo->LearningRoadMap->size(), 2u);
    EXPECT_EQ(manager->AbTestConfig.at("game_no_life"), "0");
    EXPECT_FALSE(manager->IsBuddyOk());
    ASSERT_NE(manager->SettingManager, settingsBefore);
    EXPECT_EQ(manager->SettingManager->SupportedModes(), (std::vector<ModeType>{ModeType::Professional, ModeType::Deep}));
}

// The settings read is the one call whose refusal does not fail Prepare. The error is logged and
// the settings are built from an empty map, whereas a refused game, A/B map or buddy faults the
// task.
TEST_F(StudyRunTest, ASettingsReadThatFailsStillPreparesWithAnEmptyMap) {
    host.ReplyEnvelope("biz.settings.getall", "null", 200101, "refused");
    Platform::Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    ASSERT_TRUE(prepare.IsCompletedSuccessfully());
    ASSERT_TRUE(manager->SettingManager);
    EXPECT_TRUE(manager->SettingManager->Settings().empty());
    EXPECT_TRUE(console.Contains(StudyLine("Error occurred in WordGame.GetGameSetting, ")));
    EXPECT_TRUE(console.Contains(StudyLine("GetCurrentGame success")));
}

}  // namespace
}  // namespace Quovina::App::Study
