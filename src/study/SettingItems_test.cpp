/*
 * Checks the setting items table by table, through the ISettingItem interface wherever a case can
 * be built generically. Each row carries a factory that builds an item over a given settings map,
 * so one loop can drive switches, selects and review lists alike. The tests follow an item's life:
 * its identity, reading stored text when built, editing the pending value, writing it to the map,
 * then Save or Reset. The rule tests at the end also fill a study manager with a game, a round and
 * a question plan, then ask the item whether the page must be rebuilt or the run finished. Items
 * and maps are built anew for each row, so rows do not affect one another.
 */
#include "study/SettingItems.h"

#include <gtest/gtest.h>

#include <functional>

#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using UBridge::GameType;
using Q = UBridge::QuestionType;
using Ints = std::vector<int32_t>;
using MakeItem = std::function<std::unique_ptr<ISettingItem>(const SettingsMap&)>;

// Binds everything but the settings map, which lets a row name the item, its default and its
// prefix while the loop decides which map the constructor reads. One factory can be called several
// times, giving a separate item each time.
template <class TItem, class TDefault>
MakeItem Make(TDefault defaultValue, std::string prefix = "", bool isGlobal = true, ModeType mode = ModeType::Unknown) {
    // Captures by copy because the returned function outlives this call's parameters; references
    // to the default or the prefix would dangle.
    return [=](const SettingsMap& settings) {
        return std::make_unique<TItem>(settings, defaultValue, prefix, isGlobal, mode);
    };
}

// The two-entry review list, 0 for meaning and 1 for spelling as the rows below name them. Its
// text form is "0#1".
const Ints kMeanSpell = {0, 1};

// The expected store key is the prefix followed directly by the class's Key, so the dot belongs to
// the prefix: "6." and "option" give "6.option", and an empty prefix leaves "option".
TEST(SettingItems, EveryClassOwnsItsKeyKindAndValueType) {
    using T = SettingItemType;
    using V = SettingItemValueType;
    struct Case {
        MakeItem make;
        std::string storeKey;
        SettingItemType type;
        SettingItemValueType valueType;
    };
    // Rows are listed by hand and nothing enumerates the classes, so a new item class is checked
    // here once it gets a row. The keys are spelled out instead of taken from each class's Key, so
    // that changing a key shared with the host fails the test.
    const Case kCases[] = {
        {Make<VibrationSettingItem>(true), "app_vibration_enable", T::VibrationSettingItem, V::Switch},
        {Make<SoundSettingItem>(true), "app_sound_effect", T::SoundSettingItem, V::Switch},
        {Make<OptionSettingItem>(1), "option", T::OptionSettingItem, V::Select},
        {Make<OptionSettingItem>(0, "6."), "6.option", T::OptionSettingItem, V::Select},
        {Make<AccentSettingItem>(1), "accent", T::AccentSettingItem, V::Select},
        {Make<ImageSettingItem>(true), "image", T::ImageSettingItem, V::Switch},
        {Make<ReviewSettingItem>(kMeanSpell), "reviews", T::ReviewSettingItem, V::MultiSelect},
        {Make<LearningSpellSettingItem>(true), "learningSpell", T::LearningSpellSettingItem, V::Switch},
        {Make<CakeSpellTypeSettingItem>(1, "10."), "10.spellType", T::CakeSpellTypeSettingItem, V::Select},
        {Make<ConvenientToListenSettingItem>(true), "convenientToListen", T::ConvenientToListenSettingItem, V::Switch},
        {Make<ConvenientToSpeakSettingItem>(true, "10."), "10.convenientToSpeak", T::ConvenientToSpeakSettingItem,
         V::Switch},
        {Make<RhythmUsePrevVersionSettingItem>(false, "3."), "3.usePrevVersion", T::RhythmUsePrevVersionSettingItem,
         V::Switch},
        {Make<ContextVideoSpeedSettingItem>(0, "2."), "2.videoSpeed", T::ContextVideoSpeedSettingItem, V::Select},
        {Make<SpellCorrectionMethodSettingItem>(0), "spellCorrectionMethod", T::SpellCorrectionMethodSettingItem,
         V::Select},
        {Make<SpellCharacterSoundSettingItem>(true), "spellCharacterSound", T::SpellCharacterSoundSettingItem,
         V::Switch},
        {Make<SpellAfterShownSettingItem>(true), "spellAfterShown", T::SpellAfterShownSettingItem, V::Switch},
        {Make<SpellExplainAfterIncorrectSettingItem>(true), "spellExplainAfterIncorrect",
         T::SpellExplainAfterIncorrectSettingItem, V::Switch},
        {Make<SentenceAccentSettingItem>(1, "7."), "7.sentenceAccent", T::SentenceAccentSettingItem, V::Select},
        {Make<PhoneticSymbolsSettingItem>(1, "7."), "7.phoneticSymbols", T::PhoneticSymbolsSettingItem, V::Select},
        {Make<StreakChallengeSettingItem>(true), "streakChallenge", T::StreakChallengeSettingItem, V::Switch},
        {Make<ShowPetSettingItem>(true), "showPet", T::ShowPetSettingItem, V::Switch},
        {Make<DeepImageCollapsedSettingItem>(false, "1."), "1.deepImageCollapsed", T::DeepImageCollapsedSettingItem,
         V::Switch},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.storeKey);
        // An empty map is enough: key, type and value kind do not depend on any stored text.
        auto item = c.make({});
        EXPECT_EQ(item->StoreKey(), c.storeKey);
        EXPECT_EQ(item->ItemType(), c.type);
        EXPECT_EQ(item->ItemValueType(), c.valueType);
    }
    // Uses the opposite of Make's defaults, not global and a real mode, to show that both
    // constructor arguments reach the item.
    auto item = Make<SentenceAccentSettingItem>(1, "17.", false, ModeType::MinorItalian)({});
    EXPECT_FALSE(item->IsGlobal());
    EXPECT_EQ(item->Mode(), ModeType::MinorItalian);
    // Replaces the whole key, prefix included: "17.sentenceAccent" becomes "x", not "17.x".
    item->ChangeStoreKey("x");
    item->ChangeIsGlobal(true);
    EXPECT_EQ(item->StoreKey(), "x");
    EXPECT_TRUE(item->IsGlobal());
}

TEST(SettingItems, ReadStoredTextsAndWriteThemBackInTheHostsForms) {
    struct Case {
        const char* name;
        MakeItem make;
        // An empty string is a present entry and differs from no entry, so both have rows.
        std::optional<std::string> stored;  // absent: no entry in the map
        // Comparing two variants compares the alternative held as well as the value, so a select
        // that returned true instead of 1 would fail.
        SettingValue value;
        // The text is produced from the value, not copied from what was stored: "  TRUE " comes
        // back as "True" and "+4" as "4". Unreadable text is replaced by the default's text, so
        // "abc" with default 1 is written as "1".
        std::string written;
    };
    // Defaults are often picked to tell a fallback from a reading. A plain switch with default
    // true and text "1" stays true, whereas the older image form would give false. "2147483648" is
    // one above the largest int32_t, so the select falls back to 0. In a review list "0# #1" has a
    // middle part holding a blank; it is not empty, so it is not dropped, and as it is no integer
    // the whole list falls back to {1}. Blanks around a number are fine: " 1 # 0" gives {1, 0}.
    const Case kCases[] = {
        // Switches: "True"/"False" in any case, blanks around allowed.
        {"switch absent", Make<LearningSpellSettingItem>(true), {}, true, "True"},
        {"switch false", Make<LearningSpellSettingItem>(true), "false", false, "False"},
        {"switch blanks", Make<StreakChallengeSettingItem>(false), "  TRUE ", true, "True"},
        {"switch other text", Make<ShowPetSettingItem>(false), "yes", false, "False"},
        {"switch digits are not legacy here", Make<ConvenientToListenSettingItem>(true), "1", true, "True"},
        {"switch empty text", Make<SpellAfterShownSettingItem>(true), "", true, "True"},
        // Image switches also take the older digits: "0" on, "1" off.
        {"image absent", Make<ImageSettingItem>(true), {}, true, "True"},
        {"image legacy on", Make<ImageSettingItem>(false), "0", true, "True"},
        {"image legacy off", Make<ImageSettingItem>(true), "1", false, "False"},
        {"image true with blanks", Make<ImageSettingItem>(false), " true ", true, "True"},
        {"image unreadable", Make<ImageSettingItem>(true), "yes", true, "True"},
        {"image digit with a blank", Make<ImageSettingItem>(false), "0 ", false, "False"},
        {"collapsed legacy on", Make<DeepImageCollapsedSettingItem>(false, "1."), "0", true, "True"},
        {"collapsed absent", Make<DeepImageCollapsedSettingItem>(false, "1."), {}, false, "False"},
        // Sound and vibration: on only for "enable", written "enable"/"disable".
        {"sound True is off", Make<SoundSettingItem>(true), "True", false, "disable"},
        {"sound enable", Make<SoundSettingItem>(false), "enable", true, "enable"},
        {"sound is case-sensitive", Make<SoundSettingItem>(true), "Enable", false, "disable"},
        {"sound absent", Make<SoundSettingItem>(true), {}, true, "enable"},
        {"vibration disable", Make<VibrationSettingItem>(true), "disable", false, "disable"},
        {"vibration enable", Make<VibrationSettingItem>(false), "enable", true, "enable"},
        // Selects: a decimal 32-bit integer, no range check.
        {"select absent", Make<OptionSettingItem>(1), {}, 1, "1"},
        {"select outside its enumeration", Make<AccentSettingItem>(1), "7", 7, "7"},
        {"select unreadable", Make<AccentSettingItem>(1), "abc", 1, "1"},
        {"select negative with blanks", Make<SentenceAccentSettingItem>(1, "8."), " -3 ", -3, "-3"},
        {"select plus sign", Make<PhoneticSymbolsSettingItem>(1, "7."), "+4", 4, "4"},
        {"select too large", Make<ContextVideoSpeedSettingItem>(0, "2."), "2147483648", 0, "0"},
        {"select empty", Make<CakeSpellTypeSettingItem>(1, "10."), "", 1, "1"},
        {"select fraction", Make<SpellCorrectionMethodSettingItem>(0), "1.5", 0, "0"},
        // Review lists: integers joined by "#", empty parts dropped.
        {"reviews absent", Make<ReviewSettingItem>(kMeanSpell), {}, kMeanSpell, "0#1"},
        {"reviews one", Make<ReviewSettingItem>(kMeanSpell), "1", Ints{1}, "1"},
        {"reviews empty parts", Make<ReviewSettingItem>(kMeanSpell), "#0##1#", kMeanSpell, "0#1"},
        {"reviews empty text", Make<ReviewSettingItem>(Ints{1}), "", Ints{1}, "1"},
        {"reviews only separators", Make<ReviewSettingItem>(kMeanSpell), "#", kMeanSpell, "0#1"},
        {"reviews no range check", Make<ReviewSettingItem>(kMeanSpell), "5", Ints{5}, "5"},
        {"reviews blanks around parts", Make<ReviewSettingItem>(kMeanSpell), " 1 # 0", (Ints{1, 0}), "1#0"},
        {"reviews unreadable part", Make<ReviewSettingItem>(kMeanSpell), "0#x", kMeanSpell, "0#1"},
        {"reviews blank part", Make<ReviewSettingItem>(Ints{1}), "0# #1", Ints{1}, "1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // An entry no item owns; it must survive UpdateSettings unchanged.
        SettingsMap settings = {{"foreign", "kept"}};
        // Built just to learn the full store key, prefix included. The text has to be in the map
        // before the tested item is built, because the constructor reads it once.
        auto probe = c.make({});
        if (c.stored) settings[probe->StoreKey()] = *c.stored;
        auto item = c.make(settings);
        // Reading sets the stored and the pending value together, so a new item has no change to
        // commit.
        EXPECT_EQ(item->Value(), c.value);
        EXPECT_EQ(item->OriginValue(), c.value);
        item->UpdateSettings(settings);
        EXPECT_EQ(settings[item->StoreKey()], c.written);
        EXPECT_EQ(settings["foreign"], "kept");
    }
}

TEST(SettingItems, AnUnreadableReviewListFallsBackToTheDefaultWithALogLine) {
    // Must exist before the item, because the list is read, and the line logged, during
    // construction.
    Platform::CapturingConsole console;
    ReviewSettingItem item({{"10.reviews", "0#x"}}, kMeanSpell, "10.", false, ModeType::Cake);
    EXPECT_EQ(item.Value(), SettingValue(kMeanSpell));
    // Comparing the whole list of lines also proves that the fallback is logged exactly once, with
    // the prefixed key and the raw text.
    EXPECT_EQ(console.Lines(), std::vector<std::string>{
                                   "[com.quovina.app.study]Setting 10.reviews has an unreadable value \"0#x\", the "
                                   "default is used"});
}

TEST(SettingItems, RefuseAValueOfAnotherKindAndKeepThePendingOne) {
    struct Case {
        MakeItem make;
        // Near misses count as wrong too: the number 1 is not taken for true, true is not taken
        // for 1, and a single number is not taken for a one-element list. An empty value is
        // refused as well.
        SettingValue wrong;
        const char* message;
    };
    const Case kCases[] = {
        {Make<ImageSettingItem>(true), 1, "Value must be of type bool."},
        {Make<SoundSettingItem>(true), std::monostate{}, "Value must be of type bool."},
        {Make<AccentSettingItem>(1), true, "Value must be of type int."},
        {Make<OptionSettingItem>(1), Ints{1}, "Value must be of type int."},
        {Make<ReviewSettingItem>(kMeanSpell), 1, "Value must be of type ReviewType[]."},
        {Make<ReviewSettingItem>(kMeanSpell), std::monostate{}, "Value must be of type ReviewType[]."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        auto item = c.make({});
        // Taken before the attempt, to show that a refused value leaves the pending one as it was.
        SettingValue before = item->Value();
        try {
            item->ChangeValue(c.wrong);
            // Reached when ChangeValue does not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const SettingValueException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.ParamName(), "value");
        }
        EXPECT_EQ(item->Value(), before);
    }
}

TEST(SettingItems, PendingValuesAreCommittedBySaveAndDroppedByReset) {
    struct Case {
        MakeItem make;
        // Has to differ from the factory's default, or the checks after Reset and Save could not
        // tell the two values apart.
        SettingValue edited;
    };
    const Case kCases[] = {
        {Make<ImageSettingItem>(true), false},
        {Make<AccentSettingItem>(1), 0},
        {Make<ReviewSettingItem>(kMeanSpell), Ints{1}},
    };
    for (const Case& c : kCases) {
        auto item = c.make({});
        SettingValue stored = item->OriginValue();
        SCOPED_TRACE(item->StoreKey());
        item->ChangeValue(c.edited);
        EXPECT_EQ(item->Value(), c.edited);
        EXPECT_EQ(item->OriginValue(), stored);
        // Starts empty, so UpdateSettings has to add the entry. It writes the pending value yet
        // leaves the stored one alone, so a caller still has to call Save.
        SettingsMap settings;
        item->UpdateSettings(settings);
        EXPECT_EQ(item->OriginValue(), stored) << "writing the map commits nothing";
        item->Reset();
        EXPECT_EQ(item->Value(), stored);
        // The edit is made again because the Reset above dropped it. After Save the stored value
        // is the edited one, so the second Reset copies that back and the edit stays.
        item->ChangeValue(c.edited);
        item->Save();
        item->Reset();
        EXPECT_EQ(item->Value(), c.edited);
        EXPECT_EQ(item->OriginValue(), c.edited);
    }
}

class SettingRulesTest : public Testing::StudyTest {};

// The factory's default acts as the value before the edit and the pending column as the value
// after it; the game type, round and plan describe where the run stands when the item is asked.
TEST_F(SettingRulesTest, FlushAndFinishFollowGameTypeRoundPlanAndChange) {
    constexpr GameType L = GameType::NewLearning, S = GameType::NewLearnSpelling, R = GameType::Review;
    // Rounds count from zero, so the last round of this plan is 2 and round 5 lies past its end.
    const std::vector<Q> three = {Q::DMSEN2CH, Q::DMWORD2CH, Q::DMAUD2WORD};
    struct Case {
        const char* name;
        MakeItem make;
        // An unchanged item can also be expressed by setting a value equal to the stored one, as
        // the "spell type unchanged" row does with 1 over 1.
        SettingValue pending;  // monostate: left unchanged
        GameType game;
        int32_t round;
        // Matters by position for the spell type: with a meaning question at 0 and a spelling
        // question at 1, round 0 gives no flush even though spelling comes later. A round past the
        // plan gives no flush either.
        std::vector<Q> plan;
        bool flush;
        // Independent of flush: switching spelling off in a spelling game finishes the run without
        // a flush, while reducing a review from two lists to meaning at round 1 asks for both.
        bool finish;
    };
    // Review rows depend on direction and round. From {0, 1} to {0}, round 0 asks for nothing and
    // round 1 for flush and finish; from {0, 1} to {1}, round 0 flushes and round 1 does not. {0,
    // 1} to {1, 0} asks for nothing although the vectors differ, so a plain comparison of stored
    // and pending lists is not enough for this item.
    const Case kCases[] = {
        {"listen, learning, first round", Make<ConvenientToListenSettingItem>(true), false, L, 0, three, false, false},
        {"listen, learning, last round", Make<ConvenientToListenSettingItem>(true), false, L, 2, three, true, false},
        {"listen, learning, past the plan", Make<ConvenientToListenSettingItem>(true), false, L, 5, three, true, false},
        {"listen unchanged", Make<ConvenientToListenSettingItem>(true), std::monostate{}, L, 2, three, false, false},
        {"listen, review", Make<ConvenientToListenSettingItem>(true), false, R, 2, three, false, false},
        {"speak, learning, last round", Make<ConvenientToSpeakSettingItem>(true, "10."), false, L, 2, three, true,
         false},
        {"speak, spelling", Make<ConvenientToSpeakSettingItem>(true, "10."), false, S, 2, three, false, false},
        {"previous version, round 1", Make<RhythmUsePrevVersionSettingItem>(false, "3."), true, L, 1, three, true,
         false},
        {"previous version, round 0", Make<RhythmUsePrevVersionSettingItem>(false, "3."), true, L, 0, three, false,
         false},
        {"previous version, review", Make<RhythmUsePrevVersionSettingItem>(false, "3."), true, R, 1, three, false,
         false},
        {"spell type on a spelling round", Make<CakeSpellTypeSettingItem>(1, "10."), 0, S, 0, {Q::CAKE_PARTIAL_SPELL},
         true, false},
        {"spell type on a full spelling round", Make<CakeSpellTypeSettingItem>(0, "10."), 1, R, 1,
         {Q::CAKE_REVIEWWORD2CH, Q::CAKE_FULL_SPELL}, true, false},
        {"spell type on a meaning round", Make<CakeSpellTypeSettingItem>(1, "10."), 0, R, 0,
         {Q::CAKE_REVIEWWORD2CH, Q::CAKE_PARTIAL_SPELL}, false, false},
        {"spell type past the plan", Make<CakeSpellTypeSettingItem>(1, "10."), 0, S, 1, {Q::CAKE_PARTIAL_SPELL}, false,
         false},
        {"spell type unchanged", Make<CakeSpellTypeSettingItem>(1, "10."), 1, S, 0, {Q::CAKE_PARTIAL_SPELL}, false,
         false},
        {"correction method, review", Make<SpellCorrectionMethodSettingItem>(0), 1, R, 0, three, true, false},
        {"correction method, spelling", Make<SpellCorrectionMethodSettingItem>(0), 1, S, 0, three, true, false},
        {"correction method, learning", Make<SpellCorrectionMethodSettingItem>(0), 1, L, 0, three, false, false},
        {"spelling switched off in a spelling game", Make<LearningSpellSettingItem>(true), false, S, 0, three, false,
         true},
        {"spelling switched on in a spelling game", Make<LearningSpellSettingItem>(false), true, S, 0, three, false,
         false},
        {"spelling switched off in a learning game", Make<LearningSpellSettingItem>(true), false, L, 0, three, false,
         false},
        {"option never", Make<OptionSettingItem>(1), 0, R, 1, three, false, false},
        {"image never", Make<ImageSettingItem>(true), false, L, 2, three, false, false},
        // Review lists, in a review game unless said.
        {"two to meaning, round 1", Make<ReviewSettingItem>(kMeanSpell), Ints{0}, R, 1, three, true, true},
        {"two to meaning, round 0", Make<ReviewSettingItem>(kMeanSpell), Ints{0}, R, 0, three, false, false},
        {"two to spelling, round 0", Make<ReviewSettingItem>(kMeanSpell), Ints{1}, R, 0, three, true, false},
        {"two to spelling, round 1", Make<ReviewSettingItem>(kMeanSpell), Ints{1}, R, 1, three, false, false},
        {"two to other, round 0", Make<ReviewSettingItem>(kMeanSpell), Ints{5}, R, 0, three, true, false},
        {"spelling to two", Make<ReviewSettingItem>(Ints{1}), kMeanSpell, R, 0, three, true, false},
        {"meaning to two", Make<ReviewSettingItem>(Ints{0}), kMeanSpell, R, 0, three, false, false},
        {"spelling to meaning", Make<ReviewSettingItem>(Ints{1}), Ints{0}, R, 0, three, true, false},
        {"meaning to spelling", Make<ReviewSettingItem>(Ints{0}), Ints{1}, R, 0, three, true, false},
        {"meaning unchanged", Make<ReviewSettingItem>(Ints{0}), Ints{0}, R, 0, three, false, false},
        {"other to meaning", Make<ReviewSettingItem>(Ints{5}), Ints{0}, R, 0, three, false, false},
        {"two reordered", Make<ReviewSettingItem>(kMeanSpell), (Ints{1, 0}), R, 1, three, false, false},
        {"two to meaning in a learning game", Make<ReviewSettingItem>(kMeanSpell), Ints{0}, L, 1, three, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Testing::GameSetup setup;
        setup.GameType = c.game;
        manager->GameInfo = Testing::MakeGame(setup);
        // A new context for each row, so no round or plan carries over from the row before.
        manager->Context = std::make_shared<Context>();
        manager->Context->CurrentRound = c.round;
        manager->Context->Questions = c.plan;
        auto item = c.make({});
        // Monostate is a marker for the table and must not reach ChangeValue, which refuses it
        // with an exception.
        if (!std::holds_alternative<std::monostate>(c.pending)) item->ChangeValue(c.pending);
        EXPECT_EQ(item->ShouldFlushPage(*manager), c.flush);
        EXPECT_EQ(item->ShouldFinishStudy(*manager), c.finish);
    }
}

// Sets a game but assigns no Context. The first call must answer false from the unchanged value
// alone; if the item looked at the run before checking for a change, that call would throw too.
TEST_F(SettingRulesTest, AnUnchangedItemAnswersWithoutAStartedRun) {
    manager->GameInfo = Testing::MakeGame({});
    ConvenientToListenSettingItem item({}, true, "", true, ModeType::Unknown);
    EXPECT_FALSE(item.ShouldFlushPage(*manager));
    // Now stored true and pending false differ, so the same question needs the run and throws.
    item.ChangeValue(false);
    EXPECT_THROW(item.ShouldFlushPage(*manager), Platform::InvalidOperationException);
}

}  // namespace
}  // namespace Quovina::App::Study
