// The end of a run and the way to the next one: the finish's steps (each run submitted once),
// giving up, starting the next game or the spelling game, the next-level check, the calendar and
// the report-only actions.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/QvnApi.h"
#include "platform/base/Exception.h"
#include "platform/json/Json.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/QvnEvent.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;

// How far the finish of one run has come. It outlives a failed attempt, which lets a retry skip
// the steps that are done. FinishRun replaces it when the manager holds another run.
struct StudyManager::FinishProgress {
    // The order of the values is the order of the work, because the steps are compared with <. A
    // new step belongs at its place in the sequence.
    enum class Step : int32_t { None, Saved, Submitted, Reported, SpellingDone, Announced };

    // Identifies the run without keeping it alive. Once the run is gone, lock gives null and
    // matches no live run.
    std::weak_ptr<Study::Context> run;
    Step step = Step::None;
    bool running = false;
    // Kept for retries: a finish that fails after the submit continues with this reply and does
    // not ask the host for another. It is set before step becomes Submitted.
    std::optional<UBridge::SubmitGameRsp> reply;
};

namespace {

// Copies just the fields the host takes; a Record holds more than these, and the rest stays local.
UBridge::StudyRecord ToStudyRecord(const Record& record) {
    UBridge::StudyRecord study;
    study.TopicId = record.TopicId;
    study.IsRemoved = record.IsRemoved;
    study.IsSkipped = record.IsSkipped;
    study.HalfDay = record.HalfDay;
    study.HalfDayUpdated = record.HalfDayUpdated;
    study.CorrectTimes = record.CorrectTimes;
    study.AttemptedTimes = record.AttemptedTimes;
    study.UsageTimeInMs = record.UsageTimeInMs;
    return study;
}

// Gives 0 when the run has no current word, so reports still carry a topic_id.
int32_t CurrentTopicId(const Study::Context& context) { return context.Current ? context.Current->TopicId : 0; }

}  // namespace

Platform::Task<void> StudyManager::FinishRun() {
    // Holds the manager alive while the coroutine is suspended, even if its other owners let go of
    // it. The operations below do the same.
    auto self = shared_from_this();
    std::shared_ptr<Study::Context> run = Context;
    RequireContext();
    if (!_finish || _finish->run.lock() != run) {
        _finish = std::make_shared<FinishProgress>();
        _finish->run = run;
    }
    // A copy of the pointer, since a later run may replace _finish during the wait. This call then
    // still updates the progress it began with.
    std::shared_ptr<FinishProgress> progress = _finish;
    if (progress->running) {
        Helper::Log("OnStudyFinished: the run is being submitted");
        // The loading was switched on for this call before it got here, so the early exits must
        // end it too; otherwise one end would be missing for the repeated finish.
        OnLoadingEnd();
        co_return;
    }
    if (progress->step == FinishProgress::Step::Announced) {
        Helper::Log("OnStudyFinished: the run is already submitted");
        OnLoadingEnd();
        co_return;
    }
    // Set without a suspension after the check above, so a second finish that arrives during the
    // wait sees it and leaves.
    progress->running = true;
    std::exception_ptr failure;
    try {
        Platform::Task<void> steps = RunFinishSteps(progress);
        co_await steps;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reset on success and on failure alike, which is why the exception is held back until here.
    // With the flag left set, a retry would be turned away as still being submitted.
    progress->running = false;
    if (failure) std::rethrow_exception(failure);
}

Platform::Task<void> StudyManager::RunFinishSteps(std::shared_ptr<FinishProgress> progress) {
    using Step = FinishProgress::Step;
    auto self = shared_from_this();
    std::shared_ptr<Study::Context> run = progress->run.lock();
    if (!run) throw Platform::InvalidOperationException("The run to finish is gone");

    // A step is marked once its work has succeeded. If the save throws, step stays at None and the
    // retry saves again; if the submit throws, the retry starts at the submit.
    if (progress->step < Step::Saved) {
        Platform::Task<void> save = SaveGameState();
        co_await save;
        progress->step = Step::Saved;
    }
    Helper::Log("OnStudyFinished is called");

    if (progress->step < Step::Submitted) {
        const UBridge::WordGameModel& game = RequireGameInfo();
        UBridge::SubmitGameReq request;
        request.GameId = game.GameId;
        request.SubmitGameState = UBridge::SubmitGameState::Success;
        // Creates the list even when the run has no records, so the request carries an empty list
        // and not a missing one.
        request.LearnedWords.emplace();
        if (run->Records) {
            for (const Record& record : *run->Records) request.LearnedWords->push_back(ToStudyRecord(record));
        }
        request.EnterDay = game.TodayTime;
        request.StarCount = run->RedStar;
        Platform::Task<std::optional<UBridge::SubmitGameRsp>> submit = HostServices::WordGame()->SubmitGame(request);
        std::optional<UBridge::SubmitGameRsp> reply = co_await submit;
        // Thrown before the step is marked, so an answer without a result leads to a new submit on
        // retry.
        if (!reply) throw Platform::InvalidOperationException("The host answered the submit without a result");
        progress->reply = std::move(reply);
        progress->step = Step::Submitted;
    }
    const UBridge::SubmitGameRsp& response = *progress->reply;

    if (progress->step < Step::Reported) {
        const UBridge::WordGameModel& game = RequireGameInfo();
        const Study::SettingManager& settings = RequireSettingManager();
        const int32_t topicId = CurrentTopicId(*run);
        // Equality on purpose differs from the >= of the spelling step: at round 4 of 4 the normal
        // plan is reported, at round 5 of 4 just the group plan is.
        if (game.GameType == GameType::NewLearning &&
            response.LearningCompletedRound == response.LearningTotalRound) {
            QvnEvent normal("finish-normal-plan", settings, game);
            normal.SetExtraKeyValue("topic_id", topicId);
            Helper::Report(normal);
        }
        QvnEvent group("finish-group-plan", settings, game);
        group.SetExtraKeyValue("topic_id", topicId);
        if (response.LavaQuest) {
            group.SetExtraKeyValue("lavaQuestCurrent", response.LavaQuest->Current);
            group.SetExtraKeyValue("lavaQuestTotal", response.LavaQuest->Total);
            group.SetExtraKeyValue("lavaQuestStatus", Platform::Json::EnumToString(response.LavaQuest->Status));
            group.SetExtraKeyValue("CurrentHeartsCount", run->RedStar);
        }
        Helper::Report(group);
        Helper::Log("Submit game data successfully");
        // Marked before the spelling step, so a failure there does not report the plan a second
        // time on retry.
        progress->step = Step::Reported;
    }

    if (progress->step < Step::SpellingDone) {
        // Applies when the day's learning is complete or exceeded: 4 of 4 and 5 of 4 pass, 3 of 4
        // does not. Reviews, spelling games and games with spelling disabled go straight to the
        // next step.
        if (RequireGameInfo().GameType == GameType::NewLearning && RequireSettingManager().IsCurrentSpellEnabled() &&
            response.LearningCompletedRound >= response.LearningTotalRound) {
            Helper::Log("Before EnableSpell in OnStudyFinished");
            Platform::Task<void> ban = BanAllWordsToSpell();
            co_await ban;
            Helper::Log("After EnableSpell in OnStudyFinished");
        }
        progress->step = Step::SpellingDone;
    }

    Helper::Log(Platform::Json::Write(response));
    OnLoadingEnd();
    // Done before the event: a handler that finishes again finds the run submitted.
    progress->step = Step::Announced;
    // Cleared before the event as well, because FinishRun tests running first: a handler that
    // finishes again would otherwise be told that the run is still being submitted.
    progress->running = false;
    StudyFinished.Raise(response, run->Records);
}

// Submits the run as failed, with an empty word list and the star count left at its default, and
// saves nothing. A failure gives false to the caller, and no retry is handed to OnOperationFailed.
Platform::Task<bool> StudyManager::GiveUp() {
    RequirePrepared("GiveUp");
    auto self = shared_from_this();
    OnLoadingStart();
    const UBridge::WordGameModel& game = RequireGameInfo();
    UBridge::SubmitGameReq request;
    request.GameId = game.GameId;
    request.SubmitGameState = UBridge::SubmitGameState::Failed;
    request.LearnedWords.emplace();
    request.EnterDay = game.TodayTime;
    std::exception_ptr failure;
    try {
        Platform::Task<std::optional<UBridge::SubmitGameRsp>> submit = HostServices::WordGame()->SubmitGame(request);
        std::optional<UBridge::SubmitGameRsp> reply = co_await submit;
        Helper::Log(Platform::Json::Write(reply));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is handled outside the catch block. OnLoadingEnd belongs to the success path; on
    // failure OnOperationFailed takes care of the loading.
    if (failure) {
        OnOperationFailed(HostOperation::GiveUp, failure);
        co_return false;
    }
    OnLoadingEnd();
    co_return true;
}

Platform::Task<std::optional<UBridge::StartGameRsp>> StudyManager::StartNew() {
    RequirePrepared("StartNew");
    auto self = shared_from_this();
    Helper::Log("StartNew called");
    OnLoadingStart();
    const QvnEvent click("BeginNextGroupClick", RequireSettingManager(), RequireGameInfo());
    Helper::Report(click);
    const UBridge::WordGameModel& game = RequireGameInfo();
    std::optional<UBridge::StartGameRsp> response;
    std::exception_ptr failure;
    try {
        Platform::Task<std::optional<UBridge::StartGameRsp>> start =
            HostServices::WordGame()->StartGame(game.TodayTime, game.GameType);
        response = co_await start;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The retry calls the whole method again, so it reports the click again and raises the
        // loading afresh.
        OnOperationFailed(HostOperation::StartNew, failure, RetryOf([](StudyManager& manager) { return manager.StartNew(); }));
        co_return std::nullopt;
    }
    OnLoadingEnd();
    co_return response;
}

Platform::Task<std::optional<UBridge::StartGameRsp>> StudyManager::StartNew(GameType gameType) {
    RequirePrepared("StartNew(GameType gameType)");
    auto self = shared_from_this();
    Helper::Log("StartNew(GameType gameType) called");
    OnLoadingStart();
    const QvnEvent click("BeginNextGroupClick", RequireSettingManager(), RequireGameInfo());
    Helper::Report(click);
    const int32_t today = RequireGameInfo().TodayTime;
    std::optional<UBridge::StartGameRsp> response;
    std::exception_ptr failure;
    try {
        Platform::Task<std::optional<UBridge::StartGameRsp>> start = HostServices::WordGame()->StartGame(today, gameType);
        response = co_await start;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Captures the type by value, since the callback may run long after this coroutine has
        // ended.
        OnOperationFailed(HostOperation::StartNewOfType, failure,
                          RetryOf([gameType](StudyManager& manager) { return manager.StartNew(gameType); }));
        co_return std::nullopt;
    }
    OnLoadingEnd();
    co_return response;
}

Platform::Task<std::optional<UBridge::StartGameRsp>> StudyManager::GoToSpell() {
    RequirePrepared("GoToSpell");
    auto self = shared_from_this();
    Helper::Log("GoToSpell called");
    OnLoadingStart();
    const QvnEvent click("ContinueFirstTimeSpellingClick", RequireSettingManager(), RequireGameInfo());
    Helper::Report(click);
    const UBridge::WordGameModel& game = RequireGameInfo();
    // Copied because the start comes after a suspension, and the game info may have been replaced
    // by then.
    const std::optional<std::string> gameId = game.GameId;
    const int32_t bookId = game.BookId;
    const int32_t today = game.TodayTime;
    std::optional<UBridge::StartGameRsp> response;
    std::exception_ptr failure;
    try {
        auto wordGame = HostServices::WordGame();
        // Spelling is enabled before its game starts, and a failure here skips the start. A retry
        // repeats both calls, even if enabling had succeeded.
        Platform::Task<void> enable = wordGame->EnableSpell(gameId, bookId, true);
        co_await enable;
        Platform::Task<std::optional<UBridge::StartGameRsp>> start =
            wordGame->StartGame(today, GameType::NewLearnSpelling);
        response = co_await start;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnOperationFailed(HostOperation::GoToSpell, failure, RetryOf([](StudyManager& manager) { return manager.GoToSpell(); }));
        co_return std::nullopt;
    }
    OnLoadingEnd();
    co_return response;
}

// Has no handling of its own: a host failure faults the returned task without a log line, a
// loading flag or an error event, and the caller must expect it.
Platform::Task<std::optional<UBridge::GameAvailability>> StudyManager::CheckNextAvailable() {
    RequirePrepared("CheckNextAvailable");
    auto self = shared_from_this();
    Platform::Task<std::optional<UBridge::GameAvailability>> check =
        HostServices::WordGame()->CheckNextLevelAvailability(RequireGameInfo().TodayTime);
    co_return co_await check;
}

Platform::Task<void> StudyManager::NavigateToCalendar() {
    RequirePrepared("NavigateToCalendar");
    auto self = shared_from_this();
    UBridge::NavigatorParam param;
    param.SceneType = static_cast<int32_t>(UBridge::SceneType::Daka);
    param.ClearUnity = true;
    std::exception_ptr failure;
    try {
        Platform::Task<void> navigate = UBridge::QvnApi::Instance().AppController()->NavigatorTo(param);
        co_await navigate;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // No loading was started for the navigation, which is why this call passes false at the
        // end. The task itself completes normally after a failure.
        OnOperationFailed(HostOperation::NavigateToCalendar, failure,
                          RetryOf([](StudyManager& manager) { return manager.NavigateToCalendar(); }), false);
    }
}

// Changes no state and runs synchronously; an unprepared manager makes it throw straight away.
void StudyManager::TakeRest() {
    RequirePrepared("TakeRest");
    const QvnEvent click("HaveRestClick", RequireSettingManager(), RequireGameInfo());
    Helper::Report(click);
}

void StudyManager::FinishTodayPlan() {
    RequirePrepared("FinishTodayPlan");
    const QvnEvent click("FinishNormalPlanConfirmClick", RequireSettingManager(), RequireGameInfo());
    Helper::Report(click);
}

void StudyManager::OpenSettingsPanel() {
    RequirePrepared("OpenSettingsPanel");
    const Study::Context& context = RequireContext();
    // Raised before the report is built, so handlers run first and the question type and topic are
    // read after them.
    SettingsPanelOpened.Raise();
    QvnEvent event("StrategySettingClick", RequireSettingManager(), RequireGameInfo());
    event.SetExtraKeyValue("strategy_id", static_cast<int32_t>(context.GetQuestionType()));
    event.SetExtraKeyValue("topic_id", CurrentTopicId(context));
    Helper::Report(event);
}

void StudyManager::OnSettingChanged() { SettingsChanged.Raise(); }

}  // namespace Quovina::App::Study
