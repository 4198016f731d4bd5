#pragma once
// The state while a question is on screen. It holds no copy of the run: every accessor and
// action reads and writes the study manager's current context and its current word.
//
// An action that changes the state may drop this object inside ChangeState; after it the
// actions touch only the manager.
#include <cstdint>

#include "bridge/records/QuestionType.h"
#include "platform/base/TypeName.h"
#include "platform/tasks/Task.h"
#include "study/IQuizAction.h"
#include "study/IState.h"

namespace Quovina::App::Study {

class StudyManager;
struct Status;
struct Record;

class QuizState : public IState, public IQuizAction {
public:
    // Cap of the quiz time booked per page.
    static constexpr int32_t MaxElapsedTimeInMs = 30000;

    // Ends any browsing of the word pages (Depth and HistoryCursor back to 0). Reads the
    // progress, so it throws for a run whose plan is empty.
    QuizState(StudyManager& manager, bool isOriginal);

    int32_t TopicId() const override;
    UBridge::QuestionType Question() const override;
    int32_t Combo() const override;
    float Progress() const override;
    int32_t RedStar() const override;
    // True when the page returns to a question that was left unanswered for its word page.
    bool IsOriginal() const override { return _isOriginal; }

    // Books the page's time, then moves to the next word (new quiz page, snapshot) or, when the
    // run is all done, books the last visit and starts the finish.
    void GoNext() override;
    // Books the page's time and opens the current word's page (Depth 1), then a snapshot.
    void GoWiki() override;
    // Opens the page of the word left last, then a snapshot; only logs when there is none.
    void GoPreviousWiki() override;
    bool GetPreviousWikiTopicId(int32_t& topicId) const override;
    // Marks the word removed (visit and record), asks for the streak and reports the removal
    // as a right answer without a chosen word. Saves nothing.
    void Remove() override;
    // Marks the word skipped (visit and record) and asks for the streak. Saves nothing.
    void Skip() override;
    void TakeALook() override;
    void UseTip() override;
    void RevealAnswer() override;
    void ShowCollapsedImage() override;
    bool IsFirstSubmit() const override;

private:
    Status& CurrentStatus() const;
    Record& CurrentRecord() const;
    // Milliseconds since the page was built, within [0, MaxElapsedTimeInMs] (a clock set back
    // books nothing).
    int32_t ElapsedTimeInMs() const;
    // Adds the page's time to the current word's record.
    void UpdateRecordUsageTime();
    bool HasPreviousWiki() const;
    // "choose_in_recite_click" for the word on screen and the word chosen (-1: none).
    void ReportEvent(float correctRatio, int32_t topicId) const;
    // Asks the host whether the answer makes a winning streak and raises the manager's
    // WinningStreak when it does. Never fails; needs no page, and holds the manager only weakly.
    static Platform::Task<void> ReportWinningStreak(StudyManager& manager, int32_t topicId, int32_t questionId);
    void ReportStrategyEvent(const char* eventId) const;

    StudyManager& _manager;
    int64_t _enterTimestamp;
    bool _isOriginal;

    // ---- answers and the end of a run ----
public:
    // The answer to the question on screen: a ratio of 1 or more is right; topicId is the word
    // the user chose (only reported). The first answer of a visit spends a heart, marks the word
    // for another try, moves the combo on the host (awaited), books the review interval, reports,
    // syncs the behaviour and asks for the streak; every answer may finish the word and saves.
    // Everything after the combo call applies to the word answered, also when the page moved on
    // or was dropped meanwhile.
    Platform::Task<void> Submit(float correctRatio, int32_t topicId) override;

private:
    struct Answer;
    static void ProcessRedStar(Answer& answer);
    static void ProcessRetryStatus(Answer& answer);
    // answer lives in Submit's frame, which awaits this.
    static Platform::Task<void> ProcessCombo(Answer& answer);
    static void ProcessHalfDay(Answer& answer);
    // Whole calendar days from halfDayUpdated to today (yyyymmdd each).
    static int32_t GetDiffDays(int32_t today, int32_t halfDayUpdated);
    struct SplitDateResult {
        int32_t Year = 0;
        int32_t Month = 0;
        int32_t Day = 0;
    };
    // Year from the first four digits, month from the next two, day from the rest.
    static SplitDateResult SplitDate(int32_t date);
    static void ProcessSyncingBehaviour(const Answer& answer);
    static void ReportAnswer(const Answer& answer);
    // True while the visit answered is still the one on screen.
    static bool IsSameVisit(const Answer& answer);
};

}  // namespace Quovina::App::Study

QVN_TYPE_NAME(Quovina::App::Study::QuizState, "Quovina.App.Study.QuizState");
