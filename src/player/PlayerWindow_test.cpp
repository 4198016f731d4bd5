// The player's windowed mode on a virtual display, with the testers' overlay over an empty scene:
// its frames are checked against the layout the recording backend gives the same frame, and
// clicks and typing reach the overlay and its console through the window's input. The frames are
// written to screenshots/ in the test's build folder for a person to look at.
#include "player/PlayerWindow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "boot/Main.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RecordingGui.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/tasks/Timers.h"
#include "platform/window/GameWindow.h"
#include "player/Player.h"
#include "support/XvfbDisplay.h"
#include "testtools/TestUIManager.h"

namespace QvnPlayer {
namespace {

namespace fs = std::filesystem;
using namespace Platform::Engine;
using Platform::Window::GameWindow;
using Platform::Window::Image;
using Platform::Window::ImGuiBackend;
using TestTools::Runtime::TestUIManager;

TEST(ParseWindowSizeTest, TakesWidthByHeightInPixels) {
    struct Case {
        const char* text;
        std::optional<WindowSize> size;
    };
    const Case kCases[] = {
        {"393x852", WindowSize{393, 852}},
        {"1x16384", WindowSize{1, 16384}},
        {"0x600", std::nullopt},
        {"800x16385", std::nullopt},
        {"800", std::nullopt},
        {"800x", std::nullopt},
        {"x600", std::nullopt},
        {"-800x600", std::nullopt},
        {"+800x600", std::nullopt},
        {"800x600x2", std::nullopt},
        {"800 x 600", std::nullopt},
        {"99999999999x600", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWindowSize(c.text), c.size);
    }
}

// Hands every control to the drawing backend and to a recording one, for the same frame's layout.
struct Tee : IGuiBackend {
    std::shared_ptr<IGuiBackend> drawn;
    RecordingGui recorded;
    void BeginPass(uint64_t frame) override {
        drawn->BeginPass(frame);
        recorded.BeginPass(frame);
    }
    GuiAnswer Draw(const GuiCall& call) override {
        recorded.Draw(call);
        return drawn->Draw(call);
    }
};

bool IsBackground(const uint8_t* p) {
    const Color bg = GameWindow::kBackground;
    return std::abs(p[0] - bg.r * 255) <= 2 && std::abs(p[1] - bg.g * 255) <= 2 && std::abs(p[2] - bg.b * 255) <= 2;
}
bool Bright(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

struct Ink {
    int count = 0;
    int x0 = 1 << 30, x1 = -1;
    int width() const { return count ? x1 - x0 + 1 : 0; }
};

Ink InkIn(const Image& image, const Rect& r, bool (*is)(const uint8_t*)) {
    Ink ink;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(image.height, static_cast<int>(r.yMax())); ++y) {
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(image.width, static_cast<int>(r.xMax())); ++x) {
            if (!is(image.At(x, y))) continue;
            ++ink.count;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
        }
    }
    return ink;
}

// The last run of inked columns, where runs are apart by more than gap columns: a toggle's text
// right of its check box.
Ink LastRun(const Image& image, const Rect& r, bool (*is)(const uint8_t*), int gap) {
    Ink run;
    int blank = 0;
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(image.width, static_cast<int>(r.xMax())); ++x) {
        Ink column = InkIn(image, {static_cast<float>(x), r.y, 1, r.height}, is);
        if (!column.count) {
            ++blank;
            continue;
        }
        if (blank > gap) run = {};
        blank = 0;
        run.count += column.count;
        run.x0 = std::min(run.x0, x);
        run.x1 = x;
    }
    return run;
}

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

class PlayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = QvnTest::SharedDisplay(why);
        if (!display) QVN_NO_WINDOW(why);
        fs::create_directories(scratch / "StreamingAssets");
        fs::create_directories(scratch / "PersistentData");
        std::FILE* build = std::fopen((scratch / "StreamingAssets/buildData.txt").c_str(), "w");
        std::fputs("build 42", build);
        std::fclose(build);
        auto& engine = Engine::Instance();
        engine.Reset();
        Application::SetPaths(scratch.string(), (scratch / "PersistentData").string(),
                              (scratch / "StreamingAssets").string());
        std::string error;
        window = PlayerWindow::Open({393, 852}, error);
        if (!window) QVN_NO_WINDOW("no window on " + display->Name() + ": " + error);
        window->Window().SetCapture(true);
        tee->drawn = GUI::SetBackend(tee);
        TestUIManager::OnRuntimeMethodLoad();  // the overlay, as the start hook makes it
        ASSERT_NE(TestUIManager::Instance(), nullptr);
    }
    void TearDown() override {
        window.reset();
        Engine::Instance().Reset();
        GUI::SetBackend(nullptr);
        Screen::Reset();
        fs::remove_all(scratch);
    }
    // Runs a frame and keeps its picture as screenshots/<name>.ppm. No frame shows a stand-in
    // for a character the fonts have.
    const Image& Frame(const std::string& name) {
        EXPECT_TRUE(window->Frame(Engine::Instance()));
        EXPECT_EQ(window->Window().Gui()->StandIns(), 0u) << name;
        const Image& image = window->Window().LastFrame();
        fs::create_directories(QVN_SCREENSHOT_DIR);
        EXPECT_TRUE(image.WritePpm(std::string(QVN_SCREENSHOT_DIR) + "/" + name + ".ppm"));
        return image;
    }
    // A click through the X server at a point of the window.
    void Click(Vector2 p) {
        ASSERT_TRUE(QvnTest::ClickInWindow("qvn_player", static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    const GuiControl* Recorded(GuiControlKind kind, const std::string& text) { return tee->recorded.Find(kind, text); }
    // The text field drawn right after the label.
    const GuiControl* FieldAfter(const std::string& label) {
        const auto& controls = tee->recorded.Controls();
        for (size_t i = 0; i + 1 < controls.size(); ++i)
            if (controls[i].Kind == GuiControlKind::Label && controls[i].Text == label)
                for (size_t j = i + 1; j < controls.size(); ++j)
                    if (controls[j].Kind == GuiControlKind::TextField) return &controls[j];
        return nullptr;
    }
    // The control is drawn inside its rectangle, and so is its text (in the fonts, at its width).
    void ExpectDrawn(const Image& image, const GuiControl& c) {
        SCOPED_TRACE(c.Text);
        const Rect& r = c.ScreenRect;
        int differs = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) differs += !IsBackground(image.At(x, y));
        // Buttons fill their rectangle; toggles and labels draw only a box and their text.
        bool filled = c.Kind == GuiControlKind::Button || c.Kind == GuiControlKind::TextField;
        EXPECT_GT(differs, filled ? r.width * r.height * 0.9f : 60.f);
        if (c.Text.empty()) return;
        const ImGuiBackend& gui = *window->Window().Gui();
        EXPECT_TRUE(gui.HasGlyphs(c.Text)) << "drawn with stand-in glyphs";
        float size = (c.Style.fontSize > 0 ? c.Style.fontSize : ImGuiBackend::kDefaultFontSize) * c.Matrix(1, 1);
        float expected = gui.MeasureText(c.Text, size).x;
        Ink text = c.Kind == GuiControlKind::Toggle ? LastRun(image, r, Bright, static_cast<int>(size / 2))
                                                     : InkIn(image, r, Bright);
        EXPECT_NEAR(text.width(), std::min(expected, r.width), expected * 0.15f + 2);
    }

    QvnTest::XvfbDisplay* display = nullptr;
    std::string why;
    fs::path scratch = fs::temp_directory_path() / ("qvn_player_window_test_" + std::to_string(getpid()));
    std::shared_ptr<Tee> tee = std::make_shared<Tee>();
    std::unique_ptr<PlayerWindow> window;
};

TEST_F(PlayerWindowTest, TheOverlayIsDrawnWhereItIsLaidOutAndAnswersClicksAndTyping) {
    // The very first frame draws the opener whole.
    const Image& closed = Frame("overlay-closed");
    const GuiControl* opener = Recorded(GuiControlKind::Toggle, "打开功能按钮");
    ASSERT_NE(opener, nullptr);
    ExpectDrawn(closed, *opener);
    EXPECT_EQ(Recorded(GuiControlKind::Toggle, "移动端控制台"), nullptr);

    // The tool column opens under the first toggle.
    Click(Centre(opener->ScreenRect));
    Frame("overlay-opening");
    const Image& tools = Frame("overlay-tools");
    ASSERT_TRUE(TestUIManager::Instance()->IsShowList());
    const GuiControl* area = Recorded(GuiControlKind::BeginArea, "");
    ASSERT_NE(area, nullptr);
    std::vector<const GuiControl*> column;
    for (const auto& c : tee->recorded.Controls())
        if (c.Depth == 1 && (c.Kind == GuiControlKind::Toggle || c.Kind == GuiControlKind::Button)) column.push_back(&c);
    ASSERT_EQ(column.size(), TestUIManager::testTools.size() + 2);
    for (const GuiControl* c : column) ExpectDrawn(tools, *c);
    const GuiControl* consoleToggle = Recorded(GuiControlKind::Toggle, "移动端控制台");
    ASSERT_NE(consoleToggle, nullptr);
    EXPECT_EQ(Recorded(GuiControlKind::FillRect, ""), nullptr);

    // Its last toggle opens the console panel over everything.
    Click(Centre(consoleToggle->ScreenRect));
    Frame("console-opening");
    const Image& console = Frame("console-open");
    ASSERT_TRUE(TestUIManager::Instance()->ConsoleOpen());
    const GuiControl* panel = Recorded(GuiControlKind::FillRect, "");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ScreenRect, (Rect{0, 0, 393, 852}));
    for (int x = 10; x < 380; x += 37) EXPECT_FALSE(IsBackground(console.At(x, 840))) << x;
    const GuiControl* title = Recorded(GuiControlKind::Label, "移动端控制台（可过滤/导出）");
    ASSERT_NE(title, nullptr);
    ExpectDrawn(console, *title);
    ASSERT_NE(Recorded(GuiControlKind::Toggle, "关闭移动端控制台"), nullptr);

    // Lines logged now are listed; typing into the search field keeps those that match.
    Platform::Console::Log("apple pie");
    Platform::Console::Log("banana split");
    Platform::Console::Log("Apple crumble");
    Frame("console-listed");
    auto listed = [&] {
        std::vector<std::string> lines;
        for (const auto& t : tee->recorded.Texts(GuiControlKind::Label))
            if (t.find("apple") != std::string::npos || t.find("Apple") != std::string::npos ||
                t.find("banana") != std::string::npos)
                lines.push_back(t.substr(t.rfind("] ") + 2));
        return lines;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"apple pie", "banana split", "Apple crumble"}));
    const GuiControl* search = FieldAfter("搜索关键词（支持大小写无关包含匹配）");
    ASSERT_NE(search, nullptr);
    // Its right part lies under the overlay's column, drawn earlier, which would take the click.
    Click({search->ScreenRect.x + 20, Centre(search->ScreenRect).y});
    ASSERT_TRUE(QvnTest::TypeKeys("apple"));
    Frame("console-typed");
    const Image& filtered = Frame("console-filtered");
    search = FieldAfter("搜索关键词（支持大小写无关包含匹配）");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->Text, "apple");
    EXPECT_EQ(listed(), (std::vector<std::string>{"apple pie", "Apple crumble"}));
    for (const auto& c : tee->recorded.Controls())
        if (c.Kind == GuiControlKind::Label && c.Text.find("pple ") != std::string::npos) {
            SCOPED_TRACE(c.Text);
            EXPECT_GT(InkIn(filtered, c.ScreenRect, Bright).count, 30);
        }

    // A long list scrolls with the wheel: three notches down move its lines up.
    for (int i = 0; i < 40; ++i) Platform::Console::Log("apple " + std::to_string(i));
    Frame("console-long");
    const GuiControl* view = Recorded(GuiControlKind::BeginScrollView, "");
    ASSERT_NE(view, nullptr);
    const std::string lastLine = tee->recorded.Texts(GuiControlKind::Label).back();
    const GuiControl* line = Recorded(GuiControlKind::Label, lastLine);
    float before = line->Position.y;
    ASSERT_TRUE(QvnTest::WheelInWindow("qvn_player", static_cast<int>(Centre(view->ScreenRect).x),
                                       static_cast<int>(Centre(view->ScreenRect).y), -3));
    Frame("console-wheeled");
    Frame("console-scrolled");
    line = Recorded(GuiControlKind::Label, lastLine);
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(before - line->Position.y, 3 * ImGuiBackend::kWheelStep / view->Matrix(1, 1));
}

TEST_F(PlayerWindowTest, ClosingTheWindowEndsItsFrames) {
    Frame("before-closing");
    ASSERT_TRUE(QvnTest::AskToClose("qvn_player"));
    // The request reaches the window through the X server; a frame or more may pass first.
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) ended = !window->Frame(Engine::Instance());
    EXPECT_TRUE(ended);
    uint64_t frames = Engine::Instance().frameCount();
    EXPECT_FALSE(window->Frame(Engine::Instance()));
    EXPECT_EQ(Engine::Instance().frameCount(), frames) << "no frame runs once it is closed";
}

// The console opened before the first frame, as the player's --console does, lists what was
// logged before that frame in that frame.
TEST_F(PlayerWindowTest, AConsoleOpenedBeforeTheFirstFrameListsTheLinesLoggedBeforeIt) {
    TestUIManager::Instance()->OpenToolsAndConsole();
    Platform::Console::Log("[HotMain] answer 1: right");
    Platform::Console::Log("[HotMain] answer 2: wrong");
    const Image& first = Frame("console-first-frame");
    EXPECT_TRUE(TestUIManager::Instance()->IsShowList());
    EXPECT_NE(Recorded(GuiControlKind::Toggle, "关闭移动端控制台"), nullptr);
    int listed = 0;
    for (const auto& c : tee->recorded.Controls()) {
        if (c.Kind != GuiControlKind::Label || c.Text.find("[HotMain] answer ") == std::string::npos) continue;
        ++listed;
        ExpectDrawn(first, c);
    }
    EXPECT_EQ(listed, 2);
}

// The real boot chain and sample module in this process, with the console opened before the
// first frame as --console does it: the run's own answer lines are in the console's list on the
// recording backend and drawn in the same frames.
TEST_F(PlayerWindowTest, TheSampleRunsAnswerLinesFillAConsoleOpenedBeforeItsFirstFrame) {
    const fs::path root = QVN_PLAYER_ASSETS;
    Application::SetPaths(root.string(), (scratch / "PersistentData").string(), (root / "StreamingAssets").string());
    Resources::SetAssetFolder((root / "Resources").string());
    // Frame time, as the headless player has it, so the run's waits take frames, not seconds.
    auto timers = std::make_shared<Platform::VirtualTimerService>();
    Platform::ScopedTimers timersScope(timers);
    TestUIManager::Instance()->OpenToolsAndConsole();
    GameObject::Create("Main")->AddComponent<Core::Main::Main>();

    Frame("sample-run-first-frame");
    window->Window().SetCapture(false);  // the frames of the run itself need no pictures
    int frames = 0;
    for (; frames < 5000 && !Application::QuitRequested(); ++frames) {
        ASSERT_TRUE(window->Frame(Engine::Instance()));
        timers->Advance(16);
    }
    window->Window().SetCapture(true);
    ASSERT_EQ(Application::QuitRequested(), std::optional<int32_t>(0)) << "the run ends by itself after " << frames;
    auto answers = [&] {
        std::vector<const GuiControl*> lines;
        for (const auto& c : tee->recorded.Controls())
            if (c.Kind == GuiControlKind::Label && c.Text.find("[HotMain] answer ") != std::string::npos) lines.push_back(&c);
        return lines;
    };
    Frame("sample-run-ended");
    EXPECT_GE(answers().size(), 30u) << "every answer of the run is listed";

    // Searched for, the answers alone are listed: each drawn in its place, wrapped inside the list.
    const GuiControl* search = FieldAfter("搜索关键词（支持大小写无关包含匹配）");
    ASSERT_NE(search, nullptr);
    Click({search->ScreenRect.x + 20, Centre(search->ScreenRect).y});
    ASSERT_TRUE(QvnTest::TypeKeys("answer "));
    Frame("sample-run-typed");
    const Image& end = Frame("sample-run-answers");
    ASSERT_EQ(FieldAfter("搜索关键词（支持大小写无关包含匹配）")->Text, "answer ");
    const GuiControl* view = Recorded(GuiControlKind::BeginScrollView, "");
    ASSERT_NE(view, nullptr);
    int shown = 0;
    for (const GuiControl* line : answers()) {
        const Rect& r = line->ScreenRect;
        if (r.y < view->ScreenRect.y || r.yMax() > view->ScreenRect.yMax()) continue;
        SCOPED_TRACE(line->Text);
        ++shown;
        EXPECT_GT(InkIn(end, r, Bright).count, 100);
        EXPECT_LE(r.xMax(), view->ScreenRect.xMax());
    }
    EXPECT_GE(shown, 3);
    EXPECT_EQ(InkIn(end, {view->ScreenRect.xMax(), view->ScreenRect.y, 393 - view->ScreenRect.xMax(),
                          view->ScreenRect.height}, Bright).count,
              0);
}

// Scrolled to its newest lines, the list is searched down to three of its 150 lines: they are
// drawn in the list, not left above a view that stays past the end of the shorter list.
TEST_F(PlayerWindowTest, ASearchThatShortensTheListScrolledToItsEndStillShowsWhatMatches) {
    TestUIManager::Instance()->OpenToolsAndConsole();
    for (int i = 0; i < 150; ++i) Platform::Console::Log((i % 60 == 10 ? "marked " : "line ") + std::to_string(i));
    Frame("console-search-full");
    const GuiControl* view = Recorded(GuiControlKind::BeginScrollView, "");
    ASSERT_NE(view, nullptr);
    const Rect viewRect = view->ScreenRect;
    auto line = [&](const std::string& message) -> const GuiControl* {
        for (const auto& c : tee->recorded.Controls())
            if (c.Kind == GuiControlKind::Label && c.Text.ends_with("] " + message)) return &c;
        return nullptr;
    };
    auto inView = [&](const GuiControl& c) {
        return c.ScreenRect.y >= viewRect.y - 0.5f && c.ScreenRect.yMax() <= viewRect.yMax() + 0.5f;
    };
    // Far down: more notches than the list has lines. The events come through the X server, so a
    // frame or more may pass before they arrive.
    ASSERT_TRUE(QvnTest::WheelInWindow("qvn_player", static_cast<int>(Centre(viewRect).x),
                                       static_cast<int>(Centre(viewRect).y), -200));
    for (int i = 0; i < 20 && !(line("line 149") && inView(*line("line 149"))); ++i) Frame("console-search-wheeled");
    const Image& atEnd = Frame("console-search-end");
    ASSERT_NE(line("line 149"), nullptr);
    ASSERT_TRUE(inView(*line("line 149")));
    EXPECT_NEAR(line("line 149")->ScreenRect.yMax(), viewRect.yMax(), 1.f);
    EXPECT_GT(InkIn(atEnd, line("line 149")->ScreenRect, Bright).count, 30);

    const GuiControl* search = FieldAfter("搜索关键词（支持大小写无关包含匹配）");
    ASSERT_NE(search, nullptr);
    Click({search->ScreenRect.x + 20, Centre(search->ScreenRect).y});
    ASSERT_TRUE(QvnTest::TypeKeys("marked"));
    for (int i = 0; i < 20; ++i) {
        Frame("console-search-typing");
        search = FieldAfter("搜索关键词（支持大小写无关包含匹配）");
        if (search && search->Text == "marked") break;
    }
    ASSERT_EQ(search->Text, "marked");
    Frame("console-search-typed");
    const Image& found = Frame("console-search-found");
    for (const char* message : {"marked 10", "marked 70", "marked 130"}) {
        SCOPED_TRACE(message);
        const GuiControl* c = line(message);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(inView(*c)) << c->ScreenRect.y << " in a view from " << viewRect.y;
        ExpectDrawn(found, *c);
        EXPECT_GT(InkIn(found, c->ScreenRect, Bright).count, 30);
    }
    EXPECT_EQ(line("line 149"), nullptr);
}

// A console line far longer than the list is wide wraps inside the list, and the list scrolls
// down to its last line.
TEST_F(PlayerWindowTest, ALongConsoleLineIsDrawnWholeInsideTheListAndScrolledTo) {
    TestUIManager::Instance()->OpenToolsAndConsole();
    for (int i = 0; i < 30; ++i) Platform::Console::Log("line " + std::to_string(i));
    std::string longLine;
    for (int i = 0; longLine.size() < 300; ++i) longLine += "word" + std::to_string(i) + " ";
    longLine.resize(300);
    Platform::Console::Log(longLine);
    Frame("console-long-line");
    auto entry = [&]() -> const GuiControl* {
        for (const auto& c : tee->recorded.Controls())
            if (c.Kind == GuiControlKind::Label && c.Text.ends_with(longLine)) return &c;
        return nullptr;
    };
    const GuiControl* view = Recorded(GuiControlKind::BeginScrollView, "");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(entry(), nullptr);
    const ImGuiBackend& gui = *window->Window().Gui();
    float pixels = ImGuiBackend::kDefaultFontSize * view->Matrix(1, 1);
    EXPECT_GT(entry()->ScreenRect.height, 4 * pixels) << "several lines";
    EXPECT_LE(entry()->ScreenRect.xMax(), view->ScreenRect.xMax());
    EXPECT_GT(gui.MeasureText(longLine, pixels).x, 4 * view->ScreenRect.width);

    // Far down: the view stops where the long line's bottom meets its own.
    const Vector2 centre = Centre(view->ScreenRect);
    // Each pass scrolls within the content the pass before laid out; more than enough notches.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(QvnTest::WheelInWindow("qvn_player", static_cast<int>(centre.x), static_cast<int>(centre.y), -20));
        Frame("console-long-line-wheeled");
    }
    const Image& scrolled = Frame("console-long-line-end");
    const GuiControl* last = entry();
    ASSERT_NE(last, nullptr);
    const Rect& r = last->ScreenRect;
    EXPECT_NEAR(r.yMax(), view->ScreenRect.yMax(), 1.f);
    // The list ends on the screen, so every line of the entry is in sight: text in each, and
    // none right of the list.
    EXPECT_LE(view->ScreenRect.yMax(), 852.f);
    int lines = static_cast<int>((r.height - 4 * view->Matrix(1, 1)) / pixels);
    EXPECT_GE(lines, 5);
    for (int i = 0; i < lines; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(InkIn(scrolled, {r.x, r.y + 1 + i * pixels, r.width, pixels}, Bright).count, 20);
    }
    EXPECT_EQ(InkIn(scrolled, {view->ScreenRect.xMax(), r.y, 393 - view->ScreenRect.xMax(), r.height}, Bright).count, 0);
}

// The built player in its windowed mode, on the offline mock, its output in a file.
class PlayerProcess {
public:
    explicit PlayerProcess(const fs::path& scratch) : _log(scratch / "player.log"), _persistent(scratch / "persistent") {}
    // Everything is made before the fork: the child of a process with threads only redirects and
    // executes.
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string_view v(*e);
            if (v.rfind("QVN_RESOURCE_", 0) != 0) env.emplace_back(v);
        }
        env.emplace_back("QVN_RESOURCE_SETTINGS_FILE=/nonexistent");
        std::vector<std::string> args{"qvn_player", "--window", "393x852", "--max-seconds", "120", "--assets",
                                      QVN_PLAYER_ASSETS, "--persistent-data", _persistent.string()};
        args.insert(args.end(), extra.begin(), extra.end());  // a later --max-seconds wins
        std::vector<char*> envp, argv;
        for (auto& e : env) envp.push_back(e.data());
        for (auto& a : args) argv.push_back(a.data());
        envp.push_back(nullptr);
        argv.push_back(nullptr);
        int out = open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return;
        _pid = fork();
        if (_pid == 0) {
            if (dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
            execve(QVN_PLAYER_EXE, argv.data(), envp.data());
            _exit(127);
        }
        close(out);
    }
    // The exit code, or -1 when it did not exit.
    int Wait() {
        int status = 0;
        if (_pid <= 0 || waitpid(_pid, &status, 0) != _pid) return -1;
        _pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() {
        int status = 0;
        return _pid > 0 && waitpid(_pid, &status, WNOHANG) == 0;
    }
    // Waits until the output holds the text (true) or the player ended or giveUpMs passed.
    bool WaitForOutput(const std::string& text, int giveUpMs) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMs);
        while (std::chrono::steady_clock::now() < until) {
            if (Output().find(text) != std::string::npos) return true;
            if (!Running()) return Output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string Output() const {
        std::ifstream in(_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    ~PlayerProcess() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        Wait();
    }

private:
    fs::path _log, _persistent;
    pid_t _pid = 0;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// What the X server shows of the player's window, kept as screenshots/<name>.ppm.
Image Shown(const std::string& name) {
    Image image;
    EXPECT_TRUE(QvnTest::CaptureWindow("qvn_player", image.width, image.height, image.rgb));
    fs::create_directories(QVN_SCREENSHOT_DIR);
    image.WritePpm(std::string(QVN_SCREENSHOT_DIR) + "/" + name + ".ppm");
    return image;
}

constexpr const char* kGameQuit = "qvn_player: the game quit with exit code 0; closing the window ends the player";

// The sample module plays its run in the window and quits; the window stays open, drawing the
// overlay, until the window manager closes it, and the player ends with the game's code.
TEST_F(PlayerWindowTest, AfterTheRunTheWindowStaysOpenAndDrawsUntilItIsClosed) {
    window.reset();  // the player opens its own
    PlayerProcess player(scratch);
    ASSERT_TRUE(QvnTest::WaitForWindow("qvn_player", [&] { player.Start(); }, 60000)) << player.Output();
    ASSERT_TRUE(player.WaitForOutput(kGameQuit, 120000)) << player.Output();
    EXPECT_NE(player.Output().find("[HotMain] Run finished"), std::string::npos) << player.Output();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(player.Running()) << player.Output();

    // Still drawing: the opener at the top of the tool column opens it.
    Image before = Shown("player-after-run");
    ASSERT_TRUE(QvnTest::ClickInWindow("qvn_player", 271, 30));
    bool changed = false;
    for (int i = 0; i < 200 && !changed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        changed = Shown("player-after-run-clicked").rgb != before.rgb;
    }
    EXPECT_TRUE(changed) << "no frame drawn after the run";

    ASSERT_TRUE(QvnTest::AskToClose("qvn_player"));
    EXPECT_EQ(player.Wait(), 0) << player.Output();
    EXPECT_EQ(Count(player.Output(), "the game quit with exit code"), 1u) << player.Output();
    EXPECT_NE(player.Output().find("Main.OnDestroy called"), std::string::npos) << player.Output();
}

TEST_F(PlayerWindowTest, ClosingThePlayersWindowDuringTheRunEndsIt) {
    window.reset();
    PlayerProcess player(scratch);
    ASSERT_TRUE(QvnTest::WaitForWindow("qvn_player", [&] { player.Start(); }, 60000)) << player.Output();
    ASSERT_TRUE(QvnTest::AskToClose("qvn_player"));
    EXPECT_EQ(player.Wait(), 0) << player.Output();
    // Paced at the frame rate the run takes seconds; the window closed long before it could end.
    EXPECT_EQ(player.Output().find("[HotMain] Run finished"), std::string::npos) << player.Output();
    EXPECT_NE(player.Output().find("Main.OnDestroy called"), std::string::npos) << player.Output();
}

TEST_F(PlayerWindowTest, AWindowDestroyedFromOutsideEndsThePlayerWithItsLineAndCode) {
    window.reset();
    PlayerProcess player(scratch);
    ASSERT_TRUE(QvnTest::WaitForWindow("qvn_player", [&] { player.Start(); }, 60000)) << player.Output();
    ASSERT_TRUE(QvnTest::DestroyWindow("qvn_player"));
    EXPECT_EQ(player.Wait(), kWindowGone) << player.Output();
    EXPECT_EQ(Count(player.Output(), "qvn_player: the window is gone (destroyed from outside)"), 1u) << player.Output();
    EXPECT_EQ(player.Output().find("X Error"), std::string::npos) << player.Output();
}

// The limit must leave the run time to end first; under a sanitizer it takes several times as long.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr const char* kGiveUpSeconds = "60";
#else
constexpr const char* kGiveUpSeconds = "15";
#endif

// With --console the run's own lines fill the console's list, and --max-seconds still ends a
// window left open after the run.
TEST_F(PlayerWindowTest, WithConsoleTheRunsLinesAreListedAndMaxSecondsStillEndsIt) {
    window.reset();
    PlayerProcess player(scratch);
    auto start = [&] { player.Start({"--console", "--max-seconds", kGiveUpSeconds}); };
    ASSERT_TRUE(QvnTest::WaitForWindow("qvn_player", start, 60000))
        << player.Output();
    ASSERT_TRUE(player.WaitForOutput(kGameQuit, 120000)) << player.Output();
    ASSERT_NE(player.Output().find("[HotMain] answer "), std::string::npos) << player.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames of the idle window
    Image shown = Shown("player-console");
    // The list, in the panel's lower part, holds lines of text over its whole height.
    for (int y = 470; y + 40 < 840; y += 40) {
        SCOPED_TRACE(y);
        EXPECT_GT(InkIn(shown, {2, static_cast<float>(y), 360, 40}, Bright).count, 100);
    }
    EXPECT_EQ(player.Wait(), kGaveUp) << player.Output();
    EXPECT_NE(player.Output().find(std::string("qvn_player: gave up after ") + kGiveUpSeconds + " s\n"), std::string::npos)
        << player.Output();
}

}  // namespace
}  // namespace QvnPlayer
