/*
 * Puts a fixed tag before console lines and passes reports and word requests on to whichever host
 * services HostServices supplies at the moment of the call. The log helpers all end in a console
 * write at Log level, differing only in who builds the tagged text. The word calls are coroutines
 * that log, await the host and let its result or exception through.
 */
#include "study/Helper.h"

#include <charconv>

#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "study/HostServices.h"
#include "study/QvnEvent.h"

namespace Quovina::App::Study {

namespace {
constexpr std::string_view kLogTag = "[com.quovina.app.study]";
}  // namespace

void Helper::Log(std::string_view msg) {
    std::string line;
    line.reserve(kLogTag.size() + msg.size());
    line.append(kLogTag).append(msg);
    // Moved into the entry: a line may carry a whole snapshot.
    Platform::Console::Write({Platform::LogLevel::Log, std::move(line), {}});
}

void Helper::LogTaking(std::string msg) {
    // Inserting at the front shifts the text within the string's own buffer when its capacity
    // allows, so a second large string is not built.
    msg.insert(0, kLogTag);
    LogTagged(std::move(msg));
}

std::string_view Helper::Tag() { return kLogTag; }

void Helper::LogTagged(std::string line) { Platform::Console::Write({Platform::LogLevel::Log, std::move(line), {}}); }

int64_t Helper::GetTimestampInMs() { return Platform::Clock::UtcNowMilliseconds(); }

void Helper::Report(const QvnEvent& myEvent) {
    // Returning first means that inside the editor neither the event's JSON is built nor the
    // report service looked up.
    if (Platform::Engine::Application::isEditor()) return;
    HostServices::Report()->Report(myEvent.ToJson());
}

float Helper::GetHalfDayWeight(UBridge::QuestionType question) {
    return question == UBridge::QuestionType::REVIEWWORD2CH ? 1.6f : 1.8f;
}

std::string Helper::FormatFloat(float value) {
    char buffer[32];
    // Without a precision argument, to_chars picks the shortest digits that read back as the same
    // float, and 32 characters hold any of them. It writes no terminating zero, so the string is
    // built from the range up to end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Each wrapper logs, awaits the host and hands its failure on unchanged after logging it.

Platform::Task<std::optional<UBridge::TopicResource>> Helper::GetResource(int32_t topicId, int32_t bookId) {
    Log("Enter GetResource()");
    try {
        // The co_await has to stay inside the try: it is what rethrows the host task's failure
        // here, so that the catch can log it.
        co_return co_await HostServices::WordGame()->GetTopicResource(topicId, bookId);
    } catch (...) {
        Log(std::string("Error occurred in GetResource() : ") + Platform::MessageOf(std::current_exception()));
        // A bare throw keeps the original exception object, so the caller can still tell failures
        // apart by type.
        throw;
    }
}

// The ids are taken by value so that the coroutine frame owns them; a reference could dangle once
// the call is suspended.
Platform::Task<std::optional<std::vector<UBridge::TopicResource>>> Helper::GetResourceList(
    std::vector<int32_t> topicIds, int32_t bookId) {
    Log("Enter GetResourceList()");
    try {
        co_return co_await HostServices::WordGame()->GetTopicResource(std::move(topicIds), bookId);
    } catch (...) {
        Log(std::string("Error occurred in GetResourceList() : ") + Platform::MessageOf(std::current_exception()));
        throw;
    }
}

Platform::Task<std::optional<UBridge::WordBrief>> Helper::Lookup(std::string word) {
    Log("Enter Lookup");
    try {
        co_return co_await HostServices::WordGame()->Lookup(std::move(word));
    } catch (...) {
        Log(std::string("Error occurred in Lookup() : ") + Platform::MessageOf(std::current_exception()));
        throw;
    }
}

Platform::Task<std::optional<UBridge::WordCollectedModel>> Helper::GetCollectionStatus(int32_t topicId) {
    Log("Enter GetCollectionStatus()");
    try {
        co_return co_await HostServices::WordGame()->GetWordCollectionStatus(topicId);
    } catch (...) {
        Log(std::string("Error occurred in GetCollectionStatus() : ") + Platform::MessageOf(std::current_exception()));
        throw;
    }
}

Platform::Task<void> Helper::Collect(int32_t topicId, std::vector<int64_t> bookIds, int32_t bookId) {
    Log("Enter Collect()");
    try {
        co_await HostServices::WordGame()->CollectWord2Books(topicId, std::move(bookIds), bookId);
    } catch (...) {
        Log(std::string("Error occurred in Collect() : ") + Platform::MessageOf(std::current_exception()));
        throw;
    }
}

}  // namespace Quovina::App::Study
