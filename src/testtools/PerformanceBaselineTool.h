#pragma once
// The tool "性能基线采集": starts, stops and reports a frame-time and heap baseline taken by a
// PerformanceBaselineRunner on its own object, which it creates the first time its panel is drawn.
#include <memory>

#include "testtools/PerformanceBaselineRunner.h"
#include "testtools/TestToolBase.h"

namespace TestTools::Runtime {

class PerformanceBaselineTool : public TestToolBase {
public:
    static constexpr int32_t DefaultSampleSeconds = 30;
    static constexpr size_t MaxSamples = PerformanceBaselineRunner::MaxSamples;

    PerformanceBaselineTool() : TestToolBase("性能基线采集") {}

    // Toggles the panel; closing it stops a running sampling without a report.
    void Click() override;
    void OnGUI() override;
    // Stops sampling and destroys the runner's object.
    void OnDisable() override;

    std::shared_ptr<PerformanceBaselineRunner> Runner() const;

private:
    std::weak_ptr<PerformanceBaselineRunner> _runner;
};

}  // namespace TestTools::Runtime
