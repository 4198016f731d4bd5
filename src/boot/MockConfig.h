#pragma once
// The mock configuration asset ("MockConfig"): the offline run of standalone starts. It names
// the game type and study mode to simulate, one entry of mock word-game data per study mode, the
// mock's opening combo, buddy skills and error mode, and the A/B values the mock hands out.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/records/MockConfigRecords.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/base/TypeName.h"
#include "platform/json/Json.h"
#include "study/ModeType.h"

namespace Core::Config {

enum class SpellTestType : int32_t { Normal = 0, LITERAL = 1, PRIORITY = 2 };
QVN_JSON_ENUM_NAMES(SpellTestType, Normal, LITERAL, PRIORITY);

enum class FreeGameMode : int32_t { None = 0, Rhythm = 1, Context = 2 };
QVN_JSON_ENUM_NAMES(FreeGameMode, None, Rhythm, Context);

// The mock word game's data for one study mode.
struct MockConfigData {
    int32_t BookId = 0;
    std::optional<std::vector<Quovina::App::Study::ModeType>> ModeList;
    Quovina::App::Study::ModeType CurMode = Quovina::App::Study::ModeType::Picture;
    std::optional<std::vector<int32_t>> RoadMap;  // topic ids of the simulated study plan, in order
    int32_t BatchSize = 5;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("BookId", &MockConfigData::BookId), Field("ModeList", &MockConfigData::ModeList),
                               Field("CurMode", &MockConfigData::CurMode), Field("RoadMap", &MockConfigData::RoadMap),
                               Field("BatchSize", &MockConfigData::BatchSize));
    }
    bool operator==(const MockConfigData&) const = default;
};

struct MockConfig {
    bool isMall = false;
    bool isRedStrVersion = false;
    SpellTestType spellTestType = SpellTestType::Normal;
    std::optional<std::string> bookId;
    FreeGameMode freeGameMode = FreeGameMode::None;
    int32_t wikiTabExamType = 0;
    bool isSpecialDeepMode = false;
    std::optional<std::vector<int32_t>> BuddySkills;
    bool IsErrorOpen = false;
    int32_t StartComboNum = 0;
    Quovina::App::UBridge::GameType GameType = static_cast<Quovina::App::UBridge::GameType>(0);
    Quovina::App::Study::ModeType ModeType = Quovina::App::Study::ModeType::Picture;
    std::vector<MockConfigData> mockConfigData;

    // The mock settings of the entry for ModeType (the first such entry); none without one.
    std::optional<Quovina::App::UBridge::ExternalMockConfig> GetExternalMockConfig() const;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("isMall", &MockConfig::isMall),
                               Field("isRedStrVersion", &MockConfig::isRedStrVersion),
                               Field("spellTestType", &MockConfig::spellTestType),
                               Field("bookId", &MockConfig::bookId),
                               Field("freeGameMode", &MockConfig::freeGameMode),
                               Field("wikiTabExamType", &MockConfig::wikiTabExamType),
                               Field("isSpecialDeepMode", &MockConfig::isSpecialDeepMode),
                               Field("BuddySkills", &MockConfig::BuddySkills),
                               Field("IsErrorOpen", &MockConfig::IsErrorOpen),
                               Field("StartComboNum", &MockConfig::StartComboNum),
                               Field("GameType", &MockConfig::GameType),
                               Field("ModeType", &MockConfig::ModeType),
                               Field("mockConfigData", &MockConfig::mockConfigData));
    }
};

// Reads the "MockConfig" asset afresh on each call.
class MockConfigTool {
public:
    static constexpr const char* kAssetPath = "MockConfig";

    // The asset's mock settings; none (after an error line) when the asset is missing.
    static std::optional<Quovina::App::UBridge::ExternalMockConfig> GetMockConfig();
    // The asset's game type as an integer; -1 (after an error line) when the asset is missing.
    static int32_t GameTypeToInt();
};

}  // namespace Core::Config

QVN_TYPE_NAME(Core::Config::MockConfig, "Core.Config.MockConfig");
QVN_TYPE_NAME(Core::Config::MockConfigData, "Core.Config.MockConfigData");
