#pragma once
// Test only. The fixture of the word-game mock's tests: engine, fake clock and timers, a seeded
// generator, and a scripted resource server behind the provider.
#include <gtest/gtest.h>

#include <memory>

#include "mock/MockDataProvider.h"
#include "mock/WordGameMock.h"
#include "platform/http/FakeHttpClient.h"
#include "support/BridgeFixture.h"

namespace Quovina::App::UBridge::MockTest {

class WordGameMockFixture : public QvnTest::EngineFixture {
protected:
    static constexpr uint64_t kSeed = 20260101;

    void SetUp() override {
        EngineFixture::SetUp();
        WordGameMock::SeedRandom(kSeed);
        MockDataProvider::ClearCaches();
        MockDataProvider::SetSettings(ResourceServerSettings{std::string("https://203.0.113.7"), std::string("resource.test"),
                                                             std::string("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWY="),
                                                             std::nullopt});
        MockDataProvider::SetHttpClient(http);
    }
    void TearDown() override {
        MockDataProvider::SetHttpClient(nullptr);
        MockDataProvider::SetSettings(ResourceServerSettings{});
        MockDataProvider::ClearCaches();
        EngineFixture::TearDown();
    }

    // The value of a task that completes without waiting.
    template <class T>
    static T Now(const Platform::Task<T>& task) {
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }

    // A submission, run through its 5000 ms wait.
    Platform::Task<std::optional<SubmitGameRsp>> Submit(SubmitGameState state = SubmitGameState::Success) {
        SubmitGameReq req;
        req.GameId = "g";
        req.SubmitGameState = state;
        auto task = mock->SubmitGame(req);
        timers->Advance(5000);
        Pump();
        EXPECT_TRUE(task.IsCompleted());
        return task;
    }

    // The topic ids of the current game's road map.
    std::vector<int32_t> CurrentBatch() {
        auto game = Now(mock->GetCurrentGame(GameType::NewLearning));
        std::vector<int32_t> ids;
        for (const auto& word : *game->LearningRoadMap) ids.push_back(word.TopicId);
        return ids;
    }

    // Mock lines at a level, without the bridge's "[UBridge] " prefix.
    std::vector<std::string> Lines(Platform::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& line : console.Lines(level)) out.push_back(line.rfind("[UBridge] ", 0) == 0 ? line.substr(10) : line);
        return out;
    }

    std::shared_ptr<Platform::Http::FakeHttpClient> http = std::make_shared<Platform::Http::FakeHttpClient>();
    std::shared_ptr<WordGameMock> mock = std::make_shared<WordGameMock>();
};

inline ExternalMockConfig ConfigWithRoadMap(std::vector<int32_t> roadMap, int32_t batchSize = 5) {
    ExternalMockConfig config;
    config.RoadMap = std::move(roadMap);
    config.BatchSize = batchSize;
    config.BookId = 77;
    return config;
}

}  // namespace Quovina::App::UBridge::MockTest
