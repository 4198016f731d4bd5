#include "testtools/PerformanceBaselineRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Memory.h"
#include "platform/engine/Time.h"

namespace TestTools::Runtime {
namespace {

std::string Fixed(double value, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    return buf;
}

}  // namespace

void PerformanceBaselineRunner::StartSampling(float seconds) {
    _frameTimesMs.clear();
    _frameTimesMs.reserve(MaxSamples);
    _isRunning = true;
    _remainingSeconds = std::max(1.0f, seconds);
    _startTime = LocalNow();
    _startUtcMs = Platform::Clock::UtcNowMilliseconds();
    _startManagedMemoryBytes = _peakManagedMemoryBytes = Platform::Engine::Memory::ManagedHeapBytes();
    Platform::Console::Log("[PerfBaseline] Start sampling for " + Fixed(_remainingSeconds, 0) + "s");
}

void PerformanceBaselineRunner::Update() {
    if (!_isRunning) return;
    double dt = Platform::Engine::Time::unscaledDeltaTime();
    if (_frameTimesMs.size() < MaxSamples) _frameTimesMs.push_back(static_cast<float>(dt * 1000));
    _peakManagedMemoryBytes = std::max(_peakManagedMemoryBytes, Platform::Engine::Memory::ManagedHeapBytes());
    _remainingSeconds -= dt;
    if (_remainingSeconds <= 0) {
        _isRunning = false;
        LogReport();
    }
}

std::string PerformanceBaselineRunner::BuildReport() const {
    if (_frameTimesMs.empty()) return {};
    double sum = std::accumulate(_frameTimesMs.begin(), _frameTimesMs.end(), 0.0);
    double avg = sum / static_cast<double>(_frameTimesMs.size());
    double durationSec = (Platform::Clock::UtcNowMilliseconds() - _startUtcMs) / 1000.0;
    int64_t now = Platform::Engine::Memory::ManagedHeapBytes();
    std::string r;
    r += "[PerfBaseline] ===== Report =====\n";
    r += "StartTime: " + FormatDateTime(_startTime) + "\n";
    r += "DurationSec: " + Fixed(durationSec, 1) + "\n";
    r += "SampleCount: " + std::to_string(_frameTimesMs.size()) + "\n";
    r += "AvgFPS: " + Fixed(avg > 0.01 ? 1000.0 / avg : 0.0, 2) + "\n";
    r += "AvgFrameMs: " + Fixed(avg, 2) + "\n";
    r += "P95FrameMs: " + Fixed(Percentile(_frameTimesMs, 0.95), 2) + "\n";
    r += "P99FrameMs: " + Fixed(Percentile(_frameTimesMs, 0.99), 2) + "\n";
    r += "ManagedMemStartMB: " + Fixed(ToMb(_startManagedMemoryBytes), 2) + "\n";
    r += "ManagedMemPeakMB: " + Fixed(ToMb(_peakManagedMemoryBytes), 2) + "\n";
    r += "ManagedMemNowMB: " + Fixed(ToMb(now), 2) + "\n";
    r += "[PerfBaseline] ==================\n";
    return r;
}

void PerformanceBaselineRunner::LogReport() {
    if (_frameTimesMs.empty()) {
        Platform::Console::LogWarning("[PerfBaseline] 没有采集到样本");
        return;
    }
    Platform::Console::Log(BuildReport());
    Platform::Console::Log(
        "[PerfBaseline] AB加载明细请在 HotUpdate 侧执行 AssetBundleManager.LogBundleUsageStatistics()");
}

float PerformanceBaselineRunner::Percentile(const std::vector<float>& values, double percentile) {
    if (values.empty()) return 0;
    std::vector<float> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    auto n = static_cast<int64_t>(sorted.size());
    auto index = static_cast<int64_t>(std::ceil(static_cast<double>(n) * percentile)) - 1;
    return sorted[static_cast<size_t>(std::clamp<int64_t>(index, 0, n - 1))];
}

}  // namespace TestTools::Runtime
