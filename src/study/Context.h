#pragma once
// The study context: the whole mutable state of one study run. Which word is on screen
// (Current), which words are still to come in this round (Window), the round and the question
// type of every round, the words left behind (History, for the word pages), hearts, combo and
// one Record of counters per word of the group plan.
//
// Kept by the operations: Current's word is never in Window nor in History; Window and History
// hold each id at most once; every id in them has a record.
//
// Main thread only. Its snapshot form carries the field names as keys in declaration order and
// "Progress" after the ten fields; "Progress" is ignored when read back.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/records/QuestionType.h"
#include "platform/json/Json.h"

namespace Quovina::App::Study {

class StudyManager;
class SettingManager;

// The word on screen and what happened to it during this visit; a new one for every visit.
struct Status {
    int32_t TopicId = 0;
    int32_t UseWikiTimes = 0;
    int32_t TakeALookTimes = 0;
    int32_t UseTipTimes = 0;
    int32_t RevealAnswerTimes = 0;
    bool IsRemoved = false;
    bool IsFinished = false;
    bool IsSkipped = false;
    bool ShouldRetry = false;
    int32_t SubmitTimes = 0;
    bool ShowCollapsedImage = false;

    Status() = default;
    explicit Status(int32_t topicId) : TopicId(topicId) {}

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("TopicId", &Status::TopicId), Field("UseWikiTimes", &Status::UseWikiTimes),
                               Field("TakeALookTimes", &Status::TakeALookTimes),
                               Field("UseTipTimes", &Status::UseTipTimes),
                               Field("RevealAnswerTimes", &Status::RevealAnswerTimes),
                               Field("IsRemoved", &Status::IsRemoved), Field("IsFinished", &Status::IsFinished),
                               Field("IsSkipped", &Status::IsSkipped), Field("ShouldRetry", &Status::ShouldRetry),
                               Field("SubmitTimes", &Status::SubmitTimes),
                               Field("ShowCollapsedImage", &Status::ShowCollapsedImage));
    }
    bool operator==(const Status&) const = default;
};

// One word's result over the run.
struct Record {
    int32_t TopicId = 0;
    bool IsRemoved = false;
    bool IsSkipped = false;
    int32_t HalfDay = 0;
    int32_t HalfDayUpdated = 0;  // yyyymmdd
    int32_t CorrectTimes = 0;
    int32_t AttemptedTimes = 0;
    int32_t UsageTimeInMs = 0;
    std::map<int32_t, int32_t> RoundDoneTimesMap;  // round -> visits that ended in it

    // The visits that ended in that round; 0 when it has none.
    int32_t GetRoundTimes(int32_t currentRound) const;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("TopicId", &Record::TopicId), Field("IsRemoved", &Record::IsRemoved),
                               Field("IsSkipped", &Record::IsSkipped), Field("HalfDay", &Record::HalfDay),
                               Field("HalfDayUpdated", &Record::HalfDayUpdated),
                               Field("CorrectTimes", &Record::CorrectTimes),
                               Field("AttemptedTimes", &Record::AttemptedTimes),
                               Field("UsageTimeInMs", &Record::UsageTimeInMs),
                               Field("RoundDoneTimesMap", &Record::RoundDoneTimesMap));
    }
    bool operator==(const Record&) const = default;
};

using RecordList = std::vector<Record>;

class Context {
public:
    // Absent only in a context read back from a snapshot that had none.
    std::optional<Status> Current;
    // In the host's road-map order, never reordered. Shared with whoever built the context (the
    // selection page edits the same list).
    std::shared_ptr<RecordList> Records;
    std::vector<int32_t> Window;
    int32_t CurrentRound = 0;
    std::vector<UBridge::QuestionType> Questions;  // one per round
    std::vector<int32_t> History;                  // most recent first
    int32_t HistoryCursor = 0;
    int32_t Combo = 0;
    int32_t RedStar = 0;
    int32_t Depth = 0;

    // Everything empty or 0; a snapshot is read into it.
    Context() = default;

    // A fresh run over records (the list itself is kept): the first word not removed on screen,
    // the others in Window, round 0, the plan of the manager's game, the game's initial hearts.
    // Throws Platform::Exception "Has no words to learn" when every record is removed.
    static Context CreateContext(std::shared_ptr<RecordList> records, const StudyManager& manager,
                                 const SettingManager& settingManager, int32_t combo);

    bool IsCurrentFinished() const;
    bool WillRetry() const;
    bool IsCurrentRoundFinished() const;
    bool IsAllFinished() const;

    // Books the current visit and makes the next word current: the next one of Window, the
    // current one again at the end of Window when it must be retried, or the first word of the
    // next round. Throws IndexOutOfRangeException when no word is left to move to.
    void GoNext();
    // Throws IndexOutOfRangeException when every record is removed.
    void GoNextRound();
    void PushCurrentToHistory(int32_t originTopicId, int32_t newTopicId);
    // Books the end of the current visit (Current's flags) into the record of topicId. Throws
    // KeyNotFoundException when there is no such record.
    void UpdateRecord(int32_t topicId);

    // The plan's type for CurrentRound; past the plan's end, its last type. Throws
    // IndexOutOfRangeException for an empty plan.
    UBridge::QuestionType GetQuestionType() const;
    Record* FindRecord(int32_t topicId);
    const Record* FindRecord(int32_t topicId) const;
    // The share of the run done, from 0 to 1. Throws Platform::Exception "Question list is empty"
    // for an empty plan.
    float GetProgress() const;
    float Progress() const { return GetProgress(); }

    void UpdateRedStar(int32_t deltaRedStar) { RedStar += deltaRedStar; }
    void UpdateQuestions(std::vector<UBridge::QuestionType> questions) { Questions = std::move(questions); }
    void UpdateCombo(int32_t combo) { Combo = combo; }

    // Current word, then Window, then every record, each id once.
    std::vector<int32_t> GetPreloadTopicsInOrder() const;
    int32_t GetCurrentRoundDoneTimes() const;
    std::string LogMessage() const;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("Current", &Context::Current), Field("Records", &Context::Records),
                               Field("Window", &Context::Window), Field("CurrentRound", &Context::CurrentRound),
                               Field("Questions", &Context::Questions), Field("History", &Context::History),
                               Field("HistoryCursor", &Context::HistoryCursor), Field("Combo", &Context::Combo),
                               Field("RedStar", &Context::RedStar), Field("Depth", &Context::Depth));
    }

private:
    // Throws InvalidOperationException when there is no current word.
    const Status& CurrentStatus() const;
    Status& CurrentStatus();
    const RecordList& RecordsOrEmpty() const;
    std::vector<int32_t> UnremovedTopicIds() const;
};

}  // namespace Quovina::App::Study

namespace Platform::Json {
// The ten fields and then "Progress", computed while writing (which fails for an empty plan).
// Reading uses the field table and skips "Progress" like any unknown key.
template <>
void WriteValue<Quovina::App::Study::Context>(Writer& w, const Quovina::App::Study::Context& value);
}  // namespace Platform::Json
