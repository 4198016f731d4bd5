#include "mock/MockModeConfigData.h"

#include <gtest/gtest.h>

namespace Quovina::App::UBridge {
namespace {

using Ids = std::vector<int32_t>;

Ids TopicsOf(const std::vector<LearningWord>& words) {
    Ids ids;
    for (const auto& w : words) ids.push_back(w.TopicId);
    return ids;
}

TEST(MockModeConfigDataTest, EachModeHasItsConfigAndTenWordsPerGameType) {
    struct Case {
        int32_t Mode;
        MockModeConfigData::ModeData (*Data)();
        ModeConfig (*Config)();
        int32_t BookId;
        Ids ModeList;
        int32_t InitialStar, DailyRounds, CurrentProgress;
        int32_t FirstTopic, LastTopic;
    };
    const Case kCases[] = {
        {0, MockModeConfigData::GetMode0Data, MockModeConfigData::GetMode0Config, 5, {1, 2, 0, 3}, 10, 10, 5, 2662, 3843},
        {1, MockModeConfigData::GetMode1Data, MockModeConfigData::GetMode1Config, 6, {2, 3, 1}, 12, 8, 3, 2662, 3843},
        {5, MockModeConfigData::GetMode5Data, MockModeConfigData::GetMode5Config, 1289, {5}, 18, 12, 8, 1416814, 1739},
        {6, MockModeConfigData::GetMode6Data, MockModeConfigData::GetMode6Config, 1099, {6}, 15, 12, 7, 1201084, 1204557},
        {7, MockModeConfigData::GetMode7Data, MockModeConfigData::GetMode7Config, 1599, {7}, 20, 15, 10, 1442536, 1432402},
        {8, MockModeConfigData::GetMode8Data, MockModeConfigData::GetMode8Config, 1471, {8}, 8, 5, 2, 1189605, 1190354},
        {9, MockModeConfigData::GetMode9Data, MockModeConfigData::GetMode9Config, 1302, {9}, 25, 20, 15, 1430458, 1430461},
    };
    const auto allData = MockModeConfigData::GetAllModeData();
    const auto allConfigs = MockModeConfigData::GetAllModeConfigs();
    EXPECT_EQ(allData.Keys(), (Ids{0, 1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(allConfigs.Keys(), (Ids{0, 1, 5, 6, 7, 8, 9}));

    for (const Case& c : kCases) {
        SCOPED_TRACE("mode " + std::to_string(c.Mode));
        const ModeConfig config = c.Config();
        EXPECT_EQ(config, (ModeConfig{c.BookId, c.ModeList, c.InitialStar, 20250603, c.DailyRounds, c.CurrentProgress, 20250603}));
        EXPECT_EQ(*allConfigs.Find(c.Mode), config);

        const auto data = c.Data();
        EXPECT_EQ(*allData.Find(c.Mode), data);
        ASSERT_EQ(data.Keys(), (std::vector<GameType>{GameType::NewLearning, GameType::Review, GameType::NewLearnSpelling}));
        const Ids topics = TopicsOf(*data.Find(GameType::NewLearning));
        ASSERT_EQ(topics.size(), 10u);
        EXPECT_EQ(topics.front(), c.FirstTopic);
        EXPECT_EQ(topics.back(), c.LastTopic);
        for (const auto& [type, words] : data) {
            SCOPED_TRACE(Platform::Json::EnumToString(type));
            EXPECT_EQ(TopicsOf(words), topics);
            for (size_t i = 0; i < words.size(); ++i) {
                const bool fresh = type == GameType::NewLearning;
                EXPECT_EQ(words[i].HalfDay, fresh ? 0 : static_cast<int32_t>(i + 1));
                EXPECT_EQ(words[i].HalfDayUpdated, fresh ? 0 : 20250602);
            }
        }
    }
    EXPECT_EQ(TopicsOf(*MockModeConfigData::GetMode0Data().Find(GameType::Review)),
              (Ids{2662, 2678, 2732, 2758, 2768, 2776, 3837, 3841, 3842, 3843}));
    EXPECT_EQ(MockModeConfigData::GetDefaultModeConfig(), MockModeConfigData::GetMode0Config());
}

TEST(MockModeConfigDataTest, EveryCallBuildsNewObjects) {
    auto first = MockModeConfigData::GetMode5Data();
    first.Find(GameType::Review)->clear();
    auto config = MockModeConfigData::GetMode5Config();
    config.ModeList.push_back(99);

    EXPECT_EQ(MockModeConfigData::GetMode5Data().Find(GameType::Review)->size(), 10u);
    EXPECT_EQ(MockModeConfigData::GetMode5Config().ModeList, (Ids{5}));
}

TEST(MockModeConfigDataTest, DefaultWordsStartReviewAtThreeAndSpellingAtOne) {
    struct Case {
        GameType Type;
        std::vector<LearningWord> Words;
    };
    const Case kCases[] = {
        {GameType::NewLearning, {{2662, 0, 0}, {2678, 0, 0}, {2732, 0, 0}}},
        {GameType::NewLearnSpelling, {{2662, 1, 20250602}, {2678, 2, 20250602}, {2732, 3, 20250602}}},
        {GameType::Review, {{2662, 3, 20250602}, {2678, 4, 20250602}, {2732, 5, 20250602}}},
        {static_cast<GameType>(0), {}},
        {static_cast<GameType>(7), {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        EXPECT_EQ(MockModeConfigData::GetDefaultLearningWords(c.Type), c.Words);
    }
}

}  // namespace
}  // namespace Quovina::App::UBridge
