#include "testtools/PerformanceBaselineTool.h"

#include "platform/engine/GUI.h"

namespace TestTools::Runtime {

using namespace Platform::Engine;

std::shared_ptr<PerformanceBaselineRunner> PerformanceBaselineTool::Runner() const {
    auto runner = _runner.lock();
    return IsAlive(runner) ? runner : nullptr;
}

void PerformanceBaselineTool::Click() {
    bool wasOpen = isGuiEnabled;
    isGuiEnabled = !isGuiEnabled;
    if (wasOpen)
        if (auto runner = Runner()) runner->Stop();
}

void PerformanceBaselineTool::OnDisable() {
    if (auto runner = Runner()) {
        runner->Stop();
        GameObject::Destroy(runner->gameObject()->shared_from_this());
    }
    _runner.reset();
}

void PerformanceBaselineTool::OnGUI() {
    auto runner = Runner();
    if (!runner) {
        auto object = GameObject::Create("PerformanceBaselineRunner");
        GameObject::DontDestroyOnLoad(object);
        runner = object->AddComponent<PerformanceBaselineRunner>();
        _runner = runner;
    }
    if (!runner) {
        GUILayout::Label("PerformanceBaselineRunner 创建失败");
        return;
    }

    GUILayout::BeginVertical(GUI::skin().box);
    GUILayout::Label("采集项: FPS、95分位帧时、GC内存、峰值内存、AB统计");
    GUILayout::Label(std::string("状态: ") + (runner->IsRunning() ? "采集中" : "空闲"));
    GUILayout::Label("样本数: " + std::to_string(runner->SampleCount()));
    GUILayout::EndVertical();

    auto size = {GUILayout::Width(180), GUILayout::Height(35)};
    if (GUILayout::Button("开始30秒采集", size)) runner->StartSampling(DefaultSampleSeconds);
    if (GUILayout::Button("停止采集", size)) runner->Stop();
    if (GUILayout::Button("输出报告到日志", size)) runner->LogReport();
}

}  // namespace TestTools::Runtime
