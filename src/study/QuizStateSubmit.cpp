// The answer to the question on screen and its processing: hearts, the retry mark, the combo on
// the host, the review interval, the analytics event, the behaviour record, the streak query and
// the snapshot.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Clock.h"
#include "platform/base/Exception.h"
#include "platform/json/Json.h"
#include "study/BackgroundSave.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/QuestionUtility.h"
#include "study/QuizState.h"
#include "study/QvnEvent.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;
using UBridge::QuestionType;

// What one answer works on, taken when it is given. The page may move on (or be dropped) while
// the host answers the combo call; the steps after it still apply to this word and this run.
struct QuizState::Answer {
    // Held until the answer is processed; the page itself is not used after the combo call.
    std::shared_ptr<StudyManager> manager;
    std::shared_ptr<Study::Context> context;
    int32_t topicId = 0;  // the word on screen
    QuestionType question{};
    Status visit;              // the visit's counters at the answer
    int32_t bookedVisits = 0;  // the record's AttemptedTimes at the answer; a booking ends the visit
    float correctRatio = 0;
    int32_t chosenTopicId = 0;
    int32_t usageTimeInMs = 0;

    bool IsRight() const { return correctRatio >= 1; }
    // A tip, the word's page or a revealed answer; peeks do not count.
    bool UsedHelp() const { return visit.UseTipTimes > 0 || visit.UseWikiTimes > 0 || visit.RevealAnswerTimes > 0; }
};

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

int32_t BookedVisits(const Study::Context& context, int32_t topicId) {
    const Record* record = context.FindRecord(topicId);
    return record ? record->AttemptedTimes : -1;
}

// Rounded up, and held inside the 32-bit range rather than overflowing.
int32_t SaturatingCeil(float value) {
    const double rounded = std::ceil(static_cast<double>(value));
    if (std::isnan(rounded)) throw Platform::ArgumentException("The review interval is not a number");
    return static_cast<int32_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

int32_t ParseDatePart(std::string_view text, int32_t date) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw Platform::FormatException("The date " + std::to_string(date) + " cannot be split");
    }
    return value;
}

}  // namespace

Platform::Task<void> QuizState::Submit(float correctRatio, int32_t topicId) {
    // A ratio without a number (no letters out of no letters) cannot be reported or synced; it is
    // refused before the answer changes anything, so no answer is left half-done.
    if (!std::isfinite(correctRatio)) {
        std::string message = "Submit refused: the correct ratio " + Helper::FormatFloat(correctRatio) +
                              " is not a finite number";
        Helper::Log(message);
        throw Platform::ArgumentException(std::move(message));
    }
    Answer answer;
    answer.manager = _manager.shared_from_this();
    answer.context = answer.manager->Context;
    Study::Context& context = _manager.RequireContext();
    Status& status = CurrentStatus();
    answer.topicId = status.TopicId;
    answer.question = context.GetQuestionType();
    answer.correctRatio = correctRatio;
    answer.chosenTopicId = topicId;
    answer.usageTimeInMs = ElapsedTimeInMs();

    const bool first = IsFirstSubmit();
    Helper::Log(std::string("isFirstSubmit: ") + TrueFalse(first));
    Helper::Log(std::string("correctRatio less than 1: ") + TrueFalse(correctRatio < 1) +
                ", TakeALookTimes: " + std::to_string(status.TakeALookTimes) +
                ", UseTipTimes: " + std::to_string(status.UseTipTimes) +
                ", UseWikiTimes: " + std::to_string(status.UseWikiTimes) +
                ", RevealAnswerTimes: " + std::to_string(status.RevealAnswerTimes));
    status.SubmitTimes += 1;
    answer.visit = status;
    answer.bookedVisits = BookedVisits(context, answer.topicId);

    if (first) {
        ProcessRedStar(answer);
        ProcessRetryStatus(answer);
        Platform::Task<void> combo = ProcessCombo(answer);
        co_await combo;
        // From here on only answer is used: this page may be gone.
        ProcessHalfDay(answer);
        ReportAnswer(answer);
        ProcessSyncingBehaviour(answer);
        Platform::Forget(
            ReportWinningStreak(*answer.manager, answer.topicId, static_cast<int32_t>(answer.question)));
    }
    // A right answer finishes the word, also after a wrong first one, but only while its visit is
    // still on screen.
    if (answer.IsRight() && IsSameVisit(answer)) answer.context->Current->IsFinished = true;

    SaveGameStateInBackground(*answer.manager, "Error occurred in SaveGameState()");
}

bool QuizState::IsSameVisit(const Answer& answer) {
    const std::shared_ptr<Study::Context>& live = answer.manager->Context;
    return live == answer.context && live->Current && live->Current->TopicId == answer.topicId &&
           BookedVisits(*live, answer.topicId) == answer.bookedVisits;
}

void QuizState::ProcessRedStar(Answer& answer) {
    if (answer.IsRight() || answer.manager->IsRedStarInfinite()) return;
    answer.context->UpdateRedStar(-1);
    if (answer.context->RedStar <= 0) answer.manager->OnRedStarUsedUp();
}

void QuizState::ProcessRetryStatus(Answer& answer) {
    if (QuestionUtility::IsIgnoreRetryQuestion(answer.question)) return;
    if (!answer.IsRight() || answer.UsedHelp()) {
        // Runs before any await, so Current is still the visit answered.
        answer.context->Current->ShouldRetry = true;
        answer.visit.ShouldRetry = true;
    }
}

Platform::Task<void> QuizState::ProcessCombo(Answer& answer) {
    StudyManager& manager = *answer.manager;
    if (manager.IsTutorial() || !manager.RequireSettingManager().IsStreakChallengeActive()) co_return;
    const std::optional<std::string> gameId = manager.RequireGameInfo().GameId;
    auto wordGame = HostServices::WordGame();

    if (!answer.IsRight() || answer.UsedHelp()) {
        Platform::Task<std::optional<UBridge::ResetComboInfo>> reset = wordGame->ResetCombo(gameId);
        std::optional<UBridge::ResetComboInfo> info = co_await reset;
        if (!info) throw Platform::InvalidOperationException("The host answered the combo reset without a result");
        if (info->UsePropsItem) manager.ProtectionCardUsed.Raise(*info);
        if (manager.GameInfo) manager.GameInfo->PropsRemain = info->PropsRemain;
        answer.context->UpdateCombo(info->CurrentCombo);
        co_return;
    }

    Platform::Task<std::optional<UBridge::ComboInfo>> add = wordGame->AddCombo(gameId, 1);
    std::optional<UBridge::ComboInfo> info = co_await add;
    if (!info) throw Platform::InvalidOperationException("The host answered the combo without a result");
    // A heart won back by the streak.
    if (info->StarAwarded) answer.context->UpdateRedStar(1);
    Helper::Log("comboInfo: " + Platform::Json::Write(*info));
    // Not a tutorial game: that returned above.
    if (info->MilestoneReward) manager.ComboTaskAwardPopup.Raise(*info->MilestoneReward);
    if (manager.GameInfo) manager.GameInfo->PropsRemain = info->PropsRemain;
    answer.context->UpdateCombo(info->CurrentCombo);
}

void QuizState::ProcessHalfDay(Answer& answer) {
    const UBridge::WordGameModel& game = answer.manager->RequireGameInfo();
    if (game.GameType != GameType::Review) return;
    const int32_t today = game.TodayTime;
    Record* record = answer.context->FindRecord(answer.topicId);
    if (!record) throw Platform::KeyNotFoundException("No record for topic " + std::to_string(answer.topicId));
    // One update per word and day.
    if (record->HalfDayUpdated >= today) return;

    // Peeks and revealed answers do not make the answer wrong here.
    const bool correct = answer.IsRight() && answer.visit.UseTipTimes == 0 && answer.visit.UseWikiTimes == 0;
    Helper::Log(std::string("Calculate half day now, isCorrect: ") + TrueFalse(correct));
    const float days = static_cast<float>(GetDiffDays(today, record->HalfDayUpdated));
    const int32_t halfDay = record->HalfDay == 0 ? 1 : record->HalfDay;
    const float weight = Helper::GetHalfDayWeight(answer.question);
    const float exponent = days / static_cast<float>(halfDay);
    const float factor = correct ? std::min(weight * std::exp2(exponent), 5.0f) : 1.0f - 0.5f * std::exp2(-exponent);
    record->HalfDay = SaturatingCeil(static_cast<float>(halfDay) * factor);
    record->HalfDayUpdated = today;
}

int32_t QuizState::GetDiffDays(int32_t today, int32_t halfDayUpdated) {
    const SplitDateResult to = SplitDate(today);
    const SplitDateResult from = SplitDate(halfDayUpdated);
    // Calendar days: no clock, time zone or daylight saving in between.
    const int64_t days =
        Platform::DaysFromCivil(to.Year, to.Month, to.Day) - Platform::DaysFromCivil(from.Year, from.Month, from.Day);
    return static_cast<int32_t>(days);
}

QuizState::SplitDateResult QuizState::SplitDate(int32_t date) {
    const std::string text = std::to_string(date);
    if (text.size() < 7) throw Platform::FormatException("The date " + text + " cannot be split");
    const std::string_view digits = text;
    SplitDateResult result;
    result.Year = ParseDatePart(digits.substr(0, 4), date);
    result.Month = ParseDatePart(digits.substr(4, 2), date);
    result.Day = ParseDatePart(digits.substr(6), date);
    const bool plausible = result.Year >= 1 && result.Month >= 1 && result.Month <= 12 && result.Day >= 1 && result.Day <= 31;
    const Platform::LocalDate back =
        plausible ? Platform::CivilFromDays(Platform::DaysFromCivil(result.Year, result.Month, result.Day))
                  : Platform::LocalDate{};
    if (!plausible || back.Year != result.Year || back.Month != result.Month || back.Day != result.Day) {
        throw Platform::ArgumentException("The date " + text + " is not a real date");
    }
    return result;
}

void QuizState::ProcessSyncingBehaviour(const Answer& answer) {
    const Study::SettingManager& settings = answer.manager->RequireSettingManager();
    UBridge::LearningBehavior behavior;
    behavior.TopicId = answer.topicId;
    behavior.Question = answer.question;
    behavior.Image = settings.GetImageValue() ? 0 : 1;
    behavior.Option = settings.GetOptionValue();
    behavior.CorrectRatio = answer.correctRatio;
    behavior.UsageTimeInMs = answer.usageTimeInMs;
    behavior.UseTipTimes = answer.visit.UseTipTimes;
    behavior.UseWikiTimes = answer.visit.UseWikiTimes;
    behavior.TakeALookTimes = answer.visit.TakeALookTimes;
    const std::optional<std::string> gameId = answer.manager->RequireGameInfo().GameId;
    Platform::Forget(HostServices::WordGame()->SyncBehavior(gameId, behavior));
}

void QuizState::ReportAnswer(const Answer& answer) {
    StudyManager& manager = *answer.manager;
    QvnEvent event("choose_in_recite_click", manager.RequireSettingManager(), manager.RequireGameInfo());
    event.SetStatGroup("study-detail-common");
    event.SetExtraKeyValue("strategy_id", static_cast<int32_t>(answer.question));
    event.SetExtraKeyValue("topic_id", answer.topicId);
    event.SetExtraKeyValue("is_right", answer.correctRatio);
    event.SetExtraKeyValue("choice_topic_id", answer.chosenTopicId);
    Helper::Report(event);
}

}  // namespace Quovina::App::Study
