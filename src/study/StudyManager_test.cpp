/*
 * Drives StudyManager against a fake host and checks what it logs, sends, saves and announces.
 * Most cases use a fixture that supplies manager, host, reports and console: they prepare a game,
 * start it, call one operation and compare the recorded host calls, console lines and events.
 * Others skip preparation and set the game or A/B configuration by hand, to reach the group checks
 * or the refusals. The manager and the API facade are process-wide singletons, so cases that touch
 * them directly must reset them before and after. Log and call recordings accumulate, hence the
 * clearing before exact comparisons.
 */
#include "study/StudyManager.h"

#include <gtest/gtest.h>

#include "bridge/QvnApiImpl.h"
#include "mock/WordGameMock.h"
#include "study/GameState.h"
#include "study/LoadingState.h"
#include "study/QuestionUtility.h"
#include "study/QuizState.h"
#include "study/SelectionState.h"
#include "study/WikiState.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;

class StudyManagerTest : public Testing::StudyTest {};

TEST(StudyManagerInstance, CleanupReallyDropsTheManager) {
    Platform::CapturingConsole console;
    // Starts from no manager, so an instance left by an earlier test cannot be handed out below.
    StudyManager::Cleanup();
    // Cleanup writes a line of its own; dropping it lets the version line be compared as the whole
    // output.
    console.Clear();
    auto first = StudyManager::Instance();
    std::weak_ptr<StudyManager> weak = first;
    first->AbTestConfig["x"] = "y";
    // The second call returns the same object and prints nothing, so the version line belongs to
    // creation, not to access.
    EXPECT_EQ(StudyManager::Instance(), first);
    EXPECT_EQ(console.Lines(),
              std::vector<std::string>{"[com.quovina.app.study]Current version of study system is: 0.18.0-beta.4"});
    // The local reference has to go first: while it is held, the weak pointer could not expire
    // whatever Cleanup did.
    first.reset();
    StudyManager::Cleanup();
    EXPECT_TRUE(weak.expired());
    auto second = StudyManager::Instance();
    EXPECT_TRUE(second->AbTestConfig.empty());
    EXPECT_NE(dynamic_cast<const LoadingState*>(second->CurrentState().get()), nullptr);
    // Three lines in total: the version from the first creation, one from the Cleanup in the
    // middle, and the version from the second creation.
    EXPECT_EQ(console.Lines().size(), 3u) << "Cleanup and the version line again";
    StudyManager::Cleanup();
}

TEST_F(StudyManagerTest, ChangeStateAnnouncesTheNewStateOnceItIsCurrent) {
    Prepare({});
    Start();
    std::shared_ptr<IState> seen;
    // The handler ignores its argument and asks the manager instead. If the event were raised
    // before the swap, it would see the old LoadingState.
    manager->StateChanged.Add([&](std::shared_ptr<IState>) { seen = manager->CurrentState(); });
    auto quiz = std::make_shared<QuizState>(*manager, false);
    manager->ChangeState(quiz);
    EXPECT_EQ(seen, quiz);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Current state is: Quovina.App.Study.LoadingState, will "
                                 "change to Quovina.App.Study.QuizState"));
}

TEST_F(StudyManagerTest, AQuizPageEndsTheWordPageBrowsingAndLogsWhatItShows) {
    Prepare({});
    Context& context = Start();
    // Non-zero values are planted so that the zeros below prove a reset rather than a default.
    context.Depth = 1;
    context.HistoryCursor = 2;
    console.Clear();
    // Construction alone has these effects on the shared context; the state is never passed to
    // ChangeState.
    QuizState quiz(*manager, true);
    EXPECT_EQ(context.Depth, 0);
    EXPECT_EQ(context.HistoryCursor, 0);
    EXPECT_TRUE(quiz.IsOriginal());
    // Compares just the last line, so other output during construction does not matter.
    EXPECT_EQ(console.Lines().back(),
              "[com.quovina.app.study]In QuizState constructor, TopicId: 1, Combo: 0, Progress: 0, RedStar: 5, "
              "Question: DMSEN2CH, isOriginal: True");
}

TEST_F(StudyManagerTest, TheCardSpellGroupNeedsTheBookListedAndAKnownQuestionText) {
    struct Case {
        std::optional<std::string> bookIds;
        std::optional<std::string> question;
        int32_t bookId;
        bool inGroup;
        std::string group;
    };
    // The text handed back and the verdict are separate. With book 34 listed, question "3" is
    // returned as the group although the answer is false; with book 56 unlisted, the group is
    // empty even though "2" is a known text. In "99999999999,34" the first number does not fit a
    // 32-bit id and is skipped, so 34 still matches. Spaces around an id are tolerated, as in "12,
    // 34 ".
    const Case kCases[] = {
        {"12,34", "2", 34, true, "2"},  {"12,34", "1", 12, true, "1"}, {"12,34", "3", 34, false, "3"},
        {"12,34", "2", 56, false, ""},  {{}, "2", 34, false, ""},      {"12,34", {}, 34, false, ""},
        {"34", "", 34, false, ""},      {"12, 34 ", "2", 34, true, "2"},
        // A malformed list never stops the run: empty parts and parts that are no number are
        // skipped, the other ids still count.
        {"", "2", 34, false, ""},       {",,34,", "2", 34, true, "2"}, {"12,x,34", "2", 34, true, "2"},
        {"x", "2", 34, false, ""},      {"12, ,34", "1", 34, true, "1"}, {"99999999999,34", "2", 34, true, "2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bookIds.value_or("-") + "/" + c.question.value_or("-") + "/" + std::to_string(c.bookId));
        manager->GameInfo = Testing::MakeGame({});
        manager->GameInfo->BookId = c.bookId;
        // Removes the previous row's keys; otherwise a row with an absent entry would run with the
        // old one.
        manager->AbTestConfig.clear();
        if (c.bookIds) manager->AbTestConfig["card_spell_book_ids"] = *c.bookIds;
        if (c.question) manager->AbTestConfig["card_spell_question"] = *c.question;
        // A leftover value shows that the output argument is overwritten on a false answer too,
        // with an empty string where no group applies.
        std::string group = "stale";
        EXPECT_EQ(manager->CheckInCardSpellGroup(group), c.inGroup);
        EXPECT_EQ(group, c.group);
    }
}

TEST_F(StudyManagerTest, ABookIdThatIsNoNumberIsLoggedOncePerConfiguration) {
    manager->GameInfo = Testing::MakeGame({});
    manager->AbTestConfig = {{"card_spell_book_ids", "12,x"}, {"card_spell_question", "2"}};
    std::string group;
    console.Clear();
    // Asking three times with unchanged text must give one log line, as the exact comparison below
    // requires.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(manager->CheckInCardSpellGroup(group));
    const std::string skipped =
        "[com.quovina.app.study]Skipped a book id that is not a number in card_spell_book_ids: 'x'";
    EXPECT_EQ(console.Lines(), std::vector<std::string>{skipped});
    // The bad part 'x' is the same, but the list text differs, so it is parsed and reported anew.
    // The true answer relies on the default game's book being 34.
    manager->AbTestConfig["card_spell_book_ids"] = "x,34";
    EXPECT_TRUE(manager->CheckInCardSpellGroup(group)) << "a new text is read again";
    // The console is not cleared in between, so the first report is still there ahead of the
    // second.
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{skipped, skipped}));
}

TEST_F(StudyManagerTest, AMalformedCardSpellListNeitherStopsThePreparedSettingsNorTheirPlan) {
    Testing::GameSetup setup;
    setup.GameType = GameType::NewLearnSpelling;
    // Only "abc" is dropped; 34 still counts, and with question "2" the plan becomes the single
    // card spell question.
    manager->AbTestConfig = {{"card_spell_book_ids", "abc,34"}, {"card_spell_question", "2"}};
    manager->GameInfo = Testing::MakeGame(setup);
    // Built by hand without Prepare, after configuration and game are in place, because it is
    // given the manager that holds them.
    manager->SettingManager = std::make_shared<SettingManager>(*manager, SettingsMap{});
    EXPECT_EQ(QuestionUtility::GetQuestions(*manager, *manager->SettingManager),
              std::vector<UBridge::QuestionType>{UBridge::QuestionType::NEW_CARD_SPELL});
}

TEST_F(StudyManagerTest, ReloadsResourcesOnlyWhenTheHostLacksThem) {
    Prepare({});
    Start();
    host->resourceLoaded = true;
    ASSERT_TRUE(manager->ReloadResource(ModeType::Deep).IsCompletedSuccessfully());
    // The exact list shows that a loaded resource costs one check and no preload, and that Prepare
    // and Start leave no entry behind.
    EXPECT_EQ(host->calls, std::vector<std::string>{"CheckResource 1"});
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Game resource is Loaded: True"));
    host->resourceLoaded = false;
    ASSERT_TRUE(manager->ReloadResource(ModeType::Deep).IsCompletedSuccessfully());
    // One batch in total, so the earlier call, with the resource loaded, added none.
    EXPECT_EQ(host->preloaded, (std::vector<std::vector<int32_t>>{{1, 2, 3}}));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Game resource is preloaded"));
}

TEST_F(StudyManagerTest, SavesTheSnapshotOfTheRunWithItsStateCode) {
    Prepare({});
    Start();
    ASSERT_TRUE(manager->SaveGameState().IsCompletedSuccessfully());
    manager->ChangeState(std::make_shared<QuizState>(*manager, false));
    ASSERT_TRUE(manager->SaveGameState().IsCompletedSuccessfully());
    ASSERT_EQ(host->syncedStates.size(), 2u);
    EXPECT_EQ(host->syncedStates[0].GameId, "game-1");
    GameState loading = Platform::Json::Read<GameState>(*host->syncedStates[0].State);
    GameState quiz = Platform::Json::Read<GameState>(*host->syncedStates[1].State);
    EXPECT_EQ(loading.Version, "0.18.0-beta.4");
    EXPECT_EQ(loading.Mode, 1);
    EXPECT_EQ(loading.GameId, "game-1");
    EXPECT_EQ(loading.CurrentState, 0);
    EXPECT_EQ(quiz.CurrentState, 1);
    ASSERT_TRUE(quiz.Context);
    // Compares the two contexts through their JSON text, which covers every field that is written.
    EXPECT_EQ(Platform::Json::Write(*quiz.Context), Platform::Json::Write(*manager->Context));
    // rfind from position 0 is a prefix test. It pins the order of the leading keys, which reading
    // the JSON back would not reveal.
    EXPECT_EQ(host->syncedStates[1].State->rfind(R"({"Version":"0.18.0-beta.4","Mode":1,"GameId":"game-1",)", 0), 0u);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]SaveGameState called"));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Saving Current GameState"));
}

TEST_F(StudyManagerTest, AFailedSyncIsLoggedAndPassedOn) {
    Prepare({});
    Start();
    // The fake host fails its sync with this exception. The trailing space in the message must
    // survive into the log line.
    host->syncFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    Platform::Task<void> save = manager->SaveGameState();
    ASSERT_TRUE(save.IsFaulted());
    EXPECT_NE(Platform::As<UBridge::ApiException>(save.Exception()), nullptr);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Error occurred in SaveGameState() : Timeout "));
}

TEST_F(StudyManagerTest, FinishingSubmitsEveryRecordAndAnnouncesTheResult) {
    Prepare({});
    Context& context = Start();
    (*context.Records)[1].IsRemoved = true;
    (*context.Records)[2].CorrectTimes = 2;
    (*context.Records)[2].UsageTimeInMs = 1200;
    context.RedStar = 3;
    // Completed and total rounds are equal here, and two reports are expected below: one for the
    // plan and one for the group.
    host->submitReply.LearningCompletedRound = 4;
    host->submitReply.LearningTotalRound = 4;
    std::vector<bool> loading;
    manager->GlobalLoadingStatusChanged.Add([&](bool on) { loading.push_back(on); });
    std::shared_ptr<RecordList> finishedRecords;
    manager->StudyFinished.Add(
        [&](const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList> records) { finishedRecords = records; });

    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
    // The order matters: the state is saved before the game is submitted, and spelling is switched
    // off last.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"SyncState", "SubmitGame", "EnableSpell false"}));
    const UBridge::SubmitGameReq& request = host->submitted.at(0);
    EXPECT_EQ(request.GameId, "game-1");
    EXPECT_EQ(request.SubmitGameState, UBridge::SubmitGameState::Success);
    EXPECT_EQ(request.EnterDay, 20260101);
    EXPECT_EQ(request.StarCount, 3);
    ASSERT_TRUE(request.LearnedWords);
    // The removed record is submitted as well, carrying its flag, so the count stays at three.
    ASSERT_EQ(request.LearnedWords->size(), 3u);
    EXPECT_TRUE((*request.LearnedWords)[1].IsRemoved);
    EXPECT_EQ((*request.LearnedWords)[2].CorrectTimes, 2);
    EXPECT_EQ((*request.LearnedWords)[2].UsageTimeInMs, 1200);
    EXPECT_EQ((*request.LearnedWords)[0].HalfDayUpdated, 20251231);
    // Compares pointers: listeners receive the same list the context holds, not a copy.
    EXPECT_EQ(finishedRecords, context.Records) << "the run's own records";
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    ASSERT_EQ(reports->sent.size(), 2u);
    EXPECT_NE(reports->sent[0].find(R"("event_id":"finish-normal-plan")"), std::string::npos);
    EXPECT_NE(reports->sent[1].find(R"("event_id":"finish-group-plan")"), std::string::npos);
    // The payload is a JSON string nested inside JSON, which is why its quotes appear escaped.
    EXPECT_NE(reports->sent[1].find(R"(\"topic_id\":1})"), std::string::npos);
}

TEST_F(StudyManagerTest, AFailedFinishIsReportedAndOffersARetry) {
    Prepare({});
    Start();
    host->syncFailure = std::make_exception_ptr(UBridge::LogicException(100002, "busy"));
    std::exception_ptr failure;
    std::function<Platform::Task<void>()> retry;
    manager->ErrorOccurred.Add([&](std::exception_ptr e, std::function<Platform::Task<void>()> again) {
        failure = e;
        retry = again;
    });

    // The returned task succeeds although the save failed; the failure reaches callers through
    // ErrorOccurred alone, unlike SaveGameState, which passes it on.
    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully()) << "failures stay inside";
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]ErrorOccurred in OnStudyFinished(): busy"));
    EXPECT_NE(Platform::As<UBridge::LogicException>(failure), nullptr);
    EXPECT_TRUE(host->submitted.empty()) << "nothing is submitted without the save";
    // A single report means neither finish event was sent.
    ASSERT_EQ(reports->sent.size(), 1u);
    EXPECT_NE(reports->sent[0].find(R"("stat_group":"h5-error","event_id":"PageLoadingErrorInStudy")"),
              std::string::npos);
    // The code is the one carried by the LogicException thrown from the sync.
    EXPECT_NE(reports->sent[0].find(R"(\"topic_id\":1,\"strategy_id\":0,\"code\":100002})"), std::string::npos);

    // The host must recover before the retry, which runs the whole finish again, including the
    // save that failed.
    host->syncFailure = nullptr;
    // Calling an empty std::function would throw, so its presence is checked first.
    ASSERT_TRUE(retry);
    ASSERT_TRUE(retry().IsCompletedSuccessfully());
    EXPECT_EQ(host->submitted.size(), 1u);
}

}  // namespace
}  // namespace Quovina::App::Study

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;

class StudyManagerOperationsTest : public Testing::StudyTest {};

TEST_F(StudyManagerOperationsTest, HeartsApplyUnlessGameNoLifeIsPresentAndNotZero) {
    struct Case {
        std::optional<std::string> gameNoLife;
        bool inGroup;
    };
    // The comparison is with the exact text "0". An empty value counts as present, and " 0" is not
    // trimmed, unlike the ids in the book list.
    const Case kCases[] = {{{}, true}, {"0", true}, {"1", false}, {"", false}, {" 0", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gameNoLife.value_or("absent"));
        manager->AbTestConfig.clear();
        if (c.gameNoLife) manager->AbTestConfig["game_no_life"] = *c.gameNoLife;
        EXPECT_EQ(manager->CheckInRedStarGroup(), c.inGroup);
    }
}

TEST_F(StudyManagerOperationsTest, AnOperationOfAnUnpreparedManagerFailsAndSendsNothing) {
    struct Case {
        const char* name;
        std::function<Platform::Task<void>(StudyManager&)> call;
    };
    const Case kCases[] = {
        {"Start", [](StudyManager& m) { return m.Start(GameType::NewLearning); }},
        {"SaveGameState", [](StudyManager& m) { return m.SaveGameState(); }},
        {"ReloadResource", [](StudyManager& m) { return m.ReloadResource(ModeType::Deep); }},
        {"OnStudyFinished", [](StudyManager& m) { return m.OnStudyFinished(); }},
        {"BanAllWordsToSpell", [](StudyManager& m) { return m.BanAllWordsToSpell(); }},
    };
    // Both recorders stay untouched over all ten refused calls, so the refusal comes before any
    // loading signal or error event.
    int errors = 0;
    std::vector<bool> loading;
    manager->ErrorOccurred.Add([&](std::exception_ptr, StudyManager::RetryCallback) { ++errors; });
    manager->GlobalLoadingStatusChanged.Add([&](bool on) { loading.push_back(on); });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (bool withGame : {false, true}) {
            // A game alone is not a prepared manager: its settings come last.
            manager->GameInfo = withGame ? std::optional(Testing::MakeGame({})) : std::nullopt;
            Platform::Task<void> task = c.call(*manager);
            // The refusal arrives as a faulted task; an operation that threw directly would escape
            // this check.
            ASSERT_TRUE(task.IsFaulted());
            const auto* refused = Platform::As<Platform::InvalidOperationException>(task.Exception());
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(std::string(refused->what()),
                      std::string(c.name) + " needs a prepared study manager: Prepare has not succeeded");
        }
    }
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(reports->sent.empty());
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(loading.empty());
    EXPECT_NE(dynamic_cast<const LoadingState*>(manager->CurrentState().get()), nullptr);
}

TEST_F(StudyManagerOperationsTest, LogInfoNamesThePageKindThenTheContext) {
    Prepare({});
    Start();
    struct Case {
        // A factory, not a ready state: constructing a page can alter the shared context, as
        // QuizState does with Depth, so each is built only when its row runs.
        std::function<std::shared_ptr<IState>()> make;
        const char* page;
    };
    const Case kCases[] = {
        {[&] { return std::make_shared<QuizState>(*manager, false); }, "Quiz"},
        {[&] { return std::make_shared<WikiState>(*manager, 1, false); }, "Wiki"},
        {[&] { return std::make_shared<SelectionState>(*manager); }, "Loading"},
        {[] { return std::make_shared<LoadingState>(); }, "Loading"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        manager->ChangeState(c.make());
        // Taken after the state change, since building the page may have changed the context, and
        // before the clear, so that only LogInfo's output is compared.
        const std::string context = "[com.quovina.app.study]" + manager->Context->LogMessage();
        console.Clear();
        manager->LogInfo();
        ASSERT_GE(console.Lines().size(), 2u);
        EXPECT_EQ(console.Lines().front(), std::string("[com.quovina.app.study]Current page is: ") + c.page);
        EXPECT_EQ(console.Lines().back(), context);
    }
}

TEST_F(StudyManagerOperationsTest, TheSnapshotCodesEveryKindOfState) {
    Prepare({});
    Start();
    struct Case {
        std::function<std::shared_ptr<IState>()> make;
        int32_t code;
        int32_t topicId;
        bool isRemoved;
    };
    // Codes run 0 loading, 1 quiz, 2 wiki, 3 selection. Selection has its own code here, although
    // LogInfo names it "Loading". Topic and removed flag come from the wiki page's arguments and
    // stay 0 and false for the other kinds.
    const Case kCases[] = {
        {[] { return std::make_shared<LoadingState>(); }, 0, 0, false},
        {[&] { return std::make_shared<QuizState>(*manager, false); }, 1, 0, false},
        {[&] { return std::make_shared<WikiState>(*manager, 3, true); }, 2, 3, true},
        {[&] { return std::make_shared<WikiState>(*manager, 2, false); }, 2, 2, false},
        {[&] { return std::make_shared<SelectionState>(*manager); }, 3, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        manager->ChangeState(c.make());
        // Leaves just this row's snapshot, so index 0 is the right one.
        host->syncedStates.clear();
        ASSERT_TRUE(manager->SaveGameState().IsCompletedSuccessfully());
        ASSERT_EQ(host->syncedStates.size(), 1u);
        GameState saved = Platform::Json::Read<GameState>(*host->syncedStates[0].State);
        EXPECT_EQ(saved.CurrentState, c.code);
        EXPECT_EQ(saved.TopicId, c.topicId);
        EXPECT_EQ(saved.IsRemoved, c.isRemoved);
    }
}

TEST_F(StudyManagerOperationsTest, ASnapshotThatCannotBeWrittenFailsTheSaveWithoutTheHostLine) {
    Prepare({});
    // Start returns the manager's live context, so emptying the list here makes writing the
    // snapshot fail.
    Start().Questions.clear();
    Platform::Task<void> save = manager->SaveGameState();
    ASSERT_TRUE(save.IsFaulted());
    EXPECT_EQ(Platform::MessageOf(save.Exception()), "Question list is empty");
    EXPECT_TRUE(host->syncedStates.empty());
    // That line is logged for a failed sync; here the failure comes earlier, before the host is
    // reached.
    EXPECT_FALSE(console.Contains("Error occurred in SaveGameState()"));
}

class SetMockTest : public ::testing::Test {
protected:
    // Resets the facade before Init, so that no service created by an earlier test is still in
    // place.
    void SetUp() override {
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::QvnApi::Instance().Init();
    }
    // Undoes all three pieces of global state: the facade, the mock factory and the manager. Any
    // of them left over would leak into later tests.
    void TearDown() override {
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::SetWordGameMockFactory(nullptr);
        StudyManager::Cleanup();
    }
    // As a member it outlives TearDown, so it also captures what Cleanup prints.
    Platform::CapturingConsole console;
};

TEST_F(SetMockTest, SwitchesTheFacadeToTheConfiguredOfflineMock) {
    UBridge::ExternalMockConfig config;
    config.CurMode = 3;
    // Must come before the first WordGame() call; the next test shows the refusal otherwise.
    StudyManager::Instance()->SetMock(config);
    auto service = UBridge::QvnApi::Instance().WordGame();
    ASSERT_NE(std::dynamic_pointer_cast<UBridge::WordGameMock>(service), nullptr);
    auto settings = service->GetGameSetting();
    ASSERT_TRUE(settings.IsCompletedSuccessfully());
    // The number 3 set in the configuration comes back as text, as settings are string pairs.
    EXPECT_EQ(settings.GetResult()->at("mode"), "3") << "the configuration reached the mock";
    EXPECT_EQ(settings.GetResult()->at("external_config_enabled"), "True");
}

TEST_F(SetMockTest, RefusesWhenTheHostServiceWasAlreadyCreated) {
    // Asking for the service creates it, which is what makes the switch too late.
    auto service = UBridge::QvnApi::Instance().WordGame();
    EXPECT_THROW(StudyManager::Instance()->SetMock(UBridge::ExternalMockConfig{}), Platform::InvalidOperationException);
    // The refusal leaves the facade unchanged: it still returns the same object.
    EXPECT_EQ(UBridge::QvnApi::Instance().WordGame(), service);
}

}  // namespace
}  // namespace Quovina::App::Study
