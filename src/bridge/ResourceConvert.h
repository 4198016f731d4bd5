#pragma once
// Turns word content that arrives partly as JSON text into word-content records. Bad content is
// logged and skipped or gives an absent result; only failures other than JSON ones (running out
// of memory) reach the caller. Stateless; any thread.
#include <optional>

#include "bridge/records/ResourceServerRecords.h"
#include "bridge/records/TopicResource.h"
#include "bridge/records/WordDetailRecords.h"

namespace Quovina::App::UBridge::utils {

class ResourceConvert {
public:
    ResourceConvert() = default;

    // The tree of data's Content with data's WordPack text, when there is one, as its WordPack;
    // absent when data is null or its content cannot be read.
    static std::optional<TopicResource> ConvertToTopicResource(const TopicResourceData* data);
    static std::optional<TopicResource> ConvertToTopicResource(const TopicResourceData& data) {
        return ConvertToTopicResource(&data);
    }
    static std::optional<TopicResource> ConvertToTopicResource(const std::optional<TopicResourceData>& data) {
        return ConvertToTopicResource(data ? &*data : nullptr);
    }

    // The raw reply with its pack texts read; Roots is the raw reply's own list, not a copy.
    // Absent when rawRsp is.
    static std::optional<WordRootRsp> ConvertToWordRootRsp(const WordRootRawRsp* rawRsp);
    static std::optional<WordRootRsp> ConvertToWordRootRsp(const WordRootRawRsp& rawRsp) {
        return ConvertToWordRootRsp(&rawRsp);
    }
    static std::optional<WordRootRsp> ConvertToWordRootRsp(const std::optional<WordRootRawRsp>& rawRsp) {
        return ConvertToWordRootRsp(rawRsp ? &*rawRsp : nullptr);
    }
};

}  // namespace Quovina::App::UBridge::utils
