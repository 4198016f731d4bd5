/*
 * Drives the word-selection step before a run. The constructor shares the context's record list,
 * Submit writes the removal marks into it and builds a new context from it, and GoNext hands over
 * to the quiz. Submit may be repeated, since each call sets every mark again.
 */
#include "study/SelectionState.h"

#include "study/BackgroundSave.h"
#include "study/Helper.h"
#include "study/QuizState.h"
#include "study/QvnEvent.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

namespace {

void ReportPageEvent(const StudyManager& manager, const char* eventId) {
    QvnEvent event(eventId, manager.RequireSettingManager(), manager.RequireGameInfo());
    event.SetStatGroup("main-study");
    Helper::Report(event);
}

}  // namespace

SelectionState::SelectionState(StudyManager& manager)
    : _manager(manager), _records(manager.RequireContext().Records) {
    ReportPageEvent(manager, "FilterWordPageView");
    std::string ids;
    for (int32_t id : TopicIds()) {
        if (!ids.empty()) ids += ',';
        ids += std::to_string(id);
    }
    Helper::Log("In SelectionState constructor, topicIds is: " + ids);
}

std::vector<int32_t> SelectionState::TopicIds() const {
    std::vector<int32_t> ids;
    // Without a record list the page simply has no words.
    if (!_records) return ids;
    ids.reserve(_records->size());
    for (const Record& record : *_records) ids.push_back(record.TopicId);
    return ids;
}

void SelectionState::Submit(const std::map<int32_t, bool>& selection) {
    if (_records) {
        for (Record& record : *_records) {
            auto kept = selection.find(record.TopicId);
            // With records 1, 2, 3 and selection {1: true, 2: false}, 2 is removed as refused and
            // 3 as unnamed.
            record.IsRemoved = kept == selection.end() || !kept->second;
        }
    }
    // Read before UpdateContext replaces the context that holds it.
    const int32_t combo = _manager.RequireContext().Combo;
    auto context = std::make_shared<Study::Context>(
        Study::Context::CreateContext(_records, _manager, _manager.RequireSettingManager(), combo));
    _manager.UpdateContext(std::move(context));
    ReportPageEvent(_manager, "FilterWordConfirmClick");
}

void SelectionState::GoNext() {
    // ChangeState may release the last owner of this state, so the later steps use a local
    // reference, not the member.
    StudyManager& manager = _manager;
    manager.ChangeState(std::make_shared<QuizState>(manager, false));
    manager.CardInfoPopup.Raise();
    SaveGameStateInBackground(manager, "Save game state failed");
}

}  // namespace Quovina::App::Study
