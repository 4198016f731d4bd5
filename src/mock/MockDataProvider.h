#pragma once
// The word content of standalone runs (topic resources, word roots, mean-exam pages), fetched over
// HTTPS from the resource server that ResourceServerSettings names, and the mock's default A/B map.
//
// Topic resources and word roots are cached for the life of the process, keyed by topic id alone
// and filled only by successful fetches; all missing topics of a request go out in one POST.
// No task of this class ever fails: transport failures, error envelopes and unreadable replies
// are logged and answered as none or an empty map. Every request is bounded by the settings'
// limits (connecting, a stretch without progress, the average rate, the body size); running into
// one is a transport failure. The access token never reaches the log, and a reply body longer
// than 64 KiB is logged cut.
//
// Threading: calls come from the main thread, whose context must be current (each fetch polls
// its request once per frame); the caches are safe from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/WordGameRequests.h"
#include "bridge/records/ExamRecords.h"
#include "bridge/records/ResourceServerRecords.h"
#include "bridge/records/WordDetailRecords.h"
#include "mock/ResourceServerSettings.h"
#include "platform/base/OrderedMap.h"
#include "platform/http/IHttpClient.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

class MockDataProvider {
public:
    // Topic id to record, in the order the entries were found (cache first, then the server's).
    using TopicResourceMap = Platform::OrderedMap<int32_t, TopicResourceData>;
    using TopicContentMap = Platform::OrderedMap<int32_t, std::string>;

    static constexpr const char* kTopicResourcePath = "/api/resource/all_in_one_v3";
    static constexpr const char* kWordRootsPath = "/api/resource/word/getWordRootsByTopicId";
    static constexpr const char* kMeanExamPagePath = "/api/resource/meanExamPage";

    MockDataProvider() = delete;

    // The record of one topic, or none.
    static Platform::Task<std::optional<TopicResourceData>> GetTopicResourceData(int32_t topicId, int32_t bookId);
    // The records found: cached topics in request order, then one fetch for all the others.
    static Platform::Task<TopicResourceMap> GetTopicResourceData(int32_t bookId,
                                                                 std::optional<std::vector<int32_t>> topicIds);
    // The content text of one topic, or "".
    static Platform::Task<std::string> GetTopicResource(int32_t topicId, int32_t bookId);
    // The non-empty content texts of the topics found.
    static Platform::Task<TopicContentMap> GetTopicResource(int32_t bookId, std::optional<std::vector<int32_t>> topicIds);
    // One POST for the topics; items of another book or without content are dropped.
    static Platform::Task<TopicResourceMap> FetchTopicResourceFromNetwork(int32_t bookId,
                                                                          std::optional<std::vector<int32_t>> topicIds);
    static Platform::Task<std::optional<WordRootRawRsp>> GetWordRootsByTopicId(int32_t topicId);
    static Platform::Task<std::optional<WordRootRawRsp>> FetchWordRootsFromNetwork(int32_t topicId);
    // Pages are not cached.
    static Platform::Task<std::optional<MeanExamPageRsp>> GetMeanExamPage(std::optional<MeanExamPageReq> req);

    // A new map {"game_mall": "1"}.
    static StringMap GetMockAbTestConfig();

    // Seams for tests and tools. Settings default to ResourceServerSettings::Load() at the first
    // request; none loads them again then. The client defaults to a CurlHttpClient that trusts
    // the settings' ResourceCaBundle; none goes back to that default.
    static void SetSettings(std::optional<ResourceServerSettings> settings);
    static void SetHttpClient(std::shared_ptr<Platform::Http::IHttpClient> client);
    // Empties both caches.
    static void ClearCaches();
};

}  // namespace Quovina::App::UBridge
