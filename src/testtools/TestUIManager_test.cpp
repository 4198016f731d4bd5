/*
 * Drives the overlay through a scripted GUI and HTTP client and checks what is drawn, logged,
 * stored and kept alive. OverlayTest runs the start hook in SetUp; a test then sets a toggle,
 * press or text and calls Tick, because input takes effect when the control is next drawn. Tests
 * that need a fresh start reset the engine and run the hook again, after which they go through
 * TestUIManager::Instance(), since the fixture's own pointer still refers to the first overlay.
 */
#include "testtools/TestUIManager.h"

#include "platform/engine/RuntimeInitializeOnLoad.h"
#include "platform/engine/TestToolData.h"
#include "testtools/PerformanceBaselineTool.h"
#include "testtools/ResourceUpdater.h"
#include "testtools/TestToolsTestSupport.h"

namespace TestTools::Runtime {
namespace {

using namespace Testing;
using Platform::Http::FakeReply;
using Platform::Http::HttpOutcome;

constexpr const char* kListToggle = "打开功能按钮";

// Draws whatever function it is given, so a test can place its own controls in the same GUI pass
// as the overlay.
struct Drawer : Component {
    std::function<void()> draw;
    explicit Drawer(std::function<void()> d) : draw(std::move(d)) {}
    void OnGUI() override { draw(); }
};

struct OverlayTest : ToolFixture {
    void SetUp() override {
        ToolFixture::SetUp();
        // The archive download stays open until a test completes it by hand. Other requests fail,
        // so the watermark ends as "buildData.txt not found" unless a test sets another client.
        http->SetResponder([this](const Platform::Http::HttpRequestMessage& m) {
            if (m.Url.find("download_all") != std::string::npos) return FakeReply::Ok("", 200, FakeReply::kNever);
            return FakeReply::Fail(HttpOutcome::ConnectionError, "Couldn't read a file:// file");
        });
        TestUIManager::OnRuntimeMethodLoad();
        overlay = TestUIManager::Instance();
        ASSERT_NE(overlay, nullptr);
    }
    void OpenList() {
        gui->SetToggle(kListToggle, true);
        Tick();
    }
    void Press(const std::string& label) {
        gui->PressButton(label);
        Tick();
    }
    // A missing control is recorded as a failure, and an empty one is returned, so callers can go
    // on reading fields without a null check.
    const GuiControl& Control(GuiControlKind kind, const std::string& text) {
        const GuiControl* c = gui->Find(kind, text);
        if (!c) {
            ADD_FAILURE() << "not drawn: " << text;
            static GuiControl none;
            return none;
        }
        return *c;
    }
    // Buttons and toggles in drawing order. Labels and text fields are left out, so panel headings
    // and the watermark don't disturb the exact comparisons.
    std::vector<std::string> ColumnTexts() {
        std::vector<std::string> out;
        for (auto& c : gui->Controls())
            if (c.Kind == GuiControlKind::Button || c.Kind == GuiControlKind::Toggle) out.push_back(c.Text);
        return out;
    }
    std::shared_ptr<TestUIManager> overlay;
};

TEST_F(OverlayTest, TheStartHookBuildsTheOverlayAndAHiddenConsoleThatSurviveSceneLoads) {
    auto hooks = RuntimeInitializeOnLoad::Registered();
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "TestTools.Runtime.TestUIManager.OnRuntimeMethodLoad"), hooks.end());
    // Removes the overlay that SetUp made; otherwise the hook would return early and RunAll would
    // prove nothing.
    Engine::Instance().Reset();
    EXPECT_EQ(TestUIManager::Instance(), nullptr);
    console.Clear();

    RuntimeInitializeOnLoad::RunAll();
    TestUIManager::OnRuntimeMethodLoad();  // an overlay exists: nothing more is made
    Engine::Instance().LoadScene();
    auto overlayObject = GameObject::Find("TestUIManager (Auto)");
    ASSERT_NE(overlayObject, nullptr);
    EXPECT_EQ(overlayObject->GetComponent<TestUIManager>(), TestUIManager::Instance());
    // Counted over all objects, because finding one console by name would not reveal a second one
    // made by the repeated hook call.
    int consoles = 0;
    for (auto& o : Engine::Instance().Objects())
        if (o->name() == "ConsoleLogCollectorTool (Auto)") {
            ++consoles;
            EXPECT_FALSE(o->activeSelf());
            EXPECT_TRUE(o->SurvivesSceneLoads());
        }
    EXPECT_EQ(consoles, 1);
    // Init logs this line on each run, so a single line shows that it ran once for the two hook
    // calls.
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"TestUIManager initialized."});

    ASSERT_EQ(TestUIManager::testTools.size(), 3u);
    std::vector<std::string> names;
    for (auto& t : TestUIManager::testTools) {
        names.push_back(t->Name());
        EXPECT_FALSE(t->isGuiEnabled);
        EXPECT_FALSE(t->IsFullScreenOverlay());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"资源更新工具", "清除本地储存", "性能基线采集"}));
}

TEST_F(OverlayTest, TheWatermarkAndToolColumnSitInsideTheSafeAreaInDesignUnits) {
    struct Case {
        int w, h;
        Rect safe;
        float scale;
    };
    // The scale is the resolution over 393 x 852: 1179 / 393 = 3 and 786 / 393 = 2. In the first
    // case the safe area becomes y 59 and height 758, which puts the watermark at y 69 and makes
    // the column 738 high.
    const Case kCases[] = {
        {1179, 2556, {0, 177, 1179, 2274}, 3},
        {786, 1704, {0, 0, 786, 1704}, 2},
    };
    // Made after the overlay so that it draws later in the pass and would show a matrix the
    // overlay had left scaled.
    auto after = GameObject::Create("after");
    after->AddComponent<Drawer>([] { GUILayout::Label("drawn after the overlay"); });
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.w);
        Screen::SetResolution(c.w, c.h);
        Screen::SetSafeArea(c.safe);
        Tick();
        Rect safe{c.safe.x / c.scale, c.safe.y / c.scale, c.safe.width / c.scale, c.safe.height / c.scale};

        const GuiControl& mark = Control(GuiControlKind::Label, "buildData.txt not found");
        EXPECT_EQ(mark.Matrix, Matrix4x4::Scale({c.scale, c.scale, 1}));
        EXPECT_EQ(mark.Position, (Rect{safe.x + 10, safe.y + 10, 300, 60}));
        // Screen pixels: with scale 3 and the safe area at y 177 the label starts at y 207 and
        // measures 900 x 180.
        EXPECT_EQ(mark.ScreenRect, (Rect{c.safe.x + 10 * c.scale, c.safe.y + 10 * c.scale, 300 * c.scale, 60 * c.scale}));
        EXPECT_EQ(mark.Tint, (Color{0, 0, 0, 0.6f}));
        EXPECT_EQ(mark.Style.fontSize, 10);
        EXPECT_TRUE(mark.Style.wordWrap);

        const GuiControl& area = Control(GuiControlKind::BeginArea, "");
        EXPECT_EQ(area.Position, (Rect{safe.x + safe.width - 196.5f, safe.y + 10, 160, safe.height - 20}));
        // White again here shows that the watermark's translucent black doesn't leak into the
        // column.
        EXPECT_EQ(area.Tint, Color::white());
        const GuiControl& toggle = Control(GuiControlKind::Toggle, kListToggle);
        EXPECT_EQ(toggle.Position, (Rect{area.Position.x, area.Position.y, 150, 40}));

        const GuiControl& later = Control(GuiControlKind::Label, "drawn after the overlay");
        EXPECT_TRUE(later.Matrix.isIdentity());
    }
    EXPECT_EQ(ColumnTexts(), std::vector<std::string>{kListToggle});  // the list starts closed
}

TEST_F(OverlayTest, TheListShowsEachToolWithItsPanelRightBelowItsButton) {
    OpenList();
    EXPECT_EQ(ColumnTexts(), (std::vector<std::string>{kListToggle, "资源更新工具", "清除本地储存", "性能基线采集", "移动端控制台"}));

    Press("清除本地储存");
    EXPECT_TRUE(console.Contains("点击了测试工具: 清除本地储存"));
    EXPECT_TRUE(TestUIManager::testTools[1]->isGuiEnabled);
    const GuiControl& button = Control(GuiControlKind::Button, "清除本地储存");
    const GuiControl& firstGroup = Control(GuiControlKind::Label, "学习流程");
    // The panel's first label starts exactly where its button ends, and above the next tool's
    // button, so the panel belongs visibly to its tool.
    EXPECT_EQ(firstGroup.Position.y, button.Position.yMax());
    EXPECT_LT(firstGroup.Position.y, Control(GuiControlKind::Button, "性能基线采集").Position.y);

    // Closing the list hides the panel without closing the tool: after reopening, the panel is
    // back with no press, and the next press on its button is what closes it.
    gui->SetToggle(kListToggle, false);
    Tick();
    EXPECT_EQ(ColumnTexts(), std::vector<std::string>{kListToggle});
    EXPECT_EQ(gui->Find(GuiControlKind::Label, "学习流程"), nullptr);

    OpenList();
    EXPECT_NE(gui->Find(GuiControlKind::Label, "学习流程"), nullptr);
    Press("清除本地储存");
    EXPECT_EQ(gui->Find(GuiControlKind::Label, "学习流程"), nullptr);
}

TEST_F(OverlayTest, TheConsoleToggleActsOnlyWhenItsValueChanges) {
    OpenList();
    auto consoleTool = overlay->ConsoleWindow();
    ASSERT_NE(consoleTool, nullptr);
    GameObject* consoleObject = consoleTool->gameObject();

    gui->SetToggle("移动端控制台", true);
    Tick();
    EXPECT_TRUE(consoleObject->activeSelf());
    // Gives the console something to lose, so that a restart would show as a smaller entry count.
    Platform::Console::Log("kept line");
    Tick();
    EXPECT_NE(gui->Find(GuiControlKind::Toggle, "关闭移动端控制台"), nullptr);
    size_t kept = consoleTool->Entries().size();
    ASSERT_GT(kept, 0u);

    // Drawing the toggle again with its value, or answering it with the same value, is no change:
    // the console is neither restarted (which would empty it) nor brought back once hidden.
    gui->SetToggle("关闭移动端控制台", true);
    Tick();
    EXPECT_GE(consoleTool->Entries().size(), kept);
    // Hidden behind the overlay's back: its own flag still says open, so the drawn toggle keeps
    // returning that value and SetConsoleOpen isn't called.
    consoleObject->SetActive(false);
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(consoleObject->activeSelf());

    gui->SetToggle("关闭移动端控制台", false);
    Tick();
    EXPECT_FALSE(overlay->ConsoleOpen());
    // The caption is chosen before the toggle returns its new value, so the frame that closes the
    // console still draws the old caption; the next one shows the change.
    Tick();
    EXPECT_NE(gui->Find(GuiControlKind::Toggle, "移动端控制台"), nullptr);
    gui->SetToggle("移动端控制台", true);
    Tick();
    EXPECT_TRUE(consoleObject->activeSelf());
}

TEST_F(OverlayTest, WhileTheSideLoaderDownloadsItsPanelAndEverythingDrawnAfterItTakeNoInput) {
    OpenList();
    Press("资源更新工具");
    gui->TypeText("资源更新工具", "10.0.0.9");
    Press("更新资源");
    ASSERT_EQ(http->Requests().size(), 2u);  // the watermark, then the archive
    EXPECT_EQ(http->Requests()[1]->Message().Url, "http://10.0.0.9:9527/download_all");
    gui->SetToggle("移动端控制台", true);  // the console opens once input is back
    Tick();

    // Drawn ahead of the panel in the column, so they keep taking input during the download; the
    // second list starts with the panel's own text field.
    const std::pair<GuiControlKind, const char*> kBefore[] = {{GuiControlKind::Toggle, kListToggle},
                                                              {GuiControlKind::Button, "资源更新工具"}};
    const std::pair<GuiControlKind, const char*> kFromThePanelOn[] = {
        {GuiControlKind::TextField, "10.0.0.9"},    {GuiControlKind::Button, "更新资源"},
        {GuiControlKind::Button, "清除本地储存"},  {GuiControlKind::Button, "性能基线采集"},
        {GuiControlKind::Toggle, "移动端控制台"},
    };
    for (auto& [kind, text] : kBefore) EXPECT_TRUE(Control(kind, text).Enabled) << text;
    for (auto& [kind, text] : kFromThePanelOn) EXPECT_FALSE(Control(kind, text).Enabled) << text;
    // The console toggle set above is the one refusal so far. The press that follows is the
    // second, and the request count staying at 2 shows that it started no other download.
    EXPECT_EQ(gui->Refused().size(), 1u);
    EXPECT_FALSE(overlay->ConsoleOpen());

    Press("更新资源");
    EXPECT_EQ(http->Requests().size(), 2u);
    EXPECT_EQ(gui->Refused().size(), 2u);

    // Ends the held download with a failure; the ticks then give the tool frames in which to
    // notice the outcome and draw its controls enabled again.
    Platform::Http::HttpResult refused;
    refused.Outcome = HttpOutcome::ConnectionError;
    refused.Error = "Couldn't connect to server";
    http->Requests()[1]->Complete(refused);
    Tick();
    Tick();
    EXPECT_TRUE(console.Contains("资源更新失败: Couldn't connect to server"));
    for (auto& [kind, text] : kFromThePanelOn) EXPECT_TRUE(Control(kind, text).Enabled) << text;
}

TEST_F(OverlayTest, TheDeleteButtonIsDrawnOnlyWhileTheSideLoadDirectoryExists) {
    OpenList();
    Press("资源更新工具");
    EXPECT_EQ(gui->Find(GuiControlKind::Button, "删除资源"), nullptr);
    // Created between two frames while the panel is open, so the button has to appear from a check
    // made while drawing, not when the panel was opened.
    fs::create_directories(fs::path(TestToolData::extractPath()) / "Word");
    Tick();
    ASSERT_NE(gui->Find(GuiControlKind::Button, "删除资源"), nullptr);
    Press("删除资源");
    EXPECT_FALSE(fs::exists(TestToolData::extractPath()));
    EXPECT_TRUE(console.Contains("已删除资源目录: " + TestToolData::extractPath()));
    // The frame that handled the press had already drawn the button, so its absence can be seen
    // only in a new frame.
    Tick();
    EXPECT_EQ(gui->Find(GuiControlKind::Button, "删除资源"), nullptr);
}

TEST_F(OverlayTest, TheStoredSettingsButtonsEachDeleteTheirKeyAndTheLastDeletesEveryKey) {
    struct Case {
        const char* button;
        const char* key;
    };
    // In the order of the panel's buttons; the loop below relies on it when it works out which
    // keys must be left.
    const Case kCases[] = {
        {"清除新学切换键缓存", "SETTTING_SPELL_NewLearning"},
        {"清除新学拼写切换缓存", "SETTTING_SPELL_NewLearnSpelling"},
        {"清除复习拼写缓存", "SETTTING_SPELL_Review"},
        {"清除复习题型提示缓存", "SETTTING_REVIEW||SPELL"},
        {"重置日语例句假名切换", "JAPANESE_WIKI_SENTENCE_SWITCH"},
        {"清除专题教程数据", "TopicTutorialData"},
        {"重置无限红心弹窗记录", "SPELL_INFINITY_HEART"},
        {"重置麦克风权限提示", "FirstMicroPhonePermission"},
        {"恢复红星版本设置", "LeaningWindow_IsRedStr_Version"},
    };
    for (const auto& c : kCases) PlayerPrefs::SetString(c.key, "1");
    // A key that no single button names. It has to outlast all nine and go only with the button
    // that clears everything.
    PlayerPrefs::SetString("HotUpdateOwnKey", "x");
    PlayerPrefs::Save();
    OpenList();
    Press("清除本地储存");
    std::vector<std::string> labels;
    // The watermark is a label too and is drawn in the same frame, so it is filtered out, leaving
    // the panel's group headings.
    for (auto& l : gui->Texts(GuiControlKind::Label))
        if (l != "buildData.txt not found") labels.push_back(l);
    EXPECT_EQ(labels, (std::vector<std::string>{"学习流程", "Wiki 开关", "教程与弹窗", "权限与红星"}));

    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].button);
        const GuiControl& b = Control(GuiControlKind::Button, kCases[i].button);
        EXPECT_EQ(b.Position.width, 220);
        EXPECT_EQ(b.Position.height, 40);
        Press(kCases[i].button);
        PlayerPrefs::Unload();  // what was saved, as the next start would read it
        // After button i the keys 0 to i are gone and the later ones remain: with i = 2, keys 0, 1
        // and 2 are missing and 3 to 8 are still there. A button that deletes a wrong or an extra
        // key fails at its own step.
        for (size_t j = 0; j < std::size(kCases); ++j) EXPECT_EQ(PlayerPrefs::HasKey(kCases[j].key), j > i);
        EXPECT_TRUE(PlayerPrefs::HasKey("HotUpdateOwnKey"));
    }
    // Puts a listed key back beside the unlisted one, so the last button has both kinds to delete.
    PlayerPrefs::SetString("SETTTING_SPELL_Review", "again");
    Press("清除所有 PlayerPrefs");
    PlayerPrefs::Unload();
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(OverlayTest, ThePerformancePanelStartsStopsAndReportsThroughItsRunner) {
    OpenList();
    // Opening the list alone makes no runner; it appears when the tool's panel is opened.
    EXPECT_EQ(GameObject::Find("PerformanceBaselineRunner"), nullptr);
    Press("性能基线采集");
    auto runnerObject = GameObject::Find("PerformanceBaselineRunner");
    ASSERT_NE(runnerObject, nullptr);
    EXPECT_TRUE(runnerObject->SurvivesSceneLoads());
    EXPECT_NE(gui->Find(GuiControlKind::Label, "状态: 空闲"), nullptr);
    EXPECT_NE(gui->Find(GuiControlKind::BeginVertical, ""), nullptr);
    EXPECT_EQ(Control(GuiControlKind::BeginVertical, "").Style.name, "box");

    Press("开始30秒采集");
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_NE(gui->Find(GuiControlKind::Label, "状态: 采集中"), nullptr);
    EXPECT_NE(gui->Find(GuiControlKind::Label, "样本数: 10"), nullptr);

    // This button toggles the panel, so the second press closes it and the third, below, opens it
    // again.
    Press("性能基线采集");  // closing the panel stops sampling, without a report
    EXPECT_FALSE(console.Contains("===== Report ====="));
    Press("性能基线采集");
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_NE(gui->Find(GuiControlKind::Label, "状态: 空闲"), nullptr);
    // The label last read 10 while sampling; the total settles at 11, and the five ticks above add
    // nothing to it, so sampling did stop. Reopening the panel also keeps the samples.
    EXPECT_NE(gui->Find(GuiControlKind::Label, "样本数: 11"), nullptr);
    Press("输出报告到日志");
    EXPECT_TRUE(console.Contains("SampleCount: 11\n"));
    // The same object as at the start: closing and reopening the panel reuses the runner.
    EXPECT_EQ(GameObject::Find("PerformanceBaselineRunner"), runnerObject);  // one runner only
}

TEST_F(OverlayTest, TheWatermarkIsReadOnceFromStreamingAssets) {
    // Missing: the fixture's client fails every file request.
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(overlay->WatermarkText(), "buildData.txt not found");
    EXPECT_EQ(http->Requests().size(), 1u);
    EXPECT_TRUE(console.Contains("Load buildData.txt failed: Couldn't read a file:// file"));
    EXPECT_EQ(http->Requests()[0]->Message().Url, "file://" + StreamingDir().string() + "/buildData.txt");

    // Present, in a directory whose name would need escaping in a URL.
    Engine::Instance().Reset();
    fs::path streaming = StreamingDir() / "build 42";
    WriteFile(streaming / "buildData.txt", "v1.2.3 (abc123)\n2026-01-01");
    Application::SetPaths("", PersistentDir().string(), streaming.string());
    // The scripted client would fail this request; a real one is needed to read the file from
    // disk.
    TestToolHttp::SetClient(std::make_shared<Platform::Http::CurlHttpClient>());
    TestUIManager::OnRuntimeMethodLoad();
    // A real read finishes after an unknown number of frames, so this waits on the flag instead of
    // counting ticks.
    ASSERT_TRUE(TickUntil([] { return TestUIManager::Instance()->WatermarkLoaded(); }));
    EXPECT_EQ(TestUIManager::Instance()->WatermarkText(), "v1.2.3 (abc123)\n2026-01-01");
    // The text may arrive after the GUI pass of its frame, so one more frame is drawn before
    // looking for the label.
    Tick();
    EXPECT_NE(gui->Find(GuiControlKind::Label, "v1.2.3 (abc123)\n2026-01-01"), nullptr);
}

// On a device the streaming-assets path lies inside the package archive.
TEST_F(OverlayTest, TheWatermarkIsReadFromThePackageArchiveAFileUrlOrAPlainPath) {
    const fs::path apk = StreamingDir() / "base.apk";
    // The three sources hold different texts, so a match also tells which of them was read.
    WriteFile(apk, ZipBuilder().File("assets/buildData.txt", "v2.0 (jar)").File("assets/other.txt", "x").Bytes());
    WriteFile(StreamingDir() / "plain/buildData.txt", "v2.0 (plain)");
    WriteFile(StreamingDir() / "url/buildData.txt", "v2.0 (url)");
    struct Case {
        std::string streaming;
        std::string text;
    };
    // The part after "!/" is a directory inside the archive. With or without a trailing slash it
    // leads to the same entry, assets/buildData.txt, while "!/nothing" asks for
    // nothing/buildData.txt, which the archive doesn't hold.
    const Case kCases[] = {
        {"jar:file://" + apk.string() + "!/assets", "v2.0 (jar)"},
        {"jar:file://" + apk.string() + "!/assets/", "v2.0 (jar)"},
        {"file://" + (StreamingDir() / "url").string(), "v2.0 (url)"},
        {(StreamingDir() / "plain").string(), "v2.0 (plain)"},
        {"jar:file://" + apk.string() + "!/nothing", "buildData.txt not found"},
    };
    TestToolHttp::SetClient(std::make_shared<Platform::Http::CurlHttpClient>());  // file:// for real
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.streaming);
        // A new overlay for each case, and an empty log, so the warnings checked at the end belong
        // to this path alone.
        Engine::Instance().Reset();
        console.Clear();
        Application::SetPaths("", PersistentDir().string(), c.streaming);
        TestUIManager::OnRuntimeMethodLoad();
        ASSERT_TRUE(TickUntil([] { return TestUIManager::Instance()->WatermarkLoaded(); }));
        EXPECT_EQ(TestUIManager::Instance()->WatermarkText(), c.text);
        Tick();
        EXPECT_NE(gui->Find(GuiControlKind::Label, c.text), nullptr);
        if (c.text == "buildData.txt not found")
            EXPECT_TRUE(console.Contains("Load buildData.txt failed: Entry nothing/buildData.txt not found in zip archive " +
                                         apk.string()));
        else
            EXPECT_TRUE(console.Lines(Platform::LogLevel::Warning).empty());
    }
}

TEST_F(OverlayTest, DestroyingTheOverlayClosesEveryToolAndHidesTheConsole) {
    OpenList();
    Press("资源更新工具");
    Press("性能基线采集");
    gui->SetToggle("移动端控制台", true);
    Tick();
    // Taken while the overlay is alive: the check after its destruction needs a pointer that
    // doesn't go through it.
    auto consoleTool = overlay->ConsoleWindow();
    ASSERT_TRUE(consoleTool->gameObject()->activeSelf());
    ASSERT_NE(GameObject::Find("PerformanceBaselineRunner"), nullptr);

    GameObject::Destroy(overlay->gameObject()->shared_from_this());
    Tick();
    // The fixture still holds the component, so null here comes from the overlay's destruction and
    // not from the pointer having expired.
    EXPECT_EQ(TestUIManager::Instance(), nullptr);
    // The tool list is static and outlives the overlay, so the tools' closed state can still be
    // read.
    EXPECT_FALSE(TestUIManager::testTools[0]->isGuiEnabled);
    EXPECT_FALSE(consoleTool->gameObject()->activeSelf());
    // The runner is looked up after a further frame, which leaves time for an object destroyed
    // during the overlay's own teardown to disappear.
    Tick();
    EXPECT_EQ(GameObject::Find("PerformanceBaselineRunner"), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<PerformanceBaselineTool>(TestUIManager::testTools[2])->Runner(), nullptr);
}

}  // namespace
}  // namespace TestTools::Runtime
