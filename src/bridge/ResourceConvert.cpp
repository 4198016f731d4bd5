/*
 * Both conversions read JSON text held inside a record and log what cannot be read with the item's
 * topicId. ReadNullable is their shared reader and keeps two outcomes apart: an absent result for
 * null or blank text, an exception for text the reader refuses. A bad tree ends the first
 * conversion, while a bad pack costs only that pack.
 */
#include "bridge/ResourceConvert.h"

#include "bridge/ULog.h"

#include <string>
#include <string_view>

#include "platform/base/Console.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge::utils {

using Quovina::App::UBridge::ULog;

namespace {

// Also true for empty text, where find_first_not_of finds nothing; " \n\t" counts as blank, " {} "
// does not.
bool HoldsNoValue(std::string_view text) {
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// Reads one JSON value as a T: absent for JSON null or a text of white space alone. Throws
// JsonException for anything the reader refuses.
template <class T>
std::optional<T> ReadNullable(Platform::Json::JsonText text) {
    // Blank text is answered here and does not reach the reader, so it counts as no value rather
    // than as a JSON error.
    if (HoldsNoValue(text.View())) return std::nullopt;
    return Platform::Json::Read<std::optional<T>>(text);
}

}  // namespace

std::optional<TopicResource> ResourceConvert::ConvertToTopicResource(const TopicResourceData* data) {
    if (data == nullptr) {
        ULog::E("[ResourceConvert] TopicResourceData is null");
        return std::nullopt;
    }
    const std::string topicId = std::to_string(data->TopicId);
    if (!data->Content || data->Content->empty()) {
        ULog::E("[ResourceConvert] TopicResourceData.Content is null or empty for topicId=" + topicId);
        return std::nullopt;
    }

    std::optional<TopicResource> tree;
    try {
        tree = ReadNullable<TopicResource>(*data->Content);
    } catch (const Platform::Json::JsonException& e) {
        ULog::E("[ResourceConvert] JSON deserialization error for topicId=" + topicId + ": " + e.what());
        return std::nullopt;
    }
    if (!tree) {
        ULog::E("[ResourceConvert] Failed to deserialize Content for topicId=" + topicId);
        return std::nullopt;
    }

    // Without separate pack text the tree keeps whatever pack its own Content carried.
    if (!data->WordPack || data->WordPack->empty()) return tree;
    try {
        auto pack = ReadNullable<WordPackModel>(*data->WordPack);
        if (pack) {
            // Assigned only once the pack has been read, so a failure leaves the pack from Content
            // in place.
            tree->WordPack = std::move(pack);
            ULog::D("[ResourceConvert] Successfully set WordPack for topicId=" + topicId);
        } else {
            ULog::E("[ResourceConvert] WordPack deserialization returned null for topicId=" + topicId);
        }
    } catch (const Platform::Json::JsonException& e) {
        ULog::E("[ResourceConvert] Failed to deserialize WordPack for topicId=" + topicId + ": " + e.what());
    }
    return tree;
}

std::optional<WordRootRsp> ResourceConvert::ConvertToWordRootRsp(const WordRootRawRsp* rawRsp) {
    if (rawRsp == nullptr) return std::nullopt;

    WordRootRsp rsp;
    rsp.Roots = rawRsp->Roots;
    // Set even when the raw reply has no list: push_back and size() below dereference it, and
    // callers get an empty list instead of an absent one.
    rsp.WordPackList = std::vector<WordPackModel>{};
    if (rawRsp->WordPackList) {
        for (const auto& item : *rawRsp->WordPackList) {
            if (!item || !item->WordPack || item->WordPack->empty()) {
                // item may be null here, so its id is read only when there is one; otherwise the
                // line ends at "topicId=".
                ULog::E("[ResourceConvert] Skip null or empty WordPackItemRaw for topicId=" +
                             (item ? std::to_string(item->TopicId) : std::string()));
                continue;
            }
            const std::string topicId = std::to_string(item->TopicId);
            // The try sits inside the loop so that one bad text drops its own pack and the later
            // ones still follow in order.
            try {
                auto pack = ReadNullable<WordPackModel>(*item->WordPack);
                if (pack) {
                    rsp.WordPackList->push_back(std::move(*pack));
                } else {
                    ULog::E("[ResourceConvert] Failed to deserialize WordPack for topicId=" + topicId);
                }
            } catch (const Platform::Json::JsonException& e) {
                ULog::E("[ResourceConvert] JSON deserialization error for topicId=" + topicId + ": " + e.what());
            }
        }
    }
    ULog::D("[ResourceConvert] Converted WordRootRawRsp: " +
                 std::to_string(rsp.Roots ? rsp.Roots->size() : 0) + " roots, " +
                 std::to_string(rsp.WordPackList->size()) + " wordPacks");
    return rsp;
}

}  // namespace Quovina::App::UBridge::utils
