// The mock's economy: submissions with their rewards, the combo with its milestones and
// protecting props, hearts, the lava quest and copper purchases, with the injected failures.
#include <algorithm>
#include <limits>

#include "bridge/ApiRsp.h"
#include "bridge/ULog.h"
#include "mock/WordGameMock.h"
#include "platform/base/Clock.h"

namespace Quovina::App::UBridge {

using Platform::Task;

namespace {

constexpr const char* kLavaQuestIcon = "https://cdn.example.com/lava_quest_icon.png";

// Adds in 64 bits, where two 32-bit numbers cannot overflow, and then clamps to the 32-bit range:
// 2147483646 + 5 gives 2147483647 instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The combo passed in may already sit at the 32-bit maximum: 2147483647 x 5 is computed as
// 10737418235 and clamped back to 2147483647.
int32_t SaturatingTimes(int32_t a, int32_t factor) {
    const int64_t product = static_cast<int64_t>(a) * factor;
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

RewardModel Reward(RewardType type, int32_t count) { return RewardModel(type, count, std::nullopt); }

}  // namespace

Task<void> WordGameMock::RechargeStar(OptText, int32_t) {
    // The draw comes first; the switch only decides whether a hit fails.
    if (Next(0, 1) == 0 && IsErrorOpen()) throw LogicException(11, "测试出错");
    // Makes the function a coroutine, so the exception above ends up in the returned task instead
    // of leaving the call itself.
    co_return;
}

// Both numbers are drawn anew on each call and stored nowhere, so two calls in a row may disagree,
// and a recharge does not lower them.
Task<std::optional<RechargeInfo>> WordGameMock::GetRechargeInfo() {
    RechargeInfo info;
    info.Coin = Next(0, 499);
    info.FreeRechargeRemaining = Next(0, 1);
    co_return info;
}

Task<void> WordGameMock::ReviveLavaQuest() {
    // One call in four hits. The draw stands to the left of &&, so it is spent with the switch on
    // or off and the switch does not shift later draws.
    if (Next(0, 3) == 0 && IsErrorOpen()) throw LogicException(200101, "模拟体力金币不够");
    co_return;
}

// An absent request fails before the wait, an injected failure after it. The batch moves only once
// no failure can be injected any more, so a submission that throws can be repeated on the same
// batch. The combo is read for its reward but left as it is.
Task<std::optional<SubmitGameRsp>> WordGameMock::SubmitGame(std::optional<SubmitGameReq> submitGameReq) {
    if (!submitGameReq) throw Platform::NullReferenceException("Object reference not set to an instance of an object.");
    // The fabricated state is read after the wait: a second Init may drop the facade's mock.
    std::shared_ptr<WordGameMock> self = shared_from_this();
    Platform::Task<void> wait = Platform::Delay(5000);
    co_await wait;

    // With the switch on, half of the submissions fail on average, split evenly over the three
    // cases. The second draw is taken only when a failure is thrown.
    if (Next(0, 1) == 0 && IsErrorOpen()) {
        switch (Next(0, 2)) {
            case 0: throw ApiException(100, "不可恢复异常");
            case 1: throw LogicException(200101, "模拟体力不够");
            default: throw LogicException(8800000, "网络异常，请稍后重试");
        }
    }
    // A Failed submission replays the same batch.
    if (submitGameReq->SubmitGameState == SubmitGameState::Success) AdvanceToNextBatch();

    SubmitGameRsp rsp;
    std::vector<RewardModel> award;
    // These five rewards are in each response, in this fixed order; the tests match them by
    // position.
    award.push_back(Reward(RewardType::Coin, Next(10, 99)));
    award.push_back(Reward(RewardType::RankScore, Next(50, 199)));
    award.push_back(Reward(RewardType::Compass, Next(10, 299)));
    award.push_back(Reward(RewardType::EnergyEn, Next(1, 4)));
    award.push_back(Reward(RewardType::PowerEn, Next(10000, 19999)));
    rsp.SingleWordsGameAward = std::move(award);

    // 0 to 89 are 90 of the 100 possible values, so on average nine responses in ten carry a
    // quest.
    if (Next(0, 99) <= 89) {
        UBridge::LavaQuest quest;
        quest.Status = static_cast<LavaQuestStatus>(Next(0, 1));
        quest.Current = Next(0, 9);
        // The smallest total, 10, lies above the largest Current, 9, so a quest is never complete.
        quest.Total = Next(10, 19);
        quest.PropsRemainCount = Next(0, 4);
        quest.RevivalCoinCost = Next(100, 499);
        quest.IconImg = kLavaQuestIcon;
        quest.BackgroundColor = "#4576F0";
        quest.BorderColor = "#7AA1FF";
        // The clock counts milliseconds and EndTime seconds, hence the division. The end lies 1 to
        // 23 whole hours ahead.
        quest.EndTime = Platform::Clock::UtcNowMilliseconds() / 1000 + static_cast<int64_t>(Next(1, 23)) * 3600;
        rsp.LavaQuest = std::move(quest);
    }

    // Without a combo the && stops before the draw, so the draws that follow fall differently than
    // with one. A combo of 3 pays 15 coins.
    if (_comboNum >= 1 && Next(0, 99) <= 89) {
        std::vector<RewardModel> comboReward{Reward(RewardType::Coin, SaturatingTimes(_comboNum, 5))};
        if (Next(0, 1) == 0) comboReward.push_back(Reward(RewardType::PropsItemComboProtect, 1));
        ULog::D(Format("[WordGameMock] RoundComboReward generated: ComboNum={0}, RewardsCount={1}",
                       {std::to_string(_comboNum), std::to_string(comboReward.size())}));
        rsp.RoundComboReward = std::move(comboReward);
    }

    if (Next(0, 99) < 70) rsp.StarAward = std::vector<RewardModel>{Reward(RewardType::Coin, Next(10, 99))};

    // Each completed count comes from a range that ends just below its total's range (9 and 10, 14
    // and 15, 7 and 8), so it stays below the total whatever is drawn.
    rsp.LearningCompletedRound = Next(1, 9);
    rsp.LearningTotalRound = Next(10, 19);
    rsp.SpellCompletedCount = Next(0, 14);
    rsp.SpellTotalCount = Next(15, 29);
    rsp.ReviewCompletedCount = Next(0, 7);
    rsp.ReviewTotalCount = Next(8, 14);
    co_return rsp;
}

// The combo belongs to the mock and not to a game, as the id is ignored. A count of 0 reads it
// without changing it, and a negative count lowers it.
Task<std::optional<ComboInfo>> WordGameMock::AddCombo(OptText, int32_t count) {
    ULog::D("[WordGameMock] AddCombo called");
    _comboNum = SaturatingAdd(_comboNum, count);
    const int32_t total = _comboNum;

    ComboInfo info;
    info.CurrentCombo = total;
    // 0 is a multiple of 5 too, so without the first test an empty combo would earn a star.
    info.StarAwarded = total != 0 && total % 5 == 0;
    // Only landing exactly on a threshold pays: 4 + 1 reaches 5 and gives 10 coins, 4 + 2 passes
    // it and gives none. The match also keeps 2 * total at 200 or less.
    if (std::find(MilestoneThresholds.begin(), MilestoneThresholds.end(), total) != MilestoneThresholds.end()) {
        info.MilestoneReward = UBridge::MilestoneReward{total, std::vector<RewardModel>{Reward(RewardType::Coin, 2 * total)}};
        ULog::D(Format("[WordGameMock] Milestone reached: {0}, rewards count: {1}", {std::to_string(total), "1"}));
    }
    info.PropsRemain = PropsRemain();
    ULog::D(Format("[WordGameMock] AddCombo result: CurrentCombo={0}, StarAwarded={1}, HasMilestone={2}, PropsRemainCount={3}",
                   {std::to_string(total), LogText(info.StarAwarded), LogText(info.MilestoneReward.has_value()),
                    std::to_string(info.PropsRemain->size())}));
    co_return info;
}

Task<std::optional<ResetComboInfo>> WordGameMock::ResetCombo(OptText) {
    ULog::D("[WordGameMock] ResetCombo called");
    std::optional<PropsItem> used;
    if (_comboNum < 1) {
        // There is no combo to save, so the props are kept. The assignment matters for a negative
        // combo, which it lifts to 0.
        _comboNum = 0;
    } else if (_buddySkillCount >= 1) {  // the buddy skill is spent before the star protection
        --_buddySkillCount;
        used = PropsItem{PropsType::StudyBuddySkill, 1};
    } else if (_starProtectCount >= 1) {
        --_starProtectCount;
        used = PropsItem{PropsType::StarProtect, 1};
    } else {
        _comboNum = 0;
    }

    ResetComboInfo info;
    info.CurrentCombo = _comboNum;
    info.UsePropsItem = used;
    info.PropsRemain = PropsRemain();
    ULog::D(Format("[WordGameMock] ResetCombo result: CurrentCombo={0}, UseProps={1}, PropsRemainCount={2}",
                   {std::to_string(_comboNum), LogText(used.has_value()), std::to_string(info.PropsRemain->size())}));
    co_return info;
}

// The price is itemId x quantity x 10, so 2 of item 3 cost 60. Invalid arguments are refused
// before the balance is drawn and so use up no draw.
Task<std::optional<PurchaseRsp>> WordGameMock::Purchase(int32_t itemId, int32_t quantity) {
    const std::string item = std::to_string(itemId);
    const std::string count = std::to_string(quantity);
    ULog::D(Format("[WordGameMock] Purchase called with itemId: {0}, quantity: {1}", {item, count}));
    // A negative cost would raise the balance.
    if (quantity < 1 || itemId < 0) {
        ULog::E(Format("[WordGameMock] Purchase refused: itemId={0}, quantity={1}", {item, count}));
        throw LogicException(400, Format("Invalid purchase: item {0}, quantity {1}", {item, count}));
    }

    // A negative balance means not drawn yet. Purchases never take it below 0, so the draw happens
    // once per mock, and a balance spent down to 0 stays 0.
    if (_copperBalance < 0) {
        _copperBalance = Next(1000, 4999);
        ULog::D("[WordGameMock] Initialized copper balance: " + std::to_string(_copperBalance));
    }

    // Both factors are non-negative 32-bit numbers, so their product fits in 64 bits; only the
    // last factor of 10 can overflow, and a cost that large is beyond any balance.
    const int64_t units = static_cast<int64_t>(itemId) * quantity;
    const bool fits = units <= std::numeric_limits<int64_t>::max() / 10;
    const int64_t cost = fits ? units * 10 : std::numeric_limits<int64_t>::max();
    // When the product does not fit, cost is only a stop value, so the text is built by appending
    // the digit 0 to units. The message then still names the exact price.
    const std::string costText = fits ? std::to_string(cost) : std::to_string(units) + "0";
    const std::string balanceText = std::to_string(_copperBalance);

    // A cost equal to the balance passes and leaves 0.
    if (_copperBalance < cost) {
        ULog::E(Format("[WordGameMock] Insufficient copper balance: {0} < {1}", {balanceText, costText}));
        throw LogicException(400, Format("铜板不足，需要 {0}，当前 {1}", {costText, balanceText}));
    }

    PurchaseRsp rsp;
    rsp.CopperBefore = _copperBalance;
    _copperBalance -= cost;
    rsp.CopperAfter = _copperBalance;
    ULog::D(Format("[WordGameMock] Purchase result: CopperBefore={0}, CopperAfter={1}, Cost={2}",
                   {std::to_string(rsp.CopperBefore), std::to_string(rsp.CopperAfter), costText}));
    co_return rsp;
}

}  // namespace Quovina::App::UBridge
