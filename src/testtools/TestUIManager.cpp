/*
 * Builds the testers' overlay at the start hook and redraws it on each GUI pass.
 * OnRuntimeMethodLoad puts the component in a weak slot before Init runs; Init fills the shared
 * tool list and makes the hidden console object. OnGUI starts the watermark coroutine, draws in
 * design units and passes clicks on to the tools and to SetConsoleOpen. OnDestroy closes the
 * tools, hides the console and empties the slot, so that the hook can build a fresh overlay.
 */
#include "testtools/TestUIManager.h"

#include "platform/archive/StreamingAssetRead.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/GUI.h"
#include "platform/engine/RuntimeInitializeOnLoad.h"
#include "platform/engine/Screen.h"
#include "testtools/PerformanceBaselineTool.h"
#include "testtools/PlayerPrefsTestTool.h"
#include "testtools/ResourceUpdater.h"
#include "testtools/TestToolHttp.h"

namespace TestTools::Runtime {

using namespace Platform::Engine;
using Platform::Console;

QVN_RUNTIME_INITIALIZE_ON_LOAD("TestTools.Runtime.TestUIManager.OnRuntimeMethodLoad",
                               &TestUIManager::OnRuntimeMethodLoad);

std::vector<std::shared_ptr<TestToolBase>> TestUIManager::testTools;

namespace {

// Weak, so the slot never keeps a component alive; being a function-local static, it is
// constructed on first use, however early a hook runs.
std::weak_ptr<TestUIManager>& InstanceSlot() {
    static std::weak_ptr<TestUIManager> s;
    return s;
}

// A file below the streaming-assets path, whatever form that path takes.
std::string AssetPath(const std::string& root, const std::string& file) {
    std::string path = root;
    // "/a/assets" and "/a/assets/" both give "/a/assets/buildData.txt"; an empty root gives the
    // bare file name.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + file;
}

}  // namespace

std::shared_ptr<TestUIManager> TestUIManager::Instance() {
    auto instance = InstanceSlot().lock();
    // A pointer held elsewhere lets the lock succeed on a component the engine has already
    // destroyed, so liveness is checked as well.
    return Platform::Engine::IsAlive(instance) ? instance : nullptr;
}

void TestUIManager::OnRuntimeMethodLoad() {
    if (Instance()) return;
    auto object = GameObject::Create("TestUIManager (Auto)");
    auto overlay = object->AddComponent<TestUIManager>();
    // Must come before Init, which makes no console while Instance() is null.
    InstanceSlot() = overlay;
    GameObject::DontDestroyOnLoad(object);
    overlay->Init();
}

void TestUIManager::Init() {
    Console::Log("TestUIManager initialized.");
    testTools = {std::make_shared<ResourceUpdater>(), std::make_shared<PlayerPrefsTestTool>(),
                 std::make_shared<PerformanceBaselineTool>()};
    if (!Instance()) return;
    auto object = GameObject::Create("ConsoleLogCollectorTool (Auto)");
    _consoleWindow = object->AddComponent<ConsoleLogCollectorTool>();
    GameObject::DontDestroyOnLoad(object);
    object->SetActive(false);
    _consoleOpen = false;
}

Routine TestUIManager::LoadWatermark() {
    // Raised before the first co_await, so GUI passes during the read don't start a second one.
    _isWatermarkLoading = true;
    Platform::Archive::StreamingAssetRead read(AssetPath(Application::streamingAssetsPath(), "buildData.txt"));
    std::string error;
    try {
        read.Start(*TestToolHttp::Client());
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Polled through a plain loop: g++ 12 destroys the captures of a temporary lambda inside a
    // co_await expression twice.
    while (error.empty() && !read.IsDone()) co_await NextFrame();
    if (error.empty() && read.Result()) {
        watermarkText.assign(read.Result()->begin(), read.Result()->end());
    } else {
        watermarkText = "buildData.txt not found";
        Console::LogWarning("Load buildData.txt failed: " + (error.empty() ? read.Error() : error));
    }
    _isWatermarkLoading = false;
    // Set after a failure too: the fallback text then stays, and the file isn't requested again on
    // each pass.
    _isWatermarkLoaded = true;
}

void TestUIManager::OnGUI() {
    if (!_isWatermarkLoaded && !_isWatermarkLoading) StartCoroutine(LoadWatermark());

    // On a 1179 x 2556 screen both factors are 3, so a safe area starting at pixel 177 starts at
    // design unit 59.
    float sx = static_cast<float>(Screen::width()) / kDesignWidth;
    float sy = static_cast<float>(Screen::height()) / kDesignHeight;
    GUI::SetMatrix(Matrix4x4::Scale({sx, sy, 1}));
    Rect px = Screen::safeArea();
    Rect safe{px.x / sx, px.y / sy, px.width / sx, px.height / sy};

    GUI::SetColor({0, 0, 0, 0.6f});
    GUIStyle watermark = GUI::skin().label;
    watermark.fontSize = 10;
    watermark.wordWrap = true;
    GUI::Label({safe.x + 10, safe.y + 10, 300, 60}, watermarkText, watermark);
    GUI::SetColor(Color::white());

    // With a safe width of 393 the column runs from 196.5 to 356.5, which leaves 36.5 units free
    // at the right.
    GUILayout::BeginArea({safe.x + safe.width - 196.5f, safe.y + 10, 160, safe.height - 20});
    auto size = {GUILayout::Width(150), GUILayout::Height(40)};
    isShowList = GUILayout::Toggle(isShowList, "打开功能按钮", size);
    if (isShowList) {
        for (auto& tool : testTools) {
            if (GUILayout::Button(tool->Name(), size)) {
                Console::Log("点击了测试工具: " + tool->Name());
                tool->Click();
            }
            // Checked after the button, so a panel that Click has just opened is drawn in the same
            // pass.
            if (tool->isGuiEnabled) tool->OnGUI();
        }
        bool open = GUILayout::Toggle(_consoleOpen, _consoleOpen ? "关闭移动端控制台" : "移动端控制台", size);
        if (open != _consoleOpen) SetConsoleOpen(open);
    }
    GUILayout::EndArea();
    // The matrix is shared GUI state; left scaled, it would distort whatever is drawn after the
    // overlay.
    GUI::SetMatrix(Matrix4x4::identity());
}

void TestUIManager::OpenToolsAndConsole() {
    isShowList = true;
    if (!_consoleOpen) SetConsoleOpen(true);
}

void TestUIManager::SetConsoleOpen(bool open) {
    _consoleOpen = open;
    auto console = _consoleWindow.lock();
    if (Platform::Engine::IsAlive(console)) console->gameObject()->SetActive(open);
}

void TestUIManager::OnDestroy() {
    for (auto& tool : testTools) tool->OnDisable();
    auto console = _consoleWindow.lock();
    if (Platform::Engine::IsAlive(console)) console->gameObject()->SetActive(false);
    // Compares first, so that a slot already holding another overlay is left alone.
    if (InstanceSlot().lock().get() == this) InstanceSlot().reset();
}

}  // namespace TestTools::Runtime
