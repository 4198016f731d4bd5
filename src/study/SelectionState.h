#pragma once
// The state of the word-selection page that opens a new learning run in a cake mode: the user
// keeps some of the group's words (Submit, any number of times), then goes to the first
// question (GoNext).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/TypeName.h"
#include "study/Context.h"
#include "study/ISelection.h"
#include "study/IState.h"

namespace Quovina::App::Study {

class StudyManager;

class SelectionState : public IState, public ISelection {
public:
    // Takes the context's record list itself (the page edits it); logs and reports the page view.
    explicit SelectionState(StudyManager& manager);

    // Marks every word the selection does not keep removed and starts the run afresh over the
    // same records (new context, same combo). Throws "Has no words to learn" when nothing is
    // kept: the marks stay and so does the old context. Saves nothing.
    void Submit(const std::map<int32_t, bool>& selection) override;
    // To the first question, the card-info popup, then a snapshot.
    void GoNext() override;
    std::vector<int32_t> TopicIds() const override;

private:
    StudyManager& _manager;
    std::shared_ptr<RecordList> _records;
};

}  // namespace Quovina::App::Study

QVN_TYPE_NAME(Quovina::App::Study::SelectionState, "Quovina.App.Study.SelectionState");
