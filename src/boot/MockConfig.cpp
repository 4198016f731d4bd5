/*
 * Turns the mock asset into the settings record for the bridge: the entry whose CurMode equals the
 * asset's ModeType supplies book, modes, road map and batch size, and the asset-wide fields supply
 * the rest, A/B values included. Both tool functions load the asset themselves, so neither needs
 * the other to run first. A missing asset is logged, whereas a missing entry gives an empty result
 * silently.
 */
#include "boot/MockConfig.h"

#include "platform/base/Console.h"
#include "platform/engine/Resources.h"

namespace Core::Config {

using Quovina::App::UBridge::ExternalMockConfig;

namespace {
constexpr const char* kMissing = "MockConfig not found in Resources folder.";

std::string Flag(bool on) { return on ? "1" : "0"; }
template <class E>
std::string Number(E value) {
    // Scoped enums don't convert implicitly, so the cast is needed; PRIORITY, for example, becomes
    // "2".
    return std::to_string(static_cast<int32_t>(value));
}
}  // namespace

std::optional<ExternalMockConfig> MockConfig::GetExternalMockConfig() const {
    const MockConfigData* entry = nullptr;
    for (const auto& data : mockConfigData) {
        if (data.CurMode == ModeType) {
            entry = &data;
            break;
        }
    }
    if (!entry) return std::nullopt;

    ExternalMockConfig config;
    config.BuddySkills = BuddySkills;
    config.IsErrorOpen = IsErrorOpen;
    config.ComboNum = StartComboNum;
    config.BookId = entry->BookId;
    std::vector<int32_t> modes;
    // An absent ModeList ends as an empty list, whereas an absent RoadMap is passed on as absent.
    if (entry->ModeList)
        for (auto mode : *entry->ModeList) modes.push_back(static_cast<int32_t>(mode));
    config.ModeList = std::move(modes);
    config.CurMode = static_cast<int32_t>(entry->CurMode);
    config.RoadMap = entry->RoadMap;
    config.BatchSize = entry->BatchSize;

    Quovina::App::UBridge::MockAbTestMap ab;
    ab["game_mall"] = Flag(isMall);
    // Inverted, unlike the other flags: isRedStrVersion true gives "0".
    ab["game_no_life"] = Flag(!isRedStrVersion);
    ab["card_spell_question"] = Number(spellTestType);
    ab["card_spell_book_ids"] = bookId;
    ab["game_book_free_mode"] = Number(freeGameMode);
    ab["wiki_tab_exam"] = std::to_string(wikiTabExamType);
    ab["game_deep_pic"] = Flag(isSpecialDeepMode);
    config.AbTestConfig = std::move(ab);
    return config;
}

std::optional<ExternalMockConfig> MockConfigTool::GetMockConfig() {
    auto asset = Platform::Engine::Resources::Load<MockConfig>(kAssetPath);
    if (!asset) {
        Platform::Console::LogError(kMissing);
        return std::nullopt;
    }
    return asset->GetExternalMockConfig();
}

int32_t MockConfigTool::GameTypeToInt() {
    auto asset = Platform::Engine::Resources::Load<MockConfig>(kAssetPath);
    if (!asset) {
        Platform::Console::LogError(kMissing);
        return -1;
    }
    return static_cast<int32_t>(asset->GameType);
}

}  // namespace Core::Config
