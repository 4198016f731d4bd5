#pragma once
// Samples the frame time and the heap size for a fixed period and writes a report to the console.
// Once sampling has started nothing is allocated per frame: room for MaxSamples frame times is
// reserved up front and later frames beyond it are counted in the duration only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "testtools/LocalTime.h"

namespace TestTools::Runtime {

class PerformanceBaselineRunner : public Platform::Engine::Component {
public:
    static constexpr size_t MaxSamples = 7200;  // two minutes at 60 frames per second

    PerformanceBaselineRunner() { _frameTimesMs.reserve(1024); }

    bool IsRunning() const { return _isRunning; }
    int32_t SampleCount() const { return static_cast<int32_t>(_frameTimesMs.size()); }
    void StartSampling(float seconds);
    void Stop() { _isRunning = false; }
    void LogReport();
    // The report entry for the samples so far; none without samples.
    std::string BuildReport() const;

    void Update() override;

    // The element at ceil(n * percentile) - 1 of the values sorted ascending, clamped to the list;
    // 0 for no values.
    static float Percentile(const std::vector<float>& values, double percentile);
    static float ToMb(int64_t bytes) { return static_cast<float>(static_cast<double>(bytes) / 1024 / 1024); }

private:
    std::vector<float> _frameTimesMs;
    bool _isRunning = false;
    double _remainingSeconds = 0;  // double: thousands of frame times are taken off it
    int64_t _peakManagedMemoryBytes = 0;
    int64_t _startManagedMemoryBytes = 0;
    LocalDateTime _startTime;
    int64_t _startUtcMs = 0;
};

}  // namespace TestTools::Runtime
