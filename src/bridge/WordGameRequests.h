/*
 * Defines the payload records that WordGameImpl fills and passes to IClient::Call, along with the
 * reply record that GetAllSettings reads. Each record lists its members in JsonFields as pairs of
 * a JSON key and a member pointer, which lets the JSON layer work on it without code of its own
 * for that type. WordGameImpl fills most of the requests by position, so the order of the members
 * is part of their contract. The names registered at the end tie each record to a dotted type
 * name.
 */
#pragma once
// The request records of the word-game service and the settings map reply. Each starts empty
// (texts and lists absent, numbers 0, flags false); MeanExamPageReq's Section starts as "".
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/records/WordGameRecords.h"
#include "platform/base/TypeName.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// Kept in insertion order: the maps the host sends are written back and logged in the order received.
using StringMap = Platform::OrderedMap<std::string, std::string>;

// Pairs a JSON key with a pointer to a member of T. The key is written out separately, so renaming
// a member leaves the wire format alone, while editing the string changes it. The macro is
// undefined again below so that it does not leak into files that include this one.
#define QVN_REQ_FIELD(T, key, member) Platform::Json::Field(key, &T::member)

struct StartGameReq {
    // Holds the number of the enum, which the caller casts. Inside this struct the name GameType
    // means this member and not the enum.
    int32_t GameType = 0;
    // Wider than the int32_t parameter of StartGame, so the value widens without loss.
    int64_t EnterDay = 0;
    static constexpr auto JsonFields() {
        // Builds the tuple from member pointers alone, so no object is needed and it can be
        // evaluated at compile time.
        return std::make_tuple(QVN_REQ_FIELD(StartGameReq, "gameType", GameType), QVN_REQ_FIELD(StartGameReq, "enterDay", EnterDay));
    }
};
struct GetCurrentGameReq {
    int32_t GameType = 0;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(GetCurrentGameReq, "gameType", GameType)); }
};
struct SetSettingsReq {
    // Absent and empty are different values: an absent map means SetGameSettings was given none,
    // an empty one that it was given a map without entries.
    std::optional<StringMap> Settings;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(SetSettingsReq, "settings", Settings)); }
};
struct SyncBehaviorReq {
    std::optional<std::string> GameId;
    // The key is the short "behavior", although the parameter of SyncBehavior is called
    // learningBehavior.
    std::optional<LearningBehavior> Behavior;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(SyncBehaviorReq, "gameId", GameId), QVN_REQ_FIELD(SyncBehaviorReq, "behavior", Behavior));
    }
};
// Filled by position from EnableSpell as {gameId, bookId, enable}. BookId and Enable convert into
// each other without an error, so new members belong at the end.
struct EnableSpellReq {
    std::optional<std::string> GameId;
    int32_t BookId = 0;
    bool Enable = false;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(EnableSpellReq, "gameId", GameId), QVN_REQ_FIELD(EnableSpellReq, "bookId", BookId),
                               QVN_REQ_FIELD(EnableSpellReq, "enable", Enable));
    }
};
struct RechargeStarReq {
    std::optional<std::string> GameId;
    // Passed on as a plain number; no enum restricts its range here.
    int32_t RechargeType = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(RechargeStarReq, "gameId", GameId),
                               QVN_REQ_FIELD(RechargeStarReq, "rechargeType", RechargeType));
    }
};
struct GetWordCollectionStatusReq {
    int32_t TopicId = 0;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(GetWordCollectionStatusReq, "topicId", TopicId)); }
};
// The two book members differ in width: the ids in BookIds are 64-bit, while StudyBookId is
// 32-bit.
struct CollectWord2BooksReq {
    int32_t TopicId = 0;
    // The list is optional but its elements are not, so an id inside it cannot be absent.
    std::optional<std::vector<int64_t>> BookIds;
    int32_t StudyBookId = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(CollectWord2BooksReq, "topicId", TopicId),
                               QVN_REQ_FIELD(CollectWord2BooksReq, "bookIds", BookIds),
                               QVN_REQ_FIELD(CollectWord2BooksReq, "studyBookId", StudyBookId));
    }
};
struct LookupReq {
    // Lookup copies the word in as given, and an absent word stays absent.
    std::optional<std::string> Word;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(LookupReq, "word", Word)); }
};
// Serves two commands: PreloadResource sends the topics it was given, and CheckResource sends an
// empty list. A change to the keys therefore affects both.
struct PreloadResourceReq {
    std::optional<std::string> GameId;
    int32_t Mode = 0;
    // The default is absent, but both users in WordGameImpl put in a present list.
    std::optional<std::vector<int32_t>> TopicIds;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(PreloadResourceReq, "gameId", GameId), QVN_REQ_FIELD(PreloadResourceReq, "mode", Mode),
                               QVN_REQ_FIELD(PreloadResourceReq, "topicIds", TopicIds));
    }
};
struct CheckNextLevelReq {
    // 64-bit like EnterDay in StartGameReq, although CheckNextLevelAvailability takes an int32_t.
    int64_t EnterDay = 0;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(CheckNextLevelReq, "enterDay", EnterDay)); }
};
struct GetTopicResourceReq {
    // For the single-topic call this holds one element: topic 7 gives [7]. An absent list from the
    // caller stays absent.
    std::optional<std::vector<int32_t>> TopicIds;
    int32_t BookId = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(GetTopicResourceReq, "topicIds", TopicIds),
                               QVN_REQ_FIELD(GetTopicResourceReq, "bookId", BookId));
    }
};
struct GetWordRootReq {
    int32_t TopicId = 0;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(GetWordRootReq, "topicId", TopicId)); }
};
// Both members are int32_t and filled by position, so swapping them would compile and send the
// topic as the question.
struct WinningStreakReq {
    int32_t TopicId = 0;
    int32_t QuestionId = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(WinningStreakReq, "topicId", TopicId),
                               QVN_REQ_FIELD(WinningStreakReq, "questionId", QuestionId));
    }
};
// Shared by AddCombo, which sets ComboCount to its count, and ResetCombo, which sets it to 0. The
// resulting records have the same shape, so the command name is what tells them apart.
struct ComboReq {
    std::optional<std::string> GameId;
    int32_t ComboCount = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(ComboReq, "gameId", GameId), QVN_REQ_FIELD(ComboReq, "comboCount", ComboCount));
    }
};
// As in WinningStreakReq, two members of equal type are filled by position: Purchase(3, 2) gives
// item 3 and quantity 2.
struct PurchaseReq {
    int32_t ItemId = 0;
    int32_t Quantity = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(PurchaseReq, "itemId", ItemId), QVN_REQ_FIELD(PurchaseReq, "quantity", Quantity));
    }
};
// The caller of GetMeanExamPage builds this one itself, and the service passes it on unchanged.
// Fields the caller leaves alone therefore go out with the defaults given here.
struct MeanExamPageReq {
    int64_t ChnMeanId = 0;
    int32_t ExamId = 0;
    int32_t Page = 0;
    int32_t PageSize = 0;
    // Starts present and empty, unlike the other texts in these records, so it is absent only if
    // the caller resets it.
    std::optional<std::string> Section = "";
    static constexpr auto JsonFields() {
        return std::make_tuple(QVN_REQ_FIELD(MeanExamPageReq, "chnMeanId", ChnMeanId), QVN_REQ_FIELD(MeanExamPageReq, "examId", ExamId),
                               QVN_REQ_FIELD(MeanExamPageReq, "page", Page), QVN_REQ_FIELD(MeanExamPageReq, "pageSize", PageSize),
                               QVN_REQ_FIELD(MeanExamPageReq, "section", Section));
    }
};
// A reply and not a request: the map sits one level down, under "settings", and GetAllSettings
// takes it out. Settings stays absent when the key is missing.
struct AllSettingRsp {
    std::optional<StringMap> Settings;
    static constexpr auto JsonFields() { return std::make_tuple(QVN_REQ_FIELD(AllSettingRsp, "settings", Settings)); }
};

#undef QVN_REQ_FIELD

}  // namespace Quovina::App::UBridge

// These lines stand outside the namespace, hence the full names. The string repeats the struct's
// name with dots, and the compiler does not compare the two, so a rename has to be made in both.
QVN_TYPE_NAME(Quovina::App::UBridge::StartGameReq, "Quovina.App.UBridge.StartGameReq");
QVN_TYPE_NAME(Quovina::App::UBridge::GetCurrentGameReq, "Quovina.App.UBridge.GetCurrentGameReq");
QVN_TYPE_NAME(Quovina::App::UBridge::SetSettingsReq, "Quovina.App.UBridge.SetSettingsReq");
QVN_TYPE_NAME(Quovina::App::UBridge::SyncBehaviorReq, "Quovina.App.UBridge.SyncBehaviorReq");
QVN_TYPE_NAME(Quovina::App::UBridge::EnableSpellReq, "Quovina.App.UBridge.EnableSpellReq");
QVN_TYPE_NAME(Quovina::App::UBridge::RechargeStarReq, "Quovina.App.UBridge.RechargeStarReq");
QVN_TYPE_NAME(Quovina::App::UBridge::GetWordCollectionStatusReq, "Quovina.App.UBridge.GetWordCollectionStatusReq");
QVN_TYPE_NAME(Quovina::App::UBridge::CollectWord2BooksReq, "Quovina.App.UBridge.CollectWord2BooksReq");
QVN_TYPE_NAME(Quovina::App::UBridge::LookupReq, "Quovina.App.UBridge.LookupReq");
QVN_TYPE_NAME(Quovina::App::UBridge::PreloadResourceReq, "Quovina.App.UBridge.PreloadResourceReq");
QVN_TYPE_NAME(Quovina::App::UBridge::CheckNextLevelReq, "Quovina.App.UBridge.CheckNextLevelReq");
QVN_TYPE_NAME(Quovina::App::UBridge::GetTopicResourceReq, "Quovina.App.UBridge.GetTopicResourceReq");
QVN_TYPE_NAME(Quovina::App::UBridge::GetWordRootReq, "Quovina.App.UBridge.GetWordRootReq");
QVN_TYPE_NAME(Quovina::App::UBridge::WinningStreakReq, "Quovina.App.UBridge.WinningStreakReq");
QVN_TYPE_NAME(Quovina::App::UBridge::ComboReq, "Quovina.App.UBridge.ComboReq");
QVN_TYPE_NAME(Quovina::App::UBridge::PurchaseReq, "Quovina.App.UBridge.PurchaseReq");
QVN_TYPE_NAME(Quovina::App::UBridge::MeanExamPageReq, "Quovina.App.UBridge.MeanExamPageReq");
QVN_TYPE_NAME(Quovina::App::UBridge::AllSettingRsp, "Quovina.App.UBridge.AllSettingRsp");
