/*
 * Drives a StudyManager against the fixture's scripted word game to pin down its handling of
 * hearts, buddy, combo and purchases. A test scripts a reply or a failure on wordGame, calls the
 * manager, then compares the recorded host calls, loading flags, errors, reports and console
 * lines. The scripted host answers at once, so a task is checked as soon as the call returns.
 * Tests that call Ready in a loop reuse one manager, so they must clear both the recorded lists
 * and the event handlers between passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "study/ScriptedWordGame.h"

namespace Quovina::App::Study {
namespace {

using UBridge::GameType;
using UBridge::PropsItem;
using UBridge::PropsType;

// The recorded lists belong to the fixture object, so they start empty in every test but keep
// growing across the passes of a loop inside one test.
class EconomyTest : public Testing::ScriptedStudyTest {
protected:
    // A prepared manager with a started run, the host's calls and the loading flags recorded.
    Context& Ready() {
        Prepare({});
        // The run starts before the handlers are added, so loading flags raised by Prepare or
        // Start stay out of the recorded list.
        Context& context = Start();
        // The handler stays subscribed after Ready returns. A second Ready without clearing the
        // event would record each flag twice, turning true, false into true, true, false, false.
        manager->GlobalLoadingStatusChanged.Add([this](bool on) { loading.push_back(on); });
        // Keeps the latest retry callback, so a test can run the retry that the manager offered
        // with its last error. A test that expects no error checks that errors is empty and leaves
        // retry alone.
        manager->ErrorOccurred.Add([this](std::exception_ptr failure, StudyManager::RetryCallback again) {
            errors.push_back(failure);
            retry = std::move(again);
        });
        return context;
    }
    // Compares whole strings, arguments included: counting "RechargeStar 1" skips a "RechargeStar
    // 2", and a bare "RechargeStar" would match neither.
    size_t Count(const std::string& call) const {
        return static_cast<size_t>(std::count(wordGame->calls.begin(), wordGame->calls.end(), call));
    }
    // The log text follows the tag without a space, so the tag is joined straight to the expected
    // message.
    static bool Logged(const Platform::CapturingConsole& console, const std::string& text) {
        return console.Contains("[com.quovina.app.study]" + text);
    }

    std::vector<bool> loading;
    std::vector<std::exception_ptr> errors;
    StudyManager::RetryCallback retry;
};

// Hearts count as infinite if one of several conditions holds: a tutorial, a bought game, a
// spelling game or a game_no_life value outside the hearts group. A learning or review game with
// none of these has finite hearts.
TEST_F(EconomyTest, HeartsAreSpentOnlyInPlainGamesOfTheHeartsGroup) {
    struct Case {
        const char* name;
        GameType type;
        // Read as bits: 1 marks a tutorial, 2 a bought game, 3 is both, and 4 sets neither, so a
        // game with 4 still spends hearts.
        int32_t special;
        // A nullptr leaves the key out of the config altogether, which is a different case from a
        // key that is present with some text.
        const char* noLife;
        bool tutorial;
        bool bought;
        bool infinite;
    };
    const Case kCases[] = {
        {"learning", GameType::NewLearning, 0, nullptr, false, false, false},
        {"review", GameType::Review, 0, "0", false, false, false},
        {"tutorial", GameType::NewLearning, 1, nullptr, true, false, true},
        {"bought", GameType::Review, 2, nullptr, false, true, true},
        {"tutorial and bought", GameType::NewLearning, 3, nullptr, true, true, true},
        {"other bits only", GameType::NewLearning, 4, nullptr, false, false, false},
        {"spelling", GameType::NewLearnSpelling, 0, nullptr, false, false, true},
        {"outside the hearts group", GameType::NewLearning, 0, "1", false, false, true},
        {"an empty game_no_life", GameType::Review, 0, "", false, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Testing::GameSetup setup;
        setup.GameType = c.type;
        // Setting GameInfo directly is enough for these three checks, so Prepare isn't run here.
        // With no game info at all IsTutorial throws, as the last test of the unprepared manager
        // shows.
        manager->GameInfo = Testing::MakeGame(setup);
        manager->GameInfo->SpecialGame = c.special;
        // The config outlives a pass. Without the clear, the "0" of the review case would still be
        // set in the tutorial case, which is meant to run without the key.
        manager->AbTestConfig.clear();
        if (c.noLife) manager->AbTestConfig["game_no_life"] = c.noLife;
        EXPECT_EQ(manager->IsTutorial(), c.tutorial);
        EXPECT_EQ(manager->IsBought(), c.bought);
        EXPECT_EQ(manager->IsRedStarInfinite(), c.infinite);
    }
}

TEST_F(EconomyTest, TheBuddyHelpsWhenItIsAPenguinWithTheCompanionSkill) {
    // Asking about the buddy before Prepare answers false and doesn't throw, unlike IsTutorial.
    EXPECT_FALSE(manager->IsBuddyOk()) << "before Prepare";
    struct Case {
        const char* name;
        // The first value is the buddy's type and the second its optional skill list. The buddy
        // helps when the type is 1 and the list contains 1 at any position: {1, {3, 1}} passes,
        // while {2, {1}} fails on the type and {1, {2}} on the skill.
        std::optional<UBridge::StudyBuddyInfo> buddy;
        bool ok;
    };
    const Case kCases[] = {
        {"none", std::nullopt, false},
        {"penguin companion", UBridge::StudyBuddyInfo{1, std::vector<int32_t>{1}}, true},
        {"penguin with more skills", UBridge::StudyBuddyInfo{1, std::vector<int32_t>{3, 1}}, true},
        {"penguin without the skill", UBridge::StudyBuddyInfo{1, std::vector<int32_t>{2}}, false},
        {"penguin without a skill list", UBridge::StudyBuddyInfo{1, std::nullopt}, false},
        {"no buddy type, companion skill", UBridge::StudyBuddyInfo{0, std::vector<int32_t>{1}}, false},
        {"another type, companion skill", UBridge::StudyBuddyInfo{2, std::vector<int32_t>{1}}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        wordGame->currentGame = Testing::MakeGame({});
        // The buddy has to be scripted before Prepare runs, because the manager is asked about it
        // straight afterwards.
        wordGame->buddy = c.buddy;
        ASSERT_TRUE(manager->Prepare(GameType::NewLearning).IsCompletedSuccessfully());
        EXPECT_EQ(manager->IsBuddyOk(), c.ok);
    }
}

TEST_F(EconomyTest, EachSignalRaisesItsEvent) {
    Ready();
    // One list collects every event in order, so a signal that raises the wrong event, raises
    // twice or loses its argument shows up in a single comparison.
    std::vector<std::string> raised;
    manager->RedStarUsedUp.Add([&] { raised.push_back("RedStarUsedUp"); });
    manager->ProtectionCardUsed.Add([&](const UBridge::ResetComboInfo& info) {
        raised.push_back("ProtectionCardUsed " + std::to_string(info.CurrentCombo));
    });
    manager->ComboTaskAwardPopup.Add([&](const UBridge::MilestoneReward& reward) {
        raised.push_back("ComboTaskAwardPopup " + std::to_string(reward.Target));
    });
    manager->WinningStreak.Add([&] { raised.push_back("WinningStreak"); });
    manager->CardInfoPopup.Add([&] { raised.push_back("CardInfoPopup"); });
    manager->SettingsChanged.Add([&] { raised.push_back("SettingsChanged"); });

    manager->OnRedStarUsedUp();
    manager->OnProtectionCardUsed(UBridge::ResetComboInfo{6, std::nullopt, std::nullopt});
    manager->OnComboTaskAwardPopup(UBridge::MilestoneReward{30, std::nullopt});
    manager->TriggerWinningStreak();
    manager->OnCardInfoPopup();
    manager->OnSettingChanged();
    EXPECT_EQ(raised, (std::vector<std::string>{"RedStarUsedUp", "ProtectionCardUsed 6", "ComboTaskAwardPopup 30",
                                                "WinningStreak", "CardInfoPopup", "SettingsChanged"}));

    // The update is expected to leave exactly this list in the game info, with nothing merged in
    // from before.
    const std::vector<PropsItem> props = {{PropsType::StudyBuddySkill, 2}};
    manager->UpdateRemainProps(props);
    EXPECT_EQ(manager->GameInfo->PropsRemain, props);
}

TEST_F(EconomyTest, ARechargeRefillsTheHeartsThenSaves) {
    struct Case {
        int32_t type;
        // The flags expected for the type: a recharge of type 1 shows the loading, while types 2
        // and 0 raise no flag at all.
        std::vector<bool> loading;
    };
    const Case kCases[] = {{1, {true, false}}, {2, {}}, {0, {}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        Context& context = Ready();
        // Emptied first, so that the 5 hearts checked below can come only from the recharge.
        context.RedStar = 0;
        loading.clear();
        // Drops the host calls made while preparing and starting, which leaves just those of the
        // recharge to compare.
        wordGame->calls.clear();
        Platform::Task<bool> recharge = manager->RechargeRedStar(c.type);
        ASSERT_TRUE(recharge.IsCompletedSuccessfully());
        EXPECT_TRUE(recharge.GetResult());
        EXPECT_EQ(context.RedStar, 5);
        // The save has to follow the refill: a state saved before it would still hold zero hearts.
        EXPECT_EQ(wordGame->calls, (std::vector<std::string>{"RechargeStar " + std::to_string(c.type), "SyncState"}));
        EXPECT_EQ(loading, c.loading);
        EXPECT_TRUE(errors.empty());
        // Ready subscribes again in the next pass, so the handlers of this one are removed here.
        manager->GlobalLoadingStatusChanged.Clear();
        manager->ErrorOccurred.Clear();
    }
}

TEST_F(EconomyTest, AFailedRechargeReturnsFalseAndItsRetryRechargesTheSameType) {
    for (int32_t type : {1, 2}) {
        SCOPED_TRACE(type);
        Context& context = Ready();
        context.RedStar = 0;
        wordGame->calls.clear();
        reports->sent.clear();
        loading.clear();
        errors.clear();
        // Scripted after Ready, so the preparation and the start run normally and the recharge is
        // the first call to fail.
        wordGame->rechargeFailure = std::make_exception_ptr(UBridge::LogicException(11, "no coins"));
        Platform::Task<bool> recharge = manager->RechargeRedStar(type);
        // A refused recharge is an answer and not a fault: the task completes with false, and the
        // exception travels through ErrorOccurred.
        ASSERT_TRUE(recharge.IsCompletedSuccessfully());
        EXPECT_FALSE(recharge.GetResult());
        EXPECT_EQ(context.RedStar, 0);
        // The hearts did not change, so there is nothing to save.
        EXPECT_EQ(Count("SyncState"), 0u);
        EXPECT_EQ(loading, (type == 1 ? std::vector<bool>{true, false} : std::vector<bool>{}));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(reports->sent.empty()) << "not reported";
        EXPECT_TRUE(Logged(console, "Error occurred in RechargeRedStar(): no coins"));

        // The scripted failure stays in force until it is removed, and the retry would run into it
        // again.
        wordGame->rechargeFailure = nullptr;
        ASSERT_TRUE(retry().IsCompletedSuccessfully());
        // The calls were not cleared after the failure, so the count of two is the refused
        // recharge plus the retry with the same type.
        EXPECT_EQ(Count("RechargeStar " + std::to_string(type)), 2u);
        EXPECT_EQ(context.RedStar, 5);
        manager->GlobalLoadingStatusChanged.Clear();
        manager->ErrorOccurred.Clear();
    }
}

// The host has refilled (and charged) when the save fails: a false result would invite a
// retry that pays again.
TEST_F(EconomyTest, AFailedSaveAfterARechargeDoesNotFailIt) {
    Context& context = Ready();
    context.RedStar = 0;
    // Fails the save alone. The recharge before it succeeds and has already set the hearts when
    // this exception arrives.
    wordGame->syncFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    Platform::Task<bool> recharge = manager->RechargeRedStar(1);
    ASSERT_TRUE(recharge.IsCompletedSuccessfully());
    EXPECT_TRUE(recharge.GetResult());
    EXPECT_EQ(context.RedStar, 5);
    EXPECT_EQ(Count("RechargeStar 1"), 1u);
    // An error here would hand out a retry callback, and running that would recharge a second
    // time. The log line checked below is the trace that the failed save leaves.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Logged(console, "Save game state failed after RechargeRedStar(): Timeout "));
}

TEST_F(EconomyTest, TheRechargeInfoIsNullAfterAFailureWhichEndsTheLoadingBeforeTheLog) {
    Ready();
    wordGame->rechargeInfo = UBridge::RechargeInfo{120, 1, 50};
    Platform::Task<std::optional<UBridge::RechargeInfo>> info = manager->GetReChargeInfo();
    ASSERT_TRUE(info.IsCompletedSuccessfully());
    EXPECT_EQ(info.GetResult(), (UBridge::RechargeInfo{120, 1, 50}));
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));

    loading.clear();
    // Holds the number of console lines at the moment the loading ends. If the failure is logged
    // afterwards, the final count is exactly one higher; a log written first would make the two
    // equal.
    size_t linesAtLoadingEnd = 0;
    // Added beside the handler from Ready, which goes on recording flags, so both the order of the
    // flags and the order against the log can be checked.
    manager->GlobalLoadingStatusChanged.Add([&](bool on) {
        if (!on) linesAtLoadingEnd = console.Lines().size();
    });
    wordGame->rechargeInfoFailure = std::make_exception_ptr(UBridge::ApiException(300001, "down"));
    info = manager->GetReChargeInfo();
    ASSERT_TRUE(info.IsCompletedSuccessfully());
    EXPECT_EQ(info.GetResult(), std::nullopt);
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    ASSERT_EQ(console.Lines().size(), linesAtLoadingEnd + 1);
    EXPECT_EQ(console.Lines().back(), "[com.quovina.app.study]Error occurred in GetRechargeInfo(), down");
    // A missing price is not offered for retry and not reported: the caller sees just the empty
    // result.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(reports->sent.empty());
}

TEST_F(EconomyTest, ALavaQuestRevivalSavesNothingAndItsFailureOffersARetry) {
    Ready();
    // Starts the list empty so that it can be compared whole at the end: one revival that
    // succeeds, one that fails and one from the retry, with no SyncState between them.
    wordGame->calls.clear();
    ASSERT_TRUE(manager->ReviveLavaQuest().GetResult());
    wordGame->reviveFailure = std::make_exception_ptr(UBridge::LogicException(200101, "not enough"));
    Platform::Task<bool> revive = manager->ReviveLavaQuest();
    ASSERT_TRUE(revive.IsCompletedSuccessfully());
    EXPECT_FALSE(revive.GetResult());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Logged(console, "Error occurred in ReviveLavaQuest() : not enough"));
    wordGame->reviveFailure = nullptr;
    ASSERT_TRUE(retry().IsCompletedSuccessfully());
    EXPECT_EQ(wordGame->calls, (std::vector<std::string>{"ReviveLavaQuest", "ReviveLavaQuest", "ReviveLavaQuest"}));
    EXPECT_TRUE(loading.empty());
    EXPECT_TRUE(reports->sent.empty());
}

TEST_F(EconomyTest, TheCurrentComboIsReadByAddingNothing) {
    Ready();
    wordGame->comboReply.CurrentCombo = 12;
    EXPECT_EQ(manager->GetCurrentCombo().GetResult(), 12);
    // The combo is fetched through the host call that takes a count to add, and passing 0 reads it
    // without changing it.
    EXPECT_EQ(wordGame->comboCounts, std::vector<int32_t>{0});
    wordGame->comboFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    Platform::Task<int32_t> failed = manager->GetCurrentCombo();
    // Unlike a recharge, this failure reaches the caller in the task itself, and no ErrorOccurred
    // is raised.
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_NE(Platform::As<UBridge::ApiException>(failed.Exception()), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EconomyTest, APurchaseCreditsTheCardsReportsThenSaves) {
    using Props = std::optional<std::vector<PropsItem>>;
    struct Case {
        const char* name;
        Props before;
        // Buying item 1 credits protection cards to the local props. Item 2 goes to the host in
        // the same way but leaves the props as they were.
        int32_t itemId;
        int32_t quantity;
        // The props expected afterwards. An existing card entry grows in place, 2 + 3 = 5, and a
        // missing one is appended after the others. With no list at all, one is created.
        Props after;
    };
    const PropsItem buddy{PropsType::StudyBuddySkill, 1};
    const Case kCases[] = {
        {"cards added to the entry", Props({buddy, {PropsType::StarProtect, 2}}), 1, 3,
         Props({buddy, {PropsType::StarProtect, 5}})},
        {"a first card entry", Props({buddy}), 1, 3, Props({buddy, {PropsType::StarProtect, 3}})},
        {"no props yet", std::nullopt, 1, 1, Props({{PropsType::StarProtect, 1}})},
        {"another item changes nothing here", Props({buddy}), 2, 3, Props({buddy})},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Ready();
        manager->GameInfo->PropsRemain = c.before;
        wordGame->purchaseReply = UBridge::PurchaseRsp{1000, 970};
        wordGame->calls.clear();
        reports->sent.clear();
        loading.clear();
        std::vector<size_t> reportsAtSave;
        Platform::Task<std::optional<UBridge::PurchaseRsp>> purchase = manager->PurchaseByCoin(c.itemId, c.quantity);
        ASSERT_TRUE(purchase.IsCompletedSuccessfully());
        EXPECT_EQ(purchase.GetResult(), (UBridge::PurchaseRsp{1000, 970}));
        EXPECT_EQ(manager->GameInfo->PropsRemain, c.after);
        EXPECT_EQ(wordGame->calls, (std::vector<std::string>{
                                       "Purchase " + std::to_string(c.itemId) + " " + std::to_string(c.quantity),
                                       "SyncState"}));
        ASSERT_EQ(reports->sent.size(), 1u);
        EXPECT_NE(reports->sent[0].find(R"({"stat_group":"adv-common","event_id":"PurchaseByCoin",)"), std::string::npos);
        // The extras travel as JSON text inside a JSON string, so their quotes appear escaped in
        // the raw report. The closing brace pins quantity as the last field and stops 3 from
        // matching 30.
        EXPECT_NE(reports->sent[0].find(R"(\"itemId\":)" + std::to_string(c.itemId) + R"(,\"quantity\":)" +
                                        std::to_string(c.quantity) + "}"),
                  std::string::npos);
        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
        manager->GlobalLoadingStatusChanged.Clear();
        manager->ErrorOccurred.Clear();
    }
}

TEST_F(EconomyTest, AFailedPurchaseEndsTheLoadingAndPassesTheHostsFailureOn) {
    Ready();
    manager->GameInfo->PropsRemain = std::vector<PropsItem>{{PropsType::StarProtect, 2}};
    wordGame->purchaseFailure = std::make_exception_ptr(UBridge::LogicException(400, "not enough copper"));
    Platform::Task<std::optional<UBridge::PurchaseRsp>> purchase = manager->PurchaseByCoin(1, 3);
    // The caller must deal with a refused purchase itself: the task faults with the host's own
    // exception, code included, where a refused recharge would complete with false.
    ASSERT_TRUE(purchase.IsFaulted());
    const auto* refused = Platform::As<UBridge::LogicException>(purchase.Exception());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Code(), 400);
    // The cards are credited after the host accepts, so a refusal leaves the two that were there.
    EXPECT_EQ(manager->GameInfo->PropsRemain, (std::vector<PropsItem>{{PropsType::StarProtect, 2}}));
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(Count("SyncState"), 0u);
    EXPECT_TRUE(reports->sent.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Logged(console, "Error occurred in PurchaseByCoin(): not enough copper"));
}

// Once the host has taken the coins, a failed save must not fail the purchase: its caller would
// buy again.
TEST_F(EconomyTest, AFailedSaveAfterAPurchaseKeepsTheCardsAndTheResult) {
    Ready();
    // An empty list, as opposed to no list: the first card entry is appended to it.
    manager->GameInfo->PropsRemain = std::vector<PropsItem>{};
    wordGame->purchaseReply = UBridge::PurchaseRsp{1000, 970};
    wordGame->syncFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    Platform::Task<std::optional<UBridge::PurchaseRsp>> purchase = manager->PurchaseByCoin(1, 3);
    ASSERT_TRUE(purchase.IsCompletedSuccessfully());
    EXPECT_EQ(purchase.GetResult(), (UBridge::PurchaseRsp{1000, 970}));
    EXPECT_EQ(manager->GameInfo->PropsRemain, (std::vector<PropsItem>{{PropsType::StarProtect, 3}}));
    EXPECT_EQ(reports->sent.size(), 1u);
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(Count("Purchase 1 3"), 1u);
    EXPECT_TRUE(Logged(console, "Save game state failed after PurchaseByCoin(): Timeout "));
}

TEST_F(EconomyTest, AnUnpreparedManagerRefusesTheHostOperationsAndSendsNothing) {
    struct Case {
        const char* name;
        // The operations return tasks of different types, so each is wrapped into a Task<void> to
        // fit one table.
        std::function<Platform::Task<void>(StudyManager&)> call;
    };
    // Takes the task by value, which keeps it alive in the coroutine's frame while it is awaited.
    // The result is dropped, but an exception passes through and faults the outer task.
    auto done = [](auto task) -> Platform::Task<void> { co_await task; };
    const Case kCases[] = {
        {"RechargeRedStar", [&](StudyManager& m) { return done(m.RechargeRedStar(1)); }},
        {"GetReChargeInfo", [&](StudyManager& m) { return done(m.GetReChargeInfo()); }},
        {"ReviveLavaQuest", [&](StudyManager& m) { return done(m.ReviveLavaQuest()); }},
        {"GetCurrentCombo", [&](StudyManager& m) { return done(m.GetCurrentCombo()); }},
        {"PurchaseByCoin", [&](StudyManager& m) { return done(m.PurchaseByCoin(1, 1)); }},
        {"GiveUp", [&](StudyManager& m) { return done(m.GiveUp()); }},
        {"StartNew", [&](StudyManager& m) { return done(m.StartNew()); }},
        {"StartNew(GameType gameType)", [&](StudyManager& m) { return done(m.StartNew(GameType::Review)); }},
        {"GoToSpell", [&](StudyManager& m) { return done(m.GoToSpell()); }},
        {"CheckNextAvailable", [&](StudyManager& m) { return done(m.CheckNextAvailable()); }},
        {"NavigateToCalendar", [&](StudyManager& m) { return m.NavigateToCalendar(); }},
    };
    // Subscribed by hand because Ready would prepare the manager, and this test needs it
    // unprepared.
    manager->GlobalLoadingStatusChanged.Add([this](bool on) { loading.push_back(on); });
    manager->ErrorOccurred.Add([this](std::exception_ptr failure, StudyManager::RetryCallback) { errors.push_back(failure); });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Platform::Task<void> task = c.call(*manager);
        // The refusal arrives in the returned task, not as an exception thrown by the call,
        // because these methods are coroutines.
        ASSERT_TRUE(task.IsFaulted());
        const auto* refused = Platform::As<Platform::InvalidOperationException>(task.Exception());
        ASSERT_NE(refused, nullptr);
        // The case name is part of the expected message, so it must match the text the method
        // passes to its check, such as "StartNew(GameType gameType)" for the overload.
        EXPECT_EQ(std::string(refused->what()),
                  std::string(c.name) + " needs a prepared study manager: Prepare has not succeeded");
    }
    // These methods return no task, so their refusal is thrown directly at the caller.
    EXPECT_THROW(manager->TakeRest(), Platform::InvalidOperationException);
    EXPECT_THROW(manager->OpenSettingsPanel(), Platform::InvalidOperationException);
    EXPECT_THROW(manager->IsTutorial(), Platform::InvalidOperationException);
    // The check has to run before anything else in each operation: a loading flag raised first
    // would be left on, and a click reported first would be counted for an action that was
    // refused.
    EXPECT_TRUE(wordGame->calls.empty());
    EXPECT_TRUE(reports->sent.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(loading.empty());
}

}  // namespace
}  // namespace Quovina::App::Study
