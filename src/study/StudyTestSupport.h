/*
 * A test derives from StudyTest, describes a game in a GameSetup and passes it to Prepare, which
 * puts the game and its settings on the manager. Start then builds a run over the same words, so
 * it needs Prepare to have run first. The fixture also installs the fake host and report service,
 * whose vectors record what the code under test sent. Host failures and replies are plain fields,
 * set before the action that should meet them.
 */
#pragma once
// Shared by the study tests: a prepared study manager over a game of the test's choosing, with
// a word-game host and a report service that answer at once and keep what they were sent.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/ApiRsp.h"
#include "bridge/IWordGame.h"
#include "bridge/Services.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "study/Context.h"
#include "study/HostServices.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study::Testing {

struct GameSetup {
    UBridge::GameType GameType = UBridge::GameType::NewLearning;
    std::vector<int32_t> Modes = {static_cast<int32_t>(ModeType::Deep)};
    // Read by Prepare, which hands it to the SettingManager; MakeGame ignores it, so the game
    // model carries none of these values.
    SettingsMap Settings;
    // Puts the game's book (34) into the card-spell group with this "card_spell_question".
    std::optional<std::string> CardSpellQuestion;
    // The order here becomes the order of the road map and of the records in Start. An empty list
    // gives a present but empty road map, and duplicates are kept.
    std::vector<int32_t> Words = {1, 2, 3};
    int32_t InitialStar = 5;
};

inline UBridge::WordGameModel MakeGame(const GameSetup& setup) {
    UBridge::WordGameModel game;
    game.GameId = "game-1";
    // Must stay one of the ids in the "12,34" text that Prepare writes, or setting
    // CardSpellQuestion no longer covers this book.
    game.BookId = 34;
    game.ModeList = setup.Modes;
    game.GameType = setup.GameType;
    game.InitialStar = setup.InitialStar;
    game.DailyRounds = 4;
    game.CurrentProgress = 2;
    game.TodayTime = 20260101;
    // The road map is optional, so it has to exist before the push_back below and before Start
    // dereferences it.
    game.LearningRoadMap.emplace();
    // Words differ only in their id: the default setup gives three entries with ids 1, 2 and 3 and
    // the same two other values.
    for (int32_t id : setup.Words) game.LearningRoadMap->push_back({id, 3, 20251231});
    return game;
}

// A word-game host that answers at once and keeps what it was sent. Operations the study
// engine's settings and run code do not use fail with NotSupportedException.
class FakeWordGame : public UBridge::IWordGame {
public:
    // What the host was asked, one line per call, in order ("SetGameSettings", "SyncState", ...).
    std::vector<std::string> calls;
    // An absent argument is stored as an empty map, which keeps one entry per SetGameSettings call
    // but makes the two cases look alike.
    std::vector<SettingsMap> committedSettings;
    std::vector<UBridge::StateReq> syncedStates;
    std::vector<UBridge::SubmitGameReq> submitted;
    std::vector<std::vector<int32_t>> preloaded;
    std::vector<bool> spellSwitches;

    // Set to make SetGameSettings, CheckResource or SyncState fail with it.
    std::exception_ptr settingsFailure;
    std::exception_ptr checkFailure;
    std::exception_ptr syncFailure;
    // The answer of CheckResource while checkFailure is unset. PreloadResource does not change it,
    // so a test that wants the resource to appear after a preload sets it itself.
    bool resourceLoaded = false;
    // Copied at each SubmitGame call, so a change affects later submissions only.
    UBridge::SubmitGameRsp submitReply;

    template <class T>
    static Platform::Task<T> Unsupported() {
        // The failure sits in the returned task instead of being thrown by the call, so it
        // surfaces where the task is awaited. Nothing is added to calls.
        return Platform::Task<T>::FromException(Platform::NotSupportedException("not scripted"));
    }
    // A null pointer means success. A set one is not used up: each later call fails as well until
    // the test resets the field.
    static Platform::Task<void> Done(std::exception_ptr failure) {
        return failure ? Platform::Task<void>::FromException(failure) : Platform::CompletedTask();
    }

    Platform::Task<std::optional<UBridge::StartGameRsp>> StartGame(int32_t, UBridge::GameType) override {
        return Unsupported<std::optional<UBridge::StartGameRsp>>();
    }
    Platform::Task<std::optional<UBridge::WordGameModel>> GetCurrentGame(UBridge::GameType) override {
        return Unsupported<std::optional<UBridge::WordGameModel>>();
    }
    Platform::Task<std::optional<UBridge::StringMap>> GetGameSetting() override {
        return Unsupported<std::optional<UBridge::StringMap>>();
    }
    Platform::Task<void> SetGameSettings(std::optional<UBridge::StringMap> settings) override {
        // Recorded before the failure is considered, so a test can check what was sent even when
        // the save fails. SyncState follows the same order.
        calls.push_back("SetGameSettings");
        committedSettings.push_back(settings.value_or(SettingsMap{}));
        return Done(settingsFailure);
    }
    Platform::Task<void> SyncState(std::optional<UBridge::StateReq> state) override {
        calls.push_back("SyncState");
        syncedStates.push_back(state.value_or(UBridge::StateReq{}));
        return Done(syncFailure);
    }
    Platform::Task<void> SyncBehavior(UBridge::OptText, std::optional<UBridge::LearningBehavior>) override {
        return Unsupported<void>();
    }
    Platform::Task<void> EnableSpell(UBridge::OptText, int32_t, bool enable) override {
        // The switch value goes into the text as well, giving "EnableSpell true" or "EnableSpell
        // false", so calls alone shows the order of switches among other requests.
        calls.push_back(std::string("EnableSpell ") + (enable ? "true" : "false"));
        spellSwitches.push_back(enable);
        return Platform::CompletedTask();
    }
    Platform::Task<void> RechargeStar(UBridge::OptText, int32_t) override { return Unsupported<void>(); }
    Platform::Task<std::optional<UBridge::RechargeInfo>> GetRechargeInfo() override {
        return Unsupported<std::optional<UBridge::RechargeInfo>>();
    }
    Platform::Task<std::optional<UBridge::WordCollectedModel>> GetWordCollectionStatus(int32_t) override {
        return Unsupported<std::optional<UBridge::WordCollectedModel>>();
    }
    Platform::Task<void> CollectWord2Books(int32_t, std::optional<std::vector<int64_t>>, int32_t) override {
        return Unsupported<void>();
    }
    Platform::Task<std::optional<UBridge::SubmitGameRsp>> SubmitGame(std::optional<UBridge::SubmitGameReq> req) override {
        calls.push_back("SubmitGame");
        submitted.push_back(req.value_or(UBridge::SubmitGameReq{}));
        return Platform::FromResult(std::optional<UBridge::SubmitGameRsp>(submitReply));
    }
    Platform::Task<std::optional<UBridge::WordBrief>> Lookup(UBridge::OptText) override {
        return Unsupported<std::optional<UBridge::WordBrief>>();
    }
    Platform::Task<void> PreloadResource(UBridge::OptText, int32_t mode,
                                         std::optional<std::vector<int32_t>> topicIds) override {
        // The mode is kept only in this text and the topic ids only in preloaded: mode 3 with ids
        // 1 and 2 gives "PreloadResource 3" and {1, 2}.
        calls.push_back("PreloadResource " + std::to_string(mode));
        preloaded.push_back(topicIds.value_or(std::vector<int32_t>{}));
        return Platform::CompletedTask();
    }
    Platform::Task<bool> CheckResource(UBridge::OptText, int32_t mode) override {
        calls.push_back("CheckResource " + std::to_string(mode));
        // A set failure wins over resourceLoaded. Done cannot serve here because it yields a task
        // without a value.
        if (checkFailure) return Platform::Task<bool>::FromException(checkFailure);
        return Platform::FromResult(resourceLoaded);
    }
    Platform::Task<std::optional<UBridge::GameAvailability>> CheckNextLevelAvailability(int32_t) override {
        return Unsupported<std::optional<UBridge::GameAvailability>>();
    }
    Platform::Task<std::optional<UBridge::TopicResource>> GetTopicResource(int32_t, int32_t) override {
        return Unsupported<std::optional<UBridge::TopicResource>>();
    }
    Platform::Task<std::optional<std::vector<UBridge::TopicResource>>> GetTopicResource(
        std::optional<std::vector<int32_t>>, int32_t) override {
        return Unsupported<std::optional<std::vector<UBridge::TopicResource>>>();
    }
    Platform::Task<std::optional<UBridge::WordRootRsp>> GetWordRootRsp(int32_t) override {
        return Unsupported<std::optional<UBridge::WordRootRsp>>();
    }
    Platform::Task<bool> WinningStreak(int32_t, int32_t) override { return Unsupported<bool>(); }
    Platform::Task<std::optional<UBridge::ComboInfo>> AddCombo(UBridge::OptText, int32_t) override {
        return Unsupported<std::optional<UBridge::ComboInfo>>();
    }
    Platform::Task<std::optional<UBridge::ResetComboInfo>> ResetCombo(UBridge::OptText) override {
        return Unsupported<std::optional<UBridge::ResetComboInfo>>();
    }
    Platform::Task<void> ReviveLavaQuest() override { return Unsupported<void>(); }
    Platform::Task<std::optional<UBridge::StudyBuddyInfo>> GetStudyBuddyInfo() override {
        return Unsupported<std::optional<UBridge::StudyBuddyInfo>>();
    }
    Platform::Task<std::optional<UBridge::StringMap>> GetAbTestConfig() override {
        return Unsupported<std::optional<UBridge::StringMap>>();
    }
    Platform::Task<std::optional<UBridge::PurchaseRsp>> Purchase(int32_t, int32_t) override {
        return Unsupported<std::optional<UBridge::PurchaseRsp>>();
    }
    Platform::Task<std::optional<UBridge::MeanExamPageRsp>> GetMeanExamPage(
        std::optional<UBridge::MeanExamPageReq>) override {
        return Unsupported<std::optional<UBridge::MeanExamPageRsp>>();
    }
};

// Keeps every event text it is sent.
class FakeReport : public UBridge::IReport {
public:
    std::vector<std::string> sent;
    void Report(const std::string& jsonMsg) override { sent.push_back(jsonMsg); }
};

// A fresh study manager singleton per test, prepared with a game and its settings.
class StudyTest : public ::testing::Test {
protected:
    // The fakes and the clock are members, so they are in place before the manager is fetched
    // here.
    void SetUp() override { manager = StudyManager::Instance(); }
    void TearDown() override {
        // The fixture lets go of its own reference first, so it does not keep the old manager
        // alive past Cleanup. Both steps run while the host services and the clock still exist.
        manager.reset();
        StudyManager::Cleanup();
    }

    SettingManager& Prepare(const GameSetup& setup) {
        manager->GameInfo = MakeGame(setup);
        // Without this, a second Prepare in one test would inherit the card-spell keys of the
        // first even when its setup has no CardSpellQuestion.
        manager->AbTestConfig.clear();
        if (setup.CardSpellQuestion) {
            manager->AbTestConfig["card_spell_book_ids"] = "12,34";
            manager->AbTestConfig["card_spell_question"] = *setup.CardSpellQuestion;
        }
        // Built after the game and the test config, because its constructor receives the manager
        // and may look at both. The manager drops its share of any earlier one, so do not keep
        // using a reference from a previous Prepare.
        manager->SettingManager = std::make_shared<SettingManager>(*manager, setup.Settings);
        return *manager->SettingManager;
    }

    // A started run over the game's words, as a new run builds it.
    Context& Start() {
        auto records = std::make_shared<RecordList>();
        for (const auto& word : *manager->GameInfo->LearningRoadMap) {
            // Just the id and the two half-day values come from the road map; the other fields
            // keep what a new Record starts with.
            Record record;
            record.TopicId = word.TopicId;
            record.HalfDay = word.HalfDay;
            record.HalfDayUpdated = word.HalfDayUpdated;
            records->push_back(record);
        }
        // Stored on the manager, which is where states such as WikiState look for it. A second
        // Start replaces the context, so fetch the reference again.
        manager->Context =
            std::make_shared<Context>(Context::CreateContext(records, *manager, *manager->SettingManager, 0));
        return *manager->Context;
    }

    Platform::CapturingConsole console;
    std::shared_ptr<FakeWordGame> host = std::make_shared<FakeWordGame>();
    std::shared_ptr<FakeReport> reports = std::make_shared<FakeReport>();
    // Must be declared after host and reports: members are initialized in declaration order, and
    // this one is built from both. The same holds for scopedClock and clock.
    HostServices::ScopedHostServices hostServices{host, reports};
    std::shared_ptr<Platform::FakeClock> clock = std::make_shared<Platform::FakeClock>();
    Platform::ScopedClock scopedClock{clock};
    std::shared_ptr<StudyManager> manager;
};

}  // namespace Quovina::App::Study::Testing
