/*
 * Runs one question page over the manager's shared Context. The page keeps its entry time and a
 * flag, while word, question, combo and progress are read from the context at each call. User
 * actions are counted on the current Status, and removal and skipping on the word's Record too.
 * Leaving for another page books the elapsed time, changes the state, logs and saves in the
 * background, in that order; after the last word GoNext hands over to OnStudyFinished instead.
 */
#include "study/QuizState.h"

#include <algorithm>
#include <memory>

#include "platform/base/Exception.h"
#include "platform/json/EnumNames.h"
#include "study/BackgroundSave.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/QvnEvent.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"
#include "study/WikiState.h"

namespace Quovina::App::Study {

namespace {

constexpr const char* kSaveFailed = "Save game state failed";

// The streak query outlives the page that asked: it holds the manager weakly, not the state.
Platform::Task<void> QueryWinningStreak(std::weak_ptr<StudyManager> manager, int32_t topicId, int32_t questionId) {
    // The page drops this task with Forget, so failures are caught and logged here and do not
    // reach the user's action.
    try {
        auto wordGame = HostServices::WordGame();
        Platform::Task<bool> query = wordGame->WinningStreak(topicId, questionId);
        bool streak = co_await query;
        if (streak) {
            // If the manager has gone by the time the answer arrives, lock gives null and the
            // event is dropped.
            if (auto self = manager.lock()) self->WinningStreak.Raise();
        }
    } catch (...) {
        Helper::Log("Error occurred in ReportWinningStreak " + Platform::MessageOf(std::current_exception()));
    }
}

}  // namespace

// Building a page has effects: it resets the wiki position in the shared context and starts the
// clock. The log line reads TopicId, so construction throws when the context has no current word.
QuizState::QuizState(StudyManager& manager, bool isOriginal)
    : _manager(manager), _enterTimestamp(Helper::GetTimestampInMs()), _isOriginal(isOriginal) {
    Study::Context& context = _manager.RequireContext();
    context.Depth = 0;
    context.HistoryCursor = 0;
    std::string line = "In QuizState constructor, TopicId: " + std::to_string(TopicId()) +
                       ", Combo: " + std::to_string(Combo());
    line += ", Progress: " + Helper::FormatFloat(Progress());
    line += ", RedStar: " + std::to_string(RedStar()) + ", Question: " + Platform::Json::EnumToString(Question()) +
            ", isOriginal: " + (_isOriginal ? "True" : "False");
    Helper::Log(line);
}

// Const covers the page only: the reference is mutable and points into the context. Fetch it again
// after the context moves on.
Status& QuizState::CurrentStatus() const {
    Study::Context& context = _manager.RequireContext();
    if (!context.Current) throw Platform::InvalidOperationException("The context has no current word");
    return *context.Current;
}

// The record is looked up by the current word's topic id, so it too changes when the context moves
// on.
Record& QuizState::CurrentRecord() const {
    const int32_t topicId = CurrentStatus().TopicId;
    Record* record = _manager.RequireContext().FindRecord(topicId);
    if (!record) throw Platform::KeyNotFoundException("No record for topic " + std::to_string(topicId));
    return *record;
}

int32_t QuizState::TopicId() const { return CurrentStatus().TopicId; }

UBridge::QuestionType QuizState::Question() const { return _manager.RequireContext().GetQuestionType(); }

int32_t QuizState::Combo() const { return _manager.RequireContext().Combo; }

float QuizState::Progress() const { return _manager.RequireContext().GetProgress(); }

int32_t QuizState::RedStar() const { return _manager.RequireContext().RedStar; }

int32_t QuizState::ElapsedTimeInMs() const {
    const int64_t elapsed = Helper::GetTimestampInMs() - _enterTimestamp;
    // A clock set back would give a negative span, which becomes 0, and a long idle page is
    // capped. Clamping in 64 bits comes before the narrowing cast.
    return static_cast<int32_t>(std::clamp<int64_t>(elapsed, 0, MaxElapsedTimeInMs));
}

// Adds to the stored total, so it must run once per page; a second call would count the same span
// twice. The sum is made in 64 bits and stops at INT32_MAX.
void QuizState::UpdateRecordUsageTime() {
    Record& record = CurrentRecord();
    const int64_t total = static_cast<int64_t>(record.UsageTimeInMs) + ElapsedTimeInMs();
    record.UsageTimeInMs = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

bool QuizState::HasPreviousWiki() const { return !_manager.RequireContext().History.empty(); }

// With an empty history topicId is set to 0 and the result is false, so callers should go by the
// result.
bool QuizState::GetPreviousWikiTopicId(int32_t& topicId) const {
    const Study::Context& context = _manager.RequireContext();
    topicId = context.History.empty() ? 0 : context.History.front();
    return !context.History.empty();
}

bool QuizState::IsFirstSubmit() const { return CurrentStatus().SubmitTimes == 0; }

void QuizState::GoNext() {
    // ChangeState replaces this page and may release the last reference to it, so the steps after
    // it use this local and no members.
    StudyManager& manager = _manager;
    // Must come before the context moves, or the time would be booked on the next word.
    UpdateRecordUsageTime();
    Study::Context& context = manager.RequireContext();
    if (context.IsAllFinished()) {
        Helper::Log("GoNext() is all finished");
        // The last word's record is brought up to date before the finish, which hands the records
        // on. The page stays current on this path.
        context.UpdateRecord(context.Current->TopicId);
        Platform::Forget(manager.OnStudyFinished());
        return;
    }
    // The context moves first because the new page's constructor already reads its word and
    // question.
    context.GoNext();
    manager.ChangeState(std::make_shared<QuizState>(manager, false));
    manager.LogInfo();
    SaveGameStateInBackground(manager, kSaveFailed);
}

void QuizState::GoWiki() {
    StudyManager& manager = _manager;
    UpdateRecordUsageTime();
    Study::Context& context = manager.RequireContext();
    Status& current = CurrentStatus();
    // The new page's constructor sets this back to 0 when the user returns to a question.
    context.Depth = 1;
    current.UseWikiTimes += 1;
    manager.ChangeState(std::make_shared<WikiState>(manager, current.TopicId, current.IsRemoved));
    manager.LogInfo();
    SaveGameStateInBackground(manager, kSaveFailed);
}

void QuizState::GoPreviousWiki() {
    StudyManager& manager = _manager;
    Study::Context& context = manager.RequireContext();
    // The page stays when there is nothing to open, and so does its clock: booking now would
    // count the same time again when the page is left.
    if (!HasPreviousWiki()) {
        Helper::Log("Has no previous wiki");
        return;
    }
    // Books the time on the word being asked, not on the earlier word about to be shown.
    UpdateRecordUsageTime();
    const int32_t previous = context.History.front();
    const Record* record = context.FindRecord(previous);
    if (!record) throw Platform::KeyNotFoundException("No record for topic " + std::to_string(previous));
    // The removed flag comes from the earlier word's record, since the Status at hand describes
    // the current word.
    manager.ChangeState(std::make_shared<WikiState>(manager, previous, record->IsRemoved));
    manager.LogInfo();
    SaveGameStateInBackground(manager, kSaveFailed);
}

// The flag goes on both the Status and the Record. The removal is reported with a correct ratio of
// 1, and the page does not move on by itself.
void QuizState::Remove() {
    CurrentStatus().IsRemoved = true;
    CurrentRecord().IsRemoved = true;
    Platform::Forget(ReportWinningStreak(_manager, TopicId(), static_cast<int32_t>(Question())));
    ReportEvent(1.0f, -1);
}

// Marks both objects as Remove does, but sends no choice event.
void QuizState::Skip() {
    CurrentStatus().IsSkipped = true;
    CurrentRecord().IsSkipped = true;
    Platform::Forget(ReportWinningStreak(_manager, TopicId(), static_cast<int32_t>(Question())));
}

void QuizState::TakeALook() {
    CurrentStatus().TakeALookTimes += 1;
    ReportStrategyEvent("strategy_study_glance");
}

void QuizState::UseTip() { CurrentStatus().UseTipTimes += 1; }

void QuizState::RevealAnswer() { CurrentStatus().RevealAnswerTimes += 1; }

// A flag and not a counter: a second call changes nothing here, yet the event is reported again.
void QuizState::ShowCollapsedImage() {
    CurrentStatus().ShowCollapsedImage = true;
    ReportStrategyEvent("strategy_study_show_collapsed_image");
}

void QuizState::ReportStrategyEvent(const char* eventId) const {
    QvnEvent event(eventId, _manager.RequireSettingManager(), _manager.RequireGameInfo());
    event.SetStatGroup("study-detail-com");
    event.SetExtraKeyValue("strategy_id", static_cast<int32_t>(Question()));
    event.SetExtraKeyValue("topic_id", TopicId());
    Helper::Report(event);
}

// The topicId parameter is the chosen answer, sent as choice_topic_id; the word being asked comes
// from TopicId().
void QuizState::ReportEvent(float correctRatio, int32_t topicId) const {
    QvnEvent event("choose_in_recite_click", _manager.RequireSettingManager(), _manager.RequireGameInfo());
    event.SetStatGroup("study-detail-common");
    event.SetExtraKeyValue("strategy_id", static_cast<int32_t>(Question()));
    event.SetExtraKeyValue("topic_id", TopicId());
    event.SetExtraKeyValue("is_right", correctRatio);
    event.SetExtraKeyValue("choice_topic_id", topicId);
    Helper::Report(event);
}

Platform::Task<void> QuizState::ReportWinningStreak(StudyManager& manager, int32_t topicId, int32_t questionId) {
    // The manager must be owned by a shared_ptr, or the weak pointer is empty and a streak is
    // never raised. The ids are passed by value, so the query does not depend on the page.
    return QueryWinningStreak(manager.weak_from_this(), topicId, questionId);
}

}  // namespace Quovina::App::Study
