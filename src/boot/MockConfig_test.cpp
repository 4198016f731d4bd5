/*
 * Checks the path from authored JSON to the bridge record, first on configurations parsed
 * directly, then through the resource registry that MockConfigTool loads from. The registry is
 * shared static state, so the tool tests run in a fixture that resets it around each test.
 * Captured console lines tell a logged failure from a silent one. The last test covers the
 * defaults of GameComConfig, a separate asset type.
 */
#include "boot/MockConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boot/GameComConfig.h"
#include "platform/base/Console.h"
#include "platform/engine/Resources.h"

namespace Core::Config {
namespace {

using Platform::Engine::Resources;
using StringMap = Platform::OrderedMap<std::string, std::string>;

// Parses through MockConfig's JsonFields without touching Resources, so tests built on it need no
// registered asset.
MockConfig Read(const std::string& json) { return Platform::Json::Read<MockConfig>(json); }

// An entry for the asset's own mode, so that the flags alone differ between cases.
const std::string kEntry = R"("ModeType":"Deep","mockConfigData":[{"CurMode":"Deep"}])";

TEST(MockConfig, TheAbValuesFollowTheAssetsFlags) {
    struct Case {
        const char* name;
        std::string flags;
        Quovina::App::UBridge::MockAbTestMap expected;
    };
    // Flags that aren't empty end in a comma, because kEntry's members follow them directly inside
    // the same braces.
    const Case kCases[] = {
        {"all off", "",
         {{"game_mall", "0"}, {"game_no_life", "1"}, {"card_spell_question", "0"}, {"card_spell_book_ids", std::nullopt},
          {"game_book_free_mode", "0"}, {"wiki_tab_exam", "0"}, {"game_deep_pic", "0"}}},
        {"all on",
         R"("isMall":true,"isRedStrVersion":true,"spellTestType":"PRIORITY","bookId":"12,34","freeGameMode":"Context",)"
         R"("wikiTabExamType":0,"isSpecialDeepMode":true,)",
         {{"game_mall", "1"}, {"game_no_life", "0"}, {"card_spell_question", "2"}, {"card_spell_book_ids", "12,34"},
          {"game_book_free_mode", "2"}, {"wiki_tab_exam", "0"}, {"game_deep_pic", "1"}}},
        {"numbers as authored", R"("spellTestType":1,"freeGameMode":1,"wikiTabExamType":3,"bookId":"",)",
         {{"game_mall", "0"}, {"game_no_life", "1"}, {"card_spell_question", "1"}, {"card_spell_book_ids", ""},
          {"game_book_free_mode", "1"}, {"wiki_tab_exam", "3"}, {"game_deep_pic", "0"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto config = Read("{" + c.flags + kEntry + "}").GetExternalMockConfig();
        // A failed assertion leaves the whole test, so config is not dereferenced when empty, but
        // the remaining cases don't run either.
        ASSERT_TRUE(config);
        EXPECT_EQ(config->AbTestConfig, c.expected);
    }
}

TEST(MockConfig, TakesTheFirstEntryOfTheAssetsModeAndCopiesItsData) {
    // The first entry has another mode and the third repeats Rhythm, so BookId 7 shows both that
    // the lookup skips non-matching entries and that it stops at the first match.
    auto config = Read(R"({"BuddySkills":[2,4],"IsErrorOpen":true,"StartComboNum":9,"ModeType":"Rhythm","mockConfigData":[
        {"CurMode":"Deep","BookId":1},
        {"CurMode":"Rhythm","BookId":7,"ModeList":["Deep","Rhythm"],"RoadMap":[101,102,103],"BatchSize":2},
        {"CurMode":"Rhythm","BookId":8}]})")
                      .GetExternalMockConfig();
    ASSERT_TRUE(config);
    // GetExternalMockConfig never assigns QvnId, so this value is the record's own default.
    EXPECT_EQ(config->QvnId, 10086);
    EXPECT_EQ(config->BookId, 7);
    // Modes authored by name arrive as their integers, here Deep as 1 and Rhythm as 3, in the
    // authored order.
    EXPECT_EQ(config->ModeList, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(config->CurMode, 3);
    EXPECT_EQ(config->RoadMap, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(config->BatchSize, 2);
    EXPECT_EQ(config->BuddySkills, (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(config->IsErrorOpen);
    EXPECT_EQ(config->ComboNum, 9);
}

TEST(MockConfig, AnEntryWithoutModesGivesAnEmptyListAndBatchSizeFive) {
    // ModeType is given by name and CurMode by number; the entry is found only because both read
    // as the same enumerator.
    auto config = Read(R"({"ModeType":"Context","mockConfigData":[{"CurMode":2}]})").GetExternalMockConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->ModeList, std::vector<int32_t>{});
    EXPECT_EQ(config->BatchSize, 5);
    EXPECT_FALSE(config->RoadMap);
    EXPECT_FALSE(config->BuddySkills);
}

TEST(MockConfig, NoEntryForTheAssetsModeGivesNoConfiguration) {
    Platform::CapturingConsole console;
    EXPECT_FALSE(Read(R"({"ModeType":"Deep","mockConfigData":[{"CurMode":"Rhythm"}]})").GetExternalMockConfig());
    // Without mockConfigData the vector stays empty, so the lookup loop has nothing to visit and
    // the result is the same as for a mismatch.
    EXPECT_FALSE(Read(R"({"ModeType":"Deep"})").GetExternalMockConfig());
    EXPECT_TRUE(console.Lines().empty());
}

class MockConfigToolTest : public ::testing::Test {
protected:
    // Clears registrations left by earlier tests; AMissingAssetLogsOnEachCall depends on no
    // "MockConfig" being registered.
    void SetUp() override { Resources::Reset(); }
    void TearDown() override { Resources::Reset(); }
    // GoogleTest builds a new fixture object for each test, so the capture is in place before
    // SetUp and the body run.
    Platform::CapturingConsole console;
};

TEST_F(MockConfigToolTest, ReadsTheAssetOnEachUse) {
    Resources::Register("MockConfig", R"({"GameType":"Review","ModeType":"Deep","mockConfigData":[{"CurMode":1,"BookId":4}]})");
    EXPECT_EQ(MockConfigTool::GameTypeToInt(), 3);
    auto config = MockConfigTool::GetMockConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->BookId, 4);

    // Registering the same name again replaces the text. Reading 2 now, after 3 for "Review",
    // shows that no earlier result is kept between calls.
    Resources::Register("MockConfig", R"({"GameType":2})");
    EXPECT_EQ(MockConfigTool::GameTypeToInt(), 2);
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(MockConfigToolTest, AMissingAssetLogsOnEachCall) {
    EXPECT_FALSE(MockConfigTool::GetMockConfig());
    EXPECT_EQ(MockConfigTool::GameTypeToInt(), -1);
    EXPECT_EQ(MockConfigTool::GameTypeToInt(), -1);
    // One line comes from GetMockConfig and two from GameTypeToInt, so repeated failures are not
    // merged. The parentheses make a vector of three copies of the message.
    EXPECT_EQ(console.Lines(Platform::LogLevel::Error),
              std::vector<std::string>(3, "MockConfig not found in Resources folder."));
}

TEST(GameComConfig, ReadsTheAuthoredAssetAndKeepsDefaultsForWhatItLeavesOut) {
    auto config = Platform::Json::Read<GameComConfig>(
        R"({"loadType":"StreamingAssets","metaDlls":["qvn_study.meta","qvn_records.meta"],"localMetaPath":"Meta/"})");
    EXPECT_EQ(config.loadType, LoadTypeEnum::StreamingAssets);
    EXPECT_EQ(config.metaDlls, (std::vector<std::string>{"qvn_study.meta", "qvn_records.meta"}));
    EXPECT_EQ(config.localMetaPath, "Meta/");
    // A path left out reads as absent, whereas the two URLs below are plain strings that keep
    // their defaults.
    EXPECT_FALSE(config.localCodePath);
    EXPECT_EQ(config.resUrl, "");
    EXPECT_EQ(config.codeUrl, "");
    EXPECT_EQ(Platform::Json::Read<GameComConfig>("{}").metaDlls, std::vector<std::string>{});
}

}  // namespace
}  // namespace Core::Config
