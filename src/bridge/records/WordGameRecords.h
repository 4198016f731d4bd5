/*
 * Holds the enums and value records exchanged as JSON for a word game, with small helpers that
 * turn integers into enum values. GameId ties the messages together: it appears in WordGameModel,
 * in SubmitGameReq beside the StudyRecord list, and in StateReq beside the saved snapshot, while
 * SubmitGameRsp brings back progress and rewards. Records keep their keys in JsonFields and
 * compare by content. RewardModel and RewardPackage exist only through their constructors, so
 * fields that hold lists of RewardModel name ConstructorConverter; the other records can be
 * created empty and filled in.
 */
#pragma once
// Records of the word-game service: the current game, per-word results and per-question
// behaviour, the game's economy and the dictionary lookup. A new record is empty: texts, lists,
// maps and nested records absent, numbers 0, flags false. RewardModel and RewardPackage are
// built by their constructors and read-only afterwards.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/records/ConstructorConverter.h"
#include "bridge/records/QuestionType.h"
#include "platform/base/Exception.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// Numbering starts at 1, so a value-initialised GameType{} is 0 and matches no enumerator.
// ToGameType below tests the range with the literals 1 and 3, so a new enumerator needs that test
// and the name list updated too.
enum class GameType : int32_t { NewLearning = 1, NewLearnSpelling = 2, Review = 3 };
QVN_JSON_ENUM_NAMES(GameType, NewLearning, NewLearnSpelling, Review);

// Success is 0, hence also what SubmitGameState{} yields; a new SubmitGameReq reads as a success
// until the caller sets the state.
enum class SubmitGameState : int32_t { Success = 0, Failed = 1 };
QVN_JSON_ENUM_NAMES(SubmitGameState, Success, Failed);

enum class PropsType : int32_t { StarProtect = 1, StudyBuddySkill = 2 };
QVN_JSON_ENUM_NAMES(PropsType, StarProtect, StudyBuddySkill);

// The values have gaps: they run from 1 to 10, then jump to 100, with Unknown at -1. A plain range
// test would let 11 to 99 through; RewardTypeExtensions::FromValue searches the listed items
// instead.
enum class RewardType : int32_t {
    Unknown = -1,
    Coin = 1,
    EnergyEn = 2,
    EnergyJp = 3,
    Compass = 4,
    Hammer = 5,
    PowerEn = 6,
    PowerJp = 7,
    RankScore = 8,
    PropsItemComboProtect = 9,
    BuddyTravelSnacks = 10,
    JournalBadge = 100,
};
QVN_JSON_ENUM_NAMES(RewardType, Unknown, Coin, EnergyEn, EnergyJp, Compass, Hammer, PowerEn, PowerJp, RankScore,
                    PropsItemComboProtect, BuddyTravelSnacks, JournalBadge);

// Unknown is -1, not 0, so a zero-initialised value is neither Unknown nor a named package.
// RewardPackage has no default type; its constructor asks for one.
enum class RewardPackageType : int32_t { SingleWordsGame = 1, PlanCompletion = 2, Unknown = -1 };
QVN_JSON_ENUM_NAMES(RewardPackageType, SingleWordsGame, PlanCompletion, Unknown);

// Here 0 has a name, so the default 0 in StudyBuddyInfo::StudyBuddyType means None.
enum class StudyBuddyType : int32_t { None = 0, Penguin = 1 };
QVN_JSON_ENUM_NAMES(StudyBuddyType, None, Penguin);

// StudyBuddyInfo::BuddySkill stores these as plain integers. Comparing needs a cast, because a
// scoped enum does not convert to int32_t by itself.
enum class BuddySkillType : int32_t { None = 0, Companion = 1, Guardian = 2, LightWaveEffect = 3 };
QVN_JSON_ENUM_NAMES(BuddySkillType, None, Companion, Guardian, LightWaveEffect);

// A new LavaQuest has status 0 and therefore starts as WaitingForRevival, not Advancing.
enum class LavaQuestStatus : int32_t { WaitingForRevival = 0, Advancing = 1 };
QVN_JSON_ENUM_NAMES(LavaQuestStatus, WaitingForRevival, Advancing);

enum class RechargeType : int32_t { Free = 0, Coin = 1 };
QVN_JSON_ENUM_NAMES(RechargeType, Free, Coin);

// ToInt accepts whatever the enum holds, even the 0 of a new WordGameModel, while ToGameType
// refuses that 0, so a round trip of an unset type throws.
struct GameTypeExtensions {
    static int32_t ToInt(GameType type) noexcept { return static_cast<int32_t>(type); }
    // Throws ArgumentException for an integer that names no game type.
    static GameType ToGameType(int32_t value) {
        // Tested before the cast, because casting any int32_t to an enum with this fixed
        // underlying type is legal and would let 4 through as a nameless GameType. 1, 2 and 3
        // pass; 0, 4 and negative numbers throw with the number in the message.
        if (value < 1 || value > 3) {
            throw Platform::ArgumentException("Invalid value for GameType: " + std::to_string(value));
        }
        return static_cast<GameType>(value);
    }
};

// Lenient where GameTypeExtensions is strict: an unlisted number becomes an enumerator instead of
// an exception, so the caller cannot tell a real -1 from an unrecognised value.
struct RewardTypeExtensions {
    // Unknown for any integer that names no reward type.
    static RewardType FromValue(int32_t value) noexcept {
        // Linear search over the enum's listed items: 10 returns BuddyTravelSnacks, 11 matches
        // nothing and falls through to Unknown, 100 returns JournalBadge. An enumerator missing
        // from that list would also come out as Unknown.
        for (const auto& [type, name] : Platform::Json::EnumItems<RewardType>()) {
            if (static_cast<int32_t>(type) == value) return type;
        }
        return RewardType::Unknown;
    }
};

// Element of WordGameModel::LearningRoadMap. StudyRecord repeats these three keys and adds the
// outcome for the word.
struct LearningWord {
    int32_t TopicId = 0;
    int32_t HalfDay = 0;
    int32_t HalfDayUpdated = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &LearningWord::TopicId),
                               Field("halfDay", &LearningWord::HalfDay),
                               Field("halfDayUpdated", &LearningWord::HalfDayUpdated));
    }
    bool operator==(const LearningWord&) const = default;
};

// Lists of these appear as PropsRemain in three records. PropsType starts at 0, which names no
// prop, and nothing here stops a list from holding the same type twice.
struct PropsItem {
    UBridge::PropsType PropsType{};
    int32_t Count = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("propsType", &PropsItem::PropsType),
                               Field("count", &PropsItem::Count));
    }
    bool operator==(const PropsItem&) const = default;
};

struct WordGameModel {
    std::optional<std::string> GameId;
    int64_t QvnId = 0;
    int32_t BookId = 0;
    std::optional<std::vector<int32_t>> ModeList;
    // The UBridge prefix is needed because the member takes over the name GameType inside this
    // struct.
    UBridge::GameType GameType{};
    // The flags combine, so test bits and not the whole number: 1 is a tutorial game, 2 a bought
    // one, 3 both, and SpecialGame == 1 would miss the last case.
    int32_t SpecialGame = 0;  // bit 0: tutorial game, bit 1: bought game
    int32_t InitialStar = 0;
    std::optional<std::vector<LearningWord>> LearningRoadMap;
    // Year, month and day packed in decimal. Two such values compare in date order, but their
    // difference is no day count: 20240301 - 20240229 is 72, although the days are adjacent.
    int32_t StartTime = 0;  // yyyymmdd
    int32_t DailyRounds = 0;
    int32_t CurrentProgress = 0;
    int32_t TodayTime = 0;  // yyyymmdd
    std::optional<std::vector<PropsItem>> PropsRemain;
    std::optional<std::string> State;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("gameId", &WordGameModel::GameId),
                               Field("qvnId", &WordGameModel::QvnId),
                               Field("bookId", &WordGameModel::BookId),
                               Field("modeList", &WordGameModel::ModeList),
                               Field("gameType", &WordGameModel::GameType),
                               Field("specialGame", &WordGameModel::SpecialGame),
                               Field("initialStar", &WordGameModel::InitialStar),
                               Field("learningRoadMap", &WordGameModel::LearningRoadMap),
                               Field("startTime", &WordGameModel::StartTime),
                               Field("dailyRounds", &WordGameModel::DailyRounds),
                               Field("currentProgress", &WordGameModel::CurrentProgress),
                               Field("todayTime", &WordGameModel::TodayTime),
                               Field("propsRemain", &WordGameModel::PropsRemain),
                               Field("state", &WordGameModel::State));
    }
    bool operator==(const WordGameModel&) const = default;
};

// Element of SubmitGameReq::LearnedWords. The type does not make IsRemoved and IsSkipped
// exclusive, so a reader should allow for both being set.
struct StudyRecord {
    int32_t TopicId = 0;
    bool IsRemoved = false;
    bool IsSkipped = false;
    int32_t HalfDay = 0;
    int32_t HalfDayUpdated = 0;
    int32_t CorrectTimes = 0;
    int32_t AttemptedTimes = 0;
    // Milliseconds in a signed 32-bit number reach 2,147,483,647 at most, a little under 25 days,
    // so a sum over many records belongs in a wider type.
    int32_t UsageTimeInMs = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &StudyRecord::TopicId),
                               Field("isRemoved", &StudyRecord::IsRemoved),
                               Field("isSkipped", &StudyRecord::IsSkipped),
                               Field("halfDay", &StudyRecord::HalfDay),
                               Field("halfDayUpdated", &StudyRecord::HalfDayUpdated),
                               Field("correctTimes", &StudyRecord::CorrectTimes),
                               Field("attemptedTimes", &StudyRecord::AttemptedTimes),
                               Field("usageTimeInMs", &StudyRecord::UsageTimeInMs));
    }
    bool operator==(const StudyRecord&) const = default;
};

// A new request holds state Success, no GameId, no word list and day 0. Nothing in the type marks
// a member that was forgotten, so the sender fills in all five.
struct SubmitGameReq {
    std::optional<std::string> GameId;
    UBridge::SubmitGameState SubmitGameState{};
    std::optional<std::vector<StudyRecord>> LearnedWords;
    int32_t EnterDay = 0;  // yyyymmdd
    int32_t StarCount = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("gameId", &SubmitGameReq::GameId),
                               Field("submitGameState", &SubmitGameReq::SubmitGameState),
                               Field("learnedWords", &SubmitGameReq::LearnedWords),
                               Field("enterDay", &SubmitGameReq::EnterDay),
                               Field("starCount", &SubmitGameReq::StarCount));
    }
    bool operator==(const SubmitGameReq&) const = default;
};

// One reward; its values are given to the constructor and cannot change afterwards.
class RewardModel {
public:
    // Takes extra by value and moves it into place, so a caller passing a temporary pays for no
    // copy of the text. Declaring this constructor also removes the default one: there is no empty
    // RewardModel to fill in member by member.
    RewardModel(UBridge::RewardType rewardType, int32_t count, std::optional<std::string> extra)
        : _rewardType(rewardType), _count(count), _extra(std::move(extra)) {}

    UBridge::RewardType RewardType() const noexcept { return _rewardType; }
    int32_t Count() const noexcept { return _count; }
    // Returns a reference into the object, which must not outlive it. Assigning a whole new
    // RewardModel over this one is still allowed and changes what the reference shows.
    const std::optional<std::string>& Extra() const noexcept { return _extra; }

    // In constructor parameter order: reading builds the record from these keys.
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // As a static member, JsonFields may name the private fields, which stay closed to other
        // code.
        return std::make_tuple(Field("rewardType", &RewardModel::_rewardType),
                               Field("count", &RewardModel::_count),
                               Field("extra", &RewardModel::_extra));
    }
    bool operator==(const RewardModel&) const = default;

private:
    UBridge::RewardType _rewardType;
    int32_t _count;
    std::optional<std::string> _extra;
};

// A group of rewards; values given to the constructor, read-only afterwards.
class RewardPackage {
public:
    // Accepts an absent list as well as an empty one and keeps them distinct, so the result of
    // RewardModels() has to be tested before it is walked.
    RewardPackage(UBridge::RewardPackageType rewardPackageType,
                  std::optional<std::vector<RewardModel>> rewardModels)
        : _rewardPackageType(rewardPackageType), _rewardModels(std::move(rewardModels)) {}

    UBridge::RewardPackageType RewardPackageType() const noexcept { return _rewardPackageType; }
    const std::optional<std::vector<RewardModel>>& RewardModels() const noexcept { return _rewardModels; }

    // Keep the entries in the order of the constructor parameters, type and then models. The
    // second names ConstructorConverter because its items are RewardModel values, which cannot be
    // default-constructed and then filled.
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("rewardPackageType", &RewardPackage::_rewardPackageType),
                               Field("rewardModels", &RewardPackage::_rewardModels, ConstructorConverter{}));
    }
    bool operator==(const RewardPackage&) const = default;

private:
    UBridge::RewardPackageType _rewardPackageType;
    std::optional<std::vector<RewardModel>> _rewardModels;
};

// Optional inside SubmitGameRsp: an absent quest is a different value from a present one whose
// numbers are all 0.
struct LavaQuest {
    LavaQuestStatus Status{};
    int32_t Current = 0;
    int32_t Total = 0;
    int32_t PropsRemainCount = 0;
    int32_t RevivalCoinCost = 0;
    std::optional<std::string> IconImg;
    std::optional<std::string> BackgroundColor;  // "#rrggbb"
    std::optional<std::string> BorderColor;      // "#rrggbb"
    // 64 bits wide, so the count does not run out in 2038 as a signed 32-bit one would. Divide a
    // millisecond clock by 1000 before comparing.
    int64_t EndTime = 0;                         // seconds since 1970-01-01 UTC

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("status", &LavaQuest::Status),
                               Field("current", &LavaQuest::Current),
                               Field("total", &LavaQuest::Total),
                               Field("propsRemainCount", &LavaQuest::PropsRemainCount),
                               Field("revivalCoinCost", &LavaQuest::RevivalCoinCost),
                               Field("iconImg", &LavaQuest::IconImg),
                               Field("backgroundColor", &LavaQuest::BackgroundColor),
                               Field("borderColor", &LavaQuest::BorderColor),
                               Field("endTime", &LavaQuest::EndTime));
    }
    bool operator==(const LavaQuest&) const = default;
};

// Holds completed and total numbers for learning, spelling and review. A total is 0 when its key
// is missing, so guard a percentage against division by zero.
struct SubmitGameRsp {
    std::optional<std::vector<RewardModel>> SingleWordsGameAward;
    int32_t LearningCompletedRound = 0;
    int32_t LearningTotalRound = 0;
    int32_t SpellCompletedCount = 0;
    int32_t SpellTotalCount = 0;
    int32_t ReviewCompletedCount = 0;
    int32_t ReviewTotalCount = 0;
    std::optional<UBridge::LavaQuest> LavaQuest;
    // Like the other two reward lists of this reply, it can be absent and needs
    // ConstructorConverter in JsonFields; a further list of RewardModel would need it too.
    std::optional<std::vector<RewardModel>> RoundComboReward;
    std::optional<std::vector<RewardModel>> StarAward;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("singleWordsGameAward", &SubmitGameRsp::SingleWordsGameAward, ConstructorConverter{}),
                               Field("learningCompletedRound", &SubmitGameRsp::LearningCompletedRound),
                               Field("learningTotalRound", &SubmitGameRsp::LearningTotalRound),
                               Field("spellCompletedCount", &SubmitGameRsp::SpellCompletedCount),
                               Field("spellTotalCount", &SubmitGameRsp::SpellTotalCount),
                               Field("reviewCompletedCount", &SubmitGameRsp::ReviewCompletedCount),
                               Field("reviewTotalCount", &SubmitGameRsp::ReviewTotalCount),
                               Field("lavaQuest", &SubmitGameRsp::LavaQuest),
                               Field("roundComboReward", &SubmitGameRsp::RoundComboReward, ConstructorConverter{}),
                               Field("starAward", &SubmitGameRsp::StarAward, ConstructorConverter{}));
    }
    bool operator==(const SubmitGameRsp&) const = default;
};

// State is JSON carried as a string inside JSON, so reading the snapshot back takes two parses:
// one for this request and one for the text.
struct StateReq {
    std::optional<std::string> GameId;
    std::optional<std::string> State;  // the saved-run snapshot, a JSON text

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("gameId", &StateReq::GameId),
                               Field("state", &StateReq::State));
    }
    bool operator==(const StateReq&) const = default;
};

struct LearningBehavior {
    int32_t TopicId = 0;
    QuestionType Question{};
    int32_t Image = 0;
    int32_t Option = 0;
    // The defaulted == compares this exactly: two ratios that differ only by rounding make the
    // records unequal, and a NaN makes a record unequal even to itself.
    float CorrectRatio = 0;
    int32_t UsageTimeInMs = 0;
    int32_t UseTipTimes = 0;
    int32_t UseWikiTimes = 0;
    int32_t TakeALookTimes = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &LearningBehavior::TopicId),
                               Field("question", &LearningBehavior::Question),
                               Field("image", &LearningBehavior::Image),
                               Field("option", &LearningBehavior::Option),
                               Field("correctRatio", &LearningBehavior::CorrectRatio),
                               Field("usageTimeInMs", &LearningBehavior::UsageTimeInMs),
                               Field("useTipTimes", &LearningBehavior::UseTipTimes),
                               Field("useWikiTimes", &LearningBehavior::UseWikiTimes),
                               Field("takeALookTimes", &LearningBehavior::TakeALookTimes));
    }
    bool operator==(const LearningBehavior&) const = default;
};

// A lookup has three outcomes: the map is absent, the map lacks the game type, or the type has a
// flag. The first two do not amount to false, so find the key before reading its bool.
struct GameAvailability {
    // Keys are read from a game type's name or a decimal integer, written as the integer.
    std::optional<Platform::OrderedMap<GameType, bool>> Availability;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("availability", &GameAvailability::Availability));
    }
    bool operator==(const GameAvailability&) const = default;
};

// After reading, a missing key and a cost of 0 look the same.
struct StartGameRsp {
    int32_t EnergyCost = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("energyCost", &StartGameRsp::EnergyCost));
    }
    bool operator==(const StartGameRsp&) const = default;
};

// Declared ahead of ComboInfo, which holds one by value inside an optional and so needs the
// complete type.
struct MilestoneReward {
    int32_t Target = 0;
    std::optional<std::vector<RewardModel>> Rewards;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("target", &MilestoneReward::Target),
                               Field("rewards", &MilestoneReward::Rewards, ConstructorConverter{}));
    }
    bool operator==(const MilestoneReward&) const = default;
};

struct ComboInfo {
    int32_t CurrentCombo = 0;
    bool StarAwarded = false;
    // MilestoneReward has a default constructor, so this field goes without ConstructorConverter
    // in JsonFields, although the Rewards list inside it needs one. Test the optional first, then
    // Rewards, which can be absent as well.
    std::optional<UBridge::MilestoneReward> MilestoneReward;
    std::optional<std::vector<PropsItem>> PropsRemain;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("currentCombo", &ComboInfo::CurrentCombo),
                               Field("starAwarded", &ComboInfo::StarAwarded),
                               Field("milestoneReward", &ComboInfo::MilestoneReward),
                               Field("propsRemain", &ComboInfo::PropsRemain));
    }
    bool operator==(const ComboInfo&) const = default;
};

struct ResetComboInfo {
    int32_t CurrentCombo = 0;
    // The JSON key is "useProps", not the member's name, so search for that when tracing a
    // message. It holds a single item, while propsRemain holds a list.
    std::optional<PropsItem> UsePropsItem;  // absent when no prop protected the streak
    std::optional<std::vector<PropsItem>> PropsRemain;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("currentCombo", &ResetComboInfo::CurrentCombo),
                               Field("useProps", &ResetComboInfo::UsePropsItem),
                               Field("propsRemain", &ResetComboInfo::PropsRemain));
    }
    bool operator==(const ResetComboInfo&) const = default;
};

// Both members keep raw integers instead of enum types, so the record can hold numbers that have
// no name. A reader has to handle values outside StudyBuddyType and BuddySkillType.
struct StudyBuddyInfo {
    int32_t StudyBuddyType = 0;                       // a UBridge::StudyBuddyType value
    std::optional<std::vector<int32_t>> BuddySkill;  // BuddySkillType values

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("studyBuddyType", &StudyBuddyInfo::StudyBuddyType),
                               Field("buddySkill", &StudyBuddyInfo::BuddySkill));
    }
    bool operator==(const StudyBuddyInfo&) const = default;
};

// Plain integers with no absent state, so a Cost of 0 can also mean that the key was not sent.
struct RechargeInfo {
    int32_t Coin = 0;
    int32_t FreeRechargeRemaining = 0;
    int32_t Cost = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("coin", &RechargeInfo::Coin),
                               Field("freeRechargeRemaining", &RechargeInfo::FreeRechargeRemaining),
                               Field("cost", &RechargeInfo::Cost));
    }
    bool operator==(const RechargeInfo&) const = default;
};

// Carries the amounts before and after, not the change, which takes a subtraction: 500 and 380
// give 120. Both are 64-bit, so keep the result in 64 bits too.
struct PurchaseRsp {
    int64_t CopperBefore = 0;
    int64_t CopperAfter = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("copperBefore", &PurchaseRsp::CopperBefore),
                               Field("copperAfter", &PurchaseRsp::CopperAfter));
    }
    bool operator==(const PurchaseRsp&) const = default;
};

// The four texts are absent independently of one another, so a present Word does not promise a
// Mean, a PhoneticUs or an AudioUsUrl.
struct WordBrief {
    int32_t TopicId = 0;
    std::optional<std::string> Word;
    std::optional<std::string> Mean;
    std::optional<std::string> PhoneticUs;
    std::optional<std::string> AudioUsUrl;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &WordBrief::TopicId),
                               Field("word", &WordBrief::Word),
                               Field("mean", &WordBrief::Mean),
                               Field("phoneticUs", &WordBrief::PhoneticUs),
                               Field("audioUsUrl", &WordBrief::AudioUsUrl));
    }
    bool operator==(const WordBrief&) const = default;
};

// Element of WordCollectedModel::AllBooks. UserBookId is 64-bit while WordGameModel::BookId is
// 32-bit, so storing the one in the other could cut the number short.
struct UserBookModel {
    int64_t UserBookId = 0;
    std::optional<std::string> Name;
    int32_t WordCount = 0;
    std::optional<std::string> Cover;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("userBookId", &UserBookModel::UserBookId),
                               Field("name", &UserBookModel::Name),
                               Field("wordCount", &UserBookModel::WordCount),
                               Field("cover", &UserBookModel::Cover));
    }
    bool operator==(const UserBookModel&) const = default;
};

// CollectedBooks holds bare 64-bit numbers, the width of UserBookModel::UserBookId, while AllBooks
// holds whole records. The type does not tie the lists together, so a search in AllBooks for a
// collected number may find nothing.
struct WordCollectedModel {
    std::optional<std::vector<int64_t>> CollectedBooks;
    std::optional<std::vector<UserBookModel>> AllBooks;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("collectedBooks", &WordCollectedModel::CollectedBooks),
                               Field("allBooks", &WordCollectedModel::AllBooks));
    }
    bool operator==(const WordCollectedModel&) const = default;
};

}  // namespace Quovina::App::UBridge

// The 22 records have a line each; the enums and the two helper structs have none. The order
// differs from that of the declarations, so look for a record's line by name.
QVN_TYPE_NAME(Quovina::App::UBridge::WordGameModel, "Quovina.App.UBridge.WordGameModel");
QVN_TYPE_NAME(Quovina::App::UBridge::LearningWord, "Quovina.App.UBridge.LearningWord");
QVN_TYPE_NAME(Quovina::App::UBridge::StudyRecord, "Quovina.App.UBridge.StudyRecord");
QVN_TYPE_NAME(Quovina::App::UBridge::SubmitGameReq, "Quovina.App.UBridge.SubmitGameReq");
QVN_TYPE_NAME(Quovina::App::UBridge::SubmitGameRsp, "Quovina.App.UBridge.SubmitGameRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::StateReq, "Quovina.App.UBridge.StateReq");
QVN_TYPE_NAME(Quovina::App::UBridge::LearningBehavior, "Quovina.App.UBridge.LearningBehavior");
QVN_TYPE_NAME(Quovina::App::UBridge::GameAvailability, "Quovina.App.UBridge.GameAvailability");
QVN_TYPE_NAME(Quovina::App::UBridge::StartGameRsp, "Quovina.App.UBridge.StartGameRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::ComboInfo, "Quovina.App.UBridge.ComboInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::ResetComboInfo, "Quovina.App.UBridge.ResetComboInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::PropsItem, "Quovina.App.UBridge.PropsItem");
QVN_TYPE_NAME(Quovina::App::UBridge::MilestoneReward, "Quovina.App.UBridge.MilestoneReward");
QVN_TYPE_NAME(Quovina::App::UBridge::RewardModel, "Quovina.App.UBridge.RewardModel");
QVN_TYPE_NAME(Quovina::App::UBridge::RewardPackage, "Quovina.App.UBridge.RewardPackage");
QVN_TYPE_NAME(Quovina::App::UBridge::StudyBuddyInfo, "Quovina.App.UBridge.StudyBuddyInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::LavaQuest, "Quovina.App.UBridge.LavaQuest");
QVN_TYPE_NAME(Quovina::App::UBridge::RechargeInfo, "Quovina.App.UBridge.RechargeInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::PurchaseRsp, "Quovina.App.UBridge.PurchaseRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::WordBrief, "Quovina.App.UBridge.WordBrief");
QVN_TYPE_NAME(Quovina::App::UBridge::WordCollectedModel, "Quovina.App.UBridge.WordCollectedModel");
QVN_TYPE_NAME(Quovina::App::UBridge::UserBookModel, "Quovina.App.UBridge.UserBookModel");
