/*
 * Checks the mock's economy through its public operations, comparing results, exceptions and the
 * exact log lines. Each test first brings the mock to a known state, by settings for the combo and
 * the failure switch or by dealing games until the wanted props turn up, and then reads the
 * outcome from the returned task. Random values are checked by their ranges, or by counting over
 * many calls. Because the draws come from a seeded generator, adding or reordering draws in the
 * mock changes what these tests see.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <tuple>

#include "bridge/ApiRsp.h"
#include "mock/WordGameMockFixture.h"
#include "mock/WordGameMock.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::LogLevel;

class WordGameMockEconomyTest : public MockTest::WordGameMockFixture {
protected:
    // Replaces the whole configuration, so a call without errorsOn also switches injected failures
    // off again.
    void StartWithCombo(int32_t combo, bool errorsOn = false) {
        ExternalMockConfig config;
        config.ComboNum = combo;
        config.IsErrorOpen = errorsOn;
        mock->SetExternalConfig(config);
    }
    // Deals games from the seeded generator until one holds these props.
    void DealProps(int32_t starProtect, int32_t buddySkill) {
        // The comparison below is an exact one, so the list has to follow the mock's own form:
        // star protection before buddy skill, and a prop with count 0 left out.
        std::vector<PropsItem> wanted;
        if (starProtect > 0) wanted.push_back({PropsType::StarProtect, starProtect});
        if (buddySkill > 0) wanted.push_back({PropsType::StudyBuddySkill, buddySkill});
        // The bound turns a mock that never deals these props into a failure instead of an endless
        // loop.
        for (int i = 0; i < 1000; ++i) {
            // Stopping at the first match matters: the mock keeps the props of the game dealt
            // last, and those are what the test goes on to spend.
            if (Now(mock->GetCurrentGame(GameType::NewLearning))->PropsRemain == wanted) return;
        }
        // FAIL returns from this helper only, so the calling test still runs on after it.
        FAIL() << "no game dealt those props";
    }
};

TEST_F(WordGameMockEconomyTest, CombosPayAtTheirMilestonesAndAwardAStarEveryFifth) {
    struct Case {
        int32_t Start;
        int32_t Count;
        int32_t Total;
        bool Star;
        int32_t MilestoneCoins;  // 0: no milestone
    };
    // The rows cover the thresholds, a star without a milestone (15), a total just past the last
    // threshold (101), and a total of 0 reached in two ways, which earns nothing although 0 is
    // divisible by 5.
    constexpr Case kCases[] = {
        {4, 1, 5, true, 10},     {9, 1, 10, true, 20},   {14, 1, 15, true, 0},    {29, 1, 30, true, 60},
        {49, 1, 50, true, 100},  {99, 1, 100, true, 200}, {100, 1, 101, false, 0}, {3, 2, 5, true, 10},
        {4, 2, 6, false, 0},     // jumping over a milestone pays nothing
        {10, 0, 10, true, 20},   // a count of 0 repeats the total's milestone and star
        {0, 0, 0, false, 0},     {6, -6, 0, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.Start) + " + " + std::to_string(c.Count));
        StartWithCombo(c.Start);
        // Cleared after the setup, so that the comparison at the end sees only the lines of this
        // one AddCombo.
        console.Clear();

        auto info = Now(mock->AddCombo("g", c.Count));

        EXPECT_EQ(info->CurrentCombo, c.Total);
        EXPECT_EQ(info->StarAwarded, c.Star);
        // Built in the order the mock logs: the call, the milestone if there is one, then the
        // result.
        std::vector<std::string> expected = {"[WordGameMock] AddCombo called"};
        if (c.MilestoneCoins) {
            ASSERT_TRUE(info->MilestoneReward.has_value());
            EXPECT_EQ(info->MilestoneReward->Target, c.Total);
            EXPECT_EQ(info->MilestoneReward->Rewards,
                      (std::vector<RewardModel>{RewardModel(RewardType::Coin, c.MilestoneCoins, std::nullopt)}));
            expected.push_back("[WordGameMock] Milestone reached: " + std::to_string(c.Total) + ", rewards count: 1");
        } else {
            EXPECT_FALSE(info->MilestoneReward.has_value());
        }
        // The props count is 0 in each row because this test never deals a game.
        expected.push_back("[WordGameMock] AddCombo result: CurrentCombo=" + std::to_string(c.Total) +
                           ", StarAwarded=" + (c.Star ? "True" : "False") + ", HasMilestone=" +
                           (c.MilestoneCoins ? "True" : "False") + ", PropsRemainCount=0");
        EXPECT_EQ(Lines(LogLevel::Log), expected);
    }
}

TEST_F(WordGameMockEconomyTest, ACountThatWouldOverflowTheComboSaturates) {
    // Starts one below the maximum, so adding 5 would pass it by 4.
    StartWithCombo(std::numeric_limits<int32_t>::max() - 1);
    EXPECT_EQ(Now(mock->AddCombo("g", 5))->CurrentCombo, std::numeric_limits<int32_t>::max());
}

TEST_F(WordGameMockEconomyTest, ResetsSpendTheBuddySkillFirstThenStarProtectionsThenBreakTheCombo) {
    // The combo has to be at least 1, or the resets would leave the props alone.
    StartWithCombo(7);
    DealProps(2, 1);
    struct Step {
        int32_t Combo;
        std::optional<PropsItem> Used;
        std::vector<PropsItem> Left;
    };
    // Each row is the state after one more reset. Three props save the combo of 7 three times, and
    // the fourth reset finds none left and drops it to 0.
    const Step kSteps[] = {
        {7, PropsItem{PropsType::StudyBuddySkill, 1}, {{PropsType::StarProtect, 2}}},
        {7, PropsItem{PropsType::StarProtect, 1}, {{PropsType::StarProtect, 1}}},
        {7, PropsItem{PropsType::StarProtect, 1}, {}},
        {0, std::nullopt, {}},
    };
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        SCOPED_TRACE("reset " + std::to_string(i + 1));
        const Step& s = kSteps[i];
        console.Clear();
        auto info = Now(mock->ResetCombo("g"));
        EXPECT_EQ(info->CurrentCombo, s.Combo);
        EXPECT_EQ(info->UsePropsItem, s.Used);
        EXPECT_EQ(info->PropsRemain, s.Left);
        // Only the last line is compared, since each reset also logs that it was called.
        EXPECT_EQ(Lines(LogLevel::Log).back(), "[WordGameMock] ResetCombo result: CurrentCombo=" + std::to_string(s.Combo) +
                                                   ", UseProps=" + (s.Used ? "True" : "False") +
                                                   ", PropsRemainCount=" + std::to_string(s.Left.size()));
    }
    // The props used are what AddCombo reports.
    EXPECT_EQ(Now(mock->AddCombo("g", 0))->PropsRemain, std::vector<PropsItem>{});
}

TEST_F(WordGameMockEconomyTest, AComboOfZeroIsResetWithoutUsingAProp) {
    // No combo is set here, so it is still 0 when the reset comes; both props must survive.
    DealProps(1, 1);
    auto info = Now(mock->ResetCombo("g"));
    EXPECT_EQ(info->CurrentCombo, 0);
    EXPECT_FALSE(info->UsePropsItem.has_value());
    EXPECT_EQ(info->PropsRemain, (std::vector<PropsItem>{{PropsType::StarProtect, 1}, {PropsType::StudyBuddySkill, 1}}));
}

TEST_F(WordGameMockEconomyTest, SubmissionsCarryRewardsAndCountersInTheirRanges) {
    // A combo of 3 fixes the coin part of the combo reward at 3 x 5 = 15, and failures are off, so
    // each submission below has to succeed.
    StartWithCombo(3);
    bool sawQuest = false, sawNoQuest = false, sawComboReward = false, sawStar = false, sawNoStar = false;
    // EndTime is in seconds. The quest's distance from this value must come out as whole hours, so
    // both have to start from the same clock reading.
    const int64_t now = QvnTest::kNow / 1000;
    // The rarest outcome looked for is a response without a quest, one in ten, so 60 rounds yield
    // about six of them.
    for (int i = 0; i < 60; ++i) {
        // Alternates the two states, since a failed game is rewarded like a won one and differs
        // only in the batch served next.
        auto task = Submit(i % 2 ? SubmitGameState::Failed : SubmitGameState::Success);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        const SubmitGameRsp& rsp = *task.GetResult();

        const RewardType kinds[] = {RewardType::Coin, RewardType::RankScore, RewardType::Compass, RewardType::EnergyEn,
                                    RewardType::PowerEn};
        const std::pair<int, int> ranges[] = {{10, 99}, {50, 199}, {10, 299}, {1, 4}, {10000, 19999}};
        // An assertion and not an expectation, because the loop below indexes five rewards.
        ASSERT_EQ(rsp.SingleWordsGameAward->size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            const RewardModel& reward = (*rsp.SingleWordsGameAward)[k];
            EXPECT_EQ(reward.RewardType(), kinds[k]);
            EXPECT_GE(reward.Count(), ranges[k].first);
            EXPECT_LE(reward.Count(), ranges[k].second);
            EXPECT_FALSE(reward.Extra().has_value());
        }
        if (rsp.LavaQuest) {
            sawQuest = true;
            EXPECT_LT(rsp.LavaQuest->Current, rsp.LavaQuest->Total);
            EXPECT_TRUE(rsp.LavaQuest->IconImg->ends_with("/lava_quest_icon.png"));
            EXPECT_EQ(rsp.LavaQuest->BackgroundColor, "#4576F0");
            EXPECT_EQ(rsp.LavaQuest->BorderColor, "#7AA1FF");
            const int64_t ahead = rsp.LavaQuest->EndTime - now;
            EXPECT_EQ(ahead % 3600, 0);
            EXPECT_GE(ahead, 3600);
            EXPECT_LE(ahead, 23 * 3600);
        } else {
            sawNoQuest = true;
        }
        if (rsp.RoundComboReward) {
            sawComboReward = true;
            EXPECT_EQ((*rsp.RoundComboReward)[0], RewardModel(RewardType::Coin, 15, std::nullopt));
            // The protecting prop comes with about half of the combo rewards, so its absence is no
            // error.
            if (rsp.RoundComboReward->size() == 2) {
                EXPECT_EQ((*rsp.RoundComboReward)[1], RewardModel(RewardType::PropsItemComboProtect, 1, std::nullopt));
            }
        }
        if (rsp.StarAward) {
            sawStar = true;
            ASSERT_EQ(rsp.StarAward->size(), 1u);
            EXPECT_EQ((*rsp.StarAward)[0].RewardType(), RewardType::Coin);
        } else {
            sawNoStar = true;
        }
        EXPECT_LT(rsp.LearningCompletedRound, rsp.LearningTotalRound);
        EXPECT_LT(rsp.SpellCompletedCount, rsp.SpellTotalCount);
        EXPECT_LT(rsp.ReviewCompletedCount, rsp.ReviewTotalCount);
    }
    // Without this check the conditional blocks above could pass by never running.
    EXPECT_TRUE(sawQuest && sawNoQuest && sawComboReward && sawStar && sawNoStar);
    // Adding 0 serves as a way to read the combo, which 60 submissions must have left at 3.
    EXPECT_EQ(Now(mock->AddCombo("g", 0))->CurrentCombo, 3) << "a submission changed the combo";
}

TEST_F(WordGameMockEconomyTest, WithoutAComboThereIsNoComboReward) {
    // With a combo, nine submissions in ten would carry this reward, so 20 without one cannot be
    // put down to luck.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Submit().GetResult()->RoundComboReward.has_value());
    EXPECT_FALSE(console.Contains("RoundComboReward generated"));
}

// The facade drops its mock on a second Init; a submission waiting out its delay keeps it.
TEST_F(WordGameMockEconomyTest, ASubmissionOutlivesTheLastOtherHolderOfTheMock) {
    // A weak pointer watches the mock without keeping it alive, so expired() tells whether anyone
    // else still holds it.
    std::weak_ptr<WordGameMock> held = mock;
    SubmitGameReq req;
    req.GameId = "g";
    auto task = mock->SubmitGame(req);
    // Drops the fixture's own reference while the submission is waiting; from here on only the
    // suspended operation keeps the mock.
    mock.reset();
    EXPECT_FALSE(held.expired());
    // Matches the delay in SubmitGame; a shorter step would leave the task unfinished.
    timers->Advance(5000);
    Pump();
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << Platform::MessageOf(task.Exception());
    EXPECT_TRUE(task.GetResult()->SingleWordsGameAward.has_value());
    // The task object still exists here, so this shows that the hold ends with the operation and
    // not with its task.
    EXPECT_TRUE(held.expired());
}

TEST_F(WordGameMockEconomyTest, AnAbsentSubmissionFails) {
    // No time is advanced, so the task can only be faulted already if the request is checked
    // before the delay.
    auto task = mock->SubmitGame(std::nullopt);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_NE(Platform::As<Platform::NullReferenceException>(task.Exception()), nullptr);
}

struct Injected {
    const char* Kind;  // "Api" or "Logic"
    int32_t Code;
    const char* Message;
};

// Turns an exception into comparable values; any other type becomes "other", which no expected
// entry matches. The message points into the exception, so it must be copied while the exception
// is alive, as the counting below does.
Injected Describe(const std::exception_ptr& e) {
    if (auto* api = Platform::As<ApiException>(e)) return {"Api", api->Code(), api->what()};
    if (auto* logic = Platform::As<LogicException>(e)) return {"Logic", logic->Code(), logic->what()};
    return {"other", 0, ""};
}

// Injected failures, counted over many seeded calls: none while the switch is off; with it on,
// the share the draws give and only the failures listed for the operation.
TEST_F(WordGameMockEconomyTest, FailuresAreInjectedOnlyWhileTheSwitchIsOn) {
    struct Case {
        const char* Name;
        std::function<Platform::Task<void>()> Call;
        double Share;  // of failing calls while the switch is on
        std::vector<std::tuple<std::string, int32_t, std::string>> Failures;
    };
    // The shares follow from the draws: one of two values fails a recharge or a submission, one of
    // four a revival.
    const Case kCases[] = {
        {"heart recharge", [this] { return mock->RechargeStar("g", 0); }, 0.5,
         {{"Logic", 11, "测试出错"}}},
        {"lava-quest revival", [this] { return mock->ReviveLavaQuest(); }, 0.25,
         {{"Logic", 200101, "模拟体力金币不够"}}},
        {"submission",
         [this] {
             // Drops the response but keeps the exception, so that a submission fits the same
             // Task<void> signature as the other two calls.
             auto task = Submit();
             return task.IsFaulted() ? Platform::Task<void>::FromException(task.Exception()) : Platform::CompletedTask();
         },
         0.5,
         {{"Api", 100, "不可恢复异常"}, {"Logic", 200101, "模拟体力不够"}, {"Logic", 8800000, "网络异常，请稍后重试"}}},
    };
    constexpr int kCalls = 400;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        for (bool on : {false, true}) {
            SCOPED_TRACE(on ? "switch on" : "switch off");
            StartWithCombo(0, on);
            std::map<std::tuple<std::string, int32_t, std::string>, int> seen;
            int failed = 0;
            for (int i = 0; i < kCalls; ++i) {
                auto task = c.Call();
                ASSERT_TRUE(task.IsCompleted());
                if (!task.IsFaulted()) continue;
                ++failed;
                Injected d = Describe(task.Exception());
                // The key holds kind, code and message together, so a right code with a wrong text
                // counts as a different failure.
                ++seen[{d.Kind, d.Code, d.Message}];
            }
            if (!on) {
                EXPECT_EQ(failed, 0);
                continue;
            }
            // Allows 15 percent either way: 200 failures give or take 30 at a share of 0.5, and
            // 100 give or take 15 at 0.25.
            EXPECT_NEAR(failed, c.Share * kCalls, 0.15 * c.Share * kCalls);
            // Equal sizes, together with the lookup of each listed failure below, rule out a
            // failure that is not listed.
            ASSERT_EQ(seen.size(), c.Failures.size());
            for (const auto& f : c.Failures) {
                ASSERT_TRUE(seen.count(f)) << std::get<2>(f);
                // The kinds should share the failures evenly, within 30 percent: 200 failed
                // submissions over three kinds give about 67 each, give or take 20.
                EXPECT_NEAR(seen[f], static_cast<double>(failed) / c.Failures.size(), 0.3 * failed / c.Failures.size());
            }
        }
    }
}

TEST_F(WordGameMockEconomyTest, PurchasesSpendTheBalanceAndNeverRaiseIt) {
    // 3 x 2 x 10 = 60. Being the first purchase it also draws the balance, so the start value is
    // only known from the response.
    auto first = Now(mock->Purchase(3, 2));
    ASSERT_TRUE(first.has_value());
    const int64_t start = first->CopperBefore;
    EXPECT_GE(start, 1000);
    EXPECT_LE(start, 4999);
    EXPECT_EQ(first->CopperAfter, start - 60);
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{
                                        "[WordGameMock] Purchase called with itemId: 3, quantity: 2",
                                        "[WordGameMock] Initialized copper balance: " + std::to_string(start),
                                        "[WordGameMock] Purchase result: CopperBefore=" + std::to_string(start) +
                                            ", CopperAfter=" + std::to_string(start - 60) + ", Cost=60"}));
    const int64_t balance = start - 60;
    const std::string b = std::to_string(balance);

    struct Case {
        const char* Name;
        int32_t ItemId;
        int32_t Quantity;
        const char* Message;  // {b} stands for the balance
        const char* ErrorLine;
    };
    // The first three rows are valid requests that cost too much, the others break the argument
    // rules. The largest balance that can be drawn is 4999, so a price of 20000 is refused
    // whatever the seed.
    const Case kCases[] = {
        {"more than the balance", 200, 10, "铜板不足，需要 20000，当前 {b}", "Insufficient copper balance: {b} < 20000"},
        // 214748365 x 10 wraps to a negative number in 32 bits.
        {"a cost beyond 32 bits", 214748365, 1, "铜板不足，需要 2147483650，当前 {b}",
         "Insufficient copper balance: {b} < 2147483650"},
        {"a cost beyond 64 bits", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
         "铜板不足，需要 46116860141324206090，当前 {b}", "Insufficient copper balance: {b} < 46116860141324206090"},
        {"quantity 0", 3, 0, "Invalid purchase: item 3, quantity 0", "Purchase refused: itemId=3, quantity=0"},
        {"a negative quantity", 3, -5, "Invalid purchase: item 3, quantity -5", "Purchase refused: itemId=3, quantity=-5"},
        {"the lowest quantity", 3, std::numeric_limits<int32_t>::min(), "Invalid purchase: item 3, quantity -2147483648",
         "Purchase refused: itemId=3, quantity=-2147483648"},
        {"a negative item", -3, 2, "Invalid purchase: item -3, quantity 2", "Purchase refused: itemId=-3, quantity=2"},
    };
    // Puts the balance, known only at run time, into the expected text. It replaces one
    // placeholder, which is as many as a row's text holds; texts without one pass unchanged.
    const auto fill = [&](std::string text) {
        if (auto at = text.find("{b}"); at != std::string::npos) text.replace(at, 3, b);
        return text;
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        console.Clear();
        auto task = mock->Purchase(c.ItemId, c.Quantity);
        ASSERT_TRUE(task.IsFaulted());
        const auto* failure = Platform::As<LogicException>(task.Exception());
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->Code(), 400);
        EXPECT_EQ(failure->Message(), fill(c.Message));
        // Requires exactly one error line per refusal; the mock writes it before it throws.
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"[WordGameMock] " + fill(c.ErrorLine)}));
    }

    // Costs 10, which the remaining balance of at least 940 covers. CopperBefore shows that the
    // refusals in between took nothing and did not draw the balance again.
    auto last = Now(mock->Purchase(1, 1));
    EXPECT_EQ(last->CopperBefore, balance) << "a refused purchase changed the balance";
    EXPECT_EQ(last->CopperAfter, balance - 10);
}

}  // namespace
}  // namespace Quovina::App::UBridge
