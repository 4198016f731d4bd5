/*
 * Checks the planner by the numeric codes of the question types, so a shifted enumeration value
 * fails even when its name is unchanged. The main test drives a table: each row becomes a
 * GameSetup, Prepare builds the game from it, and the resulting plan is compared in order. Smaller
 * tests cover the refused cake review list, the overload that takes a game type, and a game type
 * outside the enumeration. The last two need no fixture, as they look only at the retry list and
 * the enumeration itself.
 */
#include "study/QuestionUtility.h"

#include <gtest/gtest.h>

#include "platform/json/EnumNames.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;
using Q = UBridge::QuestionType;

constexpr GameType kLearn = GameType::NewLearning;
constexpr GameType kSpell = GameType::NewLearnSpelling;
constexpr GameType kReview = GameType::Review;

class QuestionUtilityTest : public Testing::StudyTest {};

// The rows fill these fields by position, so a field added or moved here means changing every row.
// All but the name and the last field are input.
struct PlanCase {
    const char* Name;
    ModeType Mode;
    GameType Game;
    // Stored settings as text. A key may carry the mode's prefix, as in "10.reviews" for Cake, and
    // a key left out exercises the default.
    SettingsMap Settings;
    // The texts "1" and "2" put the game in the card-spell group and "3" does not; {} leaves the
    // value unset.
    std::optional<std::string> CardSpellQuestion;
    // Edits the panel has made but not saved: the plan already follows them.
    std::optional<std::vector<int32_t>> PendingReviews;
    // The expected codes in round order; an empty list means that no round is planned.
    std::vector<int32_t> Plan;
};

// Keeps order and length, so a plan can be compared with plain integers and an empty plan stays an
// empty vector.
std::vector<int32_t> Numbers(const std::vector<Q>& plan) {
    std::vector<int32_t> numbers;
    for (Q q : plan) numbers.push_back(static_cast<int32_t>(q));
    return numbers;
}

TEST_F(QuestionUtilityTest, PlansEveryModeGameTypeAndSetting) {
    using M = ModeType;
    // The empty settings rows pin the defaults: listening and speaking on, reviews of meaning then
    // spelling, cake spelling by syllable. Professional shows a whole block starting at 48:
    // learning takes 48, 49 and 50, or 51 with listening off, spelling takes 52, and review takes
    // 53 and 54.
    const PlanCase kCases[] = {
        // First learning: three rounds by mode; the last round follows listen or speak.
        {"picture", M::Picture, kLearn, {}, {}, {}, {4, 5, 6}},
        {"picture ignores listen", M::Picture, kLearn, {{"convenientToListen", "False"}}, {}, {}, {4, 5, 6}},
        {"deep listen on", M::Deep, kLearn, {}, {}, {}, {0, 1, 2}},
        {"deep listen off", M::Deep, kLearn, {{"convenientToListen", "False"}}, {}, {}, {0, 1, 3}},
        {"context listen on", M::Context, kLearn, {}, {}, {}, {13, 14, 15}},
        {"context listen off", M::Context, kLearn, {{"convenientToListen", "false"}}, {}, {}, {13, 14, 16}},
        {"rhythm previous version off", M::Rhythm, kLearn, {}, {}, {}, {7, 8, 9}},
        {"rhythm previous version on", M::Rhythm, kLearn, {{"3.usePrevVersion", "True"}}, {}, {}, {7, 11, 12}},
        {"professional listen on", M::Professional, kLearn, {}, {}, {}, {48, 49, 50}},
        {"professional listen off", M::Professional, kLearn, {{"convenientToListen", "False"}}, {}, {}, {48, 49, 51}},
        {"japanese", M::MinorJapanese, kLearn, {}, {}, {}, {20, 21, 22}},
        {"japanese listen off", M::MinorJapanese, kLearn, {{"convenientToListen", "False"}}, {}, {}, {20, 21, 23}},
        {"french", M::MinorFrance, kLearn, {}, {}, {}, {27, 28, 29}},
        {"spanish listen off", M::MinorSpanish, kLearn, {{"convenientToListen", "False"}}, {}, {}, {34, 35, 37}},
        {"korean", M::MinorKorean, kLearn, {}, {}, {}, {41, 42, 43}},
        {"german", M::MinorGerman, kLearn, {}, {}, {}, {110, 111, 112}},
        {"russian listen off", M::MinorRussian, kLearn, {{"convenientToListen", "False"}}, {}, {}, {120, 121, 123}},
        {"cantonese", M::MinorCantonese, kLearn, {}, {}, {}, {130, 131, 132}},
        {"italian listen off", M::MinorItalian, kLearn, {{"convenientToListen", "False"}}, {}, {}, {140, 141, 143}},
        {"cake speak on", M::Cake, kLearn, {}, {}, {}, {55, 56, 57}},
        {"cake speak off", M::Cake, kLearn, {{"10.convenientToSpeak", "False"}}, {}, {}, {55, 56, 58}},
        {"cake reads its own speak key", M::Cake, kLearn, {{"convenientToSpeak", "False"}}, {}, {}, {55, 56, 57}},
        {"cake japanese", M::CakeJapanese, kLearn, {}, {}, {}, {66, 67, 68}},
        {"cake korean", M::CakeKorean, kLearn, {}, {}, {}, {62, 63, 64}},
        {"card spell group does not touch learning", M::Deep, kLearn, {}, "2", {}, {0, 1, 2}},

        // First spelling: one round.
        {"deep spelling", M::Deep, kSpell, {}, {}, {}, {17}},
        {"deep spelling in card spell group 2", M::Deep, kSpell, {}, "2", {}, {100}},
        {"deep spelling in card spell group 1", M::Deep, kSpell, {}, "1", {}, {100}},
        {"deep spelling with another group text", M::Deep, kSpell, {}, "3", {}, {17}},
        {"picture spelling ignores the group", M::Picture, kSpell, {}, "2", {}, {17}},
        {"context spelling", M::Context, kSpell, {}, {}, {}, {17}},
        {"rhythm spelling", M::Rhythm, kSpell, {}, {}, {}, {17}},
        {"professional spelling", M::Professional, kSpell, {}, {}, {}, {52}},
        {"japanese spelling", M::MinorJapanese, kSpell, {}, {}, {}, {24}},
        {"french spelling", M::MinorFrance, kSpell, {}, {}, {}, {31}},
        {"spanish spelling", M::MinorSpanish, kSpell, {}, {}, {}, {38}},
        {"korean spelling", M::MinorKorean, kSpell, {}, {}, {}, {45}},
        {"german spelling", M::MinorGerman, kSpell, {}, {}, {}, {114}},
        {"russian spelling", M::MinorRussian, kSpell, {}, {}, {}, {124}},
        {"cantonese spelling", M::MinorCantonese, kSpell, {}, {}, {}, {134}},
        {"italian spelling", M::MinorItalian, kSpell, {}, {}, {}, {144}},
        {"cake spelling by syllable", M::Cake, kSpell, {}, {}, {}, {61}},
        {"cake spelling in full", M::Cake, kSpell, {{"10.spellType", "0"}}, {}, {}, {60}},
        {"cake spelling with spell type 2", M::Cake, kSpell, {{"10.spellType", "2"}}, {}, {}, {60}},
        {"cake japanese spelling", M::CakeJapanese, kSpell, {}, {}, {}, {}},
        {"cake korean spelling", M::CakeKorean, kSpell, {}, {}, {}, {}},

        // Review: one round per stored entry, in order.
        {"deep review", M::Deep, kReview, {}, {}, {}, {18, 19}},
        {"deep review in card spell group", M::Deep, kReview, {}, "1", {}, {18, 100}},
        {"picture review ignores the group", M::Picture, kReview, {}, "1", {}, {18, 19}},
        {"context review meaning only", M::Context, kReview, {{"reviews", "0"}}, {}, {}, {18}},
        {"rhythm review twice the same", M::Rhythm, kReview, {{"reviews", "0#0"}}, {}, {}, {18, 18}},
        {"review value outside the enumeration spells", M::Deep, kReview, {{"reviews", "5"}}, {}, {}, {19}},
        {"review with an empty pending list", M::Deep, kReview, {}, {}, std::vector<int32_t>{}, {}},
        {"review follows the pending list", M::Deep, kReview, {}, {}, std::vector<int32_t>{1}, {19}},
        {"professional review", M::Professional, kReview, {}, {}, {}, {53, 54}},
        {"japanese review", M::MinorJapanese, kReview, {}, {}, {}, {25, 26}},
        {"french review spell then meaning", M::MinorFrance, kReview, {{"reviews", "1#0"}}, {}, {}, {33, 32}},
        {"spanish review", M::MinorSpanish, kReview, {{"reviews", "1"}}, {}, {}, {40}},
        {"korean review", M::MinorKorean, kReview, {}, {}, {}, {46, 47}},
        {"german review", M::MinorGerman, kReview, {}, {}, {}, {115, 116}},
        {"russian review", M::MinorRussian, kReview, {}, {}, {}, {125, 126}},
        {"cantonese review", M::MinorCantonese, kReview, {}, {}, {}, {135, 136}},
        {"italian review", M::MinorItalian, kReview, {}, {}, {}, {145, 146}},
        {"cake review", M::Cake, kReview, {}, {}, {}, {59, 61}},
        {"cake review reads its own list", M::Cake, kReview, {{"reviews", "1"}, {"10.reviews", "0"}}, {}, {}, {59}},
        {"cake review spell in full", M::Cake, kReview, {{"10.reviews", "1"}, {"10.spellType", "0"}}, {}, {}, {60}},
        {"cake review spell type 2", M::Cake, kReview, {{"10.reviews", "1"}, {"10.spellType", "2"}}, {}, {}, {61}},
        {"cake japanese review", M::CakeJapanese, kReview, {{"reviews", "1#1#0"}}, {}, {}, {69}},
        {"cake korean review", M::CakeKorean, kReview, {{"reviews", "0"}}, {}, {}, {65}},
    };
    for (const PlanCase& c : kCases) {
        // All rows fail at the same source line, so the trace is what names the row.
        SCOPED_TRACE(c.Name);
        // A new setup for each row keeps the settings and group of one row out of the next.
        GameSetup setup;
        setup.GameType = c.Game;
        // A single entry, so the current mode can only be the row's own.
        setup.Modes = {static_cast<int32_t>(c.Mode)};
        setup.Settings = c.Settings;
        setup.CardSpellQuestion = c.CardSpellQuestion;
        // Has to run before the manager is used below: the planner reads the game type from the
        // manager and the mode from the settings, and both must belong to this row.
        SettingManager& settings = Prepare(setup);
        // No value leaves the review item alone, while an empty list is an edit in its own right
        // and must give an empty plan.
        if (c.PendingReviews) {
            std::shared_ptr<ReviewSettingItem> reviews;
            // ASSERT and not EXPECT, because the pointer is dereferenced on the next line.
            ASSERT_TRUE(settings.TryGetSettingData(SettingItemType::ReviewSettingItem, reviews));
            reviews->ChangeValue(*c.PendingReviews);
        }
        EXPECT_EQ(Numbers(QuestionUtility::GetQuestions(*manager, settings)), c.Plan);
    }
}

// The leading 0 is a valid meaning entry, so the refusal comes while the plan is half built. In
// Deep the same 5 would simply plan a spelling round.
TEST_F(QuestionUtilityTest, RefusesACakeReviewListWithAValueThatIsNeitherMeaningNorSpelling) {
    GameSetup setup;
    setup.GameType = kReview;
    setup.Modes = {static_cast<int32_t>(ModeType::Cake)};
    // The key needs Cake's prefix: the planner takes Cake's list from "10.reviews", and a bare
    // "reviews" would leave the default in force.
    setup.Settings = {{"10.reviews", "0#5"}};
    SettingManager& settings = Prepare(setup);
    // Caught by hand so that the message can be checked as well as the type. An exception of
    // another type passes this handler and fails the test.
    try {
        QuestionUtility::GetQuestions(*manager, settings);
        FAIL() << "planned";
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Invalid ReviewType in cake");
    }
}

// Modes is left at the setup's default, which must be Deep, as the 100 in the first plan appears
// in no other mode.
TEST_F(QuestionUtilityTest, ThePlanOfAGivenGameTypeLeavesTheCardSpellGroupOut) {
    GameSetup setup;
    setup.GameType = kReview;
    setup.CardSpellQuestion = "2";
    SettingManager& settings = Prepare(setup);
    // With the manager the group turns the spelling round into 100; the overload below, given the
    // same settings, keeps 19.
    EXPECT_EQ(Numbers(QuestionUtility::GetQuestions(*manager, settings)), (std::vector<int32_t>{18, 100}));
    EXPECT_EQ(Numbers(QuestionUtility::GetQuestions(kReview, settings)), (std::vector<int32_t>{18, 19}));
    // The requested type need not match the prepared game: this asks for spelling while a review
    // is set up, and gets 17 although the group is set.
    EXPECT_EQ(Numbers(QuestionUtility::GetQuestions(kSpell, settings)), std::vector<int32_t>{17});
    // An unknown type takes the learning plan, here with listening off, so the third round is 3
    // and not 2.
    EXPECT_EQ(Numbers(QuestionUtility::GetQuestions(static_cast<GameType>(7), settings)),
              (std::vector<int32_t>{0, 1, 3})) << "a review game's lists hold no listen item";
}

// Here the game itself has the unknown type, not just the argument. The third round is 15, the
// listening question, unlike in the test above.
TEST_F(QuestionUtilityTest, AGameTypeOutsideTheEnumerationGetsTheLearningPlan) {
    GameSetup setup;
    setup.GameType = static_cast<GameType>(7);
    setup.Modes = {static_cast<int32_t>(ModeType::Context)};
    SettingManager& settings = Prepare(setup);
    EXPECT_EQ(Numbers(QuestionUtility::GetQuestions(*manager, settings)), (std::vector<int32_t>{13, 14, 15}));
}

TEST(QuestionUtility, OnlyTheCakeReadAloudAndRecordingQuestionsSkipRetries) {
    // 55, 66 and 62 are the read-aloud types of Cake, CakeJapanese and CakeKorean, and 57 is the
    // recording type.
    for (int32_t value : {55, 57, 62, 66}) EXPECT_TRUE(QuestionUtility::IsIgnoreRetryQuestion(static_cast<Q>(value))) << value;
    // 56, 58, 63 and 67 sit right beside the exempt codes, so a shift by one would show.
    for (int32_t value : {0, 56, 58, 63, 67, 100}) EXPECT_FALSE(QuestionUtility::IsIgnoreRetryQuestion(static_cast<Q>(value))) << value;
}

// The count adds up as 70 codes from 0 to 69, the single 100, and four blocks of seven: 70 + 1 +
// 28 = 99.
TEST(QuestionType, HasTheNinetyNineCodesAndNoOthers) {
    std::vector<int32_t> expected;
    for (int32_t v = 0; v <= 69; ++v) expected.push_back(v);
    expected.push_back(100);
    // The blocks start ten apart but use seven codes each, so 117 to 119, for example, must stay
    // unused.
    for (int32_t start : {110, 120, 130, 140}) {
        for (int32_t v = start; v < start + 7; ++v) expected.push_back(v);
    }
    std::vector<int32_t> actual;
    for (const auto& [value, name] : Platform::Json::EnumItems<Q>()) actual.push_back(static_cast<int32_t>(value));
    // The expected list is built in ascending order and vectors compare by position, so the order
    // of EnumItems must not matter. A missing or repeated code still shows.
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(Platform::Json::EnumToString(Q::JP_DMSEN2CH), "JP_DMSEN2CH");
    // The last offset of the last block: 140 + 6.
    EXPECT_EQ(static_cast<int32_t>(Q::IT_REVIEWFULLSPELL), 146);
}

}  // namespace
}  // namespace Quovina::App::Study
