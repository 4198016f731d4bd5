/*
 * Checks how a run ends and how the next one begins: the finish's steps, repeats and retries,
 * giving up, starting games, the next-level check, click reports and the calendar. FinishTest
 * scripts the word game, and its Ready records loading flags, errors and finished runs through the
 * manager's events. Most tests then compare the exact host calls and report ids. CalendarTest
 * extends it with the real bridge, whose replies need engine frames, so it has to tick until a
 * task ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/CallerCenter.h"
#include "bridge/NativeBridge.h"
#include "bridge/QvnApiImpl.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/Timers.h"
#include "study/QuizState.h"
#include "study/ScriptedWordGame.h"
#include "support/ScriptedHost.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;

// A report's event id and extra_info text.
struct Sent {
    std::string event_id;
    // This is JSON text held inside a JSON string. It is compared as text, so the order of the
    // extras matters.
    std::string extra_info;
    std::string stat_group;
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("event_id", &Sent::event_id), Field("extra_info", &Sent::extra_info),
                               Field("stat_group", &Sent::stat_group));
    }
};

// Sets the game type and the words and leaves the rest of the setup at its defaults.
GameSetup MakeSetup(GameType type, std::vector<int32_t> words = {1, 2, 3}) {
    GameSetup setup;
    setup.GameType = type;
    setup.Words = std::move(words);
    return setup;
}

// Tests that call Ready more than once must clear the three events in between, because it
// subscribes again each time and the old handlers would record everything twice.
class FinishTest : public Testing::ScriptedStudyTest {
protected:
    Context& Ready(const GameSetup& setup = {}) {
        Prepare(setup);
        Context& context = Start();
        manager->GlobalLoadingStatusChanged.Add([this](bool on) { loading.push_back(on); });
        manager->ErrorOccurred.Add([this](std::exception_ptr failure, StudyManager::RetryCallback again) {
            errors.push_back(failure);
            retry = std::move(again);
        });
        // Keeps the pointer to the records and not a copy, so a test can check that the event
        // hands out the run's own list.
        manager->StudyFinished.Add([this](const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList> records) {
            finished.push_back(records);
        });
        // Preparing and starting also talk to the host. Clearing here lets a test compare the
        // whole list with the calls of its own action.
        wordGame->calls.clear();
        return context;
    }
    // Parses the raw reports afresh on every call, so the result reflects what has been sent up to
    // that moment.
    std::vector<Sent> Reports() const {
        std::vector<Sent> sent;
        for (const std::string& text : reports->sent) sent.push_back(Platform::Json::Read<Sent>(text));
        return sent;
    }
    std::vector<std::string> ReportedIds() const {
        std::vector<std::string> ids;
        for (const Sent& sent : Reports()) ids.push_back(sent.event_id);
        return ids;
    }
    size_t Count(const std::string& call) const {
        return static_cast<size_t>(std::count(wordGame->calls.begin(), wordGame->calls.end(), call));
    }
    bool Logged(const std::string& text) const { return console.Contains("[com.quovina.app.study]" + text); }

    std::vector<bool> loading;
    std::vector<std::exception_ptr> errors;
    StudyManager::RetryCallback retry;
    std::vector<std::shared_ptr<RecordList>> finished;
};

// The start of the extras every event of the test game carries.
constexpr const char* kGameExtras =
    R"("mode_type":300,"sub_mode_type":1,"plan_type":"FirstTimeLearning","DailyPlanGroupCounts":4,"CurrGroupNums":3,)"
    R"("GroupWordsCount":3,"GroupHeartsCount":5,)";

TEST_F(FinishTest, TheFinishReportsThePlanAndSwitchesSpellingOffWhenTheDaysLearningIsDone) {
    UBridge::LavaQuest lava;
    lava.Status = UBridge::LavaQuestStatus::Advancing;
    lava.Current = 3;
    lava.Total = 12;
    UBridge::LavaQuest strangeLava = lava;
    // A number outside the named statuses, to show that the report then carries it as the text "7"
    // instead of failing.
    strangeLava.Status = static_cast<UBridge::LavaQuestStatus>(7);
    struct Case {
        const char* name;
        GameType type;
        bool spelling;
        int32_t completed;
        int32_t total;
        std::optional<UBridge::LavaQuest> lava;
        std::vector<std::string> events;
        // Whether the finish should switch spelling off, seen as a call "EnableSpell false" after
        // the submit. It needs a learning game with spelling on and completed >= total.
        bool spellOff;
        std::string groupExtras;  // finish-group-plan's own extras
    };
    const Case kCases[] = {
        {"the last round", GameType::NewLearning, true, 4, 4, std::nullopt, {"finish-normal-plan", "finish-group-plan"},
         true, R"("topic_id":1)"},
        {"past the last round", GameType::NewLearning, true, 5, 4, std::nullopt, {"finish-group-plan"}, true,
         R"("topic_id":1)"},
        {"a round to go", GameType::NewLearning, true, 3, 4, std::nullopt, {"finish-group-plan"}, false,
         R"("topic_id":1)"},
        {"the last round, spelling off", GameType::NewLearning, false, 4, 4, std::nullopt,
         {"finish-normal-plan", "finish-group-plan"}, false, R"("topic_id":1)"},
        {"a review", GameType::Review, true, 4, 4, std::nullopt, {"finish-group-plan"}, false, R"("topic_id":1)"},
        {"a spelling game", GameType::NewLearnSpelling, true, 4, 4, std::nullopt, {"finish-group-plan"}, false,
         R"("topic_id":1)"},
        {"a lava quest", GameType::NewLearning, false, 1, 4, lava, {"finish-group-plan"}, false,
         R"("topic_id":1,"lavaQuestCurrent":3,"lavaQuestTotal":12,"lavaQuestStatus":"Advancing","CurrentHeartsCount":2)"},
        {"a lava quest of an unknown status", GameType::NewLearning, false, 1, 4, strangeLava, {"finish-group-plan"},
         false,
         R"("topic_id":1,"lavaQuestCurrent":3,"lavaQuestTotal":12,"lavaQuestStatus":"7","CurrentHeartsCount":2)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared before Ready, so anything the start of the run reported would also show up in
        // the comparison of ids.
        reports->sent.clear();
        GameSetup setup;
        setup.GameType = c.type;
        // Settings are stored as text. Leaving the key out keeps spelling on, as the cases with
        // spelling expect.
        if (!c.spelling) setup.Settings = {{"learningSpell", "False"}};
        Context& context = Ready(setup);
        // An unusual number of hearts, so that CurrentHeartsCount is seen to come from the run and
        // not from the game's 5.
        context.RedStar = 2;
        wordGame->submitReply = UBridge::SubmitGameRsp{};
        wordGame->submitReply.LearningCompletedRound = c.completed;
        wordGame->submitReply.LearningTotalRound = c.total;
        wordGame->submitReply.LavaQuest = c.lava;

        ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
        // The state is saved first, then submitted.
        std::vector<std::string> calls = {"SyncState", "SubmitGame"};
        if (c.spellOff) calls.push_back("EnableSpell false");
        EXPECT_EQ(wordGame->calls, calls);
        EXPECT_EQ(ReportedIds(), c.events);
        ASSERT_FALSE(Reports().empty());
        // The group plan is the last report in each case, since the normal plan goes out before
        // it.
        const std::string groupExtras = Reports().back().extra_info;
        const std::string plan = c.type == GameType::NewLearning ? "FirstTimeLearning"
                                 : c.type == GameType::Review    ? "ReviewLearning"
                                                                 : "FirstTimeSpelling";
        std::string expected = "{" + std::string(kGameExtras) + c.groupExtras + "}";
        // Swaps the plan name in the shared prefix for the one of this game type; 17 is the length
        // of "FirstTimeLearning". For a learning game the text is replaced by itself.
        expected.replace(expected.find("FirstTimeLearning"), 17, plan);
        EXPECT_EQ(groupExtras, expected);
        EXPECT_EQ(finished.size(), 1u);
        // Compares pointers, so an equal copy of the list would fail.
        EXPECT_EQ(finished.back(), context.Records) << "the run's own records";
        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
        loading.clear();
        finished.clear();
        manager->GlobalLoadingStatusChanged.Clear();
        manager->StudyFinished.Clear();
        manager->ErrorOccurred.Clear();
    }
}

TEST_F(FinishTest, TheSubmitCarriesOneStudyRecordPerWordInRoadMapOrder) {
    // The words are deliberately out of numeric order, so a submit that sorted them by topic id
    // would be noticed.
    Context& context = Ready(MakeSetup(GameType::NewLearning, {5, 3, 9}));
    (*context.Records)[1].IsRemoved = true;
    (*context.Records)[2] = Record{9, false, true, 6, 20251230, 2, 3, 4500, {{0, 2}, {1, 1}}};
    // Changed after the start, so the StarCount checked below shows the hearts at the finish.
    context.RedStar = 4;
    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
    ASSERT_EQ(wordGame->submitted.size(), 1u);
    const UBridge::SubmitGameReq& request = wordGame->submitted[0];
    EXPECT_EQ(request.GameId, "game-1");
    EXPECT_EQ(request.SubmitGameState, UBridge::SubmitGameState::Success);
    EXPECT_EQ(request.EnterDay, 20260101);
    EXPECT_EQ(request.StarCount, 4);
    // The first word was left untouched and shows the values a record starts with. The third had
    // every field set; its last member, the pairs {0, 2} and {1, 1}, has no place in the study
    // record.
    EXPECT_EQ(request.LearnedWords, (std::vector<UBridge::StudyRecord>{{5, false, false, 3, 20251231, 0, 0, 0},
                                                                       {3, true, false, 3, 20251231, 0, 0, 0},
                                                                       {9, false, true, 6, 20251230, 2, 3, 4500}}));
}

// A repeated GoNext on the last word (or GoOn from its page) finishes again.
TEST_F(FinishTest, AFinishedRunIsNeverSubmittedAgain) {
    Context& context = Ready(MakeSetup(GameType::NewLearning, {1}));
    // One word with a single question, so one right answer completes the run.
    context.Questions = {UBridge::QuestionType::DMSEN2CH};
    auto quiz = std::make_shared<QuizState>(*manager, false);
    manager->ChangeState(quiz);
    ASSERT_TRUE(quiz->Submit(1, 1).IsCompletedSuccessfully());
    ASSERT_TRUE(context.IsAllFinished());
    // The first GoNext finishes the run. The second, and the direct call after it, are the repeats
    // that must not reach the host.
    quiz->GoNext();
    quiz->GoNext();
    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
    EXPECT_EQ(Count("SubmitGame"), 1u);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_TRUE(errors.empty());
    // Three pairs for three finishes: the two that do nothing still end the loading they began.
    EXPECT_EQ(loading, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_TRUE(Logged("OnStudyFinished: the run is already submitted"));
}

TEST_F(FinishTest, AFinishWhileTheSubmitIsInFlightDoesNotSubmitAgain) {
    Ready();
    // Holds the host's answer back, which leaves the first finish suspended in the middle of its
    // submit.
    wordGame->heldSubmit.hold = true;
    Platform::Task<void> first = manager->OnStudyFinished();
    Platform::Task<void> second = manager->OnStudyFinished();
    // The second finish does not wait for the first: it logs, ends its loading and completes at
    // once.
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_TRUE(Logged("OnStudyFinished: the run is being submitted"));
    wordGame->heldSubmit.Release(UBridge::SubmitGameRsp{});
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(Count("SubmitGame"), 1u);
    EXPECT_EQ(finished.size(), 1u);
    // In order: the first start, the second start, the end from the second call that left early,
    // and the end from the first one after the release.
    EXPECT_EQ(loading, (std::vector<bool>{true, true, false, false}));
}

TEST_F(FinishTest, ARetryResumesAfterTheLastStepThatSucceeded) {
    struct Case {
        const char* name;
        // Sets the failure of one host call. Called again with nullptr, it removes the failure
        // before the retry.
        std::function<void(Testing::ScriptedWordGame&, std::exception_ptr)> fail;
        // The calls expected from the retry alone. The later the step that failed, the shorter the
        // list: after a failed submit the save is not repeated, and after a failed spelling switch
        // neither is the submit.
        std::vector<std::string> callsOfTheRetry;
    };
    const Case kCases[] = {
        {"the save", [](Testing::ScriptedWordGame& g, std::exception_ptr e) { g.syncFailure = e; },
         {"SyncState", "SubmitGame", "EnableSpell false"}},
        {"the submit", [](Testing::ScriptedWordGame& g, std::exception_ptr e) { g.submitFailure = e; },
         {"SubmitGame", "EnableSpell false"}},
        {"the spelling switch", [](Testing::ScriptedWordGame& g, std::exception_ptr e) { g.spellFailure = e; },
         {"EnableSpell false"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reports->sent.clear();
        errors.clear();
        Ready();
        wordGame->submitReply = UBridge::SubmitGameRsp{};
        // Round 4 of 4 makes the spelling step run, so all three cases reach the same last call.
        wordGame->submitReply.LearningCompletedRound = 4;
        wordGame->submitReply.LearningTotalRound = 4;
        c.fail(*wordGame, std::make_exception_ptr(UBridge::ApiException(300002, "down")));

        // A failed finish still completes its task; the failure is delivered through ErrorOccurred
        // together with the retry.
        ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(finished.empty());
        c.fail(*wordGame, nullptr);
        wordGame->calls.clear();
        ASSERT_TRUE(retry().IsCompletedSuccessfully());
        EXPECT_EQ(wordGame->calls, c.callsOfTheRetry);
        EXPECT_EQ(finished.size(), 1u);
        const std::vector<std::string> ids = ReportedIds();
        // Holds even for the spelling case, where the plan was reported before the failure and the
        // retry must skip that step.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "finish-group-plan"), 1) << "the plan is reported once";
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "PageLoadingErrorInStudy"), 1);
        finished.clear();
        manager->GlobalLoadingStatusChanged.Clear();
        manager->StudyFinished.Clear();
        manager->ErrorOccurred.Clear();
    }
}

TEST_F(FinishTest, TheNextRunIsSubmittedOnItsOwn) {
    Ready();
    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
    // A new run brings a new context, and with it fresh progress. Without this line the second
    // finish would find the run already submitted and stop.
    Start();
    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
    EXPECT_EQ(Count("SubmitGame"), 2u);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(FinishTest, GivingUpSubmitsAFailedRunWithoutWordsOrHearts) {
    Context& context = Ready();
    // Three hearts are left in the run, yet the request below carries a starCount of 0: giving up
    // does not send them.
    context.RedStar = 3;
    Platform::Task<bool> giveUp = manager->GiveUp();
    ASSERT_TRUE(giveUp.IsCompletedSuccessfully());
    EXPECT_TRUE(giveUp.GetResult());
    ASSERT_EQ(wordGame->submitted.size(), 1u);
    EXPECT_EQ(Platform::Json::Write(wordGame->submitted[0]),
              R"({"gameId":"game-1","submitGameState":1,"learnedWords":[],"enterDay":20260101,"starCount":0})");
    // The whole list is compared, which shows that the state was not saved and that spelling was
    // left alone.
    EXPECT_EQ(wordGame->calls, std::vector<std::string>{"SubmitGame"}) << "no save";
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(finished.empty());

    loading.clear();
    wordGame->submitFailure = std::make_exception_ptr(UBridge::LogicException(200101, "tired"));
    // The same run can be given up again: this path does not use the finish's progress, so nothing
    // blocks a second submit.
    giveUp = manager->GiveUp();
    ASSERT_TRUE(giveUp.IsCompletedSuccessfully());
    EXPECT_FALSE(giveUp.GetResult());
    EXPECT_TRUE(errors.empty()) << "no ErrorOccurred";
    // The loading ends after a failure as well, even though no error event is raised.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Logged("Error occurred in GiveUp(): tired"));
    ASSERT_EQ(ReportedIds(), std::vector<std::string>{"PageLoadingErrorInStudy"});
    EXPECT_NE(Reports()[0].extra_info.find(R"("code":200101)"), std::string::npos);
}

TEST_F(FinishTest, TheNextGameIsStartedOrItsFailureOffersARetry) {
    struct Case {
        const char* name;
        std::function<Platform::Task<std::optional<UBridge::StartGameRsp>>(StudyManager&)> call;
        // The number after StartGame is the game type sent: 3 for the review game that StartNew()
        // takes from the game info, 2 for a spelling game.
        std::vector<std::string> calls;
        const char* click;
        const char* calledLine;
        const char* failureLine;
    };
    const Case kCases[] = {
        {"StartNew", [](StudyManager& m) { return m.StartNew(); }, {"StartGame 3"}, "BeginNextGroupClick",
         "StartNew called", "Error occurred in StartNew() : "},
        {"StartNew of a type", [](StudyManager& m) { return m.StartNew(GameType::NewLearnSpelling); }, {"StartGame 2"},
         "BeginNextGroupClick", "StartNew(GameType gameType) called", "Error occurred in StartNew(GameType gameType) : "},
        {"GoToSpell", [](StudyManager& m) { return m.GoToSpell(); }, {"EnableSpell true", "StartGame 2"},
         "ContinueFirstTimeSpellingClick", "GoToSpell called", "Error occurred in GoToSpell() : "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reports->sent.clear();
        errors.clear();
        loading.clear();
        // A review game, so that a type taken from the game info can be told apart from the
        // spelling type passed in or fixed by GoToSpell.
        Ready(MakeSetup(GameType::Review));
        wordGame->startReply = UBridge::StartGameRsp{3};
        wordGame->startFailure = nullptr;
        auto started = c.call(*manager);
        ASSERT_TRUE(started.IsCompletedSuccessfully());
        EXPECT_EQ(started.GetResult(), UBridge::StartGameRsp{3});
        EXPECT_EQ(wordGame->calls, c.calls);
        // The first value of a recorded start is the day, which comes from the game info for all
        // three operations.
        EXPECT_EQ(wordGame->starts.back().first, 20260101);
        EXPECT_EQ(ReportedIds(), std::vector<std::string>{c.click});
        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
        EXPECT_TRUE(Logged(c.calledLine));

        wordGame->calls.clear();
        reports->sent.clear();
        wordGame->startFailure = std::make_exception_ptr(UBridge::LogicException(8800000, "offline"));
        started = c.call(*manager);
        ASSERT_TRUE(started.IsCompletedSuccessfully());
        // An empty result with a completed task: the caller learns that nothing started, while the
        // exception goes to ErrorOccurred.
        EXPECT_EQ(started.GetResult(), std::nullopt);
        ASSERT_EQ(errors.size(), 1u);
        // The click is reported before the host is asked, so it is sent even when the start fails.
        EXPECT_EQ(ReportedIds(), (std::vector<std::string>{c.click, "PageLoadingErrorInStudy"}));
        EXPECT_TRUE(Logged(std::string(c.failureLine) + "offline"));

        wordGame->startFailure = nullptr;
        wordGame->calls.clear();
        ASSERT_TRUE(retry().IsCompletedSuccessfully());
        // For GoToSpell this includes enabling spelling again, although that part had succeeded
        // before the failure.
        EXPECT_EQ(wordGame->calls, c.calls) << "the retry runs the whole operation again";
        EXPECT_EQ(ReportedIds().back(), c.click);
        manager->GlobalLoadingStatusChanged.Clear();
        manager->ErrorOccurred.Clear();
        manager->StudyFinished.Clear();
    }
}

TEST_F(FinishTest, TheNextLevelCheckAsksForTodayAndPassesFailuresOnUnlogged) {
    Ready();
    UBridge::GameAvailability availability;
    availability.Availability = Platform::OrderedMap<GameType, bool>{{GameType::Review, true}};
    wordGame->availability = availability;
    EXPECT_EQ(manager->CheckNextAvailable().GetResult(), availability);
    EXPECT_EQ(wordGame->calls, std::vector<std::string>{"CheckNextLevelAvailability 20260101"});
    // Removes the earlier lines, so the empty console below proves that the failed check itself
    // logged nothing.
    console.Clear();
    wordGame->availabilityFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    Platform::Task<std::optional<UBridge::GameAvailability>> check = manager->CheckNextAvailable();
    ASSERT_TRUE(check.IsFaulted());
    EXPECT_NE(Platform::As<UBridge::ApiException>(check.Exception()), nullptr);
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FinishTest, TheSmallActionsReportTheirClicks) {
    Context& context = Ready();
    context.Questions = {UBridge::QuestionType::DMWORD2CH};
    std::vector<std::string> seen;
    // Notes how many reports had been sent when the panel event fired. Two are the earlier clicks,
    // so a count of 3 would mean that the settings click was reported before the event.
    manager->SettingsPanelOpened.Add([&] { seen.push_back("opened after " + std::to_string(reports->sent.size())); });
    manager->TakeRest();
    manager->FinishTodayPlan();
    manager->OpenSettingsPanel();
    EXPECT_EQ(ReportedIds(), (std::vector<std::string>{"HaveRestClick", "FinishNormalPlanConfirmClick", "StrategySettingClick"}));
    EXPECT_EQ(seen, std::vector<std::string>{"opened after 2"}) << "the event comes before its report";
    const std::vector<Sent> sent = Reports();
    EXPECT_EQ(sent[0].stat_group, "main-study");
    // The strategy_id is the number of the current question type, here 1 for DMWORD2CH, and
    // topic_id is the first word.
    EXPECT_EQ(sent[2].extra_info, "{" + std::string(kGameExtras) + R"("strategy_id":1,"topic_id":1})");
}

// The calendar goes through the host's app control over the real bridge.
class CalendarTest : public FinishTest {
protected:
    void SetUp() override {
        FinishTest::SetUp();
        // The engine and the bridge are singletons that outlive a test, so leftovers are removed
        // before Init sets the bridge up for this one.
        Platform::Engine::Engine::Instance().Reset();
        Platform::Engine::Application::SetPlatform(Platform::Engine::RuntimePlatform::Android);
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::QvnApi::Instance().Init();
    }
    void TearDown() override {
        // Moves the fake clock past the bridge's time limit, so calls still waiting can expire.
        // The frames that follow let their continuations run before the singletons are reset.
        timers->Advance(UBridge::CallerCenter::TIME_OUT);
        for (int i = 0; i < 3; ++i) Platform::Engine::Engine::Instance().Tick();
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        Platform::Engine::Engine::Instance().Reset();
        UBridge::NativeBridge::ResetCapturedContext();
        Platform::Engine::Application::Reset();
        FinishTest::TearDown();
    }
    // Runs frames until the task ends; the bridge's continuations on the pool post back.
    bool Finish(const Platform::Task<void>& task) {
        // The limit turns a reply that never comes into a failed assertion instead of a test that
        // hangs.
        for (int i = 0; i < 1000000 && !task.IsCompleted(); ++i) {
            Platform::Engine::Engine::Instance().Tick();
            // Gives the pool's threads a chance to run, since the next frame can handle only what
            // they have posted.
            std::this_thread::yield();
        }
        return task.IsCompleted();
    }

    // Must stay above scopedTimers, which is initialised from it; members are constructed in the
    // order they are declared.
    std::shared_ptr<Platform::FakeTimerService> timers = std::make_shared<Platform::FakeTimerService>();
    Platform::ScopedTimers scopedTimers{timers};
    // A successful reply: the code keeps its default and the payload is an empty JSON object.
    static QvnTest::HostReply Shown() {
        QvnTest::HostReply reply;
        reply.Payload = "{}";
        return reply;
    }

    QvnTest::ScriptedHost appHost;
};

TEST_F(CalendarTest, TheCalendarIsTheCheckInScreenInPlaceOfTheGame) {
    Ready();
    appHost.Reply("scene.showNativeUI", Shown());
    Platform::Task<void> navigate = manager->NavigateToCalendar();
    ASSERT_TRUE(Finish(navigate));
    ASSERT_TRUE(navigate.IsCompletedSuccessfully());
    ASSERT_EQ(appHost.Frames("scene.showNativeUI").size(), 1u);
    // Scene 1 is the check-in screen the manager asks for, clearUnity comes from its request, and
    // param was left unset and is written as null.
    EXPECT_EQ(appHost.Frames("scene.showNativeUI")[0].Payload, R"({"sceneType":1,"clearUnity":true,"param":null})");
    EXPECT_TRUE(loading.empty());
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : Platform::MessageOf(errors[0]));
}

TEST_F(CalendarTest, AFailedCalendarIsReportedBeforeItOffersARetry) {
    Ready();
    QvnTest::HostReply refused;
    // A code other than the default makes the bridge fail the call, which reaches the manager as
    // an ApiException.
    refused.Code = 5;
    appHost.Reply("scene.showNativeUI", refused);
    // Records how many reports existed when the error event fired: 1 means the failure report had
    // already gone out, 0 would mean the event came first.
    size_t reportsAtError = 0;
    manager->ErrorOccurred.Add([&](std::exception_ptr, StudyManager::RetryCallback) { reportsAtError = reports->sent.size(); });
    Platform::Task<void> navigate = manager->NavigateToCalendar();
    ASSERT_TRUE(Finish(navigate));
    ASSERT_TRUE(navigate.IsCompletedSuccessfully()) << "failures stay inside";
    ASSERT_EQ(errors.size(), 1u);
    // The bridge's exception may arrive wrapped in another one, so the innermost is examined.
    EXPECT_NE(Platform::As<UBridge::ApiException>(Platform::Innermost(errors[0])), nullptr) << Platform::MessageOf(errors[0]);
    EXPECT_EQ(reportsAtError, 1u);
    EXPECT_EQ(ReportedIds(), std::vector<std::string>{"PageLoadingErrorInStudy"});
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Error occurred in NavigateToCalendar() : "));
    EXPECT_TRUE(loading.empty());

    appHost.Reply("scene.showNativeUI", Shown());
    // The retry goes over the bridge too, so it needs frames like the first call and can't be
    // checked right away.
    Platform::Task<void> again = retry();
    ASSERT_TRUE(Finish(again));
    // The count covers both attempts: the refused one and the retry. The error list stays at one
    // because the retry succeeded.
    EXPECT_EQ(appHost.Frames("scene.showNativeUI").size(), 2u);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace Quovina::App::Study
