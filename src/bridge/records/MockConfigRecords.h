#pragma once
// The offline word-game mock's configuration. It has no JSON keys of its own: written (for the
// boot log) under its property names, in declaration order.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// The configured A/B map: texts that may be none.
using MockAbTestMap = Platform::OrderedMap<std::string, std::optional<std::string>>;

struct ExternalMockConfig {
    int64_t QvnId = 10086;
    int32_t BookId = 0;
    std::optional<std::vector<int32_t>> ModeList = std::vector<int32_t>{1, 0, 3};
    int32_t CurMode = 0;
    std::optional<std::vector<int32_t>> RoadMap;  // topic ids served batch by batch
    int32_t BatchSize = 5;
    std::optional<std::vector<int32_t>> BuddySkills;
    int32_t ComboNum = 0;
    bool IsErrorOpen = false;
    // A configured book list stays none when the asset has none.
    std::optional<MockAbTestMap> AbTestConfig;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("QvnId", &ExternalMockConfig::QvnId),
                               Field("BookId", &ExternalMockConfig::BookId),
                               Field("ModeList", &ExternalMockConfig::ModeList),
                               Field("CurMode", &ExternalMockConfig::CurMode),
                               Field("RoadMap", &ExternalMockConfig::RoadMap),
                               Field("BatchSize", &ExternalMockConfig::BatchSize),
                               Field("BuddySkills", &ExternalMockConfig::BuddySkills),
                               Field("ComboNum", &ExternalMockConfig::ComboNum),
                               Field("IsErrorOpen", &ExternalMockConfig::IsErrorOpen),
                               Field("AbTestConfig", &ExternalMockConfig::AbTestConfig));
    }
    bool operator==(const ExternalMockConfig&) const = default;
};

}  // namespace Quovina::App::UBridge

QVN_TYPE_NAME(Quovina::App::UBridge::ExternalMockConfig, "Quovina.App.UBridge.ExternalMockConfig");
