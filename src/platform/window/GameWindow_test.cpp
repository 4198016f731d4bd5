// Controls drawn in a real window on a virtual display, checked on the frame's pixels against the
// rectangles the recording layout gives them. The frames are written to screenshots/ in the build
// folder for a person to look at.
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

#include "support/XvfbDisplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Screen.h"

namespace Platform::Window {
namespace {

using Engine::GUI;
using Engine::GuiControl;
using Engine::GuiControlKind;
using Engine::GUILayout;
using Engine::GUIStyle;
using Engine::Matrix4x4;

// Bounds and number of the pixels that Ink found. The corners start inverted, so the first pixel
// sets all four through min and max. Both ends are inclusive: x0 = 3 and x1 = 5 make a width of 3.
// An empty box has a negative width and height, so check empty() or count before using them.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
    int count = 0;
    bool empty() const { return count == 0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

bool IsBackground(const uint8_t* p) {
    // Allows for rounding in each channel: 0.42 * 255 is 107.1, so values from 106 to 109 pass as
    // the background's red.
    auto near = [](uint8_t v, float c) { return std::abs(v - c * 255) <= 2; };
    return near(p[0], GameWindow::kBackground.r) && near(p[1], GameWindow::kBackground.g) &&
           near(p[2], GameWindow::kBackground.b);
}

// The pixels of the rectangle that pass the test, and their bounds.
Box Ink(const Image& image, const Rect& r, const std::function<bool(const uint8_t*)>& is) {
    Box box;
    // The edges round inwards, so pixels only partly covered by the rectangle are left out: x from
    // 10.4 to 20.6 looks at columns 11 to 19. Clamping to the image keeps At within the pixel
    // data.
    int x0 = std::max(0, static_cast<int>(std::ceil(r.x))), y0 = std::max(0, static_cast<int>(std::ceil(r.y)));
    int x1 = std::min(image.width, static_cast<int>(std::floor(r.xMax())));
    int y1 = std::min(image.height, static_cast<int>(std::floor(r.yMax())));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!is(image.At(x, y))) continue;
            box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            ++box.count;
        }
    }
    return box;
}

bool NotBackground(const uint8_t* p) { return !IsBackground(p); }
// The limit lies well above the background's brightest channel, which is about 120.
bool Bright(const uint8_t* p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; }

// True for the controls that are checked one by one for ink of their own. Containers give false;
// the test adds the scroll view and the boxed group to its list by hand.
bool IsLeaf(GuiControlKind k) {
    switch (k) {
        case GuiControlKind::Label:
        case GuiControlKind::Box:
        case GuiControlKind::FillRect:
        case GuiControlKind::Button:
        case GuiControlKind::Toggle:
        case GuiControlKind::TextField: return true;
        default: return false;
    }
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = QvnTest::SharedDisplay(why);
        if (!display) QVN_NO_WINDOW(why);
        Engine::Engine::Instance().Reset();
        std::string error;
        window = GameWindow::Open(400, 300, "controls", error);
        if (!window) QVN_NO_WINDOW("no window on " + display->Name() + ": " + error);
        // Without this EndFrame keeps no pixels and LastFrame stays an empty image.
        window->SetCapture(true);
    }
    void TearDown() override {
        // The window goes first, so its destructor puts the earlier GUI backend and text metrics
        // back before the screen and the engine are reset.
        window.reset();
        Engine::Screen::Reset();
        Engine::Engine::Instance().Reset();
    }
    // Runs one whole frame around draw, saves it under the name and returns the window's own
    // image. The result is a reference into the window: the next frame overwrites it, and it must
    // not be used once the window is gone.
    const Image& Frame(const std::string& name, const std::function<void()>& draw) {
        EXPECT_TRUE(window->BeginFrame());
        GUI::BeginPass();
        draw();
        window->EndFrame();
        std::filesystem::create_directories(QVN_SCREENSHOT_DIR);
        EXPECT_TRUE(window->LastFrame().WritePpm(std::string(QVN_SCREENSHOT_DIR) + "/" + name + ".ppm"));
        return window->LastFrame();
    }
    const GuiControl& Find(GuiControlKind kind, const std::string& text) {
        // Stands in when nothing matches, so the failed expectation is reported and the test goes
        // on without dereferencing null.
        static const GuiControl kNone{};
        const GuiControl* c = window->Gui()->Layout().Find(kind, text);
        EXPECT_NE(c, nullptr) << text;
        return c ? *c : kNone;
    }

    QvnTest::XvfbDisplay* display = nullptr;
    std::string why;
    std::unique_ptr<GameWindow> window;
};

// Draws a mix of controls and containers, then compares pixels with the recorded layout: visible
// controls leave ink in their rectangles, their text is about as wide as it measures, and nothing
// shows outside.
TEST_F(GameWindowTest, EveryControlKindIsDrawnInsideItsRectangle) {
    Vector2 scroll{0, 0};
    auto draw = [&] {
        GUI::Label({10, 10, 120, 20}, "Label text");
        GUI::Box({10, 40, 120, 50}, "Box");
        GUI::FillRect({10, 100, 60, 30}, {0.2f, 0.8f, 0.3f, 1});
        GUILayout::BeginArea({140, 10, 250, 280});
        GUILayout::Button("Button", {GUILayout::Width(100), GUILayout::Height(30)});
        GUILayout::BeginHorizontal();
        GUILayout::Toggle(true, "Toggle", {GUILayout::Width(110)});
        GUILayout::TextField("field", {GUILayout::Width(120)});
        GUILayout::EndHorizontal();
        GUILayout::Space(10);
        GUILayout::BeginVertical(GUI::skin().box);
        GUILayout::Label("in a group");
        GUILayout::EndVertical();
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Width(200), GUILayout::Height(60)});
        for (int i = 0; i < 10; ++i) GUILayout::Label("line " + std::to_string(i));
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    };
    // Scrolled a little from the start, so that the view has to cut rows at its edge.
    scroll = {0, 10};
    const Image& image = Frame("controls", draw);
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 300);
    const auto& controls = window->Gui()->Layout().Controls();
    const GuiControl& view = Find(GuiControlKind::BeginScrollView, "");
    // The area starts at y = 10; the button (30), the toggle's row (20), the space (10) and the
    // group (20) bring the view to 90.
    ASSERT_EQ(view.ScreenRect, (Rect{140, 90, 200, 60}));

    std::vector<Rect> drawn;
    for (const auto& c : controls) {
        if (!IsLeaf(c.Kind)) continue;
        Rect r = c.ScreenRect;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        bool inView = c.Depth == 2 && c.Text.rfind("line ", 0) == 0;
        if (inView) {
            // Only the part inside the view shows; rows scrolled out of it draw nothing.
            float top = std::max(r.y, view.ScreenRect.y), bottom = std::min(r.yMax(), view.ScreenRect.yMax());
            // The view spans y from 90 to 150. A row from 80 to 100 would show 10 of its 20 pixels
            // and is skipped, one from 100 to 120 gets the full checks below, and one from 160 to
            // 180 must leave no ink.
            if (bottom - top < r.height) {
                if (bottom > top) continue;  // half in sight
                SCOPED_TRACE(c.Text);
                EXPECT_TRUE(Ink(image, r, NotBackground).empty());
                continue;
            }
        }
        SCOPED_TRACE(c.Text.empty() ? "fill" : c.Text);
        drawn.push_back(r);
        Box ink = Ink(image, r, NotBackground);
        EXPECT_GT(ink.count, 10);
        // A filled rectangle has no text to measure.
        if (c.Text.empty()) continue;
        // The text itself: bright pixels about as wide as the text measures (right of a toggle's box).
        Rect textArea = r;
        // Leaves out a square as wide as the control is high, less one pixel, so the toggle's box
        // does not widen the text. A toggle of 110 by 20 is searched from 19 pixels in, over a
        // width of 91.
        if (c.Kind == GuiControlKind::Toggle) textArea = {r.x + r.height - 1, r.y, r.width - r.height + 1, r.height};
        Box text = Ink(image, textArea, Bright);
        float expected = window->Gui()->MeasureText(c.Text, ImGuiBackend::kDefaultFontSize).x;
        EXPECT_GT(text.count, 20);
        // Glyphs rarely fill their measured width exactly, and faint edge pixels are not bright.
        // Text that measures 50 may therefore come out between 38 and 62 wide.
        EXPECT_NEAR(text.width(), expected, expected * 0.2f + 2);
    }
    drawn.push_back(view.ScreenRect);  // its scroll thumb
    // A group in the box style is drawn as a box behind what it holds (the label's text above).
    const GuiControl& group = Find(GuiControlKind::BeginVertical, "");
    EXPECT_EQ(group.ScreenRect, (Rect{140, 70, 250, 20}));
    // More than 4500 of the 5000 pixels must differ from the background, which the label's glyphs
    // alone would not achieve.
    EXPECT_GT(Ink(image, group.ScreenRect, NotBackground).count, 0.9f * 250 * 20);
    drawn.push_back(group.ScreenRect);
    // Nothing is drawn outside the controls' rectangles.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (IsBackground(image.At(x, y))) continue;
            bool inside = std::any_of(drawn.begin(), drawn.end(), [&](const Rect& r) {
                // xMax is the first column past the rectangle, so this grants one pixel of slack
                // on each side, and likewise for y.
                return x >= r.x - 1 && x <= r.xMax() && y >= r.y - 1 && y <= r.yMax();
            });
            // Stops at the first stray pixel, as going on could report thousands of them.
            ASSERT_TRUE(inside) << "stray pixel at " << x << "," << y;
        }
    }
}

// Flat fills are compared exactly. Text and the faded button are judged by tendency, because their
// pixels are blended.
TEST_F(GameWindowTest, ColoursTintsAndTheEnabledFlagShowInThePixels) {
    const Image& image = Frame("colours", [] {
        GUI::FillRect({0, 0, 50, 50}, {1, 0, 0, 1});
        GUI::SetColor({0, 1, 1, 1});
        GUI::FillRect({50, 0, 50, 50}, Color::white());
        GUI::SetColor(Color::white());
        GUI::SetContentColor({1, 0.2f, 0.2f, 1});
        GUI::Label({0, 60, 200, 30}, "Red text");
        GUI::SetContentColor(Color::white());
        GUILayout::BeginArea({0, 100, 400, 200});
        GUILayout::Button("on", {GUILayout::Width(100), GUILayout::Height(40)});
        GUI::SetEnabled(false);
        GUILayout::Button("off", {GUILayout::Width(100), GUILayout::Height(40)});
        GUILayout::EndArea();
    });
    auto pixel = [&](int x, int y) {
        const uint8_t* p = image.At(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(25, 25), (std::array<int, 3>{255, 0, 0}));
    // The white fill multiplied by the cyan tint gives cyan.
    EXPECT_EQ(pixel(75, 25), (std::array<int, 3>{0, 255, 255}));
    Box red = Ink(image, {0, 60, 200, 30}, [](const uint8_t* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; });
    // The background's blue is about 13 above its red, so faint glyph edges that are mostly
    // background count here too. That is why some of these pixels are accepted, up to a quarter of
    // the red ones.
    Box other = Ink(image, {0, 60, 200, 30}, [](const uint8_t* p) { return !IsBackground(p) && (p[1] > p[0] + 10 || p[2] > p[0] + 10); });
    EXPECT_GT(red.count, 30);
    EXPECT_LT(other.count, red.count / 4);
    // Drawn while input is off, the button is faded towards the background.
    auto on = pixel(5, 105), off = pixel(5, 145);
    const Color bg = GameWindow::kBackground;
    auto distance = [&](std::array<int, 3> p) {
        return std::abs(p[0] - bg.r * 255) + std::abs(p[1] - bg.g * 255) + std::abs(p[2] - bg.b * 255);
    };
    EXPECT_GT(distance(on), 20);
    // Fading moves the colour towards the background: if the enabled button is 60 away over the
    // three channels, the disabled one must be less than 42 away.
    EXPECT_LT(distance(off), distance(on) * 0.7f);
}

// Measures the height of the ink instead of comparing glyphs. Doubling the font size and doubling
// the matrix must each make the same text about twice as high.
TEST_F(GameWindowTest, FontSizesScaleWithTheMatrixAndWordWrapBreaksLines) {
    const std::string longText = "words that do not fit on one line of this label";
    const Image& image = Frame("text", [&] {
        GUIStyle small = GUI::skin().label, large = GUI::skin().label, unwrapped = GUI::skin().label;
        small.fontSize = 10;
        large.fontSize = 20;
        unwrapped.wordWrap = false;
        GUI::Label({0, 0, 200, 40}, "Hg", small);
        GUI::Label({200, 0, 200, 40}, "Hg", large);
        GUI::Label({0, 50, 120, 90}, longText);  // the skin's label wraps
        GUI::Label({200, 50, 120, 90}, longText, unwrapped);
        GUI::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
        // The matrix scales position and size alike, so this rectangle lands on {0, 150, 200, 40},
        // the one searched for the scaled text below.
        GUI::Label({0, 75, 100, 20}, "Hg", small);
    });
    Box small = Ink(image, {0, 0, 200, 40}, NotBackground);
    Box large = Ink(image, {200, 0, 200, 40}, NotBackground);
    Box scaled = Ink(image, {0, 150, 200, 40}, NotBackground);
    // An empty box has no usable height, and the ratios below divide by it.
    ASSERT_FALSE(small.empty());
    // Ink heights are whole pixels, which makes the ratio coarse: 17 over 9 is 1.89 and still
    // passes.
    EXPECT_NEAR(static_cast<float>(large.height()) / small.height(), 2.f, 0.35f);
    EXPECT_NEAR(static_cast<float>(scaled.height()) / small.height(), 2.f, 0.35f);

    float line = window->Gui()->MeasureText("Hg", ImGuiBackend::kDefaultFontSize).y;
    Box wrapped = Ink(image, {0, 50, 120, 90}, NotBackground);
    Box single = Ink(image, {200, 50, 120, 90}, NotBackground);
    // Two lines of ink cannot reach two and a half line heights, so the text must have broken into
    // at least three.
    EXPECT_GT(wrapped.height(), 2.5f * line);
    EXPECT_LE(wrapped.x1, 120);
    EXPECT_LT(single.height(), 1.2f * line);
    EXPECT_LE(single.x1, 320) << "cut at the label's right edge";
    // The label ends at x = 320; ink beyond 300 shows that the line ran on to the edge instead of
    // stopping early.
    EXPECT_GT(single.x1, 300);
}

}  // namespace
}  // namespace Platform::Window
