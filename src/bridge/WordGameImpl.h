/*
 * Declares the client-backed implementation of IWordGame and the free function GetAllSettings,
 * which needs only an IClient and can be used without a WordGameImpl. Operations hand back a
 * Platform::Task, so their failures surface where the task is awaited. An optional result can be
 * absent even when the call succeeded, so callers have to test it before reading it.
 */
#pragma once
// The word-game service over the bridge: every operation is one host command whose envelope is
// unwrapped with GetOrThrow. No state beyond the client, no cache, no retry.
#include <memory>

#include "bridge/IClient.h"
#include "bridge/IWordGame.h"

namespace Quovina::App::UBridge {

class WordGameImpl : public IWordGame {
public:
    // Explicit, so a client pointer does not turn into a service by implicit conversion.
    explicit WordGameImpl(std::shared_ptr<IClient> client);

    Platform::Task<std::optional<StartGameRsp>> StartGame(int32_t enterDay, GameType gameType) override;
    Platform::Task<std::optional<WordGameModel>> GetCurrentGame(GameType gameType) override;
    Platform::Task<std::optional<StringMap>> GetGameSetting() override;
    Platform::Task<void> SetGameSettings(std::optional<StringMap> settings) override;
    Platform::Task<void> SyncState(std::optional<StateReq> synState) override;
    Platform::Task<void> SyncBehavior(OptText gameId, std::optional<LearningBehavior> learningBehavior) override;
    Platform::Task<void> EnableSpell(OptText gameId, int32_t bookId, bool enable) override;
    // Operations with a void task still wait for the host's reply; only its data is thrown away.
    Platform::Task<void> RechargeStar(OptText gameId, int32_t rechargeType) override;
    Platform::Task<std::optional<RechargeInfo>> GetRechargeInfo() override;
    Platform::Task<std::optional<WordCollectedModel>> GetWordCollectionStatus(int32_t topicId) override;
    Platform::Task<void> CollectWord2Books(int32_t topicId, std::optional<std::vector<int64_t>> bookIds,
                                           int32_t studyBookId) override;
    Platform::Task<std::optional<SubmitGameRsp>> SubmitGame(std::optional<SubmitGameReq> submitGameReq) override;
    Platform::Task<std::optional<WordBrief>> Lookup(OptText word) override;
    // An absent topicIds is sent as an empty list.
    Platform::Task<void> PreloadResource(OptText gameId, int32_t mode, std::optional<std::vector<int32_t>> topicIds) override;
    // Unlike its neighbours, this one logs a failure itself before passing it on.
    Platform::Task<bool> CheckResource(OptText gameId, int32_t mode) override;
    Platform::Task<std::optional<GameAvailability>> CheckNextLevelAvailability(int32_t enterDay) override;
    // Asks through the list overload below and gives the first element. It throws
    // InvalidOperationException when the host returns no list or an empty one, so a normal return
    // holds a value.
    Platform::Task<std::optional<TopicResource>> GetTopicResource(int32_t topicId, int32_t bookId) override;
    Platform::Task<std::optional<std::vector<TopicResource>>> GetTopicResource(std::optional<std::vector<int32_t>> topicIds,
                                                                               int32_t bookId) override;
    // The host's raw record is converted before it is returned.
    Platform::Task<std::optional<WordRootRsp>> GetWordRootRsp(int32_t topicId) override;
    Platform::Task<bool> WinningStreak(int32_t topicId, int32_t questionId) override;
    Platform::Task<std::optional<ComboInfo>> AddCombo(OptText gameId, int32_t count) override;
    Platform::Task<std::optional<ResetComboInfo>> ResetCombo(OptText gameId) override;
    Platform::Task<void> ReviveLavaQuest() override;
    Platform::Task<std::optional<StudyBuddyInfo>> GetStudyBuddyInfo() override;
    Platform::Task<std::optional<StringMap>> GetAbTestConfig() override;
    Platform::Task<std::optional<PurchaseRsp>> Purchase(int32_t itemId, int32_t quantity) override;
    // An absent req fails with NullReferenceException before anything is sent.
    Platform::Task<std::optional<MeanExamPageRsp>> GetMeanExamPage(std::optional<MeanExamPageReq> req) override;

private:
    // Set once in the constructor and not replaced afterwards; it is shared, so other owners may
    // use the same client.
    std::shared_ptr<IClient> _client;
};

// "biz.settings.getall" through a continuation on the thread pool, shared with the settings
// client: failures arrive wrapped in AggregateException.
Platform::Task<std::optional<StringMap>> GetAllSettings(IClient& client);

}  // namespace Quovina::App::UBridge
