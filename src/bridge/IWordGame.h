/*
 * A purely abstract interface: it keeps no state and enforces no order of calls. Arguments go in
 * by value, so an implementation that suspends can own them after the caller's variables are gone.
 * Results come back as a task of nothing, of a bool or of an optional, and a caller awaits the
 * task before looking inside.
 */
#pragma once
// The word-game service through which the study engine reaches the host. Every operation returns
// a task that carries its result or its failure (nothing throws before the task is returned).
// WordGameImpl serves it over the bridge; WordGameMock serves it in standalone runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/WordGameRequests.h"
#include "bridge/records/ExamRecords.h"
#include "bridge/records/TopicResource.h"
#include "bridge/records/WordDetailRecords.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

using OptText = std::optional<std::string>;

class IWordGame {
public:
    virtual ~IWordGame() = default;

    // Two outcomes need handling apart: the awaited task may fail, or succeed with an empty
    // optional, so test the value before using it.
    virtual Platform::Task<std::optional<StartGameRsp>> StartGame(int32_t enterDay, GameType gameType) = 0;
    virtual Platform::Task<std::optional<WordGameModel>> GetCurrentGame(GameType gameType) = 0;
    virtual Platform::Task<std::optional<StringMap>> GetGameSetting() = 0;
    // No map and an empty map are different arguments; IClient::Call, for one, boxes nothing for
    // the former but does box the latter.
    virtual Platform::Task<void> SetGameSettings(std::optional<StringMap> settings) = 0;
    // With no result value, failure shows only through the task; a caller that drops it won't
    // learn of one.
    virtual Platform::Task<void> SyncState(std::optional<StateReq> synState) = 0;
    virtual Platform::Task<void> SyncBehavior(OptText gameId, std::optional<LearningBehavior> learningBehavior) = 0;
    virtual Platform::Task<void> EnableSpell(OptText gameId, int32_t bookId, bool enable) = 0;
    virtual Platform::Task<void> RechargeStar(OptText gameId, int32_t rechargeType) = 0;
    virtual Platform::Task<std::optional<RechargeInfo>> GetRechargeInfo() = 0;
    virtual Platform::Task<std::optional<WordCollectedModel>> GetWordCollectionStatus(int32_t topicId) = 0;
    // The list holds 64-bit ids while studyBookId is 32-bit; a vector of int32_t does not convert
    // and must be copied element by element.
    virtual Platform::Task<void> CollectWord2Books(int32_t topicId, std::optional<std::vector<int64_t>> bookIds,
                                                   int32_t studyBookId) = 0;
    virtual Platform::Task<std::optional<SubmitGameRsp>> SubmitGame(std::optional<SubmitGameReq> submitGameReq) = 0;
    virtual Platform::Task<std::optional<WordBrief>> Lookup(OptText word) = 0;
    virtual Platform::Task<void> PreloadResource(OptText gameId, int32_t mode,
                                                 std::optional<std::vector<int32_t>> topicIds) = 0;
    // A plain bool has no absent state: false is an answer, and failure travels in the task.
    virtual Platform::Task<bool> CheckResource(OptText gameId, int32_t mode) = 0;
    virtual Platform::Task<std::optional<GameAvailability>> CheckNextLevelAvailability(int32_t enterDay) = 0;
    virtual Platform::Task<std::optional<TopicResource>> GetTopicResource(int32_t topicId, int32_t bookId) = 0;
    // The first argument picks the overload: 7 selects the single-topic form above, a
    // std::vector<int32_t>{7} this one, which yields a list.
    virtual Platform::Task<std::optional<std::vector<TopicResource>>> GetTopicResource(
        std::optional<std::vector<int32_t>> topicIds, int32_t bookId) = 0;
    virtual Platform::Task<std::optional<WordRootRsp>> GetWordRootRsp(int32_t topicId) = 0;
    virtual Platform::Task<bool> WinningStreak(int32_t topicId, int32_t questionId) = 0;
    virtual Platform::Task<std::optional<ComboInfo>> AddCombo(OptText gameId, int32_t count) = 0;
    virtual Platform::Task<std::optional<ResetComboInfo>> ResetCombo(OptText gameId) = 0;
    virtual Platform::Task<void> ReviveLavaQuest() = 0;
    virtual Platform::Task<std::optional<StudyBuddyInfo>> GetStudyBuddyInfo() = 0;
    virtual Platform::Task<std::optional<StringMap>> GetAbTestConfig() = 0;
    // Both parameters are int32_t, so exchanged arguments still compile; the item comes first.
    virtual Platform::Task<std::optional<PurchaseRsp>> Purchase(int32_t itemId, int32_t quantity) = 0;
    virtual Platform::Task<std::optional<MeanExamPageRsp>> GetMeanExamPage(std::optional<MeanExamPageReq> req) = 0;
};

}  // namespace Quovina::App::UBridge
