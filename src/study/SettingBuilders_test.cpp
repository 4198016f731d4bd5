/*
 * Pins which store keys a mode lists for a given game type and in what order, which item objects
 * the lists share, and which modes, game types and missing shared items are refused. The list
 * tests describe a game in a GameSetup, hand it to Prepare and query the SettingManager it
 * returns. Two tests call CreateSettingBuilder directly with an empty shared map, and the
 * ModeUtility table needs no prepared study. Several tests pick an item by its index, so a
 * reordered list breaks them as well as the table of keys.
 */
#include "study/SettingBuilders.h"

#include <gtest/gtest.h>

#include "study/ModeUtility.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;
using Keys = std::vector<std::string>;

// Keeps order and duplicates, so comparing two results checks the position of every item and not
// just its presence.
Keys StoreKeys(const SettingItemList& items) {
    Keys keys;
    for (const auto& item : items) keys.push_back(item->StoreKey());
    return keys;
}

class SettingBuildersTest : public Testing::StudyTest {};

const Keys kStandardOther = {"image", "app_sound_effect", "app_vibration_enable", "streakChallenge", "showPet"};
// The standard list without "image"; the remaining keys keep their order.
const Keys kCakeOther = {"app_sound_effect", "app_vibration_enable", "streakChallenge", "showPet"};

// The accent key sits at index 3, between vibration and streak; the French prefix test below reads
// other[3] for that reason.
Keys LanguageOther(const std::string& accentKey) {
    return {"image", "app_sound_effect", "app_vibration_enable", accentKey, "streakChallenge", "showPet"};
}

// One row is one prepared game with a single mode. Keys with a leading number and dot belong to
// the mode's own items, as "6.option"; keys without one come from the shared map, as "option".
TEST_F(SettingBuildersTest, ListEveryModesItemsByGameType) {
    using M = ModeType;
    constexpr GameType L = GameType::NewLearning, S = GameType::NewLearnSpelling, R = GameType::Review;
    // A number outside GameType. Picture treats it as not being a review and lists its learning
    // items, while Deep throws for it, which has a test of its own below.
    const GameType kOutside = static_cast<GameType>(7);
    struct Case {
        const char* name;
        ModeType mode;
        GameType game;
        // Left empty, the card has no spell question. The Deep rows show its effect: a value
        // changes the spelling and review lists, while the learning list stays the same with "2"
        // as without it.
        std::optional<std::string> cardSpell;
        Keys quiz;
        Keys other;
    };
    // Expected by three rows: learning, learning with a card spell value, and spelling without
    // one. All ten keys are in the quiz list, because Deep returns an empty other list.
    const Keys deepLearning = {"convenientToListen", "learningSpell",        "option", "accent", "image",
                               "app_sound_effect",   "app_vibration_enable", "streakChallenge",  "showPet",
                               "1.deepImageCollapsed"};
    // Order is part of the expectation: Cake shows "10.accent" last when learning but first in a
    // review. Review rows also drop items that make sense in learning only, such as "2.videoSpeed"
    // for Context and "3.usePrevVersion" for Rhythm.
    const Case kCases[] = {
        {"picture learning", M::Picture, L, {}, {"learningSpell", "option", "accent"}, kStandardOther},
        {"picture spelling", M::Picture, S, {}, {"learningSpell", "option", "accent"}, kStandardOther},
        {"picture outside game type", M::Picture, kOutside, {}, {"learningSpell", "option", "accent"}, kStandardOther},
        {"picture review", M::Picture, R, {}, {"reviews", "option", "accent"}, kStandardOther},
        {"deep learning", M::Deep, L, {}, deepLearning, {}},
        {"deep learning in group", M::Deep, L, "2", deepLearning, {}},
        {"deep spelling", M::Deep, S, {}, deepLearning, {}},
        {"deep spelling in group",
         M::Deep,
         S,
         "1",
         {"learningSpell", "accent", "spellCorrectionMethod", "spellCharacterSound", "spellAfterShown",
          "spellExplainAfterIncorrect", "image", "app_sound_effect", "app_vibration_enable", "streakChallenge",
          "showPet", "1.deepImageCollapsed"},
         {}},
        {"deep review",
         M::Deep,
         R,
         {},
         {"reviews", "option", "accent", "image", "app_sound_effect", "app_vibration_enable", "streakChallenge",
          "showPet", "1.deepImageCollapsed"},
         {}},
        {"deep review in group",
         M::Deep,
         R,
         "2",
         {"reviews", "option", "accent", "image", "spellCorrectionMethod", "spellCharacterSound", "spellAfterShown",
          "spellExplainAfterIncorrect", "app_sound_effect", "app_vibration_enable", "streakChallenge", "showPet",
          "1.deepImageCollapsed"},
         {}},
        {"context learning",
         M::Context,
         L,
         {},
         {"convenientToListen", "learningSpell", "2.videoSpeed", "option", "accent"},
         kStandardOther},
        {"context review", M::Context, R, {}, {"reviews", "option", "accent"}, kStandardOther},
        {"rhythm learning", M::Rhythm, L, {}, {"3.usePrevVersion", "learningSpell", "option", "accent"},
         kStandardOther},
        {"rhythm review", M::Rhythm, R, {}, {"reviews", "option", "accent"}, kStandardOther},
        {"professional spelling",
         M::Professional,
         S,
         {},
         {"convenientToListen", "learningSpell", "option", "accent"},
         kStandardOther},
        {"professional review", M::Professional, R, {}, {"reviews", "option", "accent"}, kStandardOther},
        {"japanese learning", M::MinorJapanese, L, {}, {"convenientToListen", "learningSpell", "6.option"},
         LanguageOther("6.sentenceAccent")},
        {"japanese review", M::MinorJapanese, R, {}, {"reviews", "6.option"}, LanguageOther("6.sentenceAccent")},
        {"french learning", M::MinorFrance, L, {}, {"convenientToListen", "learningSpell", "option"},
         LanguageOther("7.sentenceAccent")},
        {"french review", M::MinorFrance, R, {}, {"reviews", "option"}, LanguageOther("7.sentenceAccent")},
        {"spanish learning", M::MinorSpanish, L, {}, {"convenientToListen", "learningSpell", "option"},
         LanguageOther("8.sentenceAccent")},
        {"korean review", M::MinorKorean, R, {}, {"reviews", "option"}, LanguageOther("9.sentenceAccent")},
        {"german learning", M::MinorGerman, L, {}, {"convenientToListen", "learningSpell", "option"},
         LanguageOther("7.sentenceAccent")},
        {"russian review", M::MinorRussian, R, {}, {"reviews", "option"}, LanguageOther("7.sentenceAccent")},
        {"cantonese learning",
         M::MinorCantonese,
         L,
         {},
         {"convenientToListen", "learningSpell", "option"},
         {"image", "app_sound_effect", "app_vibration_enable", "7.sentenceAccent", "7.phoneticSymbols",
          "streakChallenge", "showPet"}},
        {"italian spelling", M::MinorItalian, S, {}, {"convenientToListen", "learningSpell", "option"},
         LanguageOther("17.sentenceAccent")},
        {"italian review", M::MinorItalian, R, {}, {"reviews", "option"}, LanguageOther("17.sentenceAccent")},
        {"cake learning", M::Cake, L, {}, {"10.convenientToSpeak", "learningSpell", "10.spellType", "10.accent"},
         kCakeOther},
        {"cake review", M::Cake, R, {}, {"10.accent", "10.reviews", "10.spellType"}, kCakeOther},
        {"cake japanese learning", M::CakeJapanese, L, {}, {}, kCakeOther},
        {"cake japanese review", M::CakeJapanese, R, {}, {}, kCakeOther},
        {"cake korean spelling", M::CakeKorean, S, {}, {}, kCakeOther},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameSetup setup;
        setup.GameType = c.game;
        setup.Modes = {static_cast<int32_t>(c.mode)};
        setup.CardSpellQuestion = c.cardSpell;
        // The study is prepared again for every row, since the builders read the game type at the
        // moment a list is requested.
        SettingManager& settings = Prepare(setup);
        EXPECT_EQ(StoreKeys(settings.GetQuizSettingItems(c.mode)), c.quiz);
        EXPECT_EQ(StoreKeys(settings.GetOtherSettingItems(c.mode)), c.other);
    }
}

TEST_F(SettingBuildersTest, ListsHandOutTheSameItemObjectsAcrossCallsAndModes) {
    GameSetup setup;
    setup.Modes = {static_cast<int32_t>(ModeType::Picture), static_cast<int32_t>(ModeType::Context)};
    SettingManager& settings = Prepare(setup);
    // The indexes used below depend on the learning list of Context: convenientToListen 0,
    // learningSpell 1, videoSpeed 2, option 3. A review list has only three items, so this setup
    // must not be a review game.
    SettingItemList first = settings.GetQuizSettingItems(ModeType::Context);
    SettingItemList again = settings.GetQuizSettingItems(ModeType::Context);
    // Compares the shared pointers, so two separate items with equal values would fail here.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]);
    // "option" is shared: an edit made through one mode's list is seen through the other's.
    EXPECT_EQ(settings.GetQuizSettingItems(ModeType::Picture)[1], first[3]);
}

TEST_F(SettingBuildersTest, TheGermanRussianAndCantoneseLanguageItemsLiveUnderTheFrenchPrefix) {
    GameSetup setup;
    setup.Modes = {7, 14, 15, 16, 17};
    // The "14.sentenceAccent" entry is a decoy. German has to show the 2 stored under "7.", and a
    // result of 9 would mean that it reads its own prefix. Italian does use its own prefix and
    // shows 4.
    setup.Settings = {{"7.sentenceAccent", "2"}, {"7.phoneticSymbols", "3"}, {"17.sentenceAccent", "4"},
                     {"14.sentenceAccent", "9"}};
    SettingManager& settings = Prepare(setup);
    struct Case {
        ModeType mode;
        int32_t accent;
    };
    const Case kCases[] = {{ModeType::MinorFrance, 2}, {ModeType::MinorGerman, 2}, {ModeType::MinorRussian, 2},
                           {ModeType::MinorCantonese, 2}, {ModeType::MinorItalian, 4}};
    // Fetched once, as the reference that the items of the other modes are compared with.
    SettingItemList french = settings.GetOtherSettingItems(ModeType::MinorFrance);
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SettingItemList other = settings.GetOtherSettingItems(c.mode);
        EXPECT_EQ(other[3]->Value(), SettingValue(c.accent));
        // The item still reports its own mode, although its key carries the French number.
        EXPECT_EQ(other[3]->Mode(), c.mode);
        // French is skipped because its list returns the very same object. The others share at
        // most the key: a pending edit in the German item does not show in the French one.
        if (c.mode != ModeType::MinorFrance) {
            EXPECT_NE(other[3], french[3]) << "one item per builder";
        }
    }
    // Index 4 holds the phonetic symbols for Cantonese only; in the other language lists that
    // place belongs to streakChallenge.
    EXPECT_EQ(settings.GetOtherSettingItems(ModeType::MinorCantonese)[4]->Value(), SettingValue(3));
}

TEST_F(SettingBuildersTest, TheJapaneseOptionIsGlobalWithoutAModeAndDefaultsToRandom) {
    GameSetup setup;
    setup.Modes = {static_cast<int32_t>(ModeType::MinorJapanese)};
    SettingManager& settings = Prepare(setup);
    // Index 2 follows convenientToListen and learningSpell; in a review game the option would be
    // at index 1.
    auto option = settings.GetQuizSettingItems(ModeType::MinorJapanese)[2];
    EXPECT_EQ(option->StoreKey(), "6.option");
    EXPECT_TRUE(option->IsGlobal());
    // The prefix in the key and the mode of the item are independent: the key says 6, yet the item
    // belongs to no mode.
    EXPECT_EQ(option->Mode(), ModeType::Unknown);
    // This test stores no "6.option", so the 0 comes from the default that the builder passes.
    EXPECT_EQ(option->Value(), SettingValue(0));
}

TEST_F(SettingBuildersTest, DeepRefusesAGameTypeOutsideTheEnumeration) {
    GameSetup setup;
    setup.GameType = static_cast<GameType>(7);
    SettingManager& settings = Prepare(setup);
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too. FAIL
    // covers the case where the call returns normally.
    try {
        settings.GetQuizSettingItems(ModeType::Deep);
        FAIL() << "listed";
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Invalid game type");
    }
    // This query goes through the same refusal under the prepared game type and must not answer
    // false instead.
    EXPECT_THROW(settings.IsCurrentConvenientToListen(), Platform::ArgumentException);
}

TEST_F(SettingBuildersTest, OnlyTheModesOfTheEnumerationHaveABuilder) {
    // Called for its effect on the fixture: manager is dereferenced below and has to exist by
    // then.
    Prepare({});
    GlobalItemMap none;
    // 4 and 13 are gaps between used mode numbers, 18 follows the last one, 10000 is Unknown and
    // -1 lies below the range.
    for (int32_t mode : {4, 13, 18, 10000, -1}) {
        SCOPED_TRACE(mode);
        try {
            CreateSettingBuilder(static_cast<ModeType>(mode), {}, *manager, none);
            // ADD_FAILURE lets the loop go on to the remaining numbers, where FAIL would leave the
            // test.
            ADD_FAILURE() << "created";
        } catch (const Platform::ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Mode is not supported");
        }
    }
}

TEST_F(SettingBuildersTest, ASharedItemTheManagerDidNotCreateFailsTheLookup) {
    Prepare({});
    // Declared before the builder, which keeps a reference to this map and therefore must not
    // outlive it.
    GlobalItemMap none;
    // Creating the builder succeeds even with an empty map, because the shared items are looked up
    // only when a list is built.
    auto builder = CreateSettingBuilder(ModeType::Picture, {}, *manager, none);
    EXPECT_THROW(builder->BuildQuizSettingItems(), Platform::KeyNotFoundException);
}

// The expected name is the mode's number with a dot, the prefix seen in keys such as
// "7.sentenceAccent". Stored settings are found by it, so a changed number would orphan them.
TEST(ModeUtility, NamesPrefixesAndFamilies) {
    struct Case {
        ModeType mode;
        const char* name;
        bool cake;
        bool minor;
    };
    using M = ModeType;
    const Case kCases[] = {
        {M::Picture, "0.", false, false},       {M::Deep, "1.", false, false},
        {M::Professional, "5.", false, false},  {M::MinorJapanese, "6.", false, true},
        {M::MinorFrance, "7.", false, true},    {M::MinorSpanish, "8.", false, true},
        {M::MinorKorean, "9.", false, true},    {M::Cake, "10.", true, false},
        {M::CakeJapanese, "11.", true, false},  {M::CakeKorean, "12.", true, false},
        {M::MinorGerman, "14.", false, true},   {M::MinorRussian, "15.", false, true},
        {M::MinorCantonese, "16.", false, true}, {M::MinorItalian, "17.", false, false},
        {M::Unknown, "10000.", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModeUtility::GetModeName(c.mode), c.name);
        EXPECT_EQ(ModeUtility::IsCakeMode(c.mode), c.cake);
        EXPECT_EQ(ModeUtility::IsMinorMode(c.mode), c.minor);
    }
}

}  // namespace
}  // namespace Quovina::App::Study
