#pragma once
// The canned counters of one study mode's game; the fields mirror those of WordGameModel. Not
// exchanged on any wire.
#include <cstdint>
#include <vector>

namespace Quovina::App::UBridge {

struct ModeConfig {
    int32_t BookId = 5;
    std::vector<int32_t> ModeList;  // ModeType values
    int32_t InitialStar = 10;       // hearts at the start of a game
    int32_t StartTime = 20250603;   // yyyymmdd
    int32_t DailyRounds = 10;
    int32_t CurrentProgress = 5;
    int32_t TodayTime = 20250603;  // yyyymmdd

    bool operator==(const ModeConfig&) const = default;
};

}  // namespace Quovina::App::UBridge
