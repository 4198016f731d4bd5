#pragma once
// The testers' overlay, drawn over the game on every GUI pass: a build watermark in the top-left
// corner of the safe area and, in a column at the right edge, a toggle that opens the list of
// test tools (a button each, its panel below it) and a toggle that shows or hides the in-app
// console. It creates itself once at application start from a start hook and lives for the
// process. Built only into development and test builds.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "testtools/ConsoleLogCollectorTool.h"
#include "testtools/TestToolBase.h"

namespace TestTools::Runtime {

class TestUIManager : public Platform::Engine::Component {
public:
    static constexpr float kDesignWidth = 393;
    static constexpr float kDesignHeight = 852;

    // The overlay component, or null before the start hook ran and after it was destroyed.
    static std::shared_ptr<TestUIManager> Instance();
    // The start hook: creates "TestUIManager (Auto)" with the overlay and the hidden console.
    // Does nothing while an overlay exists.
    static void OnRuntimeMethodLoad();

    // The tools in drawing order.
    static std::vector<std::shared_ptr<TestToolBase>> testTools;

    void OnGUI() override;
    void OnDestroy() override;

    // Opens the tool list and the console, as clicks on "打开功能按钮" and then on the console
    // toggle do.
    void OpenToolsAndConsole();

    std::shared_ptr<ConsoleLogCollectorTool> ConsoleWindow() const { return _consoleWindow.lock(); }
    bool ConsoleOpen() const { return _consoleOpen; }
    bool IsShowList() const { return isShowList; }
    const std::string& WatermarkText() const { return watermarkText; }
    bool WatermarkLoaded() const { return _isWatermarkLoaded; }

private:
    void Init();
    Platform::Engine::Routine LoadWatermark();
    // Shows or hides the console object; collecting starts anew each time it is shown.
    void SetConsoleOpen(bool open);

    bool isShowList = false;
    std::string watermarkText;
    bool _isWatermarkLoading = false;
    bool _isWatermarkLoaded = false;
    std::weak_ptr<ConsoleLogCollectorTool> _consoleWindow;
    bool _consoleOpen = false;
};

}  // namespace TestTools::Runtime
