/*
 * Moves a study run from word to word and works out how much of it is done. CreateContext puts the
 * first word on screen and queues the others in Window. GoNext books the visit into the word's
 * record and then takes the next word from the queue, or starts a new round over the words not
 * removed. The flags of Current steer all this, so they must be set before GoNext is called.
 * Whether a round or the run is finished, and the progress, are not stored but derived from
 * Current, Window, Records and Questions on each call.
 */
#include "study/Context.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/Exception.h"
#include "platform/base/SeededHash.h"
#include "study/Helper.h"
#include "study/IdSet.h"
#include "study/QuestionUtility.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::QuestionType;

// Uses find rather than operator[], so asking about a round adds no entry to the map, which is
// part of the snapshot.
int32_t Record::GetRoundTimes(int32_t currentRound) const {
    auto it = RoundDoneTimesMap.find(currentRound);
    return it == RoundDoneTimesMap.end() ? 0 : it->second;
}

Context Context::CreateContext(std::shared_ptr<RecordList> records, const StudyManager& manager,
                               const SettingManager& settingManager, int32_t combo) {
    Context context;
    // Must come before UnremovedTopicIds, which reads this member. A null list counts as empty and
    // ends in the exception below.
    context.Records = std::move(records);
    std::vector<int32_t> ids = context.UnremovedTopicIds();
    if (ids.empty()) throw Platform::Exception("Has no words to learn");
    context.Current = Status(ids.front());
    // With ids 3, 5, 8 the word 3 is on screen and Window holds 5, 8.
    context.Window.assign(ids.begin() + 1, ids.end());
    context.CurrentRound = 0;
    context.Questions = QuestionUtility::GetQuestions(manager, settingManager);
    context.Combo = combo;
    context.RedStar = manager.RequireGameInfo().InitialStar;
    return context;
}

const Status& Context::CurrentStatus() const {
    if (!Current) throw Platform::InvalidOperationException("The context has no current word");
    return *Current;
}

Status& Context::CurrentStatus() {
    if (!Current) throw Platform::InvalidOperationException("The context has no current word");
    return *Current;
}

const RecordList& Context::RecordsOrEmpty() const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const RecordList empty;
    return Records ? *Records : empty;
}

std::vector<int32_t> Context::UnremovedTopicIds() const {
    std::vector<int32_t> ids;
    for (const Record& record : RecordsOrEmpty()) {
        if (!record.IsRemoved) ids.push_back(record.TopicId);
    }
    return ids;
}

// Skipping or removing a word ends its visit just as finishing it does.
bool Context::IsCurrentFinished() const {
    const Status& current = CurrentStatus();
    return current.IsFinished || current.IsSkipped || current.IsRemoved;
}

// Skipping and removal win over ShouldRetry: such a word is not queued again.
bool Context::WillRetry() const {
    const Status& current = CurrentStatus();
    return current.ShouldRetry && !current.IsSkipped && !current.IsRemoved;
}

// An empty Window is not enough: a last word that must be retried keeps the round open.
bool Context::IsCurrentRoundFinished() const { return IsCurrentFinished() && !WillRetry() && Window.empty(); }

bool Context::IsAllFinished() const {
    if (!IsCurrentFinished() || !IsCurrentRoundFinished()) return false;
    // Rounds count from 0, so a plan of 4 ends with round 3. The size is made signed before the
    // subtraction: an empty plan gives -1 and counts as finished, where an unsigned size would
    // wrap around.
    if (CurrentRound >= static_cast<int32_t>(Questions.size()) - 1) return true;
    return UnremovedTopicIds().empty();
}

void Context::GoNext() {
    Helper::Log("GoNext in Context is called");
    // Has to run first: it reads the flags of Current and the round number, both of which change
    // below. It also marks a removed word in its record, which is how GoNextRound knows to leave
    // it out.
    UpdateRecord(CurrentStatus().TopicId);
    if (IsCurrentRoundFinished()) {
        Helper::Log("GoNext in Context IsCurrentRoundFinished");
        GoNextRound();
        return;
    }
    int32_t origin = Current->TopicId;
    // The retry queue: a word to try again comes back after every word still waiting, or at
    // once when it was the last one.
    std::vector<int32_t> window = Window;
    // With 3 on screen to be retried and 5, 8 waiting, the queue becomes 5, 8, 3; then 5 is shown
    // and Window keeps 8, 3.
    if (WillRetry()) window.push_back(origin);
    // Reached when the last word of the round is left while it is neither finished, skipped,
    // removed nor due for a retry.
    if (window.empty()) throw Platform::IndexOutOfRangeException("No word is left in the round");
    int32_t next = window.front();
    Window.assign(window.begin() + 1, window.end());
    Current = Status(next);
    PushCurrentToHistory(origin, next);
}

void Context::GoNextRound() {
    int32_t origin = CurrentStatus().TopicId;
    // Each round starts again in record order; the order in which retries came back is not carried
    // over.
    std::vector<int32_t> ids = UnremovedTopicIds();
    if (ids.empty()) throw Platform::IndexOutOfRangeException("Every word of the run is removed");
    Current = Status(ids.front());
    Window.assign(ids.begin() + 1, ids.end());
    ++CurrentRound;
    PushCurrentToHistory(origin, ids.front());
}

// Puts the word just left at the front and takes out the word now shown, so Current is not in
// History. With history 5, 3, leaving 8 for 3 gives 8, 5. The word left was Current until now, so
// it is not in the list yet and no duplicate arises.
void Context::PushCurrentToHistory(int32_t originTopicId, int32_t newTopicId) {
    // A word asked again at once is not its own history.
    if (originTopicId == newTopicId) return;
    std::vector<int32_t> history;
    history.reserve(History.size() + 1);
    history.push_back(originTopicId);
    for (int32_t id : History) {
        if (id != newTopicId) history.push_back(id);
    }
    History = std::move(history);
}

void Context::UpdateRecord(int32_t topicId) {
    Record* record = FindRecord(topicId);
    if (!record) throw Platform::KeyNotFoundException("No record for topic " + std::to_string(topicId));
    const Status& current = CurrentStatus();
    record->AttemptedTimes += 1;
    // operator[] creates the entry at 0 for the first visit that ends in this round.
    record->RoundDoneTimesMap[CurrentRound] += 1;
    // A visit that leads to a retry, a skip or a removal counts as an attempt but not as correct.
    if (!current.ShouldRetry && !current.IsRemoved && !current.IsSkipped) record->CorrectTimes += 1;
    record->IsRemoved = current.IsRemoved;
    // A word skipped at an earlier visit and not at this one loses its mark.
    record->IsSkipped = current.IsSkipped;
}

QuestionType Context::GetQuestionType() const {
    // The negative round is refused here because the cast to size_t below would turn it into a
    // huge index, which min would silently map to the last type.
    if (Questions.empty() || CurrentRound < 0) {
        throw Platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    }
    // A plan shortened by a mode change leaves the round past its end.
    size_t round = std::min(static_cast<size_t>(CurrentRound), Questions.size() - 1);
    // A plan of 2 types in round 3 gives index 1, the last type.
    return Questions[round];
}

Record* Context::FindRecord(int32_t topicId) {
    if (!Records) return nullptr;
    auto it = std::find_if(Records->begin(), Records->end(), [&](const Record& r) { return r.TopicId == topicId; });
    return it == Records->end() ? nullptr : &*it;
}

// The cast is sound because the other overload only searches, and the result is const again.
const Record* Context::FindRecord(int32_t topicId) const { return const_cast<Context*>(this)->FindRecord(topicId); }

float Context::GetProgress() const {
    const int64_t rounds = static_cast<int64_t>(Questions.size());
    if (rounds == 0) throw Platform::Exception("Question list is empty");
    const Status& current = CurrentStatus();
    const RecordList& records = RecordsOrEmpty();
    const int64_t total = static_cast<int64_t>(records.size());

    const IdSet waiting(Window);  // not a scan of Window per record
    int64_t done = 0;  // words already done in this round
    for (const Record& record : records) {
        if (!record.IsRemoved && record.TopicId != current.TopicId && !waiting.Contains(record.TopicId)) ++done;
    }
    int64_t todo = 0;       // words still to be asked in this round
    int64_t doneRound = 0;  // words done in this round
    const int64_t window = static_cast<int64_t>(Window.size());
    // A removed word counts neither as waiting nor as done, even when it is also finished.
    if ((!current.IsFinished && !current.IsSkipped) || current.IsRemoved) {
        todo = window + (current.IsRemoved ? 0 : 1);
        doneRound = done;
    } else if (current.ShouldRetry) {
        // A finished word that comes back still has this round ahead of it, so it counts with the
        // waiting ones.
        todo = window + 1;
        doneRound = done;
    } else {
        todo = window;
        doneRound = done + 1;
    }
    const int64_t remain = rounds - CurrentRound;
    // Counts visits still to come: a waiting word needs this round and all later ones, a done word
    // only the later ones.
    const int64_t pending = todo * remain + doneRound * (remain - 1);
    Helper::Log("Progress: remainRound: " + std::to_string(remain) + ", unremovedCount: " + std::to_string(done) +
                ", todoCount: " + std::to_string(pending));
    // No records: nothing to measure.
    if (total == 0) return 0.0f;
    // With 4 words, 3 rounds, round 0, one word done, one on screen and two waiting, pending is 3
    // * 3 + 1 * 2 = 11 and the progress 1 - 11/12, about 0.08. Removed words add nothing to
    // pending but stay in total, so removing a word raises the progress.
    float progress = 1.0f - static_cast<float>(pending) / static_cast<float>(rounds * total);
    // A round past the plan's end (a shortened plan) makes pending negative.
    return std::clamp(progress, 0.0f, 1.0f);
}

std::vector<int32_t> Context::GetPreloadTopicsInOrder() const {
    std::vector<int32_t> order;
    std::unordered_set<int32_t, Platform::SeededHash<int32_t>> seen;
    auto add = [&](int32_t id) {
        // insert reports true only for an id not seen before, so each id keeps its earliest place.
        // The set finds duplicates, the vector keeps the order.
        if (seen.insert(id).second) order.push_back(id);
    };
    if (Current) add(Current->TopicId);
    for (int32_t id : Window) add(id);
    for (const Record& record : RecordsOrEmpty()) add(record.TopicId);
    return order;
}

// A visit is counted only when it ends, so this is 0 while a word is first shown in a round and 1
// after one retry. A missing record throws instead of giving 0.
int32_t Context::GetCurrentRoundDoneTimes() const {
    int32_t topicId = CurrentStatus().TopicId;
    const Record* record = FindRecord(topicId);
    if (!record) throw Platform::KeyNotFoundException("No record for topic " + std::to_string(topicId));
    return record->GetRoundTimes(CurrentRound);
}

std::string Context::LogMessage() const {
    using Platform::Json::Write;
    std::string text = "Status: " + Write(Current) + ", Window: " + Write(Window) + ", Questions: " +
                       Write(Questions) + ", Combo: " + std::to_string(Combo);
    // GetProgress throws without a current word or with an empty plan, and then no message is
    // made.
    text += ", Progress: " + Helper::FormatFloat(GetProgress());
    text += ", RedStar: " + std::to_string(RedStar) + " History: " + Write(History) +
            ", HistoryCursor: " + std::to_string(HistoryCursor);
    return text;
}

}  // namespace Quovina::App::Study

namespace Platform::Json {

template <>
void WriteValue<Quovina::App::Study::Context>(Writer& w, const Quovina::App::Study::Context& value) {
    using Quovina::App::Study::Context;
    // Progress first: a context that cannot compute it is not written at all.
    float progress = value.GetProgress();
    w.BeginObject();
    // The fold over the comma operator runs from left to right, so the keys are written in the
    // order of JsonFields.
    std::apply(
        [&](const auto&... field) {
            ((w.Key(field.Key), WriteValue(w, value.*(field.Member))), ...);
        },
        Context::JsonFields());
    w.Key("Progress");
    w.Float(progress);
    w.EndObject();
}

}  // namespace Platform::Json
