/*
 * Stands in for the game host so that a test decides how each call turns out. Most overrides work
 * in one order: they log the call in calls, store the arguments a test may want to check, then
 * return the scripted failure if one is set, else a held task where the call supports holding,
 * else the scripted reply. Because logging comes first, failed and held calls are counted too.
 * ScriptedStudyTest installs the fake as the host service for the length of a test.
 */
#pragma once
// Test only. The word-game host of the answer, finish and economy tests: FakeWordGame plus the
// combo, streak, behaviour, start, recharge, revival and purchase calls, each answering at once
// with its scripted reply or failure, or held until the test releases it.
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/records/WordGameRecords.h"
#include "platform/tasks/Task.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study::Testing {

class ScriptedWordGame : public FakeWordGame {
public:
    // A call kept back until Release (or Fail) is called.
    template <class T>
    struct Held {
        // Affects calls made from now on. Clearing it does not finish those already waiting, which
        // still need Release or Fail.
        bool hold = false;
        // One source per waiting call, in call order.
        std::vector<Platform::TaskCompletionSource<T>> pending;

        // Empty means "not held, answer now". When holding, a new source is stored and its
        // unfinished task handed out, so two calls wait on two separate tasks.
        std::optional<Platform::Task<T>> Take() {
            if (!hold) return std::nullopt;
            pending.emplace_back();
            return pending.back().GetTask();
        }
        // Completes every waiting call with the same value. The list is moved out first, so a
        // continuation that makes another held call adds to the emptied member and not to the
        // vector being looped over. Hold is left as it was, so such a call waits for the next
        // Release.
        void Release(T value) {
            auto waiting = std::move(pending);
            for (auto& call : waiting) call.TrySetResult(value);
        }
        // Moves the list out first for the same reason as Release; every waiting call gets the
        // same exception.
        void Fail(std::exception_ptr failure) {
            auto waiting = std::move(pending);
            for (auto& call : waiting) call.TrySetException(failure);
        }
    };

    // A plain value, so an immediate answer is never empty. To answer AddCombo with no info, hold
    // the call and release std::nullopt.
    UBridge::ComboInfo comboReply;
    UBridge::ResetComboInfo resetReply;
    // Shared by AddCombo and ResetCombo: setting it fails both. Null, the default, means no
    // failure, as for the other failure fields.
    std::exception_ptr comboFailure;
    Held<std::optional<UBridge::ComboInfo>> heldCombo;
    Held<std::optional<UBridge::ResetComboInfo>> heldReset;
    std::vector<int32_t> comboCounts;  // the count of every AddCombo

    bool streakReply = false;
    std::vector<std::pair<int32_t, int32_t>> streakQueries;  // (topic, question)
    std::vector<UBridge::LearningBehavior> behaviors;

    std::exception_ptr submitFailure;
    Held<std::optional<UBridge::SubmitGameRsp>> heldSubmit;
    std::exception_ptr spellFailure;

    UBridge::StartGameRsp startReply;
    std::exception_ptr startFailure;
    std::vector<std::pair<int32_t, UBridge::GameType>> starts;  // (enter day, game type)
    // Empty until a test sets it, so by default the check succeeds with no value. The same goes
    // for rechargeInfo and purchaseReply.
    std::optional<UBridge::GameAvailability> availability;
    std::exception_ptr availabilityFailure;

    std::exception_ptr rechargeFailure;
    std::optional<UBridge::RechargeInfo> rechargeInfo;
    std::exception_ptr rechargeInfoFailure;
    std::exception_ptr reviveFailure;
    std::optional<UBridge::PurchaseRsp> purchaseReply;
    std::exception_ptr purchaseFailure;

    // What Prepare reads.
    std::optional<UBridge::WordGameModel> currentGame;
    UBridge::StringMap abTestConfig;
    std::optional<UBridge::StudyBuddyInfo> buddy;
    UBridge::StringMap hostSettings;

    Platform::Task<std::optional<UBridge::ComboInfo>> AddCombo(UBridge::OptText, int32_t count) override {
        calls.push_back("AddCombo " + std::to_string(count));
        comboCounts.push_back(count);
        // The failure is tested before the hold, so with both set the call fails at once and
        // nothing is added to pending.
        if (comboFailure) return Platform::Task<std::optional<UBridge::ComboInfo>>::FromException(comboFailure);
        if (auto held = heldCombo.Take()) return *held;
        return Platform::FromResult(std::optional<UBridge::ComboInfo>(comboReply));
    }
    Platform::Task<std::optional<UBridge::ResetComboInfo>> ResetCombo(UBridge::OptText) override {
        calls.push_back("ResetCombo");
        if (comboFailure) return Platform::Task<std::optional<UBridge::ResetComboInfo>>::FromException(comboFailure);
        if (auto held = heldReset.Take()) return *held;
        return Platform::FromResult(std::optional<UBridge::ResetComboInfo>(resetReply));
    }
    Platform::Task<bool> WinningStreak(int32_t topicId, int32_t questionId) override {
        calls.push_back("WinningStreak");
        streakQueries.emplace_back(topicId, questionId);
        return Platform::FromResult(streakReply);
    }
    Platform::Task<void> SyncBehavior(UBridge::OptText, std::optional<UBridge::LearningBehavior> behavior) override {
        calls.push_back("SyncBehavior");
        // A missing behaviour is stored as a default one, which keeps one entry per call.
        behaviors.push_back(behavior.value_or(UBridge::LearningBehavior{}));
        return Platform::CompletedTask();
    }
    Platform::Task<std::optional<UBridge::SubmitGameRsp>> SubmitGame(std::optional<UBridge::SubmitGameReq> req) override {
        calls.push_back("SubmitGame");
        // As in SyncBehavior, an absent request still leaves an entry. submitted and submitReply
        // are inherited members.
        submitted.push_back(req.value_or(UBridge::SubmitGameReq{}));
        if (submitFailure) return Platform::Task<std::optional<UBridge::SubmitGameRsp>>::FromException(submitFailure);
        if (auto held = heldSubmit.Take()) return *held;
        return Platform::FromResult(std::optional<UBridge::SubmitGameRsp>(submitReply));
    }
    Platform::Task<void> EnableSpell(UBridge::OptText, int32_t, bool enable) override {
        calls.push_back(std::string("EnableSpell ") + (enable ? "true" : "false"));
        spellSwitches.push_back(enable);
        return Done(spellFailure);
    }
    Platform::Task<std::optional<UBridge::StartGameRsp>> StartGame(int32_t enterDay, UBridge::GameType type) override {
        // Only the game type goes into the log text, as its number; the day is found in starts.
        calls.push_back("StartGame " + std::to_string(static_cast<int32_t>(type)));
        starts.emplace_back(enterDay, type);
        if (startFailure) return Platform::Task<std::optional<UBridge::StartGameRsp>>::FromException(startFailure);
        return Platform::FromResult(std::optional<UBridge::StartGameRsp>(startReply));
    }
    Platform::Task<std::optional<UBridge::GameAvailability>> CheckNextLevelAvailability(int32_t enterDay) override {
        calls.push_back("CheckNextLevelAvailability " + std::to_string(enterDay));
        // There is no Held for this call, so it can only fail or answer at once.
        if (availabilityFailure) {
            return Platform::Task<std::optional<UBridge::GameAvailability>>::FromException(availabilityFailure);
        }
        return Platform::FromResult(availability);
    }
    Platform::Task<void> RechargeStar(UBridge::OptText, int32_t rechargeType) override {
        calls.push_back("RechargeStar " + std::to_string(rechargeType));
        return Done(rechargeFailure);
    }
    Platform::Task<std::optional<UBridge::RechargeInfo>> GetRechargeInfo() override {
        calls.push_back("GetRechargeInfo");
        if (rechargeInfoFailure) {
            return Platform::Task<std::optional<UBridge::RechargeInfo>>::FromException(rechargeInfoFailure);
        }
        return Platform::FromResult(rechargeInfo);
    }
    Platform::Task<void> ReviveLavaQuest() override {
        calls.push_back("ReviveLavaQuest");
        return Done(reviveFailure);
    }
    Platform::Task<std::optional<UBridge::PurchaseRsp>> Purchase(int32_t itemId, int32_t quantity) override {
        calls.push_back("Purchase " + std::to_string(itemId) + " " + std::to_string(quantity));
        if (purchaseFailure) return Platform::Task<std::optional<UBridge::PurchaseRsp>>::FromException(purchaseFailure);
        return Platform::FromResult(purchaseReply);
    }
    Platform::Task<std::optional<UBridge::WordGameModel>> GetCurrentGame(UBridge::GameType) override {
        calls.push_back("GetCurrentGame");
        return Platform::FromResult(currentGame);
    }
    // This read and the two after it leave no entry in calls, so a test comparing the whole log
    // does not see them.
    Platform::Task<std::optional<UBridge::StringMap>> GetAbTestConfig() override {
        return Platform::FromResult(std::optional<UBridge::StringMap>(abTestConfig));
    }
    Platform::Task<std::optional<UBridge::StudyBuddyInfo>> GetStudyBuddyInfo() override {
        return Platform::FromResult(buddy);
    }
    Platform::Task<std::optional<UBridge::StringMap>> GetGameSetting() override {
        return Platform::FromResult(std::optional<UBridge::StringMap>(hostSettings));
    }
};

// The study tests' fixture over a ScriptedWordGame in place of the plain fake.
class ScriptedStudyTest : public StudyTest {
protected:
    // Must stay above scriptedServices, whose initializer reads it; members are built in
    // declaration order.
    std::shared_ptr<ScriptedWordGame> wordGame = std::make_shared<ScriptedWordGame>();
    // Built after the StudyTest base and destroyed before both wordGame and that base, so the
    // scripted host is in place only while the fixture's own members live.
    HostServices::ScopedHostServices scriptedServices{wordGame, nullptr};
};

}  // namespace Quovina::App::Study::Testing
