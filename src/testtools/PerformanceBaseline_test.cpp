#include <algorithm>
#include <numeric>
#include <random>

#include "testtools/PerformanceBaselineRunner.h"
#include "testtools/PerformanceBaselineTool.h"
#include "testtools/TestToolsTestSupport.h"

namespace TestTools::Runtime {
namespace {

using namespace Testing;

TEST(PercentileTest, PicksTheElementAtTheCeilingRankOfASortedCopy) {
    std::vector<float> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0f);
    std::shuffle(hundred.begin(), hundred.end(), std::mt19937(7));
    std::vector<float> ten(hundred.begin(), hundred.begin() + 10);
    std::sort(ten.begin(), ten.end());
    struct Case {
        const char* name;
        std::vector<float> values;
        double percentile;
        float expected;
    };
    const Case kCases[] = {
        {"none", {}, 0.95, 0},
        {"one sample at 95", {7.5f}, 0.95, 7.5f},
        {"one sample at 99", {7.5f}, 0.99, 7.5f},
        {"95th of 100", hundred, 0.95, 95},
        {"99th of 100", hundred, 0.99, 99},
        {"lowest rank clamps to the first", hundred, 0.0, 1},
        {"top rank", hundred, 1.0, 100},
        {"rank rounds up", {3, 1, 2, 5, 4, 10, 9, 8, 7, 6}, 0.95, 10},
        {"1000 samples at 99", std::vector<float>(1000, 1.0f), 0.99, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PerformanceBaselineRunner::Percentile(c.values, c.percentile), c.expected);
    }
    EXPECT_EQ(hundred.size(), 100u);  // a copy is sorted, not the caller's list
    EXPECT_NE(std::is_sorted(hundred.begin(), hundred.end()), true);
}

struct RunnerTest : ToolFixture {
    void SetUp() override {
        ToolFixture::SetUp();
        object = GameObject::Create("PerformanceBaselineRunner");
        runner = object->AddComponent<PerformanceBaselineRunner>();
        Tick();  // start the runner so that the next frames only sample
    }
    // One frame that took `ms` of real time.
    void Frame(int64_t ms) {
        clock->AdvanceMilliseconds(ms);
        Engine::Instance().Tick();
    }
    std::shared_ptr<GameObject> object;
    std::shared_ptr<PerformanceBaselineRunner> runner;
};

TEST_F(RunnerTest, TheReportGivesRatesPercentilesAndHeapSizes) {
    std::vector<int64_t> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1);
    std::shuffle(hundred.begin(), hundred.end(), std::mt19937(3));
    struct Case {
        const char* name;
        std::vector<int64_t> framesMs;
        std::string report;
    };
    const Case kCases[] = {
        {"100 samples",
         hundred,
         "[PerfBaseline] ===== Report =====\n"
         "StartTime: 2026-01-01 00:00:00\n"
         "DurationSec: 6.0\n"
         "SampleCount: 100\n"
         "AvgFPS: 19.80\n"
         "AvgFrameMs: 50.50\n"
         "P95FrameMs: 95.00\n"
         "P99FrameMs: 99.00\n"
         "ManagedMemStartMB: 64.00\n"
         "ManagedMemPeakMB: 96.50\n"
         "ManagedMemNowMB: 80.25\n"
         "[PerfBaseline] ==================\n"},
        {"1 sample",
         {40},
         "[PerfBaseline] ===== Report =====\n"
         "StartTime: 2026-01-01 00:00:00\n"
         "DurationSec: 1.0\n"
         "SampleCount: 1\n"
         "AvgFPS: 25.00\n"
         "AvgFrameMs: 40.00\n"
         "P95FrameMs: 40.00\n"
         "P99FrameMs: 40.00\n"
         "ManagedMemStartMB: 64.00\n"
         "ManagedMemPeakMB: 96.50\n"
         "ManagedMemNowMB: 80.25\n"
         "[PerfBaseline] ==================\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Frame(16);  // sampling starts at a frame boundary
        clock->SetUtcMilliseconds(1767225600000);
        heapBytes = 64 << 20;
        runner->StartSampling(600);
        int64_t total = 0;
        for (size_t i = 0; i < c.framesMs.size(); ++i) {
            heapBytes = i == c.framesMs.size() / 2 ? (96 << 20) + (512 << 10) : (70 << 20);
            Frame(c.framesMs[i]);
            total += c.framesMs[i];
        }
        runner->Stop();
        heapBytes = (80 << 20) + (256 << 10);
        clock->AdvanceMilliseconds(((total + 999) / 1000) * 1000 - total);  // time after the end counts
        console.Clear();
        runner->LogReport();
        EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                       c.report,
                                       "[PerfBaseline] AB加载明细请在 HotUpdate 侧执行 "
                                       "AssetBundleManager.LogBundleUsageStatistics()"}));
    }
}

TEST_F(RunnerTest, AReportWithoutSamplesIsAWarning) {
    runner->LogReport();
    EXPECT_EQ(console.Lines(Platform::LogLevel::Warning), std::vector<std::string>{"[PerfBaseline] 没有采集到样本"});
}

TEST_F(RunnerTest, SamplingLastsTheGivenSecondsAndAtLeastOne) {
    struct Case {
        float seconds;
        const char* started;
        int frames;  // of 300 ms until it stops
    };
    const Case kCases[] = {{0, "[PerfBaseline] Start sampling for 1s", 4},
                           {-5, "[PerfBaseline] Start sampling for 1s", 4},
                           {0.5f, "[PerfBaseline] Start sampling for 1s", 4},
                           {2, "[PerfBaseline] Start sampling for 2s", 7}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.seconds);
        console.Clear();
        runner->StartSampling(c.seconds);
        EXPECT_EQ(console.Lines().front(), c.started);
        for (int i = 1; i < c.frames; ++i) Frame(300);
        EXPECT_TRUE(runner->IsRunning());
        Frame(300);
        EXPECT_FALSE(runner->IsRunning());
        EXPECT_EQ(runner->SampleCount(), c.frames);
        EXPECT_TRUE(console.Contains("SampleCount: " + std::to_string(c.frames) + "\n"));
    }
}

TEST_F(RunnerTest, AtThreeHundredFramesASecondItKeeps7200SamplesButRunsTheFullThirtySeconds) {
    runner->StartSampling(30);
    const int64_t kPattern[] = {3, 3, 4};  // 300 frames a second in whole milliseconds
    int frames = 0;
    while (runner->IsRunning() && frames < 9100) Frame(kPattern[frames++ % 3]);
    EXPECT_GE(frames, 9000);
    EXPECT_LE(frames, 9001);
    EXPECT_EQ(runner->SampleCount(), 7200);
    EXPECT_TRUE(console.Contains("SampleCount: 7200\n"));
    EXPECT_TRUE(console.Contains("DurationSec: 30.0\n"));
    // Frame times keep their order: the first samples are the first frames.
    EXPECT_TRUE(console.Contains("AvgFrameMs: 3.33\n"));
}

}  // namespace
}  // namespace TestTools::Runtime
