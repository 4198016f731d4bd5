// Hearts, combo and coins: the tests behind the answer processing, the signals that raise the
// economy's events, and the host operations that refill hearts, revive the lava quest, read the
// combo and buy props.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/base/Exception.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/QvnEvent.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

namespace {
// Once the host has taken a payment nothing may fail the operation, or its retry would pay again:
// a failed save is only logged.
Platform::Task<void> SaveAfterPayment(StudyManager& manager, std::string operation) {
    // Both callers hold the manager through self while they await this, which keeps the reference
    // valid. The operation name is taken by value, so its text lives in the coroutine's own frame
    // across the suspension.
    std::exception_ptr failure;
    try {
        // Call and await both sit inside the try, so an exception thrown by either ends up in
        // failure and the caller carries on as if the save had worked.
        Platform::Task<void> save = manager.SaveGameState();
        co_await save;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Helper::Log("Save game state failed after " + operation + "(): " + Platform::MessageOf(failure));
}
}  // namespace

using UBridge::GameType;
using UBridge::PropsType;

namespace {

constexpr int32_t kTutorialBit = 1 << 0;
constexpr int32_t kBoughtBit = 1 << 1;
// Purchases name goods by item id, while the game's props are keyed by PropsType. PurchaseByCoin
// maps this id to PropsType::StarProtect.
constexpr int32_t kProtectionCardItemId = 1;
// A recharge of this type shows the loading indication; the host alone knows the others.
constexpr int32_t kLoadingRechargeType = 1;

// Adds in 64 bits because overflow of a signed 32-bit sum is undefined, then clamps: 2147483647 +
// 1 stays 2147483647, while 2 + 3 gives 5.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The bits are independent: a SpecialGame of 2 is bought but no tutorial, 3 is both. Without a
// game this throws rather than answering false.
bool StudyManager::IsTutorial() const { return (RequireGameInfo().SpecialGame & kTutorialBit) != 0; }

bool StudyManager::IsBought() const { return (RequireGameInfo().SpecialGame & kBoughtBit) != 0; }

// One reason is enough, and the A/B map is consulted last. For an ordinary game, "game_no_life"
// set to "1" makes hearts infinite, while "0" or no entry leaves them limited.
bool StudyManager::IsRedStarInfinite() const {
    return IsTutorial() || IsBought() || RequireGameInfo().GameType == GameType::NewLearnSpelling ||
           !CheckInRedStarGroup();
}

bool StudyManager::IsBuddyOk() const {
    if (!_buddyInfo || _buddyInfo->StudyBuddyType != static_cast<int32_t>(UBridge::StudyBuddyType::Penguin)) {
        return false;
    }
    const auto& skills = _buddyInfo->BuddySkill;
    const int32_t companion = static_cast<int32_t>(UBridge::BuddySkillType::Companion);
    // An absent skill list counts as no skills, so the pointer-like access is reached only when
    // the list exists.
    return skills && std::find(skills->begin(), skills->end(), companion) != skills->end();
}

void StudyManager::OnRedStarUsedUp() { RedStarUsedUp.Raise(); }

// Handlers run inside Raise, so the reference has to last only for this call; a handler that needs
// the data later must copy it.
void StudyManager::OnProtectionCardUsed(const UBridge::ResetComboInfo& resetComboInfo) {
    ProtectionCardUsed.Raise(resetComboInfo);
}

void StudyManager::OnComboTaskAwardPopup(const UBridge::MilestoneReward& reward) { ComboTaskAwardPopup.Raise(reward); }

void StudyManager::TriggerWinningStreak() { WinningStreak.Raise(); }

void StudyManager::OnCardInfoPopup() { CardInfoPopup.Raise(); }

void StudyManager::UpdateRemainProps(std::vector<UBridge::PropsItem> propsItems) {
    // Called only for its exception: dereferencing an empty GameInfo on the next line would be
    // undefined. The new list replaces the old one whole, with no merging of counts.
    RequireGameInfo();
    GameInfo->PropsRemain = std::move(propsItems);
}

Platform::Task<bool> StudyManager::RechargeRedStar(int32_t rechargeType) {
    RequirePrepared("RechargeRedStar");
    // Shared ownership kept in the coroutine frame, so a Cleanup during the host call cannot
    // destroy the members used after the await.
    auto self = shared_from_this();
    const bool showsLoading = rechargeType == kLoadingRechargeType;
    if (showsLoading) OnLoadingStart();
    std::exception_ptr failure;
    try {
        // A copy, which stays intact even if GameInfo is replaced while the host answers.
        const std::optional<std::string> gameId = RequireGameInfo().GameId;
        Platform::Task<void> recharge = HostServices::WordGame()->RechargeStar(gameId, rechargeType);
        co_await recharge;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Passing showsLoading as the last argument keeps the indication balanced: its end is
        // raised only for the type that raised its start. The retry captures rechargeType by
        // value, as it may run long after this call has ended.
        OnOperationFailed(HostOperation::RechargeRedStar, failure,
                          RetryOf([rechargeType](StudyManager& manager) { return manager.RechargeRedStar(rechargeType); }),
                          showsLoading);
        co_return false;
    }
    // The host has refilled (and maybe charged): from here on nothing reports a failure, or the
    // retry would pay a second time. A Prepare while the host answered may have replaced the game.
    if (Context && GameInfo) Context->RedStar = GameInfo->InitialStar;
    // Saved only after the hearts were set, so the snapshot is taken from the updated context. A
    // save failure does not get past this await, so the loading end below is still reached.
    Platform::Task<void> save = SaveAfterPayment(*this, "RechargeRedStar");
    co_await save;
    if (showsLoading) OnLoadingEnd();
    co_return true;
}

Platform::Task<std::optional<UBridge::RechargeInfo>> StudyManager::GetReChargeInfo() {
    RequirePrepared("GetReChargeInfo");
    auto self = shared_from_this();
    OnLoadingStart();
    std::optional<UBridge::RechargeInfo> info;
    std::exception_ptr failure;
    try {
        Platform::Task<std::optional<UBridge::RechargeInfo>> query = HostServices::WordGame()->GetRechargeInfo();
        info = co_await query;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // No retry is offered, and the default arguments end the loading indication started above.
        OnOperationFailed(HostOperation::GetReChargeInfo, failure);
        co_return std::nullopt;
    }
    OnLoadingEnd();
    // The host's reply is handed on unchanged and may itself be null, so a null result alone does
    // not prove a failure.
    co_return info;
}

Platform::Task<bool> StudyManager::ReviveLavaQuest() {
    RequirePrepared("ReviveLavaQuest");
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        Platform::Task<void> revive = HostServices::WordGame()->ReviveLavaQuest();
        co_await revive;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The final false suppresses the loading end, because this operation never started the
        // indication.
        OnOperationFailed(HostOperation::ReviveLavaQuest, failure,
                          RetryOf([](StudyManager& manager) { return manager.ReviveLavaQuest(); }), false);
        co_return false;
    }
    co_return true;
}

// Nothing is caught here: a failed query reaches the awaiting caller without ErrorOccurred or a
// log line.
Platform::Task<int32_t> StudyManager::GetCurrentCombo() {
    RequirePrepared("GetCurrentCombo");
    auto self = shared_from_this();
    const std::optional<std::string> gameId = RequireGameInfo().GameId;
    Platform::Task<std::optional<UBridge::ComboInfo>> query = HostServices::WordGame()->AddCombo(gameId, 0);
    std::optional<UBridge::ComboInfo> reply = co_await query;
    // A missing reply becomes an exception because returning 0 would look like a genuine combo of
    // zero.
    if (!reply) throw Platform::InvalidOperationException("The host answered the combo query without a result");
    co_return reply->CurrentCombo;
}

Platform::Task<std::optional<UBridge::PurchaseRsp>> StudyManager::PurchaseByCoin(int32_t itemId, int32_t quantity) {
    RequirePrepared("PurchaseByCoin");
    auto self = shared_from_this();
    OnLoadingStart();
    std::optional<UBridge::PurchaseRsp> response;
    std::exception_ptr failure;
    try {
        Platform::Task<std::optional<UBridge::PurchaseRsp>> purchase = HostServices::WordGame()->Purchase(itemId, quantity);
        response = co_await purchase;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // This must precede the rethrow, since it ends the loading indication. No retry is passed;
        // the caller learns of the failure from the exception.
        OnOperationFailed(HostOperation::PurchaseByCoin, failure);
        std::rethrow_exception(failure);
    }

    // Paid: credit what was bought and report it before anything else can fail.
    if (itemId == kProtectionCardItemId && GameInfo) {
        auto& props = GameInfo->PropsRemain;
        // The props list is optional; an absent one is created empty so that the search and the
        // insertion below work on a real list.
        if (!props) props.emplace();
        auto card = std::find_if(props->begin(), props->end(),
                                 [](const UBridge::PropsItem& item) { return item.PropsType == PropsType::StarProtect; });
        // Only the first matching entry is raised: a count of 2 and a purchase of 3 give 5. With
        // no entry, one holding 3 is appended.
        if (card != props->end()) {
            card->Count = SaturatingAdd(card->Count, quantity);
        } else {
            props->push_back(UBridge::PropsItem{PropsType::StarProtect, quantity});
        }
    }
    // The Require calls and the building of the event can throw, and the coins are already spent,
    // so a failure here is logged and the save still runs.
    try {
        QvnEvent event("PurchaseByCoin", RequireSettingManager(), RequireGameInfo());
        event.SetStatGroup("adv-common");
        event.SetExtraKeyValue("itemId", itemId);
        event.SetExtraKeyValue("quantity", quantity);
        Helper::Report(event);
    } catch (...) {
        Helper::Log("Report failed after PurchaseByCoin(): " + Platform::MessageOf(std::current_exception()));
    }
    // Runs after the credit, so the snapshot is taken once the bought cards are in the game's
    // props.
    Platform::Task<void> save = SaveAfterPayment(*this, "PurchaseByCoin");
    co_await save;
    OnLoadingEnd();
    co_return response;
}

}  // namespace Quovina::App::Study
