/*
 * Moves between word pages and back to the question by giving the manager a new state object
 * instead of altering this one. The position lives in the shared context, so it outlasts each
 * page: the current word's page comes first, followed by History[0], History[1] and so on. Steps
 * that save do so after the state change, so the save is requested with the new state in place.
 */
#include "study/WikiState.h"

#include <memory>

#include "platform/base/Exception.h"
#include "study/BackgroundSave.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/QuizState.h"
#include "study/QvnEvent.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

namespace {

constexpr const char* kSaveFailed = "Save game state failed";

Record& RecordOf(Study::Context& context, int32_t topicId) {
    Record* record = context.FindRecord(topicId);
    if (!record) throw Platform::KeyNotFoundException("No record for topic " + std::to_string(topicId));
    return *record;
}

}  // namespace

// Each page object built counts as a view, so returning to a page reports it again. The event goes
// out before ChangeState installs the page.
WikiState::WikiState(StudyManager& manager, int32_t topicId, bool isRemoved)
    : _topicId(topicId), _isRemoved(isRemoved), _manager(manager) {
    Helper::Log("In WikiState constructor, TopicId: " + std::to_string(topicId) +
                ", isRemoved: " + (isRemoved ? "True" : "False"));
    QvnEvent event("WikiView", manager.RequireSettingManager(), manager.RequireGameInfo());
    event.SetStatGroup("main-study");
    event.SetExtraKeyValue("topic_id", topicId);
    Helper::Report(event);
}

bool WikiState::RecordIsRemoved(int32_t topicId) const { return RecordOf(_manager.RequireContext(), topicId).IsRemoved; }

bool WikiState::IsCurrentWiki() const {
    const Study::Context& context = _manager.RequireContext();
    // Compares ids, not positions, so a history entry with the current word's id also counts as
    // the current page.
    return context.Current && context.Current->TopicId == _topicId;
}

bool WikiState::CanGoForward() const {
    const Study::Context& context = _manager.RequireContext();
    // Signed, so an empty history makes size - 1 equal -1 instead of wrapping to a huge value.
    const int64_t size = static_cast<int64_t>(context.History.size());
    if (IsCurrentWiki()) return size > 0;
    return context.HistoryCursor < size - 1;
}

bool WikiState::CanGoBackward() const {
    if (IsCurrentWiki()) return false;
    const Study::Context& context = _manager.RequireContext();
    // At cursor 0 the step back leads to the current word's page, which needs Depth 1.
    return context.HistoryCursor > 0 || context.Depth == 1;
}

void WikiState::GoForward() {
    StudyManager& manager = _manager;
    Helper::Log("GoForward called");
    if (!CanGoForward()) {
        Helper::Log("Can not go forward");
        return;
    }
    Study::Context& context = manager.RequireContext();
    int32_t target = 0;
    if (IsCurrentWiki()) {
        // The cursor stays put: GoBackward returns to the current page only at cursor 0, already
        // the index of front().
        target = context.History.front();
    } else {
        // With cursor 0 this opens History[1]. An index out of range throws before the cursor
        // moves.
        target = context.History.at(static_cast<size_t>(context.HistoryCursor) + 1);
        context.HistoryCursor += 1;
    }
    manager.ChangeState(std::make_shared<WikiState>(manager, target, RecordIsRemoved(target)));
    manager.LogInfo();
    SaveGameStateInBackground(manager, kSaveFailed);
}

void WikiState::GoBackward() {
    StudyManager& manager = _manager;
    Helper::Log("GoBackward called");
    Study::Context& context = manager.RequireContext();
    const int32_t cursor = context.HistoryCursor;
    const int32_t depth = context.Depth;
    if (!CanGoBackward()) {
        Helper::Log("Can not go backward");
        return;
    }
    // Cursor 2 opens History[1]. Cursor 0 gets past the check above only with depth 1, so it skips
    // this branch and cursor - 1 is not used.
    if (depth != 1 || cursor != 0) {
        const int32_t target = context.History.at(static_cast<size_t>(cursor) - 1);
        context.HistoryCursor = cursor - 1;
        manager.ChangeState(std::make_shared<WikiState>(manager, target, RecordIsRemoved(target)));
        manager.LogInfo();
        SaveGameStateInBackground(manager, kSaveFailed);
        return;
    }
    if (!context.Current) throw Platform::InvalidOperationException("The context has no current word");
    manager.ChangeState(std::make_shared<WikiState>(manager, context.Current->TopicId, context.Current->IsRemoved));
}

void WikiState::ToggleRemove() {
    Helper::Log("ToggleRemove called");
    Study::Context& context = _manager.RequireContext();
    // Looked up before anything flips, so a missing record throws with all marks unchanged. The
    // marks are flipped separately, so they agree afterwards only if they agreed before.
    Record& record = RecordOf(context, _topicId);
    _isRemoved = !_isRemoved;
    if (IsCurrentWiki()) context.Current->IsRemoved = !context.Current->IsRemoved;
    record.IsRemoved = !record.IsRemoved;
    SaveGameStateInBackground(_manager, kSaveFailed);
}

void WikiState::GoOn() {
    StudyManager& manager = _manager;
    Helper::Log("GoOn called");
    Study::Context& context = manager.RequireContext();
    // Tested first, so a finished run ends here instead of calling GoNext when the current word is
    // finished too.
    if (context.IsAllFinished()) {
        Helper::Log("GoToQuiz(), IsAllFinished");
        context.UpdateRecord(context.Current->TopicId);
        // Not awaited, so the log and save below may run before the finish completes.
        Platform::Forget(manager.OnStudyFinished());
    } else if (context.IsCurrentFinished()) {
        Helper::Log("GoToQuiz(), IsCurrentFinished");
        context.GoNext();
        manager.ChangeState(std::make_shared<QuizState>(manager, false));
    } else {
        Helper::Log("GoToQuiz(), just to quiz state");
        manager.ChangeState(std::make_shared<QuizState>(manager, true));
    }
    manager.LogInfo();
    SaveGameStateInBackground(manager, kSaveFailed);
}

}  // namespace Quovina::App::Study
