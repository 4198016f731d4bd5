#pragma once
// Records of the resource server that standalone runs fetch word content from: the topic-resource
// request body, the reply envelope of all three endpoints and the per-word item. Everything
// starts absent or 0. The envelope's success code is 1, unlike the host's result envelope.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/records/WordDetailRecords.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

struct AllInOneResourceRequest {
    int32_t BookId = 0;
    std::optional<std::vector<int32_t>> TopicIds;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("bookId", &AllInOneResourceRequest::BookId),
                               Field("topicIds", &AllInOneResourceRequest::TopicIds));
    }
    bool operator==(const AllInOneResourceRequest&) const = default;
};

// T is std::vector<TopicResourceData>, WordRootRawRsp or MeanExamPageRsp.
template <class T>
struct AllInOneResourceResponse {
    static constexpr int32_t SuccessCode = 1;

    std::optional<std::string> Message;
    int32_t Code = 0;
    std::optional<T> Data;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("message", &AllInOneResourceResponse::Message),
                               Field("code", &AllInOneResourceResponse::Code),
                               Field("data", &AllInOneResourceResponse::Data));
    }
    bool operator==(const AllInOneResourceResponse&) const = default;
};

// One word as the server holds it: its content and word pack still as JSON texts.
struct TopicResourceData {
    int32_t BookId = 0;
    int32_t TopicId = 0;
    std::optional<std::string> Content;   // a TopicResource
    std::optional<std::string> WordPack;  // a WordPackModel

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("bookId", &TopicResourceData::BookId),
                               Field("topicId", &TopicResourceData::TopicId),
                               Field("content", &TopicResourceData::Content),
                               Field("wordPack", &TopicResourceData::WordPack));
    }
    bool operator==(const TopicResourceData&) const = default;
};

// A second word-roots envelope, offered beside the others; nothing here uses it.
struct WordRootsResponse {
    std::optional<std::string> Message;
    int32_t Code = 0;
    std::optional<WordRoot> Data;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("message", &WordRootsResponse::Message),
                               Field("code", &WordRootsResponse::Code),
                               Field("data", &WordRootsResponse::Data));
    }
    bool operator==(const WordRootsResponse&) const = default;
};

}  // namespace Quovina::App::UBridge

QVN_TYPE_NAME(Quovina::App::UBridge::AllInOneResourceRequest, "Quovina.App.UBridge.AllInOneResourceRequest");
QVN_TYPE_NAME(Quovina::App::UBridge::TopicResourceData, "Quovina.App.UBridge.TopicResourceData");
QVN_TYPE_NAME(Quovina::App::UBridge::WordRootsResponse, "Quovina.App.UBridge.WordRootsResponse");
