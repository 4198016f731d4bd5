#pragma once
// The state while a question is on screen. It holds no copy of the run: every accessor reads
// the study manager's current context.
#include <cstdint>

#include "bridge/records/QuestionType.h"
#include "platform/base/TypeName.h"
#include "study/IState.h"

namespace Quovina::App::Study {

class StudyManager;

class QuizState : public IState {
public:
    // Cap of the quiz time booked per page.
    static constexpr int32_t MaxElapsedTimeInMs = 30000;

    // Ends any browsing of the word pages (Depth and HistoryCursor back to 0). Reads the
    // progress, so it throws for a run whose plan is empty.
    QuizState(StudyManager& manager, bool isOriginal);

    int32_t TopicId() const;
    UBridge::QuestionType Question() const;
    int32_t Combo() const;
    float Progress() const;
    int32_t RedStar() const;
    // True when the page returns to a question that was left unanswered for its word page.
    bool IsOriginal() const { return _isOriginal; }

private:
    StudyManager& _manager;
    int64_t _enterTimestamp;
    bool _isOriginal;
};

}  // namespace Quovina::App::Study

QVN_TYPE_NAME(Quovina::App::Study::QuizState, "Quovina.App.Study.QuizState");
