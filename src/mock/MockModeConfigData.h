#pragma once
// Canned game data for standalone runs, one entry per study mode (0, 1, 5, 6, 7, 8 and 9): the
// learning words of each game type and the game's ModeConfig. Nothing in the system calls it;
// the game's modules may use it to fabricate per-mode games or fill mock settings. Every call
// builds new objects, so callers may change what they get.
#include <cstdint>
#include <vector>

#include "bridge/records/WordGameRecords.h"
#include "mock/ModeConfig.h"
#include "platform/base/OrderedMap.h"

namespace Quovina::App::UBridge {

class MockModeConfigData {
public:
    // Keyed NewLearning, Review, NewLearnSpelling, in that order.
    using ModeData = Platform::OrderedMap<GameType, std::vector<LearningWord>>;

    MockModeConfigData() = delete;

    // Keyed by mode: 0, 1, 5, 6, 7, 8, 9 in that order.
    static Platform::OrderedMap<int32_t, ModeData> GetAllModeData();
    static ModeData GetMode0Data();
    static ModeData GetMode1Data();
    static ModeData GetMode5Data();
    static ModeData GetMode6Data();
    static ModeData GetMode7Data();
    static ModeData GetMode8Data();
    static ModeData GetMode9Data();

    static Platform::OrderedMap<int32_t, ModeConfig> GetAllModeConfigs();
    static ModeConfig GetMode0Config();
    static ModeConfig GetMode1Config();
    static ModeConfig GetMode5Config();
    static ModeConfig GetMode6Config();
    static ModeConfig GetMode7Config();
    static ModeConfig GetMode8Config();
    static ModeConfig GetMode9Config();

    // Mode 0's config.
    static ModeConfig GetDefaultModeConfig();
    // Topics 2662, 2678, 2732; NewLearning at half-day 0, NewLearnSpelling from 1 and Review
    // from 3, both updated 20250602; empty for any other value.
    static std::vector<LearningWord> GetDefaultLearningWords(GameType gameType);
};

}  // namespace Quovina::App::UBridge
