#pragma once
// The in-process word-game service of standalone runs. It fabricates the current game, settings,
// study buddy, A/B map, canned answers and the game's economy (submissions with rewards, combos
// with milestones, heart recharge, copper purchases, optionally injected failures), and fetches
// word content through MockDataProvider.
//
// Road map: the configured topic ids are served BatchSize at a time (5 when it is below 1); a
// batch never wraps, so the last one may be short. Only a successful SubmitGame with state
// Success moves on to the next batch.
//
// Every draw comes from one generator shared by all instances, seeded from the clock when first
// used (SeedRandom fixes it for tests). Main thread only; only SubmitGame (a 5000 ms wait) and
// the content operations suspend, and they resume on the caller's context.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/IWordGame.h"
#include "bridge/records/MockConfigRecords.h"

namespace Quovina::App::UBridge {

// Made shared (the facade's factory does): an operation that awaits holds the mock until it ends.
class WordGameMock : public IWordGame, public std::enable_shared_from_this<WordGameMock> {
public:
    static constexpr std::array<int32_t, 5> MilestoneThresholds = {5, 10, 30, 50, 100};

    WordGameMock() = default;

    // Takes the mock settings (none is allowed). Given settings set the current mode and the
    // combo from CurMode and ComboNum and restart the road map at its first batch.
    void SetExternalConfig(std::optional<ExternalMockConfig> config);

    // Reseeds the shared generator, so that a test sees the same draws on every run.
    static void SeedRandom(uint64_t seed);

    Platform::Task<std::optional<StartGameRsp>> StartGame(int32_t enterDay, GameType gameType) override;
    Platform::Task<std::optional<WordGameModel>> GetCurrentGame(GameType gameType) override;
    Platform::Task<std::optional<StringMap>> GetGameSetting() override;
    Platform::Task<void> SetGameSettings(std::optional<StringMap> settings) override;
    Platform::Task<void> SyncState(std::optional<StateReq> synState) override;
    Platform::Task<void> SyncBehavior(OptText gameId, std::optional<LearningBehavior> learningBehavior) override;
    Platform::Task<void> EnableSpell(OptText gameId, int32_t bookId, bool enable) override;
    Platform::Task<void> RechargeStar(OptText gameId, int32_t rechargeType) override;
    Platform::Task<std::optional<RechargeInfo>> GetRechargeInfo() override;
    Platform::Task<std::optional<WordCollectedModel>> GetWordCollectionStatus(int32_t topicId) override;
    Platform::Task<void> CollectWord2Books(int32_t topicId, std::optional<std::vector<int64_t>> bookIds,
                                           int32_t studyBookId) override;
    Platform::Task<std::optional<SubmitGameRsp>> SubmitGame(std::optional<SubmitGameReq> submitGameReq) override;
    Platform::Task<std::optional<WordBrief>> Lookup(OptText word) override;
    Platform::Task<void> PreloadResource(OptText gameId, int32_t mode,
                                         std::optional<std::vector<int32_t>> topicIds) override;
    Platform::Task<bool> CheckResource(OptText gameId, int32_t mode) override;
    Platform::Task<std::optional<GameAvailability>> CheckNextLevelAvailability(int32_t enterDay) override;
    Platform::Task<std::optional<TopicResource>> GetTopicResource(int32_t topicId, int32_t bookId) override;
    Platform::Task<std::optional<std::vector<TopicResource>>> GetTopicResource(
        std::optional<std::vector<int32_t>> topicIds, int32_t bookId) override;
    Platform::Task<std::optional<WordRootRsp>> GetWordRootRsp(int32_t topicId) override;
    Platform::Task<bool> WinningStreak(int32_t topicId, int32_t questionId) override;
    Platform::Task<std::optional<ComboInfo>> AddCombo(OptText gameId, int32_t count) override;
    Platform::Task<std::optional<ResetComboInfo>> ResetCombo(OptText gameId) override;
    Platform::Task<void> ReviveLavaQuest() override;
    Platform::Task<std::optional<StudyBuddyInfo>> GetStudyBuddyInfo() override;
    Platform::Task<std::optional<StringMap>> GetAbTestConfig() override;
    Platform::Task<std::optional<PurchaseRsp>> Purchase(int32_t itemId, int32_t quantity) override;
    Platform::Task<std::optional<MeanExamPageRsp>> GetMeanExamPage(std::optional<MeanExamPageReq> req) override;

private:
    std::vector<int32_t> GetCurrentBatchTopicIds() const;
    void AdvanceToNextBatch();
    std::vector<LearningWord> GenerateLearningWords(GameType gameType, const std::vector<int32_t>& topicIds) const;

    // A uniform draw from a to b, both included, from the shared generator.
    static int32_t Next(int32_t a, int32_t b);
    bool IsErrorOpen() const { return _externalConfig && _externalConfig->IsErrorOpen; }
    bool HasRoadMap() const { return _externalConfig && _externalConfig->RoadMap && !_externalConfig->RoadMap->empty(); }
    int32_t BatchSize() const;
    std::vector<PropsItem> PropsRemain() const;

    int32_t _currentMode = 1;
    std::string _currentGameId;
    std::optional<ExternalMockConfig> _externalConfig;
    int32_t _currentTopicIndex = 0;
    int32_t _studyBuddyInfoCallCount = 0;
    int32_t _comboNum = 0;
    int32_t _starProtectCount = 0;
    int32_t _buddySkillCount = 0;
    int64_t _copperBalance = -1;  // drawn at the first purchase
};

// Registers the factory through which the API facade creates the mock when its mock switch is on.
void InstallWordGameMock();

}  // namespace Quovina::App::UBridge
