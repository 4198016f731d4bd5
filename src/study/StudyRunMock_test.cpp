// Study runs against the offline mock, as a standalone run plays them: the mock switched on
// through SetMock, or a mock that keeps the last snapshot and hands it back as a real host does,
// to resume runs.
#include <gtest/gtest.h>

#include <thread>

#include "bridge/QvnApiImpl.h"
#include "mock/WordGameMock.h"
#include "study/GameState.h"
#include "study/HostServices.h"
#include "study/IQuizAction.h"
#include "study/ISelection.h"
#include "study/IWikiAction.h"
#include "study/LoadingState.h"
#include "study/StudyRunFixture.h"
#include "support/BridgeFixture.h"

namespace Quovina::App::Study {
namespace {

using Platform::Task;
using Testing::StudyLine;
using UBridge::GameType;

// The mock, keeping the snapshot it was sent and handing it back with the current game.
class RememberingMock : public UBridge::WordGameMock {
public:
    // Has no value until a SyncState call carries a request. The fixture owns the mock, so the
    // snapshot outlives each StudyManager, and that is what lets a new manager resume.
    std::optional<std::string> saved;
    // Counts the calls, with or without a request, so a test can compare the number before and
    // after a reopening.
    int32_t syncs = 0;

    // Copies the snapshot out before the request is moved into the base call, which still does the
    // mock's own work.
    Task<void> SyncState(std::optional<UBridge::StateReq> state) override {
        ++syncs;
        if (state) saved = state->State;
        return WordGameMock::SyncState(std::move(state));
    }
    // Waits for the base mock's game, then puts the saved snapshot into it. The snapshot is read
    // after the wait, so one synced in the meantime is the one handed back. An answer without a
    // game passes through untouched.
    Task<std::optional<UBridge::WordGameModel>> GetCurrentGame(GameType gameType) override {
        Task<std::optional<UBridge::WordGameModel>> current = WordGameMock::GetCurrentGame(gameType);
        std::optional<UBridge::WordGameModel> game = co_await current;
        if (game) game->State = saved.value_or("");
        co_return game;
    }
};

// The road map has six words and a batch takes three, so a run gets 101, 102 and 103: 101 is asked
// first and the other two wait in the window. The cake test passes 10 both as the mode list and as
// the current mode.
UBridge::ExternalMockConfig MockConfig(std::vector<int32_t> modes = {1, 0}, int32_t mode = 1) {
    UBridge::ExternalMockConfig config;
    config.BookId = 77;
    config.ModeList = std::move(modes);
    config.CurMode = mode;
    config.RoadMap = std::vector<int32_t>{101, 102, 103, 104, 105, 106};
    config.BatchSize = 3;
    config.ComboNum = 4;
    config.AbTestConfig = UBridge::MockAbTestMap{};
    return config;
}

class MockRunTest : public QvnTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The API and the manager are reached through static instances that outlast a test, so
        // both are reset here before use and again in TearDown.
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::QvnApi::Instance().Init();
        // A fixed seed makes the mock's random choices repeat from one test to the next.
        UBridge::WordGameMock::SeedRandom(20260101);
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
    }
    void TearDown() override {
        // The test's own reference goes first; held any longer, it would keep the manager alive
        // past Cleanup.
        manager.reset();
        StudyManager::Cleanup();
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::SetWordGameMockFactory(nullptr);
        EngineFixture::TearDown();
    }
    // Runs frames and virtual time (the mock's submit waits 5 s) until the task ends.
    template <class T>
    bool Finish(const Task<T>& task) {
        // The cap only stops a task that never ends; the false returned then fails the caller's
        // ASSERT_TRUE. Yielding gives pool threads a chance to post their continuations for the
        // next Pump.
        for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
            Pump();
            timers->Advance(1000);
            std::this_thread::yield();
        }
        return task.IsCompleted();
    }
    // Start runs only after Prepare has succeeded. A failing ASSERT leaves this helper but not the
    // test that called it, whose later checks still run.
    void PrepareAndStart() {
        Task<void> prepare = manager->Prepare(GameType::NewLearning);
        ASSERT_TRUE(Finish(prepare));
        ASSERT_TRUE(prepare.IsCompletedSuccessfully()) << Platform::MessageOf(prepare.Exception());
        Task<void> start = manager->Start(GameType::NewLearning);
        ASSERT_TRUE(Finish(start));
        ASSERT_TRUE(start.IsCompletedSuccessfully());
    }
    // The app closed and opened again: a new manager over the same mock.
    void Reopen() {
        // Handlers added to the old manager do not carry over to the new one, so a test that needs
        // a handler during Start repeats these steps by hand. Clearing the console leaves just the
        // resumed run's lines to check.
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        console.Clear();
        PrepareAndStart();
    }
    // The snapshots the mock logged, in order.
    std::vector<GameState> LoggedSnapshots() const {
        std::vector<GameState> states;
        const std::string prefix = "[UBridge] synState called with: ";
        for (const std::string& line : console.Lines()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test. The rest of such a line is the request as JSON.
            if (line.rfind(prefix, 0) != 0) continue;
            auto request = Platform::Json::Read<UBridge::StateReq>(line.substr(prefix.size()));
            states.push_back(Platform::Json::Read<GameState>(request.State.value_or("")));
        }
        return states;
    }

    std::shared_ptr<StudyManager> manager;
};

TEST_F(MockRunTest, SetMockPlaysANewQuizRunOnTheMocksFirstBatch) {
    // The mock has to be set before Prepare fetches the game, and the popup handler added before
    // Start, or the one popup would be missed.
    manager->SetMock(MockConfig());
    int popups = 0;
    manager->CardInfoPopup.Add([&] { ++popups; });
    PrepareAndStart();
    auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
    ASSERT_TRUE(quiz);
    EXPECT_EQ(quiz->TopicId(), 101);
    EXPECT_EQ(quiz->Combo(), 4) << "the mock's combo";
    EXPECT_EQ(quiz->RedStar(), 10) << "the mock's hearts";
    EXPECT_EQ(popups, 1);
    std::vector<GameState> saved = LoggedSnapshots();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].CurrentState, 1);
    EXPECT_EQ(saved[0].Context->Window, (std::vector<int32_t>{102, 103}));
    EXPECT_EQ(saved[0].GameId, manager->GameInfo->GameId);
}

// The selection page opens with the whole batch and saves nothing; the first snapshot comes when
// GoNext leaves it. Picking 102 alone makes it the first word asked, although 101 stands ahead of
// it in the road map.
TEST_F(MockRunTest, SetMockPlaysACakeRunFromItsSelectionPage) {
    manager->SetMock(MockConfig({10}, 10));
    PrepareAndStart();
    auto selection = std::dynamic_pointer_cast<ISelection>(manager->CurrentState());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->TopicIds(), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_TRUE(LoggedSnapshots().empty());
    selection->Submit({{102, true}});
    selection->GoNext();
    auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
    ASSERT_TRUE(quiz);
    EXPECT_EQ(quiz->TopicId(), 102);
    ASSERT_EQ(LoggedSnapshots().size(), 1u);
    EXPECT_EQ(LoggedSnapshots()[0].Mode, 10);
}

class ResumedMockRunTest : public MockRunTest {
protected:
    void SetUp() override {
        MockRunTest::SetUp();
        mock->SetExternalConfig(MockConfig());
    }
    // The saved snapshot, changed.
    void EditSaved(const std::function<void(GameState&)>& change) {
        // Stops here when nothing was saved yet, since the next line dereferences the optional.
        ASSERT_TRUE(mock->saved);
        GameState state = Platform::Json::Read<GameState>(*mock->saved);
        change(state);
        mock->saved = Platform::Json::Write(state);
    }

    std::shared_ptr<RememberingMock> mock = std::make_shared<RememberingMock>();
    // Must stay declared after the mock it takes, because members are built in order of
    // declaration. Both exist before SetUp runs, so the mock is in place when the manager is
    // created.
    HostServices::ScopedHostServices scopedMock{mock, nullptr};
};

TEST_F(ResumedMockRunTest, ARunResumesInEveryStateItWasSavedIn) {
    // Each case plays a fresh run into some state and leaves a snapshot of it; its check then
    // looks at the manager that resumed from that snapshot.
    struct Case {
        const char* name;
        std::vector<int32_t> modes;
        int32_t mode;
        std::function<void(StudyManager&)> play;
        std::function<void(StudyManager&)> check;
    };
    const Case kCases[] = {
        {"quiz", {1, 0}, 1,
         [](StudyManager& m) { std::dynamic_pointer_cast<IQuizAction>(m.CurrentState())->GoNext(); },
         [](StudyManager& m) {
             auto quiz = std::dynamic_pointer_cast<IQuizAction>(m.CurrentState());
             ASSERT_TRUE(quiz);
             EXPECT_EQ(quiz->TopicId(), 102);
             EXPECT_EQ(m.Context->History, std::vector<int32_t>{101});
         }},
        {"word page", {1, 0}, 1,
         [](StudyManager& m) {
             // GoNext moves from 101 to 102, and GoPreviousWiki then opens the page of 101, the
             // word just left. The current state is fetched again after each step because each
             // step replaces it. The removed mark must come back both on the page and in the
             // word's record.
             auto quiz = std::dynamic_pointer_cast<IQuizAction>(m.CurrentState());
             quiz->GoNext();
             std::dynamic_pointer_cast<IQuizAction>(m.CurrentState())->GoPreviousWiki();
             std::dynamic_pointer_cast<IWikiAction>(m.CurrentState())->ToggleRemove();
         },
         [](StudyManager& m) {
             auto wiki = std::dynamic_pointer_cast<IWikiAction>(m.CurrentState());
             ASSERT_TRUE(wiki);
             EXPECT_EQ(wiki->TopicId(), 101);
             EXPECT_TRUE(wiki->IsRemoved());
             EXPECT_TRUE(m.Context->FindRecord(101)->IsRemoved);
         }},
        {"selection", {10}, 10,
         [](StudyManager& m) { Platform::Forget(m.SaveGameState()); },
         [](StudyManager& m) { EXPECT_TRUE(std::dynamic_pointer_cast<ISelection>(m.CurrentState())); }},
        {"loading", {1, 0}, 1,
         [](StudyManager& m) {
             // No page action leads here, so the state is set and saved by hand.
             m.ChangeState(std::make_shared<LoadingState>());
             Platform::Forget(m.SaveGameState());
         },
         [](StudyManager& m) { EXPECT_TRUE(std::dynamic_pointer_cast<LoadingState>(m.CurrentState())); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without this the case would resume the snapshot of the case before it instead of
        // starting a new run.
        mock->saved.reset();
        mock->SetExternalConfig(MockConfig(c.modes, c.mode));
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        PrepareAndStart();
        c.play(*manager);
        const int32_t syncs = mock->syncs;
        Reopen();
        EXPECT_TRUE(console.Contains(StudyLine("Recover gameState is: ")));
        EXPECT_EQ(mock->syncs, syncs) << "a resumed run saves nothing at start";
        c.check(*manager);
    }
}

TEST_F(ResumedMockRunTest, ASnapshotOfAnotherModeOrOneThatIsCorruptStartsANewRun) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* line;
    };
    // The first case changes the current mode and leaves the snapshot alone, so its mode 1 no
    // longer matches. The other two spoil the saved text itself.
    const Case kCases[] = {
        {"another mode",
         [this] { Platform::Forget(mock->SetGameSettings(UBridge::StringMap{{"current_mode", "0"}})); },
         "Version is not same, or mode is changed, so build new context"},
        {"corrupt", [this] { mock->saved = R"({"Version":"0.18.0-beta.4","Mode":)"; },
         "Saved game state can not be read, so build new context: "},
        {"no current word", [this] {
             // By hand: the writer cannot write a context without its word.
             std::string& text = *mock->saved;
             // The 11 characters are the key, the colon and the opening brace. The old object
             // becomes the value of a spare key, so the text stays well-formed JSON and fails on
             // its missing word, not on its syntax.
             text.replace(text.find(R"("Current":{)"), 11, R"("Current":null,"Spare":{)");
         },
         "Saved game state has a broken context (no current word), so build new context"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Configured again for each case, since the first one changes the current mode on this
        // same mock.
        mock->SetExternalConfig(MockConfig());
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        PrepareAndStart();
        // Moves on to 102, so that a wrongly resumed run would show 102 with 101 in its history,
        // while a new run shows 101 and no history.
        std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState())->GoNext();
        c.spoil();
        Reopen();
        bool logged = false;
        for (const std::string& line : console.Lines()) logged |= line.rfind(StudyLine(c.line), 0) == 0;
        EXPECT_TRUE(logged) << c.line;
        auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
        ASSERT_TRUE(quiz);
        EXPECT_EQ(quiz->TopicId(), 101) << "a new run";
        EXPECT_TRUE(manager->Context->History.empty());
    }
}

TEST_F(ResumedMockRunTest, ARunResumedWithoutHeartsRaisesRedStarUsedUp) {
    PrepareAndStart();
    EditSaved([](GameState& s) { s.Context->RedStar = 0; });
    StudyManager::Cleanup();
    manager = StudyManager::Instance();
    int usedUp = 0;
    // Reopen cannot be used here: the handler has to be added after the new manager exists and
    // before Start raises the event.
    manager->RedStarUsedUp.Add([&] { ++usedUp; });
    console.Clear();
    PrepareAndStart();
    EXPECT_EQ(usedUp, 1);
    EXPECT_TRUE(console.Contains(StudyLine("Recover, but red star is used up")));
    // The hearts come from the snapshot, not from the mock, which gives a new run 10.
    EXPECT_EQ(manager->Context->RedStar, 0);
}

TEST_F(ResumedMockRunTest, ADoneRunResumesIntoTheFinishAndIsSubmitted) {
    PrepareAndStart();
    EditSaved([](GameState& s) {
        // Three things together make the run done: the last round, a finished current word and an
        // empty window. For a plan of three questions the last round is 2, as rounds count from 0.
        Context& context = *s.Context;
        context.CurrentRound = static_cast<int32_t>(context.Questions.size()) - 1;
        context.Current->IsFinished = true;
        context.Window.clear();
    });
    StudyManager::Cleanup();
    manager = StudyManager::Instance();
    std::shared_ptr<RecordList> finished;
    manager->StudyFinished.Add(
        [&](const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList> records) { finished = std::move(records); });
    console.Clear();
    // The finish happens inside Start, so the records and the submit line are checked straight
    // after it. Finish also moves the virtual time past the wait in the mock's submit.
    PrepareAndStart();
    EXPECT_TRUE(console.Contains(StudyLine("Recover, but is all finished")));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->size(), 3u);
    EXPECT_TRUE(console.Contains(StudyLine("Submit game data successfully")));
}

}  // namespace
}  // namespace Quovina::App::Study
