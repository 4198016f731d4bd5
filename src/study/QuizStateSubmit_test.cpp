/*
 * Puts answers through QuizState::Submit against a scripted host and checks what they leave behind
 * in the run, in the word records and in the host's call log. Show starts a run with a question
 * page on screen; a test then sets hearts, help counters, dates or host replies, submits, and
 * reads the outcome back through Run, Visit and RecordOf. Table tests loop over one fixture, so
 * whatever the recorders gathered must be cleared between cases. Other tests hold the host's combo
 * reply, so that the page can be left, replaced or dropped while its answer is still waiting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "study/GameState.h"
#include "study/QuizState.h"
#include "study/ScriptedWordGame.h"
#include "study/StudyRunFixture.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;
using UBridge::PropsType;
using Q = UBridge::QuestionType;

// GoogleTest builds a new fixture for each TEST_F but not for each row of a table inside it. Rows
// share wordGame, reports and console, so a check on an exact count needs the matching list
// cleared first.
class SubmitTest : public Testing::ScriptedStudyTest {
protected:
    // A started run whose question page is current, every round asking question.
    std::shared_ptr<QuizState> Show(const GameSetup& setup = {}, Q question = Q::DMSEN2CH) {
        Prepare(setup);
        Context& context = Start();
        // Set before the page is built and shown, so the page already asks this question.
        context.Questions = {question};
        // The three combo values differ on purpose of the checks: after an answer 3 means the host
        // was not asked, 4 that the combo rose and 0 that it was reset.
        context.Combo = 3;
        wordGame->comboReply.CurrentCombo = 4;
        wordGame->resetReply.CurrentCombo = 0;
        auto quiz = std::make_shared<QuizState>(*manager, false);
        manager->ChangeState(quiz);
        // Drops the calls made by starting the run and showing the page, so calls holds only what
        // the test itself causes. The reports, behaviours, streak queries and saved states are not
        // cleared here; a table that counts them has to do so.
        wordGame->calls.clear();
        return quiz;
    }
    // Run, Visit and RecordOf look the object up anew on each call. After GoNext, Visit() is
    // therefore the next visit and no longer the one that was answered; a test that needs the old
    // values must copy them first.
    Context& Run() { return *manager->Context; }
    Status& Visit() { return *manager->Context->Current; }
    // Dereferences the lookup unchecked, so topicId must be a word that has a record in the
    // current run.
    Record& RecordOf(int32_t topicId) { return *manager->Context->FindRecord(topicId); }

    // The extra_info texts of the reported events with that id.
    std::vector<std::string> Reported(const std::string& eventId) const {
        // Only the two fields the tests compare are read from an event. extra_info is itself JSON
        // kept as text, so a comparison with it also depends on the order of its keys.
        struct Sent {
            std::string event_id;
            std::string extra_info;
            static constexpr auto JsonFields() {
                using namespace Platform::Json;
                return std::make_tuple(Field("event_id", &Sent::event_id), Field("extra_info", &Sent::extra_info));
            }
        };
        std::vector<std::string> extras;
        for (const std::string& text : reports->sent) {
            Sent sent = Platform::Json::Read<Sent>(text);
            if (sent.event_id == eventId) extras.push_back(sent.extra_info);
        }
        return extras;
    }
    // Matches the whole logged text, arguments included: "AddCombo 1" counts only calls that raise
    // the combo by one.
    size_t Count(const std::string& call) const {
        return static_cast<size_t>(std::count(wordGame->calls.begin(), wordGame->calls.end(), call));
    }
    // Looks at the task without waiting for it, so an answer still held by the host counts as not
    // succeeded. This works because the scripted host replies at once unless a test holds the
    // reply.
    static bool Succeeds(const Platform::Task<void>& answer) {
        return answer.IsCompletedSuccessfully();
    }
};

// The first word listed is the one on screen when the run starts, which is why the tests expect
// topic 1.
GameSetup MakeSetup(GameType type, std::vector<int32_t> words = {1, 2, 3}, SettingsMap settings = {}) {
    GameSetup setup;
    setup.GameType = type;
    setup.Words = std::move(words);
    setup.Settings = std::move(settings);
    return setup;
}

// Filled by position in the tables, in the order tips, peeks, reveals, wikis: {1, 2, 0, 3} is one
// tip, two peeks, no reveal and three visits to the word's page. Reordering the fields would
// silently change the cases.
struct Help {
    int32_t tips = 0;
    int32_t peeks = 0;
    int32_t reveals = 0;
    int32_t wikis = 0;
};

// Writes the counters straight into the visit instead of going through the page's actions. The
// help is then on the books while the question page stays the current state.
void Apply(Status& visit, const Help& help) {
    visit.UseTipTimes = help.tips;
    visit.TakeALookTimes = help.peeks;
    visit.RevealAnswerTimes = help.reveals;
    visit.UseWikiTimes = help.wikis;
}

// The defaults describe a plain learning game with limited hearts and the streak challenge on; a
// row names only what differs from that.
struct Game {
    GameType type = GameType::NewLearning;
    int32_t special = 0;                // bit 0 tutorial, bit 1 bought
    // Null leaves the config entry unset, which is a case of its own beside "0" and "1".
    const char* noLife = nullptr;       // "game_no_life"
    Q question = Q::DMSEN2CH;
    bool streakChallenge = true;
};

TEST_F(SubmitTest, TheFirstAnswerSpendsHeartsMarksTheRetryAndMovesTheCombo) {
    const Game learning;
    const Game outOfGroup{GameType::NewLearning, 0, "1"};
    const Game zeroIsTheGroup{GameType::NewLearning, 0, "0"};
    const Game tutorial{GameType::NewLearning, 1};
    const Game bought{GameType::NewLearning, 2};
    const Game spelling{GameType::NewLearnSpelling};
    const Game review{GameType::Review};
    const Game noChallenge{GameType::NewLearning, 0, nullptr, Q::DMSEN2CH, false};
    // One row is one first answer. hearts is the count before it; the fields after that are the
    // expected outcome, where usedUp means the event was raised and retry is the visit's
    // ShouldRetry.
    struct Case {
        const char* name;
        Game game;
        float ratio;
        Help help;
        int32_t hearts;
        int32_t heartsAfter;
        bool usedUp;
        bool retry;
        const char* comboCall;  // "" when the host is not asked
        int32_t comboAfter;
    };
    // The heart depends on the ratio alone, while the retry mark and the combo also look at the
    // help. For "right after a tip" the ratio 1 keeps the hearts at 5, but UseTipTimes 1 sets the
    // retry mark and sends ResetCombo, so the combo goes from 3 to 0. Peeks are no help in this
    // sense and still give AddCombo. With no heart left the count goes on to -1, and the used-up
    // event is raised again because the check is for zero or less.
    const Case kCases[] = {
        {"right", learning, 1, {}, 5, 5, false, false, "AddCombo 1", 4},
        {"more than right", learning, 1.5f, {}, 5, 5, false, false, "AddCombo 1", 4},
        {"wrong", learning, 0, {}, 3, 2, false, true, "ResetCombo", 0},
        {"partly right", learning, 0.99f, {}, 3, 2, false, true, "ResetCombo", 0},
        {"wrong with the last heart", learning, 0, {}, 1, 0, true, true, "ResetCombo", 0},
        {"wrong with no heart left", learning, 0, {}, 0, -1, true, true, "ResetCombo", 0},
        {"right after a tip", learning, 1, {1, 0, 0, 0}, 5, 5, false, true, "ResetCombo", 0},
        {"right after peeks", learning, 1, {0, 2, 0, 0}, 5, 5, false, false, "AddCombo 1", 4},
        {"right after revealing the answer", learning, 1, {0, 0, 1, 0}, 5, 5, false, true, "ResetCombo", 0},
        {"right after the word's page", learning, 1, {0, 0, 0, 1}, 5, 5, false, true, "ResetCombo", 0},
        {"wrong outside the hearts group", outOfGroup, 0, {}, 3, 3, false, true, "ResetCombo", 0},
        {"wrong where game_no_life is 0", zeroIsTheGroup, 0, {}, 3, 2, false, true, "ResetCombo", 0},
        {"wrong in a tutorial", tutorial, 0, {}, 3, 3, false, true, "", 3},
        {"right in a tutorial", tutorial, 1, {}, 5, 5, false, false, "", 3},
        {"wrong in a bought game", bought, 0, {}, 3, 3, false, true, "ResetCombo", 0},
        {"wrong in a spelling game", spelling, 0, {}, 3, 3, false, true, "ResetCombo", 0},
        {"wrong in a review game", review, 0, {}, 3, 2, false, true, "ResetCombo", 0},
        {"wrong on a reading question", {GameType::NewLearning, 0, nullptr, Q::CAKE_NORMAL_READ}, 0, {}, 3, 2, false,
         false, "ResetCombo", 0},
        {"wrong on a recording question", {GameType::NewLearning, 0, nullptr, Q::CAKE_RECORDING_JUDGEMENT}, 0, {}, 3,
         2, false, false, "ResetCombo", 0},
        {"wrong on a Korean reading question", {GameType::NewLearning, 0, nullptr, Q::CAKE_KR_NORMAL_READ}, 0, {}, 3,
         2, false, false, "ResetCombo", 0},
        {"right after a tip on a Japanese reading question", {GameType::NewLearning, 0, nullptr, Q::CAKE_JP_NORMAL_READ},
         1, {1, 0, 0, 0}, 5, 5, false, false, "ResetCombo", 0},
        {"wrong on a selection question of the cake modes", {GameType::NewLearning, 0, nullptr, Q::CAKE_SELECTION_TWO},
         0, {}, 3, 2, false, true, "ResetCombo", 0},
        {"wrong without the streak challenge", noChallenge, 0, {}, 3, 2, false, true, "", 3},
        {"right without the streak challenge", noChallenge, 1, {}, 5, 5, false, false, "", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reports->sent.clear();
        wordGame->behaviors.clear();
        wordGame->streakQueries.clear();
        wordGame->syncedStates.clear();
        GameSetup setup;
        setup.GameType = c.game.type;
        if (!c.game.streakChallenge) setup.Settings = {{"streakChallenge", "False"}};
        std::shared_ptr<QuizState> quiz = Show(setup, c.game.question);
        // The game flags, the config and the hearts are changed after the page is shown, since
        // Submit reads them from the live manager and context when the answer is given.
        manager->GameInfo->SpecialGame = c.game.special;
        if (c.game.noLife) manager->AbTestConfig["game_no_life"] = c.game.noLife;
        Run().RedStar = c.hearts;
        Apply(Visit(), c.help);
        int usedUp = 0;
        manager->RedStarUsedUp.Add([&] { ++usedUp; });

        // The chosen word 7 differs from word 1 on screen, so the streak query further down proves
        // that the word on screen is the one sent.
        Platform::Task<void> answer = quiz->Submit(c.ratio, 7);
        ASSERT_TRUE(Succeeds(answer)) << Platform::MessageOf(answer.Exception());
        EXPECT_EQ(Run().RedStar, c.heartsAfter);
        EXPECT_EQ(usedUp, c.usedUp ? 1 : 0);
        EXPECT_EQ(Visit().ShouldRetry, c.retry);
        // Finishing follows the ratio alone: a right answer after a tip is finished and marked for
        // another try at once.
        EXPECT_EQ(Visit().IsFinished, c.ratio >= 1);
        EXPECT_EQ(Visit().SubmitTimes, 1);
        // The log also holds the behaviour, streak and save calls, so the combo calls are picked
        // out before comparing.
        std::vector<std::string> comboCalls;
        for (const std::string& call : wordGame->calls) {
            if (call.rfind("AddCombo", 0) == 0 || call == "ResetCombo") comboCalls.push_back(call);
        }
        EXPECT_EQ(comboCalls, *c.comboCall ? std::vector<std::string>{c.comboCall} : std::vector<std::string>{});
        EXPECT_EQ(Run().Combo, c.comboAfter);
        EXPECT_EQ(Reported("choose_in_recite_click").size(), 1u);
        EXPECT_EQ(wordGame->behaviors.size(), 1u);
        EXPECT_EQ(wordGame->streakQueries, (std::vector<std::pair<int32_t, int32_t>>{{1, static_cast<int32_t>(c.game.question)}}));
        EXPECT_EQ(wordGame->syncedStates.size(), 1u) << "one save per answer";
        // The handler captures this round's local counter by reference and must be gone before the
        // counter is.
        manager->RedStarUsedUp.Clear();
    }
}

// Only the first answer of a visit goes through hearts, combo, report, behaviour and streak. A
// second one just raises SubmitTimes, may set IsFinished and saves. For "wrong, then right" the
// hearts go from 5 to 4 once, the word ends finished, and the retry mark from the first answer
// stays.
TEST_F(SubmitTest, ALaterAnswerOfTheVisitOnlyCountsFinishesAndSaves) {
    struct Case {
        const char* name;
        float first;
        float second;
        int32_t heartsAfter;
        bool finished;
    };
    const Case kCases[] = {
        {"wrong twice", 0, 0, 4, false},
        {"wrong, then right", 0, 1, 4, true},
        {"right twice", 1, 1, 5, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reports->sent.clear();
        wordGame->syncedStates.clear();
        std::shared_ptr<QuizState> quiz = Show();
        ASSERT_TRUE(Succeeds(quiz->Submit(c.first, 2)));
        EXPECT_FALSE(quiz->IsFirstSubmit());
        ASSERT_TRUE(Succeeds(quiz->Submit(c.second, 1)));
        EXPECT_EQ(Run().RedStar, c.heartsAfter);
        EXPECT_EQ(Visit().IsFinished, c.finished);
        EXPECT_EQ(Visit().ShouldRetry, c.first < 1) << "the mark stays for the visit";
        EXPECT_EQ(Visit().SubmitTimes, 2);
        EXPECT_EQ(Count("AddCombo 1") + Count("ResetCombo"), 1u);
        EXPECT_EQ(Count("SyncBehavior"), 1u);
        EXPECT_EQ(Count("WinningStreak"), 1u);
        EXPECT_EQ(Reported("choose_in_recite_click").size(), 1u);
        EXPECT_EQ(wordGame->syncedStates.size(), 2u) << "every answer saves";
    }
}

// Covers what the host's reply does to the run. The hearts start at 3: a right answer keeps them,
// or makes them 4 when the reply awards a star, while a wrong one makes them 2 even when a card
// saves the combo, because the heart is spent before the host is asked.
TEST_F(SubmitTest, TheComboReplyBringsHeartsRewardsCardsAndProps) {
    const std::vector<UBridge::PropsItem> props = {{PropsType::StarProtect, 2}, {PropsType::StudyBuddySkill, 1}};
    UBridge::MilestoneReward milestone;
    milestone.Target = 10;
    milestone.Rewards = std::vector<UBridge::RewardModel>{UBridge::RewardModel(UBridge::RewardType::Coin, 20, std::nullopt)};
    struct Case {
        const char* name;
        float ratio;
        UBridge::ComboInfo add;
        UBridge::ResetComboInfo reset;
        int32_t heartsAfter;
        int32_t comboAfter;
        bool popup;
        bool cardUsed;
        std::optional<std::vector<UBridge::PropsItem>> propsAfter;
    };
    const Case kCases[] = {
        {"a rise", 1, {5, false, std::nullopt, props}, {}, 3, 5, false, false, props},
        {"a heart won back", 1, {5, true, std::nullopt, props}, {}, 4, 5, false, false, props},
        {"a milestone", 1, {10, false, milestone, std::nullopt}, {}, 3, 10, true, false, std::nullopt},
        {"a reset saved by a card", 0, {}, {7, UBridge::PropsItem{PropsType::StarProtect, 1}, props}, 2, 7, false, true,
         props},
        {"a reset without a card", 0, {}, {0, std::nullopt, std::vector<UBridge::PropsItem>{}}, 2, 0, false, false,
         std::vector<UBridge::PropsItem>{}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        std::shared_ptr<QuizState> quiz = Show();
        // A starting value that no reply contains, so a leftover is visible. The reply replaces it
        // even when the reply has no props, as in the milestone row, where the result is empty.
        manager->GameInfo->PropsRemain = std::vector<UBridge::PropsItem>{{PropsType::StarProtect, 9}};
        // Has to come after Show, which writes its own combo values into both replies.
        wordGame->comboReply = c.add;
        wordGame->resetReply = c.reset;
        Run().RedStar = 3;
        std::vector<UBridge::MilestoneReward> popups;
        std::vector<UBridge::ResetComboInfo> cards;
        manager->ComboTaskAwardPopup.Add([&](const UBridge::MilestoneReward& reward) { popups.push_back(reward); });
        manager->ProtectionCardUsed.Add([&](const UBridge::ResetComboInfo& info) { cards.push_back(info); });

        ASSERT_TRUE(Succeeds(quiz->Submit(c.ratio, 1)));
        EXPECT_EQ(Run().RedStar, c.heartsAfter);
        EXPECT_EQ(Run().Combo, c.comboAfter);
        EXPECT_EQ(popups, c.popup ? std::vector<UBridge::MilestoneReward>{milestone} : std::vector<UBridge::MilestoneReward>{});
        EXPECT_EQ(cards, c.cardUsed ? std::vector<UBridge::ResetComboInfo>{c.reset} : std::vector<UBridge::ResetComboInfo>{});
        EXPECT_EQ(manager->GameInfo->PropsRemain, c.propsAfter) << "the reply's props replace the game's";
        // Only the reply to a raised combo is logged; the reset branch returns before that line.
        if (c.ratio >= 1) {
            EXPECT_TRUE(console.Contains("[com.quovina.app.study]comboInfo: " + Platform::Json::Write(c.add)));
        }
        // Both handlers write into vectors local to this round, so they are removed before those
        // vectors go out of scope.
        manager->ComboTaskAwardPopup.Clear();
        manager->ProtectionCardUsed.Clear();
    }
}

// Submit counts the answer, spends the heart and marks the retry before it awaits the host, so a
// failing call leaves these in place and skips all that follows, the save included. The next
// answer finds SubmitTimes already at 1 and takes the short path: it finishes the word and saves,
// but asks for no combo and syncs no behaviour.
TEST_F(SubmitTest, AFailedComboCallFailsTheAnswerBeforeTheLaterStepsAndTheNextAnswerIsNotFirst) {
    std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::Review), Q::REVIEWFULLSPELL);
    // A copy, not a reference, so that the comparison after the answer can show a change. The
    // review game matters here, as other games would not touch the interval anyway.
    const Record before = RecordOf(1);
    wordGame->comboFailure = std::make_exception_ptr(UBridge::LogicException(200101, "busy"));
    Platform::Task<void> answer = quiz->Submit(0, 1);
    ASSERT_TRUE(answer.IsFaulted());
    EXPECT_NE(Platform::As<UBridge::LogicException>(answer.Exception()), nullptr);
    EXPECT_EQ(Run().RedStar, 4) << "the heart spent before the call stays spent";
    EXPECT_TRUE(Visit().ShouldRetry);
    EXPECT_EQ(Visit().SubmitTimes, 1);
    EXPECT_EQ(RecordOf(1), before) << "no interval update";
    EXPECT_TRUE(reports->sent.empty());
    EXPECT_EQ(Count("SyncBehavior") + Count("WinningStreak") + Count("SyncState"), 0u);

    wordGame->comboFailure = nullptr;
    wordGame->calls.clear();
    ASSERT_TRUE(Succeeds(quiz->Submit(1, 1)));
    EXPECT_TRUE(Visit().IsFinished);
    EXPECT_EQ(Run().RedStar, 4);
    EXPECT_EQ(Count("SyncState"), 1u);
    EXPECT_EQ(Count("AddCombo 1") + Count("ResetCombo") + Count("SyncBehavior"), 0u) << "not a first answer";
}

// The ratio is checked before anything is counted. Comparisons alone would not sort these values
// out: NaN is neither below 1 nor at least 1, and plus infinity would pass as a right answer.
TEST_F(SubmitTest, ARatioThatIsNoFiniteNumberIsRefusedBeforeTheAnswerChangesOrSendsAnything) {
    struct Case {
        const char* name;
        float ratio;
        const char* text;
    };
    const Case kCases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN(), "nan"},
        {"infinity", std::numeric_limits<float>::infinity(), "inf"},
        {"minus infinity", -std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reports->sent.clear();
        wordGame->syncedStates.clear();
        std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::Review));
        // Status and record are copied by value to be compared as a whole after the refusal.
        const Status visit = Visit();
        const Record record = RecordOf(1);
        const int32_t hearts = Run().RedStar;
        const int32_t combo = Run().Combo;
        console.Clear();

        Platform::Task<void> answer = quiz->Submit(c.ratio, 1);
        ASSERT_TRUE(answer.IsFaulted());
        const std::string message = std::string("Submit refused: the correct ratio ") + c.text + " is not a finite number";
        EXPECT_EQ(Platform::MessageOf(answer.Exception()), message);
        // Compares the complete console output: the refusal comes before the isFirstSubmit line,
        // so its own message is the only one.
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"[com.quovina.app.study]" + message});
        EXPECT_EQ(Visit(), visit);
        EXPECT_EQ(RecordOf(1), record);
        EXPECT_EQ(Run().RedStar, hearts);
        EXPECT_EQ(Run().Combo, combo);
        EXPECT_TRUE(wordGame->calls.empty());
        EXPECT_TRUE(reports->sent.empty());

        // The refused answer did not raise SubmitTimes, so this one still runs all the steps of a
        // first answer.
        ASSERT_TRUE(Succeeds(quiz->Submit(1, 1))) << "the page still takes its first answer";
        EXPECT_TRUE(Visit().IsFinished);
        EXPECT_EQ(Count("AddCombo 1"), 1u);
        EXPECT_EQ(Count("SyncBehavior"), 1u);
        EXPECT_EQ(Count("SyncState"), 1u);
        EXPECT_EQ(Reported("choose_in_recite_click").size(), 1u);
    }
}

// The values sent for an answer come from three places: the visit's counters, the settings and the
// time on the page. The time is held between 0 and 30000, so 45000 ms is sent as 30000 and -5000
// ms as 0. Image is inverted: it is 0 while pictures are on and 1 when they are off.
TEST_F(SubmitTest, TheFirstAnswerIsReportedAndItsBehaviourSynced) {
    struct Case {
        const char* name;
        SettingsMap settings;
        int64_t onPageMs;  // the clock's move between the page and the answer
        int32_t image;
        int32_t option;
        int32_t usageTimeInMs;
    };
    const Case kCases[] = {
        {"defaults", {}, 12000, 0, 1, 12000},
        {"pictures off, plain options", {{"image", "1"}, {"option", "0"}}, 12000, 1, 0, 12000},
        {"a long look is capped", {}, 45000, 0, 1, 30000},
        {"a clock set back books nothing", {}, -5000, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reports->sent.clear();
        wordGame->behaviors.clear();
        std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::NewLearning, {1, 2, 3}, c.settings), Q::DMWORD2CH);
        Apply(Visit(), {1, 2, 0, 3});
        // The page took its start time when it was built in Show, so this move of the clock is
        // exactly its elapsed time.
        clock->AdvanceMilliseconds(c.onPageMs);

        // The ratio 0.5 and the chosen word 9 are easy to tell apart from the other values. The
        // choice travels only in the event, and is_right there carries the ratio itself, not a yes
        // or no.
        ASSERT_TRUE(Succeeds(quiz->Submit(0.5f, 9)));
        ASSERT_EQ(wordGame->behaviors.size(), 1u);
        const UBridge::LearningBehavior& behavior = wordGame->behaviors[0];
        EXPECT_EQ(behavior.TopicId, 1);
        EXPECT_EQ(behavior.Question, Q::DMWORD2CH);
        EXPECT_EQ(behavior.Image, c.image);
        EXPECT_EQ(behavior.Option, c.option);
        EXPECT_EQ(behavior.CorrectRatio, 0.5f);
        EXPECT_EQ(behavior.UsageTimeInMs, c.usageTimeInMs);
        EXPECT_EQ(behavior.UseTipTimes, 1);
        EXPECT_EQ(behavior.TakeALookTimes, 2);
        EXPECT_EQ(behavior.UseWikiTimes, 3);
        EXPECT_EQ(RecordOf(1).UsageTimeInMs, 0) << "the page books its time when it is left";
        EXPECT_EQ(Reported("choose_in_recite_click"),
                  std::vector<std::string>{R"({"mode_type":300,"sub_mode_type":1,"plan_type":"FirstTimeLearning",)"
                                           R"("DailyPlanGroupCounts":4,"CurrGroupNums":3,"GroupWordsCount":3,)"
                                           R"("GroupHeartsCount":5,"strategy_id":1,"topic_id":1,"is_right":0.5,)"
                                           R"("choice_topic_id":9})"});
    }
    // The console is not cleared between the rows, so these lines may come from any of them.
    EXPECT_TRUE(console.Contains(
        "[com.quovina.app.study]correctRatio less than 1: True, TakeALookTimes: 2, UseTipTimes: 1, UseWikiTimes: 3, "
        "RevealAnswerTimes: 0"));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]isFirstSubmit: True"));
}

// A right answer multiplies the interval by weight * 2^(days / interval), at most 5, and a wrong
// one by 1 - 0.5 * 2^(-days / interval); the product is rounded up. An interval of 0 counts as 1.
// For 4 with four days gone, wrong gives 4 * (1 - 0.25) = 3, and right gives 8 * weight, which is
// 13 or 15 depending on the question. With 1 and ten days the power is 1024, so the cap gives 5.
// With 0, wrong after one day gives 0.75, rounded up to 1.
TEST_F(SubmitTest, AReviewAnswerBooksTheWordsIntervalOncePerDay) {
    // The spelling row that turns 4 into 15 needs a weight above 1.75, so 2000000000 times it is
    // past the 32-bit limit and the result has to stop there.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int32_t halfDay;
        int32_t updated;
        int32_t today;
        Q question;
        float ratio;
        Help help;
        int32_t halfDayAfter;
        int32_t updatedAfter;
    };
    const Case kCases[] = {
        {"right on the meaning review, four days over the new year", 4, 20251228, 20260101, Q::REVIEWWORD2CH, 1, {}, 13,
         20260101},
        {"right on the spelling review", 4, 20251228, 20260101, Q::REVIEWFULLSPELL, 1, {}, 15, 20260101},
        {"wrong", 4, 20251228, 20260101, Q::REVIEWFULLSPELL, 0, {}, 3, 20260101},
        {"no interval yet, right a day later over a month end", 0, 20260131, 20260201, Q::REVIEWFULLSPELL, 1, {}, 4,
         20260201},
        {"no interval yet, wrong", 0, 20260131, 20260201, Q::REVIEWFULLSPELL, 0, {}, 1, 20260201},
        {"the factor is capped at five", 1, 20251222, 20260101, Q::REVIEWFULLSPELL, 1, {}, 5, 20260101},
        {"over a leap day", 2, 20240228, 20240301, Q::REVIEWFULLSPELL, 1, {}, 8, 20240301},
        {"over the end of a February without one", 2, 20230228, 20230301, Q::REVIEWFULLSPELL, 1, {}, 6, 20230301},
        {"from a leap day", 1, 20240229, 20240301, Q::REVIEWFULLSPELL, 1, {}, 4, 20240301},
        {"over the end of April", 3, 20250430, 20250503, Q::REVIEWFULLSPELL, 1, {}, 11, 20250503},
        {"a revealed answer still counts as right", 4, 20251228, 20260101, Q::REVIEWFULLSPELL, 1, {0, 1, 1, 0}, 15,
         20260101},
        {"a tip makes it wrong", 4, 20251228, 20260101, Q::REVIEWFULLSPELL, 1, {1, 0, 0, 0}, 3, 20260101},
        {"the word's page makes it wrong", 4, 20251228, 20260101, Q::REVIEWFULLSPELL, 1, {0, 0, 0, 1}, 3, 20260101},
        {"already updated today", 4, 20260101, 20260101, Q::REVIEWFULLSPELL, 1, {}, 4, 20260101},
        {"updated on a later day", 4, 20260105, 20260101, Q::REVIEWFULLSPELL, 1, {}, 4, 20260105},
        {"a huge interval saturates", 2000000000, 20251231, 20260101, Q::REVIEWFULLSPELL, 1, {}, kMax, 20260101},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::Review, {1, 2}), c.question);
        // Today's date, the interval and its last update are set before the answer, because Submit
        // works out the day difference from them. A last update on or after today leaves the
        // record untouched.
        manager->GameInfo->TodayTime = c.today;
        RecordOf(1).HalfDay = c.halfDay;
        RecordOf(1).HalfDayUpdated = c.updated;
        Apply(Visit(), c.help);
        ASSERT_TRUE(Succeeds(quiz->Submit(c.ratio, 1)));
        EXPECT_EQ(RecordOf(1).HalfDay, c.halfDayAfter);
        EXPECT_EQ(RecordOf(1).HalfDayUpdated, c.updatedAfter);
        EXPECT_EQ(RecordOf(2).HalfDay, 3) << "only the word answered";
    }

    // Not a review game: the interval stays.
    std::shared_ptr<QuizState> quiz = Show({}, Q::DMSEN2CH);
    // A right answer that would change the interval in a review game; the game type is checked
    // before any date is read.
    ASSERT_TRUE(Succeeds(quiz->Submit(1, 1)));
    EXPECT_EQ(RecordOf(1).HalfDay, 3);
    EXPECT_EQ(RecordOf(1).HalfDayUpdated, 20251231);
}

// The date is split while the interval is being worked out, after the combo call but before the
// report, the sync and the save. 0 and 202512 are too short, 20251301 has no such month and
// 20250100 no such day. 20250230 passes the range checks, but turned into a day number and back it
// becomes 2 March and is refused. All the dates are below today's, so none is skipped as already
// updated.
TEST_F(SubmitTest, AReviewDateThatIsNoRealDateFailsTheAnswerBeforeItIsReportedOrSaved) {
    const int32_t kDates[] = {0, 202512, 2025011, 20251301, 20250230, 20250229, 20250100, -20250101};
    for (int32_t updated : kDates) {
        SCOPED_TRACE(updated);
        reports->sent.clear();
        std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::Review), Q::REVIEWFULLSPELL);
        manager->GameInfo->TodayTime = 20260101;
        RecordOf(1).HalfDayUpdated = updated;
        Platform::Task<void> answer = quiz->Submit(1, 1);
        if (updated == 2025011) {
            // "2025011" splits into 2025-01-1, a real date.
            ASSERT_TRUE(Succeeds(answer));
            EXPECT_EQ(RecordOf(1).HalfDayUpdated, 20260101);
            continue;
        }
        ASSERT_TRUE(answer.IsFaulted());
        // The exception leaves before either field of the record is written, so the old date
        // stays.
        EXPECT_EQ(RecordOf(1).HalfDayUpdated, updated);
        EXPECT_FALSE(Visit().IsFinished);
        EXPECT_TRUE(reports->sent.empty());
        EXPECT_EQ(Count("SyncState") + Count("SyncBehavior") + Count("WinningStreak"), 0u);
    }
}

// The host answers the combo only after the screen has moved on and dropped the page.
TEST_F(SubmitTest, AnAnswerThatOutlivesItsPageStillWorksOnTheWordAnswered) {
    std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::Review), Q::REVIEWFULLSPELL);
    RecordOf(1).HalfDay = 4;
    RecordOf(1).HalfDayUpdated = 20251228;
    // The second word gets the same values as the first, so an interval booked on the wrong word
    // would show.
    RecordOf(2).HalfDay = 4;
    RecordOf(2).HalfDayUpdated = 20251228;
    wordGame->heldCombo.hold = true;

    Platform::Task<void> answer = quiz->Submit(1, 1);
    // Makes sure the answer really is suspended in the combo call; otherwise the page would be
    // dropped only after the work is done.
    ASSERT_FALSE(answer.IsCompleted());
    quiz->GoNext();
    // GoNext has replaced the page in the manager, so this drops the test's reference to it. The
    // answer goes on with the manager, context and word it keeps in its own frame.
    quiz.reset();
    ASSERT_EQ(Visit().TopicId, 2);
    UBridge::ComboInfo combo;
    combo.CurrentCombo = 9;
    wordGame->heldCombo.Release(combo);

    ASSERT_TRUE(Succeeds(answer)) << Platform::MessageOf(answer.Exception());
    // The current word is now 2, so the check for the same visit fails and IsFinished is left
    // alone. The interval, the report and the behaviour are tied to the answer's own word and
    // still go to word 1.
    EXPECT_FALSE(Visit().IsFinished) << "the next word was not answered";
    EXPECT_EQ(RecordOf(1).HalfDay, 15);
    EXPECT_EQ(RecordOf(1).HalfDayUpdated, 20260101);
    EXPECT_EQ(RecordOf(2).HalfDay, 4);
    EXPECT_EQ(RecordOf(2).HalfDayUpdated, 20251228);
    // The combo belongs to the run and not to a word, so the late reply still applies.
    EXPECT_EQ(Run().Combo, 9);
    ASSERT_EQ(wordGame->behaviors.size(), 1u);
    EXPECT_EQ(wordGame->behaviors[0].TopicId, 1);
    EXPECT_EQ(wordGame->streakQueries, (std::vector<std::pair<int32_t, int32_t>>{{1, 19}}));
    ASSERT_EQ(Reported("choose_in_recite_click").size(), 1u);
    EXPECT_NE(Reported("choose_in_recite_click")[0].find(R"("strategy_id":19,"topic_id":1,)"), std::string::npos);
}

// A screen kept a page that is no longer the current state, answers on it and drops it while the
// host holds the combo call.
TEST_F(SubmitTest, AnAnswerOnAPageThatIsNoLongerCurrentOutlivesThePage) {
    struct Case {
        const char* name;
        std::function<void(StudyManager&, QuizState&)> replace;
        int32_t savedState;  // the snapshot's state code
    };
    const Case kCases[] = {
        {"the word's page was opened", [](StudyManager&, QuizState& quiz) { quiz.GoWiki(); }, 2},
        {"the page was rebuilt", [](StudyManager& m, QuizState&) { m.ChangeState(std::make_shared<QuizState>(m, false)); },
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::NewLearning), Q::DMSEN2CH);
        c.replace(*manager, *quiz);
        ASSERT_NE(manager->CurrentState(), quiz);
        // The word's page counts as help, so that answer resets the combo.
        wordGame->heldCombo.hold = true;
        wordGame->heldReset.hold = true;
        wordGame->calls.clear();
        // Opening the word's page takes a snapshot of its own; without this the single save
        // expected below would be counted twice.
        wordGame->syncedStates.clear();
        wordGame->streakQueries.clear();

        Platform::Task<void> answer = quiz->Submit(1, 1);
        quiz.reset();
        ASSERT_FALSE(answer.IsCompleted());
        wordGame->heldCombo.Release(wordGame->comboReply);
        wordGame->heldReset.Release(wordGame->resetReply);

        ASSERT_TRUE(Succeeds(answer)) << Platform::MessageOf(answer.Exception());
        EXPECT_EQ(wordGame->streakQueries, (std::vector<std::pair<int32_t, int32_t>>{{1, static_cast<int32_t>(Q::DMSEN2CH)}}));
        ASSERT_EQ(wordGame->syncedStates.size(), 1u);
        GameState saved = Platform::Json::Read<GameState>(wordGame->syncedStates[0].State.value_or(""));
        // The snapshot holds the state current when it is taken, not the page that was answered.
        // The visit is still the same in both rows, so the word is finished all the same.
        EXPECT_EQ(saved.CurrentState, c.savedState);
        ASSERT_TRUE(saved.Context && saved.Context->Current);
        EXPECT_EQ(saved.Context->Current->TopicId, 1);
        EXPECT_TRUE(saved.Context->Current->IsFinished);
        wordGame->heldCombo.hold = false;
        wordGame->heldReset.hold = false;
    }
}

// With a single word in the run, the retry brings back topic 1, so the topic cannot tell the two
// visits apart. GoNext books the first visit in the record's AttemptedTimes, and the number noted
// at the answer no longer matches; the late right answer therefore does not finish the new visit.
TEST_F(SubmitTest, ARetryAskedAtOnceIsANewVisitThatAnEarlierAnswerDoesNotFinish) {
    std::shared_ptr<QuizState> quiz = Show(MakeSetup(GameType::NewLearning, {1}));
    // The tip makes a right answer ask for another try and sends it down the reset branch, hence
    // the held reset below.
    Visit().UseTipTimes = 1;
    wordGame->heldReset.hold = true;

    Platform::Task<void> answer = quiz->Submit(1, 1);
    ASSERT_TRUE(Visit().ShouldRetry);
    quiz->GoNext();
    quiz.reset();
    ASSERT_EQ(Visit().TopicId, 1) << "the same word again";
    ASSERT_EQ(Visit().SubmitTimes, 0);
    wordGame->heldReset.Release(UBridge::ResetComboInfo{});

    ASSERT_TRUE(Succeeds(answer));
    EXPECT_FALSE(Visit().IsFinished);
    // The mark was set on the first visit before the host was asked, and nothing after the reply
    // writes it again.
    EXPECT_FALSE(Visit().ShouldRetry);
}

TEST_F(SubmitTest, AFailedSaveOfAnAnswerIsOnlyLogged) {
    // Created before the answer so that it is already listening when the line is logged. The save
    // runs in the background, so its failure may be logged after Submit has completed and never
    // reaches the answer's task.
    Testing::LineWaiter lines;
    std::shared_ptr<QuizState> quiz = Show();
    wordGame->syncFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    ASSERT_TRUE(Succeeds(quiz->Submit(1, 1)));
    EXPECT_TRUE(Visit().IsFinished);
    EXPECT_TRUE(lines.WaitFor("[com.quovina.app.study]Error occurred in SaveGameState()"));
}

}  // namespace
}  // namespace Quovina::App::Study
