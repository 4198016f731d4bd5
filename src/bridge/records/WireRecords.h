/*
 * Declares plain value structs for messages whose JSON form is described beside the data. Each
 * struct pairs its wire keys with pointers to its members in a static JsonFields() tuple, compares
 * by value through a defaulted ==, and gets a dotted type name at the foot of the header. Larger
 * records hold smaller ones by value, so WordToLearn stands before WordsGameCommandModelRsp and
 * UserBookModelRsp before GetWordCollectionStatusRsp.
 */
#pragma once
// Further records of the word-game protocol, in the host's command form. Nothing here builds,
// sends or reads them; they are offered to the game's modules. Several mirror a record of
// WordGameRecords.h with other widths or keys. A new record is empty.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/records/NumberAsTextConverter.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// LearningWord with every field 64 bits wide.
struct WordToLearn {
    // Wider than the 32-bit TopicId of the word records: 2147483648 fits here but not there, so
    // check the range before narrowing.
    int64_t TopicId = 0;
    int64_t HalfDay = 0;
    int64_t HalfDayUpdated = 0;

    // Static and constexpr, so the field list can be read without an instance. A member left out
    // of the tuple has no wire key, yet still counts in ==.
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &WordToLearn::TopicId),
                               Field("halfDay", &WordToLearn::HalfDay),
                               Field("halfDayUpdated", &WordToLearn::HalfDayUpdated));
    }
    // Compares every member, so two entries for one topic differ once their update value does: {7,
    // 1, 0} is not equal to {7, 1, 1}.
    bool operator==(const WordToLearn&) const = default;
};

// WordGameModel without the user id and the props, GameType a plain integer, TodayTime 64-bit.
struct WordsGameCommandModelRsp {
    std::optional<std::string> GameId;
    int32_t BookId = 0;
    // Null, an empty list and a filled list are three different states, and == keeps null and
    // empty apart. Test the optional before reading the list.
    std::optional<std::vector<int32_t>> ModeList;
    // Any 32-bit value can be stored here, so code that switches on it needs a branch for unknown
    // numbers.
    int32_t GameType = 0;
    int32_t SpecialGame = 0;
    int32_t InitialStar = 0;
    // Order matters in ==: the same entries in another sequence make an unequal record.
    std::optional<std::vector<WordToLearn>> LearningRoadMap;
    // Only 32 bits wide, unlike TodayTime. A calculation that mixes the two runs in 64 bits, and
    // storing its result here can lose the high bits.
    int32_t StartTime = 0;
    int32_t DailyRounds = 0;
    int32_t CurrentProgress = 0;
    int64_t TodayTime = 0;
    std::optional<std::string> State;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // The return type is auto because it spells out every member type; adding, removing or
        // retyping a field changes that type as well as the list.
        return std::make_tuple(Field("gameId", &WordsGameCommandModelRsp::GameId),
                               Field("bookId", &WordsGameCommandModelRsp::BookId),
                               Field("modeList", &WordsGameCommandModelRsp::ModeList),
                               Field("gameType", &WordsGameCommandModelRsp::GameType),
                               Field("specialGame", &WordsGameCommandModelRsp::SpecialGame),
                               Field("initialStar", &WordsGameCommandModelRsp::InitialStar),
                               Field("learningRoadMap", &WordsGameCommandModelRsp::LearningRoadMap),
                               Field("startTime", &WordsGameCommandModelRsp::StartTime),
                               Field("dailyRounds", &WordsGameCommandModelRsp::DailyRounds),
                               Field("currentProgress", &WordsGameCommandModelRsp::CurrentProgress),
                               Field("todayTime", &WordsGameCommandModelRsp::TodayTime),
                               Field("state", &WordsGameCommandModelRsp::State));
    }
    // Goes through the road map entry by entry with WordToLearn's own ==, so that type must stay
    // comparable.
    bool operator==(const WordsGameCommandModelRsp&) const = default;
};

struct LookupRsp {
    // Null and "" are different values here, so a caller that wants a usable word has to test for
    // both.
    std::optional<std::string> Word;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("word", &LookupRsp::Word));
    }
    bool operator==(const LookupRsp&) const = default;
};

// UserBookModel with the book id as text; a JSON number there is kept as its decimal text.
struct UserBookModelRsp {
    // Compared as text, not as a number: "12" and "012" are different ids, and "10" sorts before
    // "9".
    std::optional<std::string> UserBookId;
    std::optional<std::string> Name;
    // A plain integer has no absent state, so a default 0 looks the same as a real count of 0.
    int32_t WordCount = 0;
    std::optional<std::string> Cover;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // The converter is given to this field alone; it is what turns a JSON number 12 into "12".
        // The other fields are listed without one.
        return std::make_tuple(Field("userBookId", &UserBookModelRsp::UserBookId, NumberAsTextConverter{}),
                               Field("name", &UserBookModelRsp::Name),
                               Field("wordCount", &UserBookModelRsp::WordCount),
                               Field("cover", &UserBookModelRsp::Cover));
    }
    bool operator==(const UserBookModelRsp&) const = default;
};

// WordCollectedModel with the singular key "collectedBook".
struct GetWordCollectionStatusRsp {
    // These are integers while UserBookId in AllBooks is text, so matching one against the other
    // needs a conversion first, such as 12 to "12".
    std::optional<std::vector<int64_t>> CollectedBook;
    std::optional<std::vector<UserBookModelRsp>> AllBooks;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("collectedBook", &GetWordCollectionStatusRsp::CollectedBook),
                               Field("allBooks", &GetWordCollectionStatusRsp::AllBooks));
    }
    bool operator==(const GetWordCollectionStatusRsp&) const = default;
};

// GameAvailability with text keys: "Review" and "3" stay two different keys.
struct CheckNextLevelRsp {
    // A key mapped to false is not the same as a missing key, and a null map is not the same as an
    // empty one. A lookup has to settle what each case means.
    std::optional<Platform::OrderedMap<std::string, bool>> Availability;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("availability", &CheckNextLevelRsp::Availability));
    }
    bool operator==(const CheckNextLevelRsp&) const = default;
};

// Same keys as StateReq, which is what the word-game client sends.
struct SyncStateReq {
    std::optional<std::string> GameId;
    // Held as opaque text: the record neither parses nor checks it.
    std::optional<std::string> State;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("gameId", &SyncStateReq::GameId),
                               Field("state", &SyncStateReq::State));
    }
    bool operator==(const SyncStateReq&) const = default;
};

struct BehaviorReq {
    std::optional<std::string> GameId;
    // Null means no behavior at all, which == keeps apart from a present LearningBehavior with
    // default values.
    std::optional<LearningBehavior> Behavior;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("gameId", &BehaviorReq::GameId),
                               Field("behavior", &BehaviorReq::Behavior));
    }
    bool operator==(const BehaviorReq&) const = default;
};

}  // namespace Quovina::App::UBridge

// These lines sit outside the namespace and so use full names. The text repeats the C++ name with
// dots; when a record is renamed or moved, both halves need the change.
QVN_TYPE_NAME(Quovina::App::UBridge::WordsGameCommandModelRsp, "Quovina.App.UBridge.WordsGameCommandModelRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::WordToLearn, "Quovina.App.UBridge.WordToLearn");
QVN_TYPE_NAME(Quovina::App::UBridge::LookupRsp, "Quovina.App.UBridge.LookupRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::GetWordCollectionStatusRsp, "Quovina.App.UBridge.GetWordCollectionStatusRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::UserBookModelRsp, "Quovina.App.UBridge.UserBookModelRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::CheckNextLevelRsp, "Quovina.App.UBridge.CheckNextLevelRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::SyncStateReq, "Quovina.App.UBridge.SyncStateReq");
QVN_TYPE_NAME(Quovina::App::UBridge::BehaviorReq, "Quovina.App.UBridge.BehaviorReq");
