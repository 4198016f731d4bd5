// A whole run against the offline mock behind the API facade's mock switch, played as a screen
// plays it: every word answered, the wrong one coming back, the finish, the next batch.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "bridge/QvnApiImpl.h"
#include "mock/WordGameMock.h"
#include "study/IQuizAction.h"
#include "study/StudyManager.h"
#include "study/StudyTestSupport.h"
#include "support/BridgeFixture.h"

namespace Quovina::App::Study {
namespace {

using UBridge::GameType;

// The mock, keeping what it was asked to submit.
class RecordingMock : public UBridge::WordGameMock {
public:
    std::vector<UBridge::SubmitGameReq> submitted;
    Platform::Task<std::optional<UBridge::SubmitGameRsp>> SubmitGame(std::optional<UBridge::SubmitGameReq> req) override {
        // The copy must be taken before the move on the next line empties the request. A null
        // request is passed on but not recorded, so the vector's size counts real submissions.
        if (req) submitted.push_back(*req);
        return WordGameMock::SubmitGame(std::move(req));
    }
};

class OfflineRunTest : public QvnTest::EngineFixture {
protected:
    // The factory hands out the fixture's own mock, so the test can later read what was submitted.
    // It is registered before Init and the mock switch, and the manager is fetched last, once the
    // old one has been cleaned up.
    void SetUp() override {
        EngineFixture::SetUp();
        UBridge::WordGameMock::SeedRandom(20260101);
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::SetWordGameMockFactory([mock = mock] { return mock; });
        UBridge::QvnApi::Instance().Init();
        UBridge::QvnApi::Instance().SetMockEnable(true);
        UBridge::ExternalMockConfig config;
        config.BookId = 77;
        config.ModeList = std::vector<int32_t>{1};
        config.CurMode = 1;
        // Seven words in batches of three: the first batch is 11, 12, 13, the second 14, 15, 16,
        // and 17 is left over.
        config.RoadMap = std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17};
        config.BatchSize = 3;
        config.AbTestConfig = UBridge::MockAbTestMap{};
        mock->SetExternalConfig(config);
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
    }
    // The fixture drops its own reference before Cleanup. The factory is cleared too, because its
    // lambda holds a second reference to the mock.
    void TearDown() override {
        manager.reset();
        StudyManager::Cleanup();
        UBridge::QvnApiImpl::Instance().ResetForTesting();
        UBridge::SetWordGameMockFactory(nullptr);
        EngineFixture::TearDown();
    }

    std::shared_ptr<RecordingMock> mock = std::make_shared<RecordingMock>();
    std::shared_ptr<Testing::FakeReport> reports = std::make_shared<Testing::FakeReport>();
    // Declared after reports because members are initialised in declaration order and this one
    // takes reports as an argument.
    HostServices::ScopedHostServices reportOnly{nullptr, reports};
    std::shared_ptr<StudyManager> manager;
};

TEST_F(OfflineRunTest, EveryWordIsAnsweredTheRunSubmittedOnceAndTheNextBatchServed) {
    ASSERT_TRUE(manager->Prepare(GameType::NewLearning).IsCompletedSuccessfully());
    ASSERT_TRUE(manager->Start(GameType::NewLearning).IsCompletedSuccessfully());
    // Taken from the plan, not written as a number, so the expected visits and attempts below
    // scale with it.
    const int32_t rounds = static_cast<int32_t>(manager->Context->Questions.size());
    ASSERT_GT(rounds, 0);
    int finishedTimes = 0;
    std::shared_ptr<RecordList> finishedRecords;
    manager->StudyFinished.Add([&](const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList> records) {
        ++finishedTimes;
        finishedRecords = records;
    });

    // Word 12 is answered wrongly at its first visit and comes back in the same round.
    std::vector<int32_t> asked;
    std::map<int32_t, int> visits;
    float progress = 0;
    // The cap ends a run that never finishes; the checks after the loop then fail instead of the
    // test hanging.
    for (int step = 0; step < 100 && finishedTimes == 0; ++step) {
        const std::shared_ptr<IState> page = manager->CurrentState();
        auto quiz = std::dynamic_pointer_cast<IQuizAction>(page);
        ASSERT_TRUE(quiz);
        const int32_t topicId = quiz->TopicId();
        asked.push_back(topicId);
        // The short circuit counts visits of word 12 only. Its first visit finds 0 and scores 0.0,
        // its second finds 1 and scores 1.0; other words score 1.0.
        const float ratio = topicId == 12 && visits[topicId]++ == 0 ? 0.0f : 1.0f;
        ASSERT_TRUE(quiz->Submit(ratio, topicId).IsCompletedSuccessfully());
        progress = quiz->Progress();
        quiz->GoNext();
        // GoNext installs a new page except after the last word, so an unchanged pointer marks the
        // finish. Holding page keeps the old object alive, so a new page cannot reuse its address.
        if (manager->CurrentState() == page) {
            // The last word: the finish waits on the mock's submit.
            timers->Advance(5000);
            Pump(3);
        }
    }

    std::vector<int32_t> expectedAsked = {11, 12, 13, 12};
    // With three rounds this makes 4 + 3 + 3 = 10 visits, the repeat falling in the first round
    // only.
    for (int32_t round = 1; round < rounds; ++round) expectedAsked.insert(expectedAsked.end(), {11, 12, 13});
    EXPECT_EQ(asked, expectedAsked);
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(finishedTimes, 1);
    ASSERT_EQ(mock->submitted.size(), 1u);
    const UBridge::SubmitGameReq& request = mock->submitted[0];
    EXPECT_EQ(request.SubmitGameState, UBridge::SubmitGameState::Success);
    EXPECT_EQ(request.StarCount, manager->Context->RedStar);
    ASSERT_TRUE(request.LearnedWords);
    ASSERT_EQ(request.LearnedWords->size(), 3u);
    const int32_t kWords[] = {11, 12, 13};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kWords[i]);
        const UBridge::StudyRecord& word = (*request.LearnedWords)[i];
        EXPECT_EQ(word.TopicId, kWords[i]) << "road-map order";
        // The failed visit counts as an attempt but not as correct: with three rounds word 12 has
        // 4 attempts and 3 correct.
        EXPECT_EQ(word.AttemptedTimes, rounds + (kWords[i] == 12 ? 1 : 0));
        EXPECT_EQ(word.CorrectTimes, rounds);
        EXPECT_FALSE(word.IsRemoved);
    }
    // Compares pointers: the event hands over the context's own record list, not a copy.
    EXPECT_EQ(finishedRecords, manager->Context->Records);

    // A screen that finishes again sends nothing more.
    ASSERT_TRUE(manager->OnStudyFinished().IsCompletedSuccessfully());
    EXPECT_EQ(mock->submitted.size(), 1u);
    EXPECT_EQ(finishedTimes, 1);

    Platform::Task<std::optional<UBridge::StartGameRsp>> next = manager->StartNew();
    ASSERT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_TRUE(next.GetResult().has_value());
    ASSERT_TRUE(manager->Prepare(GameType::NewLearning).IsCompletedSuccessfully());
    std::vector<int32_t> batch;
    // The batch is read from GameInfo after the second Prepare; the reply of StartNew is only
    // checked for being there.
    for (const UBridge::LearningWord& word : *manager->GameInfo->LearningRoadMap) batch.push_back(word.TopicId);
    EXPECT_EQ(batch, (std::vector<int32_t>{14, 15, 16}));
}

}  // namespace
}  // namespace Quovina::App::Study
