/*
 * Checks how the word game's records are read from JSON and written back. Most of it is driven by
 * two tables: a row pairs a JSON text with a function that reads it, and a loop hands both to
 * Outcome and compares the text that comes back. An expected text that begins with "!" stands for
 * a refused read and gives the path at which it was refused. The other tests read records and look
 * at their members, at how map keys spread, at rewards built by constructor, and at enumeration
 * values and names. The tables are constant and tests share nothing else, so the order of rows and
 * tests does not matter.
 */
#include "bridge/records/WordGameRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "bridge/records/ExamRecords.h"
#include "bridge/records/MockConfigRecords.h"
#include "bridge/records/WireRecords.h"
#include "bridge/records/RecordTestSupport.h"
#include "platform/json/Json.h"
#include "support/CollidingKeys.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::Json::JsonException;
using Platform::Json::Read;
using Platform::Json::Write;

using RecordTest::Echo;
using RecordTest::Outcome;
// Counterpart of Echo for types that cannot be default-constructed, as the static_asserts on
// RewardModel and RewardPackage further down require. The object comes from ConstructorConverter
// instead of Read, but is written by the same Write, so both kinds of row are compared as text in
// the same way. The signature has to match the run member of the table rows.
template <class T>
std::string EchoConstructed(std::string_view json) {
    return Write(ConstructorConverter::ReadText<T>(json));
}
// Has no expected text, because the input is itself what must come back. run is a plain function
// pointer, so a row can name a template instance directly.
struct RoundTrip {
    const char* what;
    std::string (*run)(std::string_view);
    const char* json;
};

// A row whose result differs from its input or is a refusal. run may also be a lambda, provided it
// captures nothing, since only such a lambda converts to a function pointer.
struct Case {
    const char* what;
    std::string (*run)(std::string_view);
    const char* json;
    // Either the exact text that run gives, or "!" followed by the path of the refusal, as in
    // "!$.bookId".
    const char* expected;
};

// Canonical compact texts: every key in declaration order, nulls written. Each is read and written
// back unchanged.
const RoundTrip kRoundTrips[] = {
    {"WordGameModel", Echo<WordGameModel>,
     R"({"gameId":"g-20240611-01","qvnId":9007199254740993,"bookId":42,"modeList":[1,0,3],"gameType":3,)"
     R"("specialGame":3,"initialStar":5,"learningRoadMap":[{"topicId":10452,"halfDay":2,"halfDayUpdated":20240610}],)"
     R"("startTime":20240601,"dailyRounds":4,"currentProgress":1,"todayTime":20240611,)"
     R"("propsRemain":[{"propsType":1,"count":2},{"propsType":2,"count":0}],"state":"{\"Version\":\"0.18.0-beta.4\"}"})"},
    {"SubmitGameReq", Echo<SubmitGameReq>,
     R"({"gameId":"g1","submitGameState":1,"learnedWords":[{"topicId":10452,"isRemoved":false,"isSkipped":true,)"
     R"("halfDay":3,"halfDayUpdated":20240611,"correctTimes":2,"attemptedTimes":3,"usageTimeInMs":41250}],)"
     R"("enterDay":20240611,"starCount":0})"},
    {"SubmitGameRsp", Echo<SubmitGameRsp>,
     R"({"singleWordsGameAward":[{"rewardType":1,"count":20,"extra":null},)"
     R"({"rewardType":100,"count":1,"extra":"{\"badge\":\"week\"}"}],"learningCompletedRound":2,)"
     R"("learningTotalRound":4,"spellCompletedCount":10,"spellTotalCount":30,"reviewCompletedCount":5,)"
     R"("reviewTotalCount":12,"lavaQuest":{"status":1,"current":3,"total":7,"propsRemainCount":1,)"
     R"("revivalCoinCost":50,"iconImg":"https://media.example.test/lava.png","backgroundColor":"#FF5A1F",)"
     R"("borderColor":"#8A1C00","endTime":1718150400},"roundComboReward":null,)"
     R"("starAward":[{"rewardType":9,"count":1,"extra":""}]})"},
    {"StateReq", Echo<StateReq>, R"({"gameId":"g1","state":"{}"})"},
    {"LearningBehavior", Echo<LearningBehavior>,
     R"({"topicId":10452,"question":146,"image":1,"option":2,"correctRatio":0.1,"usageTimeInMs":30000,)"
     R"("useTipTimes":1,"useWikiTimes":0,"takeALookTimes":2})"},
    {"GameAvailability", Echo<GameAvailability>, R"({"availability":{"1":true,"2":false,"3":true}})"},
    {"StartGameRsp", Echo<StartGameRsp>, R"({"energyCost":5})"},
    {"ComboInfo", Echo<ComboInfo>,
     R"({"currentCombo":10,"starAwarded":true,"milestoneReward":{"target":10,)"
     R"("rewards":[{"rewardType":5,"count":1,"extra":null}]},"propsRemain":[]})"},
    {"ResetComboInfo", Echo<ResetComboInfo>,
     R"({"currentCombo":7,"useProps":{"propsType":1,"count":1},"propsRemain":[{"propsType":1,"count":0}]})"},
    {"StudyBuddyInfo", Echo<StudyBuddyInfo>, R"({"studyBuddyType":1,"buddySkill":[1,2,3]})"},
    {"RechargeInfo", Echo<RechargeInfo>, R"({"coin":120,"freeRechargeRemaining":1,"cost":30})"},
    {"PurchaseRsp", Echo<PurchaseRsp>, R"({"copperBefore":5000000000,"copperAfter":4999999900})"},
    {"WordBrief", Echo<WordBrief>,
     R"({"topicId":10452,"word":"abandon","mean":"v. 抛弃","phoneticUs":"əˈbændən","audioUsUrl":null})"},
    {"WordCollectedModel", Echo<WordCollectedModel>,
     R"({"collectedBooks":[7000000001],"allBooks":[{"userBookId":7000000001,"name":"My words",)"
     R"("wordCount":120,"cover":"https://media.example.test/book.png"}]})"},
    {"RewardModel", EchoConstructed<RewardModel>, R"({"rewardType":-1,"count":3,"extra":"x"})"},
    {"RewardPackage", EchoConstructed<RewardPackage>,
     R"({"rewardPackageType":2,"rewardModels":[{"rewardType":1,"count":100,"extra":null}]})"},
    {"WordsGameCommandModelRsp", Echo<WordsGameCommandModelRsp>,
     R"({"gameId":"g1","bookId":42,"modeList":[0],"gameType":2,"specialGame":0,"initialStar":3,)"
     R"("learningRoadMap":[{"topicId":5000000001,"halfDay":1,"halfDayUpdated":20240611}],"startTime":20240601,)"
     R"("dailyRounds":2,"currentProgress":0,"todayTime":20240611000,"state":null})"},
    {"LookupRsp", Echo<LookupRsp>, R"({"word":"abandon"})"},
    {"GetWordCollectionStatusRsp", Echo<GetWordCollectionStatusRsp>,
     R"({"collectedBook":[1,2],"allBooks":[{"userBookId":"7000000001","name":"Exam","wordCount":3,"cover":null}]})"},
    {"CheckNextLevelRsp", Echo<CheckNextLevelRsp>, R"({"availability":{"3":false,"Review":true}})"},
    {"SyncStateReq", Echo<SyncStateReq>, R"({"gameId":"g1","state":""})"},
    {"BehaviorReq", Echo<BehaviorReq>,
     R"({"gameId":"g1","behavior":{"topicId":1,"question":55,"image":0,"option":1,"correctRatio":1.0,)"
     R"("usageTimeInMs":1200,"useTipTimes":0,"useWikiTimes":1,"takeALookTimes":0}})"},
    {"ExternalMockConfig", Echo<ExternalMockConfig>,
     R"({"QvnId":10086,"BookId":7,"ModeList":[5],"CurMode":5,"RoadMap":[1,2,3],"BatchSize":2,)"
     R"("BuddySkills":[1],"ComboNum":4,"IsErrorOpen":true,"AbTestConfig":{"a":"1","b":"x"}})"},
};

// Comparing whole texts makes key order, spacing and number form count: a correctRatio of 1.0 that
// came back as 1 would fail. Some values are picked for their width. The qvnId 9007199254740993 is
// 2^53 + 1, which a double cannot hold, so a detour through floating point would change its last
// digit. The copper amounts and the topicId 5000000001 do not fit in 32 bits.
TEST(WordGameRecords, canonical_texts_read_and_write_back_unchanged) {
    for (const auto& c : kRoundTrips) {
        // The rows share one expectation, so without the row's name a failure would not say which
        // record broke.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Outcome(c.run, c.json), c.json);
    }
}

// Inputs here may be partial, oddly cased or wrong. Because writing gives every key, an accepted
// partial input also shows the defaults: {"TOPICID":5,"HalfDay":2} comes back with halfDayUpdated
// 0. Limits are tested one step outside the range: bookId 2147483648 is one above the 32-bit
// maximum, and qvnId 9223372036854775808 one above the 64-bit maximum. Indexes in paths count from
// 0, so learningRoadMap[1] is the second entry. Rows with a lambda look at a single member instead
// of the whole record.
const Case kReadingCases[] = {
    {"a key matches ignoring letter case", Echo<LearningWord>, R"({"TOPICID":5,"HalfDay":2})",
     R"({"topicId":5,"halfDay":2,"halfDayUpdated":0})"},
    {"unknown keys are skipped whatever they hold", Echo<StartGameRsp>,
     R"({"extra":{"a":[1,{"b":null}]},"energyCost":3,"more":"y"})", R"({"energyCost":3})"},
    {"missing keys leave everything absent or 0", Echo<WordGameModel>, "{}",
     R"({"gameId":null,"qvnId":0,"bookId":0,"modeList":null,"gameType":0,"specialGame":0,"initialStar":0,)"
     R"("learningRoadMap":null,"startTime":0,"dailyRounds":0,"currentProgress":0,"todayTime":0,)"
     R"("propsRemain":null,"state":null})"},
    {"a null text is absent", Echo<StateReq>, R"({"gameId":null,"state":"s"})", R"({"gameId":null,"state":"s"})"},
    {"null for a number fails", Echo<WordGameModel>, R"({"bookId":null})", "!$.bookId"},
    {"null for a flag fails", Echo<ComboInfo>, R"({"starAwarded":null})", "!$.starAwarded"},
    {"null for an enumeration fails", Echo<PropsItem>, R"({"propsType":null})", "!$.propsType"},
    {"a text is not taken for a number", Echo<StartGameRsp>, R"({"energyCost":"5"})", "!$.energyCost"},
    {"a number is not taken for a text", Echo<StateReq>, R"({"gameId":5})", "!$.gameId"},
    {"an object is not a list", Echo<WordGameModel>, R"({"modeList":{}})", "!$.modeList"},
    {"a refusal names its path", Echo<WordGameModel>, R"({"learningRoadMap":[{"topicId":1},{"topicId":"x"}]})",
     "!$.learningRoadMap[1].topicId"},
    {"a 32-bit field refuses a wider number", Echo<WordGameModel>, R"({"bookId":2147483648})", "!$.bookId"},
    {"trailing content fails", Echo<StartGameRsp>, R"({"energyCost":1} x)", "!$"},
    {"a game type that names no member is kept",
     [](std::string_view j) { return std::to_string(int(Read<WordGameModel>(j).GameType)); }, R"({"gameType":7})",
     "7"},
    {"an enumeration reads its member's name",
     [](std::string_view j) { return std::to_string(int(Read<WordGameModel>(j).GameType)); },
     R"({"gameType":"Review"})", "3"},
    {"a member name matches ignoring case",
     [](std::string_view j) { return std::to_string(int(Read<WordGameModel>(j).GameType)); },
     R"({"gameType":"newlearnspelling"})", "2"},
    {"a text naming no member fails", Echo<WordGameModel>, R"({"gameType":"Spelling"})", "!$.gameType"},
    {"a question type reads from its name", Echo<LearningBehavior>, R"({"question":"YUE_DMCH2WORD"})",
     R"({"topicId":0,"question":133,"image":0,"option":0,"correctRatio":0.0,"usageTimeInMs":0,)"
     R"("useTipTimes":0,"useWikiTimes":0,"takeALookTimes":0})"},
    {"availability key by name", Echo<GameAvailability>, R"({"availability":{"Review":true}})",
     R"({"availability":{"3":true}})"},
    {"availability key by name ignoring case", Echo<GameAvailability>, R"({"availability":{"review":true}})",
     R"({"availability":{"3":true}})"},
    {"availability key by number", Echo<GameAvailability>, R"({"availability":{"3":true}})",
     R"({"availability":{"3":true}})"},
    {"availability key of a number that names no type", Echo<GameAvailability>,
     R"({"availability":{"7":false,"NewLearning":true}})", R"({"availability":{"7":false,"1":true}})"},
    {"a null availability flag fails", Echo<GameAvailability>, R"({"availability":{"3":null}})",
     "!$.availability.3"},
    {"availability key naming no type fails", Echo<GameAvailability>, R"({"availability":{"Spelling":true}})",
     "!$.availability.Spelling"},
    {"qvnId beyond 32 bits keeps every digit",
     [](std::string_view j) { return std::to_string(Read<WordGameModel>(j).QvnId); },
     R"({"qvnId":9007199254740993})", "9007199254740993"},
    {"qvnId at the bottom of 64 bits",
     [](std::string_view j) { return std::to_string(Read<WordGameModel>(j).QvnId); },
     R"({"qvnId":-9223372036854775808})", "-9223372036854775808"},
    {"qvnId beyond 64 bits fails", Echo<WordGameModel>, R"({"qvnId":9223372036854775808})", "!$.qvnId"},
    {"useProps fills UsePropsItem", Echo<ResetComboInfo>, R"({"useProps":{"propsType":1,"count":1}})",
     R"({"currentCombo":0,"useProps":{"propsType":1,"count":1},"propsRemain":null})"},
    {"the property's own name fills nothing", Echo<ResetComboInfo>, R"({"usePropsItem":{"propsType":1,"count":1}})",
     R"({"currentCombo":0,"useProps":null,"propsRemain":null})"},
    {"a reward without extra has it absent", EchoConstructed<RewardModel>, R"({"rewardType":1,"count":5})",
     R"({"rewardType":1,"count":5,"extra":null})"},
    {"a reward's keys follow the reading rules", EchoConstructed<RewardModel>,
     R"({"COUNT":2,"other":[1],"RewardType":"JournalBadge"})", R"({"rewardType":100,"count":2,"extra":null})"},
    {"a reward with a null count fails", EchoConstructed<RewardModel>, R"({"count":null})", "!$.count"},
    {"a null reward in a reward list is skipped",
     [](std::string_view j) { return Write(Read<SubmitGameRsp>(j).StarAward); },
     R"({"starAward":[null,{"rewardType":1,"count":5},null]})", R"([{"rewardType":1,"count":5,"extra":null}])"},
    {"a reward list refuses a list", Echo<MilestoneReward>, R"({"rewards":{}})", "!$.rewards"},
    {"a nested reward failure names its path", Echo<ComboInfo>,
     R"({"milestoneReward":{"rewards":[{"count":1},{"count":"x"}]}})", "!$.milestoneReward.rewards[1].count"},
    {"submitting without words writes null", [](std::string_view) { return Write(SubmitGameReq{}); }, "",
     R"({"gameId":null,"submitGameState":0,"learnedWords":null,"enterDay":0,"starCount":0})"},
    {"the command model keeps a wide todayTime and ignores qvnId and props", Echo<WordsGameCommandModelRsp>,
     R"({"qvnId":5,"propsRemain":[{"propsType":1,"count":1}],"todayTime":20240611000})",
     R"({"gameId":null,"bookId":0,"modeList":null,"gameType":0,"specialGame":0,"initialStar":0,)"
     R"("learningRoadMap":null,"startTime":0,"dailyRounds":0,"currentProgress":0,"todayTime":20240611000,)"
     R"("state":null})"},
    {"a numeric book id is kept as its decimal text", Echo<UserBookModelRsp>, R"({"userBookId":7000000001})",
     R"({"userBookId":"7000000001","name":null,"wordCount":0,"cover":null})"},
    {"a fractional book id is kept as its shortest text", Echo<UserBookModelRsp>, R"({"userBookId":1.5})",
     R"({"userBookId":"1.5","name":null,"wordCount":0,"cover":null})"},
    {"a flag is no book id", Echo<UserBookModelRsp>, R"({"userBookId":true})", "!$.userBookId"},
    {"text keys stay as they are, in the order received", Echo<CheckNextLevelRsp>,
     R"({"availability":{"Review":true,"3":false}})", R"({"availability":{"Review":true,"3":false}})"},
};

TEST(WordGameRecords, reading_follows_the_record_rules) {
    for (const auto& c : kReadingCases) {
        SCOPED_TRACE(c.what);
        // A refusal arrives as text too, so accepted and refused inputs go through one comparison,
        // and a refusal at the wrong path fails its row just like a wrong value.
        EXPECT_EQ(Outcome(c.run, c.json), c.expected);
    }
}

// The table rows see only the text written back. This test looks into the map itself, to show that
// each spelling ends up under the same typed key.
TEST(WordGameRecords, availability_keys_name_review_three_ways) {
    for (const char* key : {"Review", "review", "3"}) {
        SCOPED_TRACE(key);
        // The pieces join around the key: "3" gives {"availability":{"3":true}}.
        auto a = Read<GameAvailability>(std::string(R"({"availability":{")") + key + R"(":true}})");
        // Has to stop the test, since the lines below dereference the optional.
        ASSERT_TRUE(a.Availability);
        EXPECT_EQ(a.Availability->size(), 1u);
        EXPECT_TRUE(a.Availability->at(GameType::Review));
    }
}

// The maps of a reply, read whole: the slots that finding every key visits.
template <class T, auto Map>
size_t ProbesOfRead(const std::string& prefix, const std::vector<std::string>& keys, const std::string& value) {
    // The prefix opens the outer object and names the map's key, ObjectText supplies the inner
    // object, and the final brace closes the outer one. The record is a temporary, so the chosen
    // member is taken by value to outlive this statement.
    const auto map = Read<T>(prefix + QvnTest::ObjectText(keys, value) + "}").*Map;
    // Guards the measurement: a map that lost or merged keys would hold fewer entries and look
    // cheaper to search than it is. The keys passed in must therefore be distinct once parsed.
    EXPECT_TRUE(map && map->size() == keys.size());
    // The expectation above does not stop the function, so an absent map still has to be handled
    // here. The 0 would pass the callers' upper limits, but the failure is already recorded.
    return map ? map->ProbesToFindAll() : 0;
}

// Whoever sends a reply chooses its keys: meaning ids or game types that share their low bits,
// or texts with one standard hash value, must not pile up in the maps read from it.
TEST(WordGameRecords, maps_read_from_replies_spread_keys_chosen_to_collide) {
    // Large enough for piled-up keys to stand out clearly, yet 24000 × 65536 = 1,572,864,000 is
    // still below 2147483647, so multiples of 2^16 up to that one fit a signed 32-bit number.
    constexpr size_t Count = 24000;
    using Probes = size_t (*)(const std::vector<std::string>&);
    // Hides the outer Case inside this test. Each row measures the same map twice, with ordinary
    // keys as the yardstick and with the chosen keys, both lists being built from the same Count.
    struct Case {
        const char* what;
        Probes probes;
        std::vector<std::string> plain;
        std::vector<std::string> chosen;
    };
    // The three measuring functions capture nothing, so they convert to plain pointers. That gives
    // the rows one type and lets the loop recognise the text row by comparing pointers.
    const Probes exams = [](const std::vector<std::string>& keys) {
        return ProbesOfRead<ExamSearch, &ExamSearch::MeanExamMap>(R"({"meanExamMap":)", keys, "{}");
    };
    const Probes gameTypes = [](const std::vector<std::string>& keys) {
        return ProbesOfRead<GameAvailability, &GameAvailability::Availability>(R"({"availability":)", keys, "true");
    };
    // Uses CheckNextLevelRsp because its availability keeps keys as texts, whereas
    // GameAvailability turns them into game types.
    const Probes texts = [](const std::vector<std::string>& keys) {
        return ProbesOfRead<CheckNextLevelRsp, &CheckNextLevelRsp::Availability>(R"({"availability":)", keys, "true");
    };
    // Kept in a variable because the table needs it and the loop asks again whether these texts
    // really collide.
    const auto colliding = QvnTest::CollidingTexts(Count);
    const Case cases[] = {
        {"meaning ids, multiples of 2^16", exams, QvnTest::Decimal(QvnTest::Multiples(1, Count)),
         QvnTest::Decimal(QvnTest::Multiples(int64_t(1) << 16, Count))},
        {"meaning ids, multiples of 2^32", exams, QvnTest::Decimal(QvnTest::Multiples(1, Count)),
         QvnTest::Decimal(QvnTest::Multiples(int64_t(1) << 32, Count))},
        {"game types, multiples of 2^16", gameTypes, QvnTest::Decimal(QvnTest::Multiples(1, Count)),
         QvnTest::Decimal(QvnTest::Multiples(int64_t(1) << 16, Count))},
        {"texts with one standard hash", texts, QvnTest::ConsecutiveTexts(Count), colliding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The standard leaves the hash of a text to the library. Where these texts do not share
        // one value, the row would prove nothing, so it is passed over. The number rows do not
        // depend on that hash and are measured regardless.
        if (c.probes == texts && !QvnTest::StandardHashCollides(colliding)) continue;
        const size_t plain = c.probes(c.plain);
        // Bounds the yardstick itself, here at 72,000 visits. Without it, a map that is slow for
        // ordinary keys would raise the limit for the chosen ones as well.
        EXPECT_LE(plain, 3 * Count);
        // Chosen keys may cost at most twice the ordinary ones, so never more than 144,000 visits
        // when the limit above holds. If all 24000 keys sat in one chain, finding each in turn
        // would take 24000 × 24001 / 2 = 288,012,000 visits, far beyond any ordinary variation.
        EXPECT_LE(c.probes(c.chosen), 2 * plain);
    }
}

TEST(WordGameRecords, rewards_are_built_by_their_constructors_and_read_only) {
    // Checked at compile time: giving either type a default constructor stops the build rather
    // than failing at run time.
    static_assert(!std::is_default_constructible_v<RewardModel>);
    static_assert(!std::is_default_constructible_v<RewardPackage>);
    RewardModel coin(RewardType::Coin, 5, std::nullopt);
    EXPECT_EQ(coin.RewardType(), RewardType::Coin);
    EXPECT_EQ(coin.Count(), 5);
    EXPECT_FALSE(coin.Extra());

    // The reward leaves out extra, starAward is an explicit null and roundComboReward is missing,
    // so one text covers three ways for a value to be absent.
    auto rsp = Read<SubmitGameRsp>(R"({"singleWordsGameAward":[{"rewardType":1,"count":5}],"starAward":null})");
    ASSERT_TRUE(rsp.SingleWordsGameAward);
    // Stops the test on an empty list, because front() on an empty vector is undefined.
    ASSERT_EQ(rsp.SingleWordsGameAward->size(), 1u);
    // A reward nested in a record read by plain Read must equal one built by hand, with the
    // missing extra equal to nullopt.
    EXPECT_EQ(rsp.SingleWordsGameAward->front(), coin);
    EXPECT_FALSE(rsp.StarAward);
    EXPECT_FALSE(rsp.RoundComboReward);

    RewardPackage package(RewardPackageType::SingleWordsGame, std::vector<RewardModel>{coin});
    // Compares the objects and not their texts, so it also exercises equality of packages and of
    // the rewards inside.
    EXPECT_EQ(ConstructorConverter::ReadText<RewardPackage>(Write(package)), package);
}

// The two directions differ in strictness: ToInt passes on a value that names no member, such as
// 7, while ToGameType accepts only named numbers and throws for the rest.
TEST(GameTypeExtensions, converts_the_three_game_types_and_refuses_others) {
    EXPECT_EQ(GameTypeExtensions::ToInt(GameType::NewLearnSpelling), 2);
    EXPECT_EQ(GameTypeExtensions::ToInt(static_cast<GameType>(7)), 7);
    EXPECT_EQ(GameTypeExtensions::ToGameType(1), GameType::NewLearning);
    EXPECT_EQ(GameTypeExtensions::ToGameType(3), GameType::Review);
    // 0 and 4 lie directly outside the accepted 1 to 3, and -1 covers negative input.
    for (int32_t bad : {0, 4, -1}) {
        SCOPED_TRACE(bad);
        // Written out as try and catch so that the message can be checked along with the type. An
        // exception of another type is not caught here and fails the test through the framework.
        try {
            GameTypeExtensions::ToGameType(bad);
            // Reached only when the conversion returned normally; without this line a value
            // wrongly accepted would pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const Platform::ArgumentException& e) {
            // The refused number is part of the message, for example "Invalid value for GameType:
            // 4".
            EXPECT_EQ(std::string(e.what()), "Invalid value for GameType: " + std::to_string(bad));
        }
    }
}

// Unlike ToGameType, this conversion does not throw: a number without a reward becomes Unknown.
TEST(RewardTypeExtensions, gives_unknown_for_values_that_name_no_reward) {
    struct Row {
        int32_t value;
        RewardType expected;
    };
    // 11 and 99 are neighbours of the named 10 and 100, which would catch a range test used in
    // place of an exact match.
    const Row rows[] = {{1, RewardType::Coin},    {10, RewardType::BuddyTravelSnacks}, {100, RewardType::JournalBadge},
                        {11, RewardType::Unknown}, {-1, RewardType::Unknown},          {0, RewardType::Unknown},
                        {99, RewardType::Unknown}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(RewardTypeExtensions::FromValue(r.value), r.expected);
    }
}

TEST(QuestionType, names_every_value_once) {
    auto items = Platform::Json::EnumItems<QuestionType>();
    // Pins the size of the enumeration, so adding or removing a value means changing this number
    // too.
    EXPECT_EQ(items.size(), 99u);
    for (const auto& [value, name] : items) {
        QuestionType back{};
        // Stops at the first name that does not parse, since back would then say nothing about the
        // value. Two values sharing a name would fail the comparison below for at least one of
        // them.
        ASSERT_TRUE(Platform::Json::TryParseEnumName(name, back)) << name;
        EXPECT_EQ(back, value) << name;
    }
    // The loop above would still pass if values shifted together with their names. These fixed
    // numbers catch such a shift, which matters because records are written with the number, as in
    // "question":146.
    EXPECT_EQ(int(QuestionType::JP_DMSEN2CH), 20);
    EXPECT_EQ(int(QuestionType::PRO_REVIEWFULLSPELL), 54);
    EXPECT_EQ(int(QuestionType::CAKE_JP_REVIEWWORD2CH), 69);
    EXPECT_EQ(int(QuestionType::DE_DMSEN2CH), 110);
    EXPECT_EQ(int(QuestionType::IT_REVIEWFULLSPELL), 146);
    EXPECT_EQ(Platform::Json::EnumToString(QuestionType::NEW_CARD_SPELL), "NEW_CARD_SPELL");
}

TEST(ExternalMockConfig, starts_with_its_defaults_and_writes_property_names) {
    ExternalMockConfig config;
    // Comparing the whole text pins the defaults, the key order and the capitalised keys together.
    // ModeList starts with a list of its own, while RoadMap, BuddySkills and AbTestConfig start
    // absent and are written as null.
    EXPECT_EQ(Write(config),
              R"({"QvnId":10086,"BookId":0,"ModeList":[1,0,3],"CurMode":0,"RoadMap":null,"BatchSize":5,)"
              R"("BuddySkills":null,"ComboNum":0,"IsErrorOpen":false,"AbTestConfig":null})");
}

}  // namespace
}  // namespace Quovina::App::UBridge
