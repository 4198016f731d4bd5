/*
 * Drives the word-game mock through its bridge calls and checks the answers, the log lines and the
 * state kept between calls: road-map position, mode, combo, game id and study-buddy call count.
 * gtest builds a new fixture, and with it a new mock, for each test, but cases looped over inside
 * one test mostly share that mock, so their order matters. Time is faked: a waiting task moves on
 * only when the test advances the timers and then pumps. Road-map tests read the batch through
 * GetCurrentGame and move it with a submission; resource tests script the HTTP replies first and
 * pump until the task is done.
 */
#include "mock/WordGameMock.h"

#include <gtest/gtest.h>

#include <regex>

#include "bridge/ApiRsp.h"
#include "bridge/QvnApiImpl.h"
#include "mock/WordGameMockFixture.h"

namespace Quovina::App::UBridge {
namespace {

using MockTest::ConfigWithRoadMap;
using Platform::LogLevel;
using Platform::Http::FakeReply;
using Platform::Http::HttpRequestMessage;
using Ids = std::vector<int32_t>;

// TEST_F takes the suite name from this class, so it adds nothing to the fixture but the name.
class WordGameMockTest : public MockTest::WordGameMockFixture {};

// Twelve ids do not divide evenly by five, so the batches are 5, 5 and 2 long and the short last
// batch is covered as well.
Ids OneToTwelve() {
    Ids ids;
    for (int32_t i = 1; i <= 12; ++i) ids.push_back(i);
    return ids;
}

// Fetching only reads the batch at the current index; a successful submission is what adds the
// batch size to it. With 12 ids and size 5 the index goes 0, 5, 10, and then 15 lies past the end,
// so it returns to 0. The batch at 10 is cut to {11, 12} instead of being filled up from the
// front.
TEST_F(WordGameMockTest, TheRoadMapIsServedInBatchesThatNeverWrap) {
    struct Case {
        const char* Name;
        int32_t BatchSize;
    };
    constexpr Case kCases[] = {{"batches of 5", 5}, {"batch size 0 counts as 5", 0}, {"a negative batch size counts as 5", -3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // Configuring puts the index back to 0, and clearing the console keeps the previous case's
        // advance lines out of the list compared below.
        mock->SetExternalConfig(ConfigWithRoadMap(OneToTwelve(), c.BatchSize));
        console.Clear();

        EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3, 4, 5}));
        EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3, 4, 5})) << "fetching the game again moved the road map";
        Submit();
        EXPECT_EQ(CurrentBatch(), (Ids{6, 7, 8, 9, 10}));
        Submit();
        EXPECT_EQ(CurrentBatch(), (Ids{11, 12}));
        Submit();
        EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3, 4, 5}));

        // The log also holds lines of the other calls, so just the advances are picked out. Three
        // submissions must leave exactly three of them, the last reporting the wrapped index 0
        // rather than 15.
        std::vector<std::string> advances;
        for (const auto& line : Lines(LogLevel::Log))
            if (line.find("Advanced to next batch") != std::string::npos) advances.push_back(line);
        EXPECT_EQ(advances, (std::vector<std::string>{"[WordGameMock] Advanced to next batch, new index: 5",
                                                      "[WordGameMock] Advanced to next batch, new index: 10",
                                                      "[WordGameMock] Advanced to next batch, new index: 0"}));
    }
}

// The largest int32 stands for any size above the number of ids. The batch end has to be cut to 3,
// and the submission has to wrap to 0, since no second batch exists.
TEST_F(WordGameMockTest, ABatchSizeBeyondTheRoadMapServesItWholeAndStartsOver) {
    mock->SetExternalConfig(ConfigWithRoadMap({1, 2, 3}, std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3}));
    Submit();
    EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3}));
}

// Error injection makes the outcome of a submission random, so the test follows the task's result:
// a faulted submission must leave the batch alone and a successful one must move it by one step.
TEST_F(WordGameMockTest, OnlyASuccessfulSubmissionMovesTheRoadMapOn) {
    ExternalMockConfig config = ConfigWithRoadMap(OneToTwelve());
    config.IsErrorOpen = true;
    mock->SetExternalConfig(config);

    // IsCompleted holds for a faulted task too, so this line accepts either outcome; the batch
    // check after it carries the test.
    EXPECT_TRUE(Submit(SubmitGameState::Failed).IsCompleted());
    // With failures injected a submission with state Failed may also fail; either way: no move.
    EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3, 4, 5}));

    int failed = 0;
    int succeeded = 0;
    Ids expected = {1, 2, 3, 4, 5};
    // Runs until both outcomes have been seen, at most 40 times. The fixture seeds the generator,
    // which makes the sequence of outcomes repeatable; the counters checked after the loop keep it
    // from passing with one outcome untested.
    for (int i = 0; i < 40 && (failed == 0 || succeeded == 0); ++i) {
        auto result = Submit();
        if (result.IsFaulted()) {
            ++failed;
        } else {
            ++succeeded;
            // The first id identifies the batch, so the next one follows from it: 1 leads to
            // 6..10, 6 leads to {11, 12}, and 11 leads back to 1..5.
            expected = expected.front() == 1 ? Ids{6, 7, 8, 9, 10} : expected.front() == 6 ? Ids{11, 12} : Ids{1, 2, 3, 4, 5};
        }
        // Checked after each submission and fatal on a mismatch, because a single wrong step would
        // make every later expectation wrong too.
        ASSERT_EQ(CurrentBatch(), expected) << "after submission " << i << (result.IsFaulted() ? ", which failed" : "");
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(succeeded, 0);
}

// One millisecond short of 5000 the task must still be open. When the timer fires, the
// continuation is only queued for the caller's context, so the task completes in the Pump and not
// inside Advance.
TEST_F(WordGameMockTest, SubmissionWaitsFiveSecondsWithoutBlocking) {
    SubmitGameReq req;
    req.SubmitGameState = SubmitGameState::Success;
    auto task = mock->SubmitGame(req);
    timers->Advance(4999);
    Pump();
    EXPECT_FALSE(task.IsCompleted());
    timers->Advance(1);
    EXPECT_FALSE(task.IsCompleted()) << "resumed off the caller's context";
    Pump();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// New learning words carry zeros in both fields after the topic id. For the other two game types
// the first of these counts the words from 1 and the second is the date two days before the
// clock's day, written as yyyymmdd: 20260101 gives 20251230. Subtracting 2 from the number itself
// would give 20260099, so the date has to be reckoned as a date.
TEST_F(WordGameMockTest, LearningWordsOfSpellingAndReviewGamesCountHalfDaysFromTwoDaysAgo) {
    // The fixture's clock stands at 2026-01-01, so two days ago lies in the year before.
    struct Case {
        GameType Type;
        std::vector<LearningWord> Words;
    };
    const Case kCases[] = {
        {GameType::NewLearning, {{21, 0, 0}, {22, 0, 0}, {23, 0, 0}}},
        {GameType::NewLearnSpelling, {{21, 1, 20251230}, {22, 2, 20251230}, {23, 3, 20251230}}},
        {GameType::Review, {{21, 1, 20251230}, {22, 2, 20251230}, {23, 3, 20251230}}},
    };
    // Three ids fit into one batch of five, so each game type gets the same words and the index
    // plays no part.
    mock->SetExternalConfig(ConfigWithRoadMap({21, 22, 23}));
    for (const Case& c : kCases) {
        SCOPED_TRACE(Platform::Json::EnumToString(c.Type));
        auto game = Now(mock->GetCurrentGame(c.Type));
        EXPECT_EQ(game->LearningRoadMap, c.Words);
        EXPECT_EQ(game->GameType, c.Type);
        EXPECT_EQ(game->StartTime, 20260101);
        EXPECT_EQ(game->TodayTime, 20260101);
    }
}

// An empty road map counts as no settings at all: its case sets book 77 through ConfigWithRoadMap,
// yet the game reports the default book 5. A road map with ids but no mode list keeps book 77 and
// takes only the modes from the defaults.
TEST_F(WordGameMockTest, TheGameFallsBackToDefaultsWhereTheSettingsSayNothing) {
    struct Case {
        const char* Name;
        std::optional<ExternalMockConfig> Config;
        int64_t QvnId;
        int32_t BookId;
        Ids ModeList;
        size_t Words;
    };
    ExternalMockConfig noModes = ConfigWithRoadMap({1, 2});
    // The optional is emptied explicitly, so the case does not depend on what a new config holds
    // for its modes.
    noModes.ModeList.reset();
    ExternalMockConfig ownModes = ConfigWithRoadMap({1, 2});
    ownModes.ModeList = Ids{5};
    ownModes.QvnId = 42;
    ExternalMockConfig emptyRoadMap = ConfigWithRoadMap({});
    const Case kCases[] = {
        {"no settings", std::nullopt, 10086, 5, {1, 2, 0, 3}, 0},
        {"a road map but no modes", noModes, 10086, 77, {1, 2, 0, 3}, 2},
        {"a road map and modes", ownModes, 42, 77, {5}, 2},
        {"an empty road map", emptyRoadMap, 10086, 5, {1, 2, 0, 3}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // A new mock for each case, so that nothing from the settings of the case before can pass
        // for a default.
        WordGameMock fresh;
        fresh.SetExternalConfig(c.Config);
        auto game = Now(fresh.GetCurrentGame(GameType::NewLearning));
        ASSERT_TRUE(game.has_value());
        EXPECT_EQ(game->QvnId, c.QvnId);
        EXPECT_EQ(game->BookId, c.BookId);
        EXPECT_EQ(game->ModeList, c.ModeList);
        // The road map must be present even when it has no words; an empty list and an absent one
        // are different answers.
        ASSERT_TRUE(game->LearningRoadMap.has_value());
        EXPECT_EQ(game->LearningRoadMap->size(), c.Words);
        EXPECT_EQ(game->State, "");
        EXPECT_EQ(game->InitialStar, 10);
        EXPECT_EQ(game->DailyRounds, 10);
        EXPECT_EQ(game->CurrentProgress, 5);
        EXPECT_EQ(game->SpecialGame, 0);
    }
}

// The number after "mock_game_" is the mock's current mode and not the game type: both calls here
// ask for Review and still get 1. StartGame puts the enter day between the mode and the ticks, and
// each call replaces the id that the game settings report.
TEST_F(WordGameMockTest, GameIdsCarryTheModeAndTheLocalTickCount) {
    // 2026-01-01T00:00Z in 100 ns ticks since 0001-01-01; local time lies within 14 hours of it.
    constexpr int64_t kTicksNowUtc = 639028224000000000;
    // Local offsets reach from UTC-12 to UTC+14, so 14 hours on either side holds in whatever time
    // zone the test runs. One second is 10000000 ticks.
    constexpr int64_t kFourteenHours = 14LL * 3600 * 10000000;
    // Reads from the last underscore on, so it serves both forms, with and without the enter day.
    // The ticks have 18 digits and need the 64 bits of stoll.
    const auto ticksOf = [](const std::string& id) { return std::stoll(id.substr(id.rfind('_') + 1)); };

    auto game = Now(mock->GetCurrentGame(GameType::Review));
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*game->GameId, std::regex("mock_game_1_[0-9]+"))) << *game->GameId;
    EXPECT_LE(std::llabs(ticksOf(*game->GameId) - kTicksNowUtc), kFourteenHours);
    EXPECT_EQ(Now(mock->GetGameSetting())->at("current_game_id"), *game->GameId);
    EXPECT_TRUE(console.Contains("[WordGameMock] GetCurrentGame result: GameId=" + *game->GameId + ", PropsRemainCount=" +
                                 std::to_string(game->PropsRemain->size())));

    auto started = Now(mock->StartGame(20260101, GameType::Review));
    const std::string id = Now(mock->GetGameSetting())->at("current_game_id");
    ASSERT_TRUE(std::regex_match(id, std::regex("mock_game_1_20260101_[0-9]+"))) << id;
    EXPECT_LE(std::llabs(ticksOf(id) - kTicksNowUtc), kFourteenHours);
    EXPECT_GE(started->EnergyCost, 1);
    EXPECT_LE(started->EnergyCost, 4);
    EXPECT_TRUE(console.Contains("Started game: Mode=1, GameType=Review, EnterDay=20260101"));
}

// The process's time zone says UTC+5 while the clock seam says UTC+9 (2026-01-01 09:00 local):
// the tick count and the game's dates follow the seam alike.
TEST_F(WordGameMockTest, GameIdsTakeTheLocalOffsetFromTheClockSeamAsTheDatesDo) {
    // Sets TZ for the life of the object and then restores the old value, or removes the variable
    // if there was none. The environment belongs to the whole process, so a zone left behind would
    // reach the tests that run later. tzset makes the C library take up each change.
    class ScopedTimeZone {
    public:
        explicit ScopedTimeZone(const char* zone) {
            if (const char* old = std::getenv("TZ")) _old = old;
            setenv("TZ", zone, 1);
            tzset();
        }
        ~ScopedTimeZone() {
            if (_old) setenv("TZ", _old->c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }

    private:
        std::optional<std::string> _old;
    };
    // POSIX counts zone offsets westwards, so "QVN-5" lies five hours ahead of UTC.
    ScopedTimeZone zone("QVN-5");
    constexpr int64_t kNineHoursMs = 9LL * 3600 * 1000;
    // 1767225600000 is 2026-01-01T00:00Z in Unix milliseconds; the second argument is the local
    // offset. One millisecond is 10000 ticks, so nine hours add 324000000000 ticks to the UTC
    // count. An id taken from the process zone would be four hours lower and fail the exact
    // comparison.
    Platform::ScopedClock nine(std::make_shared<Platform::FakeClock>(1767225600000, kNineHoursMs));
    // 2026-01-01T09:00 in 100 ns ticks since 0001-01-01.
    constexpr int64_t kTicksNineLocal = 639028224000000000 + kNineHoursMs * 10000;

    auto game = Now(mock->GetCurrentGame(GameType::NewLearning));
    EXPECT_EQ(*game->GameId, "mock_game_1_" + std::to_string(kTicksNineLocal));
    EXPECT_EQ(game->TodayTime, 20260101);
    Now(mock->StartGame(20260101, GameType::Review));
    EXPECT_EQ(Now(mock->GetGameSetting())->at("current_game_id"), "mock_game_1_20260101_" + std::to_string(kTicksNineLocal));
}

// The keys differ by direction: the mode is set as "current_mode" but reported as "mode", and a
// "mode" entry passed in is ignored.
TEST_F(WordGameMockTest, GameSettingsReportTheModeAndTakeOnlyTheirTwoKeys) {
    struct Case {
        const char* Name;
        StringMap Settings;
        const char* Mode;
        const char* GameId;
    };
    // The cases build on each other. Mode 7 and id g-7 come from the first, the second sets mode
    // 3, and the ones after it must leave that 3 standing. 4294967296 is 2^32, one past what 32
    // bits hold, and would turn into 0 if it were cut down instead of refused. An empty game id is
    // a value like any other and replaces g-7.
    const Case kCases[] = {
        {"a mode and a game id", {{"current_mode", "7"}, {"current_game_id", "g-7"}}, "7", "g-7"},
        {"a mode with blanks and a sign", {{"current_mode", " +3 "}}, "3", "g-7"},
        {"a mode that is no number", {{"current_mode", "seven"}}, "3", "g-7"},
        {"a mode beyond 32 bits", {{"current_mode", "4294967296"}}, "3", "g-7"},
        {"other keys", {{"mode", "9"}, {"game_id", "x"}}, "3", "g-7"},
        {"an empty game id", {{"current_game_id", ""}}, "3", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(mock->SetGameSettings(c.Settings).IsCompletedSuccessfully());
        EXPECT_EQ(*Now(mock->GetGameSetting()), (StringMap{{"mode", c.Mode},
                                                           {"current_game_id", c.GameId},
                                                           {"mock_mode", "true"},
                                                           {"external_config_enabled", "False"}}));
    }
    // Absent settings are accepted without a fault.
    EXPECT_TRUE(mock->SetGameSettings(std::nullopt).IsCompletedSuccessfully());
}

// Applying the very same settings again still restarts everything: the road map returns from the
// second batch to the first, and the combo to 9 after 3 was added to it.
TEST_F(WordGameMockTest, ConfiguringSetsModeAndComboAndRestartsTheRoadMap) {
    ExternalMockConfig config = ConfigWithRoadMap(OneToTwelve());
    config.CurMode = 5;
    config.ComboNum = 9;
    mock->SetExternalConfig(config);
    Submit();
    ASSERT_EQ(CurrentBatch(), (Ids{6, 7, 8, 9, 10}));
    Now(mock->AddCombo("g", 3));

    mock->SetExternalConfig(config);

    EXPECT_EQ(CurrentBatch(), (Ids{1, 2, 3, 4, 5}));
    // Adding 0 reads the combo without changing it.
    EXPECT_EQ(Now(mock->AddCombo("g", 0))->CurrentCombo, 9);
    EXPECT_EQ(Now(mock->GetGameSetting())->at("mode"), "5");
    EXPECT_EQ(Now(mock->GetGameSetting())->at("external_config_enabled"), "True");

    // Taking the settings away keeps the mode and combo and goes back to the defaults.
    mock->SetExternalConfig(std::nullopt);
    EXPECT_EQ(Now(mock->GetGameSetting())->at("mode"), "5");
    EXPECT_EQ(Now(mock->GetGameSetting())->at("external_config_enabled"), "False");
    // The batch is empty because the defaults hold no road map.
    EXPECT_EQ(CurrentBatch(), Ids{});
    EXPECT_EQ(Now(mock->AddCombo("g", 0))->CurrentCombo, 9);
}

// The call number picks the skill set, modulo four: calls 1 to 4 give no skill up to three skills,
// and call 5 starts again with none.
TEST_F(WordGameMockTest, TheStudyBuddyCyclesThroughFourSkillSetsUnlessConfigured) {
    for (int call = 1; call <= 5; ++call) {
        SCOPED_TRACE(call);
        console.Clear();
        auto info = Now(mock->GetStudyBuddyInfo());
        const Ids expected[] = {{}, {1}, {1, 2}, {1, 2, 3}, {}};
        EXPECT_EQ(info->BuddySkill, expected[call - 1]);
        EXPECT_EQ(info->StudyBuddyType, 1);
        EXPECT_EQ(Lines(LogLevel::Log),
                  (std::vector<std::string>{
                      "[WordGameMock] GetStudyBuddyInfo called",
                      "[WordGameMock] Using default cycle logic (call #" + std::to_string(call) + ")",
                      "[WordGameMock] GetStudyBuddyInfo result (call #" + std::to_string(call) +
                          "): StudyBuddyType=1, BuddySkillCount=" + std::to_string(expected[call - 1].size())}));
    }

    // The counter also runs on for configured answers, which is why the log below says call #6
    // after the five calls of the loop.
    ExternalMockConfig config;
    config.BuddySkills = Ids{3, 1};
    mock->SetExternalConfig(config);
    console.Clear();
    EXPECT_EQ(Now(mock->GetStudyBuddyInfo())->BuddySkill, (Ids{3, 1}));
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{
                                        "[WordGameMock] GetStudyBuddyInfo called",
                                        "[WordGameMock] Using external config BuddySkills: [3, 1]",
                                        "[WordGameMock] GetStudyBuddyInfo result (call #6): StudyBuddyType=1, BuddySkillCount=2"}));
}

// Comparing the answer with a map checks its content, while the joined log line also pins the
// order of the entries. Both are checked, for the default as well as for configured maps.
TEST_F(WordGameMockTest, TheAbTestMapIsTheConfiguredOneOrTheDefault) {
    EXPECT_EQ(*Now(mock->GetAbTestConfig()), (StringMap{{"game_mall", "1"}}));
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{"[WordGameMock] GetAbTestConfig called",
                                                              "[WordGameMock] Using default mock AbTestConfig with 1 entries",
                                                              "[WordGameMock] GetAbTestConfig result: game_mall=1"}));

    ExternalMockConfig config;
    config.AbTestConfig = MockAbTestMap{{"a", "1"}, {"b", "x"}};
    mock->SetExternalConfig(config);
    console.Clear();
    // The value "x" is no number and passes through unchanged: the mock treats the values as plain
    // text.
    EXPECT_EQ(Now(mock->GetAbTestConfig()), (StringMap{{"a", "1"}, {"b", "x"}}));
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{"[WordGameMock] GetAbTestConfig called",
                                                              "[WordGameMock] Using external config AbTestConfig with 2 entries",
                                                              "[WordGameMock] GetAbTestConfig result: a=1, b=x"}));

    // The boot's map, in the order it was built, not sorted.
    config.AbTestConfig = MockAbTestMap{{"game_mall", "1"}, {"game_no_life", "0"}, {"card_spell_question", "2"},
                                        {"card_spell_book_ids", "12,34"}, {"game_book_free_mode", "2"},
                                        {"wiki_tab_exam", "0"}, {"game_deep_pic", "1"}};
    mock->SetExternalConfig(config);
    console.Clear();
    EXPECT_EQ(Now(mock->GetAbTestConfig()),
              (StringMap{{"game_mall", "1"}, {"game_no_life", "0"}, {"card_spell_question", "2"},
                         {"card_spell_book_ids", "12,34"}, {"game_book_free_mode", "2"},
                         {"wiki_tab_exam", "0"}, {"game_deep_pic", "1"}}));
    EXPECT_EQ(Lines(LogLevel::Log).back(),
              "[WordGameMock] GetAbTestConfig result: game_mall=1, game_no_life=0, card_spell_question=2, "
              "card_spell_book_ids=12,34, game_book_free_mode=2, wiki_tab_exam=0, game_deep_pic=1");

    // Without a book list the entry is logged empty and counted, but the answer has no value for it.
    (*config.AbTestConfig)["card_spell_book_ids"] = std::nullopt;
    mock->SetExternalConfig(config);
    console.Clear();
    auto answer = Now(mock->GetAbTestConfig());
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->contains("card_spell_book_ids"));
    EXPECT_EQ(answer->size(), 6u);
    EXPECT_EQ(Lines(LogLevel::Log),
              (std::vector<std::string>{
                  "[WordGameMock] GetAbTestConfig called", "[WordGameMock] Using external config AbTestConfig with 7 entries",
                  "[WordGameMock] GetAbTestConfig result: game_mall=1, game_no_life=0, card_spell_question=2, "
                  "card_spell_book_ids=, game_book_free_mode=2, wiki_tab_exam=0, game_deep_pic=1"}));
}

// The state is itself JSON text inside a JSON string, so its quotes appear escaped in the log.
// Absent arguments are logged differently by the two calls: SyncState writes "null", SyncBehavior
// leaves the places empty. A behavior is logged by its type name, not its content.
TEST_F(WordGameMockTest, SyncOperationsLogWhatTheyWereGiven) {
    EXPECT_TRUE(mock->SyncState(StateReq{"g1", R"({"Version":"x"})"}).IsCompletedSuccessfully());
    EXPECT_TRUE(mock->SyncState(std::nullopt).IsCompletedSuccessfully());
    EXPECT_TRUE(mock->SyncBehavior("g1", LearningBehavior{}).IsCompletedSuccessfully());
    EXPECT_TRUE(mock->SyncBehavior(std::nullopt, std::nullopt).IsCompletedSuccessfully());
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{
                                        R"(synState called with: {"gameId":"g1","state":"{\"Version\":\"x\"}"})",
                                        "synState called with: null",
                                        "SynBehavior called with gameId: g1, learningBehavior: Quovina.App.UBridge.LearningBehavior",
                                        "SynBehavior called with gameId: , learningBehavior: ",
                                    }));
}

// URLs are compared by their ending only, which leaves the host in front of the path open.
TEST_F(WordGameMockTest, CannedAnswers) {
    auto brief = Now(mock->Lookup("simple"));
    EXPECT_EQ(brief->Word, "simple");
    EXPECT_EQ(brief->Mean, "我是释义");
    EXPECT_EQ(brief->PhoneticUs, "ˈsɪmpl");
    EXPECT_TRUE(brief->AudioUsUrl->ends_with("/r/us_preserve_20231215133714180_02eb0f3141fb474150db.mp3"));
    EXPECT_EQ(brief->TopicId, 0);

    EXPECT_EQ(Now(mock->CheckNextLevelAvailability(20260101))->Availability,
              (Platform::OrderedMap<GameType, bool>{{GameType::NewLearning, true}, {GameType::NewLearnSpelling, true}, {GameType::Review, true}}));
    EXPECT_TRUE(Now(mock->CheckResource("g", 1)));

    // Both collection answers turn up, each whole.
    bool sawBooks = false;
    bool sawDefault = false;
    // The mock picks one of two answers at random. An empty list of collected books tells them
    // apart, and 40 draws from the seeded generator give both a chance to turn up. The asserts
    // inside the loop make sure that no draw mixes parts of the two.
    for (int i = 0; i < 40; ++i) {
        auto model = Now(mock->GetWordCollectionStatus(7));
        if (model->CollectedBooks->empty()) {
            sawDefault = true;
            ASSERT_EQ(model->AllBooks->size(), 1u);
            EXPECT_EQ((*model->AllBooks)[0].Name, "收藏的单词");
            EXPECT_TRUE((*model->AllBooks)[0].Cover->ends_with("/r/cover_default.png"));
        } else {
            sawBooks = true;
            EXPECT_EQ(model->CollectedBooks, (std::vector<int64_t>{0}));
            ASSERT_EQ(model->AllBooks->size(), 3u);
            const char* covers[] = {"/r/cover_pen_book_default.png", "/r/cover_pro_book_default_20231017.png",
                                    "/r/cover_custum_1.png"};
            for (int64_t b = 0; b < 3; ++b) {
                EXPECT_EQ((*model->AllBooks)[b].UserBookId, b);
                EXPECT_EQ((*model->AllBooks)[b].WordCount, 128);
                EXPECT_TRUE((*model->AllBooks)[b].Cover->ends_with(covers[b]));
            }
        }
    }
    EXPECT_TRUE(sawBooks);
    EXPECT_TRUE(sawDefault);
}

// A list request drops the topics it cannot deliver and still succeeds, so three ids give one
// resource. A request for a single topic answers with an empty optional and logs an error.
TEST_F(WordGameMockTest, TopicResourcesComeThroughTheProviderAndOnlyThoseFoundAreAnswered) {
    // The content is JSON text inside the JSON reply and is parsed separately for each topic, so
    // the unreadable topic 3 does not spoil topic 1.
    http->SetResponder([](const HttpRequestMessage&) {
        // Topic 2 is missing and topic 3 holds content that cannot be read.
        return FakeReply::Ok(
            R"({"code":1,"message":"ok","data":[{"bookId":5,"topicId":1,"content":"{\"topicId\":1,\"word\":\"apple\"}"},)"
            R"({"bookId":5,"topicId":3,"content":"not json"}]})");
    });

    auto list = mock->GetTopicResource(Ids{1, 2, 3}, 5);
    ASSERT_TRUE(PumpUntil(list));
    ASSERT_TRUE(list.IsCompletedSuccessfully());
    ASSERT_EQ(list.GetResult()->size(), 1u);
    EXPECT_EQ((*list.GetResult())[0].Word, "apple");
    EXPECT_TRUE(console.Contains("[WordGameMock] GetTopicResource called with topicIds: [1,2,3], bookId: 5"));
    EXPECT_TRUE(console.Contains("[WordGameMock] GetTopicResource completed, returned 1 resources out of 3 requested"));

    console.Clear();
    auto missing = mock->GetTopicResource(2, 5);
    ASSERT_TRUE(PumpUntil(missing));
    EXPECT_FALSE(missing.GetResult().has_value());
    EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"[WordGameMock] GetTopicResource: resourceData is null for topicId=2"}));

    console.Clear();
    auto cached = mock->GetTopicResource(1, 6);  // from the cache, whatever the book
    ASSERT_TRUE(PumpUntil(cached));
    EXPECT_EQ(cached.GetResult()->Word, "apple");
    EXPECT_EQ(Lines(LogLevel::Log).back(), "[WordGameMock] GetTopicResource completed for topicId=1");
    // Three calls but two requests: the list, then topic 2 again, because a topic that was not
    // found is not remembered. Topic 1 came from the cache.
    EXPECT_EQ(http->Requests().size(), 2u);
}

TEST_F(WordGameMockTest, WordRootsAndPagesComeThroughTheProvider) {
    // The reply depends on the URL: topic 8 has roots, the exam page has a count, and anything
    // else gets code 0, which the provider turns into no value. That last branch serves topic 9.
    http->SetResponder([](const HttpRequestMessage& message) {
        if (message.Url.find("getWordRootsByTopicId?topicId=8") != std::string::npos)
            return FakeReply::Ok(R"({"code":1,"data":{"roots":[],"wordPackList":[]}})");
        if (message.Url.find("meanExamPage") != std::string::npos) return FakeReply::Ok(R"({"code":1,"data":{"count":4}})");
        return FakeReply::Ok(R"({"code":0,"message":"no roots"})");
    });

    auto roots = mock->GetWordRootRsp(8);
    ASSERT_TRUE(PumpUntil(roots));
    ASSERT_TRUE(roots.GetResult().has_value());
    EXPECT_TRUE(console.Contains("[WordGameMock] GetWordRootRsp completed for topicId=8"));

    auto none = mock->GetWordRootRsp(9);
    ASSERT_TRUE(PumpUntil(none));
    EXPECT_FALSE(none.GetResult().has_value());
    EXPECT_TRUE(console.Contains("[WordGameMock] GetWordRootRsp: rawRsp is null for topicId=9"));

    MeanExamPageReq req;
    req.ChnMeanId = 3;
    req.ExamId = 4;
    req.Page = 5;
    auto page = mock->GetMeanExamPage(req);
    ASSERT_TRUE(PumpUntil(page));
    EXPECT_EQ(page.GetResult()->Count, 4);
    EXPECT_TRUE(console.Contains("[WordGameMock] GetMeanExamPage called with chnMeanId: 3, examId: 4, page: 5"));

    // The missing request is reported through the returned task and not thrown at the caller, and
    // it is faulted at once, without pumping.
    auto absent = mock->GetMeanExamPage(std::nullopt);
    EXPECT_TRUE(absent.IsFaulted());
    EXPECT_NE(Platform::As<Platform::NullReferenceException>(absent.Exception()), nullptr);
}

// The factory is installed before Init and the switch is set after it. Asking twice must give the
// same object, since state such as the road-map index lives in the mock.
TEST_F(WordGameMockTest, InstalledTheFacadeHandsOutTheMockWhenItsSwitchIsOn) {
    auto& api = QvnApiImpl::Instance();
    InstallWordGameMock();
    api.Init();
    api.SetMockEnable(true);
    auto service = api.WordGame();
    EXPECT_NE(std::dynamic_pointer_cast<WordGameMock>(service), nullptr);
    EXPECT_EQ(api.WordGame(), service) << "the mock is made once";
    // The facade and the factory are shared by the whole process, so both are put back for the
    // tests that follow.
    api.ResetForTesting();
    SetWordGameMockFactory(nullptr);
}

}  // namespace
}  // namespace Quovina::App::UBridge
