#pragma once
// The study engine's log, clock and report helpers, the review-interval weight of a question
// type, and five word-content and word-book calls of the host for the game's screens.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/records/QuestionType.h"
#include "bridge/records/TopicResource.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/json/Json.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::Study {

class QvnEvent;

class Helper {
public:
    // One console line: "[com.quovina.app.study]" directly followed by msg. Any thread.
    static void Log(std::string_view msg);
    // The same for a message given up (a string rvalue): the tag goes in front of it in place,
    // so a snapshot-sized line is not copied again.
    template <class S>
        requires std::same_as<S, std::string>
    static void Log(S&& msg) {
        LogTaking(std::move(msg));
    }
    // One console line of the tag, prefix and value's JSON, written in place: a snapshot-sized
    // value is neither copied into the line nor moved along for the tag. expectedBytes sizes it.
    template <class T>
    static void LogJson(std::string_view prefix, const T& value, size_t expectedBytes = 0) {
        Platform::Json::Writer w;
        w.Reserve(Tag().size() + prefix.size() + expectedBytes);
        w.Verbatim(Tag());
        w.Verbatim(prefix);
        Platform::Json::WriteValue(w, value);
        LogTagged(w.Take());
    }
    // UTC milliseconds since 1970-01-01, from the platform clock.
    static int64_t GetTimestampInMs();
    // Sends the event's JSON text to the host's report service; nothing inside the editor.
    static void Report(const QvnEvent& myEvent);
    // 1.6 for REVIEWWORD2CH, 1.8 for every other type.
    static float GetHalfDayWeight(UBridge::QuestionType question);
    // The shortest text that reads back as the same float ("1", "0.8333333").
    static std::string FormatFloat(float value);

    // Host calls offered to the screens. Each logs on entry; a failure is logged and passed on.
    static Platform::Task<std::optional<UBridge::TopicResource>> GetResource(int32_t topicId, int32_t bookId);
    static Platform::Task<std::optional<std::vector<UBridge::TopicResource>>> GetResourceList(
        std::vector<int32_t> topicIds, int32_t bookId);
    static Platform::Task<std::optional<UBridge::WordBrief>> Lookup(std::string word);
    static Platform::Task<std::optional<UBridge::WordCollectedModel>> GetCollectionStatus(int32_t topicId);
    static Platform::Task<void> Collect(int32_t topicId, std::vector<int64_t> bookIds, int32_t bookId);

private:
    static void LogTaking(std::string msg);
    static std::string_view Tag();
    static void LogTagged(std::string line);
};

}  // namespace Quovina::App::Study
