#include "mock/MockModeConfigData.h"

#include <array>

namespace Quovina::App::UBridge {
namespace {

constexpr int32_t kHalfDayUpdated = 20250602;

using TopicIds = std::array<int32_t, 10>;

struct ModeRow {
    int32_t Mode;
    int32_t BookId;
    std::vector<int32_t> ModeList;
    int32_t InitialStar;
    int32_t DailyRounds;
    int32_t CurrentProgress;
    TopicIds Topics;
};

constexpr TopicIds kEnglishTopics = {2662, 2678, 2732, 2758, 2768, 2776, 3837, 3841, 3842, 3843};

const std::vector<ModeRow>& Rows() {
    // mode, book, modes, hearts, daily rounds, progress, topics
    static const std::vector<ModeRow> rows = {
        {0, 5, {1, 2, 0, 3}, 10, 10, 5, kEnglishTopics},
        {1, 6, {2, 3, 1}, 12, 8, 3, kEnglishTopics},
        {5, 1289, {5}, 18, 12, 8, {1416814, 16053, 466784, 10583, 390981, 3887, 5715, 5390, 7110, 1739}},
        {6, 1099, {6}, 15, 12, 7, {1201084, 1201085, 1201086, 1201087, 1201088, 1201089, 1201090, 1201091, 1204556, 1204557}},
        {7, 1599, {7}, 20, 15, 10, {1442536, 1441006, 1361139, 1431263, 1440806, 1441657, 1485056, 1484965, 1431459, 1432402}},
        {8, 1471, {8}, 8, 5, 2, {1189605, 1190818, 1192139, 1179055, 1187384, 1189579, 1187753, 1192406, 1188870, 1190354}},
        {9, 1302, {9}, 25, 20, 15, {1430458, 1430459, 1357856, 1355902, 1215125, 1397317, 1421788, 1430460, 1354674, 1430461}},
    };
    return rows;
}

const ModeRow& Row(int32_t mode) {
    for (const ModeRow& row : Rows()) {
        if (row.Mode == mode) return row;
    }
    return Rows().front();  // unreachable: callers name listed modes
}

// HalfDay is 0 for a new word, else firstHalfDay, firstHalfDay + 1, ... by position.
template <class Ids>
std::vector<LearningWord> Words(const Ids& topics, bool fresh, int32_t firstHalfDay) {
    std::vector<LearningWord> words;
    int32_t halfDay = firstHalfDay;
    for (int32_t topic : topics) {
        words.push_back(fresh ? LearningWord{topic, 0, 0} : LearningWord{topic, halfDay++, kHalfDayUpdated});
    }
    return words;
}

MockModeConfigData::ModeData DataOf(int32_t mode) {
    const TopicIds& topics = Row(mode).Topics;
    MockModeConfigData::ModeData data;
    data.insert_or_assign(GameType::NewLearning, Words(topics, true, 0));
    data.insert_or_assign(GameType::Review, Words(topics, false, 1));
    data.insert_or_assign(GameType::NewLearnSpelling, Words(topics, false, 1));
    return data;
}

ModeConfig ConfigOf(int32_t mode) {
    const ModeRow& row = Row(mode);
    ModeConfig config;
    config.BookId = row.BookId;
    config.ModeList = row.ModeList;
    config.InitialStar = row.InitialStar;
    config.DailyRounds = row.DailyRounds;
    config.CurrentProgress = row.CurrentProgress;
    return config;
}

}  // namespace

Platform::OrderedMap<int32_t, MockModeConfigData::ModeData> MockModeConfigData::GetAllModeData() {
    Platform::OrderedMap<int32_t, ModeData> all;
    for (const ModeRow& row : Rows()) all.insert_or_assign(row.Mode, DataOf(row.Mode));
    return all;
}
MockModeConfigData::ModeData MockModeConfigData::GetMode0Data() { return DataOf(0); }
MockModeConfigData::ModeData MockModeConfigData::GetMode1Data() { return DataOf(1); }
MockModeConfigData::ModeData MockModeConfigData::GetMode5Data() { return DataOf(5); }
MockModeConfigData::ModeData MockModeConfigData::GetMode6Data() { return DataOf(6); }
MockModeConfigData::ModeData MockModeConfigData::GetMode7Data() { return DataOf(7); }
MockModeConfigData::ModeData MockModeConfigData::GetMode8Data() { return DataOf(8); }
MockModeConfigData::ModeData MockModeConfigData::GetMode9Data() { return DataOf(9); }

Platform::OrderedMap<int32_t, ModeConfig> MockModeConfigData::GetAllModeConfigs() {
    Platform::OrderedMap<int32_t, ModeConfig> all;
    for (const ModeRow& row : Rows()) all.insert_or_assign(row.Mode, ConfigOf(row.Mode));
    return all;
}
ModeConfig MockModeConfigData::GetMode0Config() { return ConfigOf(0); }
ModeConfig MockModeConfigData::GetMode1Config() { return ConfigOf(1); }
ModeConfig MockModeConfigData::GetMode5Config() { return ConfigOf(5); }
ModeConfig MockModeConfigData::GetMode6Config() { return ConfigOf(6); }
ModeConfig MockModeConfigData::GetMode7Config() { return ConfigOf(7); }
ModeConfig MockModeConfigData::GetMode8Config() { return ConfigOf(8); }
ModeConfig MockModeConfigData::GetMode9Config() { return ConfigOf(9); }

ModeConfig MockModeConfigData::GetDefaultModeConfig() { return ConfigOf(0); }

std::vector<LearningWord> MockModeConfigData::GetDefaultLearningWords(GameType gameType) {
    constexpr std::array<int32_t, 3> kTopics = {2662, 2678, 2732};
    switch (gameType) {
        case GameType::NewLearning: return Words(kTopics, true, 0);
        case GameType::NewLearnSpelling: return Words(kTopics, false, 1);
        case GameType::Review: return Words(kTopics, false, 3);
    }
    return {};
}

}  // namespace Quovina::App::UBridge
