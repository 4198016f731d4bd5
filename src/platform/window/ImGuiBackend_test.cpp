// The drawn backend's answers to input, without a display: the backend lays out, answers and
// fills its draw lists the same with or without a window to show them.
#include "platform/window/ImGuiBackend.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Screen.h"

namespace Platform::Window {
namespace {

using Engine::GUI;
using Engine::GuiControlKind;
using Engine::GUILayout;
using Engine::Matrix4x4;

// Each test gets a fixture, and so a backend, of its own. The input helpers only queue; the next
// Pass answers them. So a test draws once to learn where the controls lie, gives input, then draws
// again and checks what the controls returned.
struct ImGuiBackendTest : ::testing::Test {
    void SetUp() override {
        Engine::Engine::Instance().Reset();
        Engine::Screen::SetResolution(400, 300);
        GUI::SetBackend(gui);
    }
    void TearDown() override {
        // GUI, Screen and Engine hold process-wide state, so the backend is taken out and the rest
        // reset before the next test.
        GUI::SetBackend(nullptr);
        Engine::Screen::Reset();
        Engine::Engine::Instance().Reset();
    }
    // One frame: the pass drawn into an open ImGui frame.
    void Pass(const std::function<void()>& draw) {
        // The frame is opened before the pass, since a control handled outside a frame is answered
        // but not drawn.
        gui->BeginFrame({400, 300}, 1.f / 60);
        GUI::BeginPass();
        draw();
        gui->EndFrame();
    }
    Rect ScreenRectOf(GuiControlKind kind, const std::string& text) {
        // A control absent from the last pass gives a default rectangle instead of a null
        // dereference.
        auto* c = gui->Layout().Find(kind, text);
        return c ? c->ScreenRect : Rect{};
    }
    static Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // Press and release at one point, so no movement can turn the click into a drag.
    void Click(Vector2 p) {
        gui->MouseMove(p);
        gui->MouseButton(true, p);
        gui->MouseButton(false, p);
    }
    void Type(std::u32string_view text) {
        for (char32_t c : text) gui->Character(c);
    }

    std::shared_ptr<ImGuiBackend> gui = std::make_shared<ImGuiBackend>();
};

// A button and a toggle in an area, drawn at twice their GUI size.
struct Panel {
    bool enabled = true;
    bool toggle = false;
    bool pressed = false;
    int presses = 0;
    void Draw() {
        GUI::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
        GUI::SetEnabled(enabled);
        GUILayout::BeginArea({10, 10, 150, 100});
        pressed = GUILayout::Button("Go", {GUILayout::Width(100), GUILayout::Height(30)});
        // pressed tells of the last pass alone; presses adds up over passes, which would show a
        // click answered twice.
        presses += pressed;
        toggle = GUILayout::Toggle(toggle, "Flag", {GUILayout::Width(100), GUILayout::Height(30)});
        GUILayout::EndArea();
    }
};

TEST_F(ImGuiBackendTest, AClickPressesTheButtonUnderItOnceThroughTheMatrix) {
    struct Case {
        const char* name;
        Vector2 down, up;  // relative to the button's screen rectangle, 0..1
        std::vector<Vector2> between;
        bool pressed;
    };
    // The button is 200 by 60 pixels and the drag threshold is 6. Near the corner the pointer
    // moves 0.01 * 200 = 2 pixels across and 0.6 down, which is still a click. In the last case it
    // goes 0.4 * 200 = 80 pixels away, so it stays a drag although it is released where it was
    // pressed.
    const Case kCases[] = {
        {"inside", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, true},
        {"near the corner", {0.02f, 0.05f}, {0.03f, 0.06f}, {}, true},
        {"below it", {0.5f, 1.2f}, {0.5f, 1.2f}, {}, false},
        {"right of it, still inside its GUI rectangle unscaled", {1.1f, 0.5f}, {1.1f, 0.5f}, {}, false},
        {"released outside", {0.5f, 0.5f}, {0.5f, 1.5f}, {}, false},
        {"pressed outside, released inside", {0.5f, -0.5f}, {0.5f, 0.5f}, {}, false},
        {"dragged away and back", {0.5f, 0.5f}, {0.5f, 0.5f}, {{0.9f, 0.5f}}, false},
    };
    Panel panel;
    Pass([&] { panel.Draw(); });
    Rect button = ScreenRectOf(GuiControlKind::Button, "Go");
    // The area's corner (10, 10) and the button's size of 100 by 30 are GUI units, doubled on
    // screen by the matrix.
    ASSERT_EQ(button, (Rect{20, 20, 200, 60}));
    auto at = [&](Vector2 f) { return Vector2{button.x + f.x * button.width, button.y + f.y * button.height}; };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        panel.presses = 0;
        gui->MouseMove(at(c.down));
        gui->MouseButton(true, at(c.down));
        for (auto p : c.between) gui->MouseMove(at(p));
        gui->MouseButton(false, at(c.up));
        Pass([&] { panel.Draw(); });
        EXPECT_EQ(panel.pressed, c.pressed);
        // A pass without new input must not answer the click again. It overwrites pressed, so the
        // count is checked instead.
        Pass([&] { panel.Draw(); });
        EXPECT_EQ(panel.presses, c.pressed ? 1 : 0);
    }
}

TEST_F(ImGuiBackendTest, AClickFlipsTheToggleAndIsRefusedWhileGuiInputIsOff) {
    Panel panel;
    Pass([&] { panel.Draw(); });
    Vector2 toggle = Centre(ScreenRectOf(GuiControlKind::Toggle, "Flag"));
    Vector2 button = Centre(ScreenRectOf(GuiControlKind::Button, "Go"));

    Click(toggle);
    Pass([&] { panel.Draw(); });
    EXPECT_TRUE(panel.toggle);
    Click(toggle);
    Pass([&] { panel.Draw(); });
    EXPECT_FALSE(panel.toggle);

    panel.enabled = false;
    // Both clicks wait for the same pass, each for its own control.
    Click(toggle);
    Click(button);
    Pass([&] { panel.Draw(); });
    EXPECT_FALSE(panel.toggle);
    EXPECT_EQ(panel.presses, 0);
    // Refused input is gone, not kept for when input comes back.
    panel.enabled = true;
    Pass([&] { panel.Draw(); });
    EXPECT_FALSE(panel.toggle);
    EXPECT_EQ(panel.presses, 0);
}

TEST_F(ImGuiBackendTest, AClickGoesToTheFirstControlDrawnUnderIt) {
    int first = 0, second = 0;
    auto draw = [&] {
        GUILayout::BeginArea({0, 0, 200, 100});
        first += GUILayout::Button("first", {GUILayout::Width(100)});
        GUILayout::EndArea();
        GUILayout::BeginArea({0, 0, 200, 100});
        second += GUILayout::Button("second", {GUILayout::Width(100)});
        GUILayout::EndArea();
    };
    Pass(draw);
    // Both areas have the same rectangle, so the buttons coincide and a click aimed at the second
    // also lies on the first, which is drawn earlier and takes it.
    Click(Centre(ScreenRectOf(GuiControlKind::Button, "second")));
    Pass(draw);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

struct Form {
    std::string name = "ab";
    std::string city;
    bool enabled = true;
    void Draw() {
        GUI::SetEnabled(enabled);
        GUILayout::BeginArea({0, 0, 300, 200});
        // The returned text is stored and handed back in the next pass, so edits build up in the
        // form. The backend knows the focused field by its order in the pass, so the two fields
        // must keep their order between passes.
        name = GUILayout::TextField(name, {GUILayout::Width(200)});
        city = GUILayout::TextField(city, {GUILayout::Width(200)});
        GUILayout::Button("ok", {GUILayout::Width(50)});
        GUILayout::EndArea();
    }
};

TEST_F(ImGuiBackendTest, TypingEditsOnlyTheFocusedTextField) {
    Form form;
    auto draw = [&] { form.Draw(); };
    Pass(draw);
    const auto* fields = &gui->Layout().Controls();
    // The fields carry no label to look up, so they are taken by position. The rectangles are
    // copied because later passes lay the controls out anew.
    Rect nameRect = (*fields)[1].ScreenRect;  // after the area
    Rect cityRect = (*fields)[2].ScreenRect;

    Type(U"x");  // nothing is focused yet
    Pass(draw);
    EXPECT_EQ(form.name, "ab");
    EXPECT_EQ(form.city, "");

    // Click and typing reach the same pass: the click must focus the field before the characters
    // are applied.
    Click(Centre(cityRect));
    Type(U"Zé控");
    Pass(draw);
    EXPECT_EQ(form.city, "Zé控");
    EXPECT_EQ(form.name, "ab");

    gui->KeyPress(ImGuiBackend::Key::Backspace);  // a whole character, not its last byte
    Pass(draw);
    EXPECT_EQ(form.city, "Zé");

    // Focus moves from city to name within one pass, and that pass's edits go to the newly focused
    // field: ab becomes a, then ac.
    Click(Centre(nameRect));
    gui->KeyPress(ImGuiBackend::Key::Backspace);
    Type(U"c");
    Pass(draw);
    EXPECT_EQ(form.name, "ac");
    EXPECT_EQ(form.city, "Zé");

    // Edits are applied in the order given, so the d after Enter finds no focused field.
    gui->KeyPress(ImGuiBackend::Key::Enter);
    Type(U"d");
    Pass(draw);
    EXPECT_EQ(form.name, "ac");

    Click(Centre(nameRect));
    Pass(draw);
    // The point lies outside the 300 by 200 area, so no control takes the click and editing ends.
    Click({350, 250});  // on nothing
    Pass(draw);
    Type(U"e");
    Pass(draw);
    EXPECT_EQ(form.name, "ac");

    Click(Centre(nameRect));
    Pass(draw);
    form.enabled = false;
    // The focused field is drawn with input off, so the f is dropped; the pass after input returns
    // checks that it was not kept.
    Type(U"f");
    Pass(draw);
    form.enabled = true;
    Pass(draw);
    EXPECT_EQ(form.name, "ac");
}

struct List {
    Vector2 scroll;
    int presses = 0;
    void Draw() {
        // At scale 2 the view covers 200 by 200 screen pixels, while scroll stays in GUI units:
        // pixel distances count half.
        GUI::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
        GUILayout::BeginArea({0, 0, 200, 150});
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Width(100), GUILayout::Height(100)});
        for (int i = 0; i < 20; ++i) presses += GUILayout::Button("row " + std::to_string(i));
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    }
};

TEST_F(ImGuiBackendTest, TheWheelAndADragScrollAViewWithinItsContent) {
    List list;
    auto draw = [&] { list.Draw(); };
    Pass(draw);  // the content's size is known from here on
    const Vector2 inside{100, 100};
    struct Step {
        const char* name;
        std::function<void(ImGuiBackend&)> input;
        float scrollY;  // GUI units: 20 rows of 20 in a view 100 high
    };
    // One notch is 40 pixels, or 20 units. The content is 20 * 20 = 400 high, so scroll ends at
    // 400 - 100 = 300. The drag covers 60 pixels, or 30 units, with nothing lost to the threshold.
    const Step kSteps[] = {
        {"one notch down", [&](ImGuiBackend& g) { g.Wheel(-1, inside); }, 20},
        {"far down stops at the end", [&](ImGuiBackend& g) { g.Wheel(-100, inside); }, 300},
        {"outside the view", [&](ImGuiBackend& g) { g.Wheel(5, {300, 100}); }, 300},
        {"far up stops at the start", [&](ImGuiBackend& g) { g.Wheel(100, inside); }, 0},
        {"dragged up by 60 pixels",
         [&](ImGuiBackend& g) {
             g.MouseButton(true, inside);
             g.MouseMove({100, 70});
             g.MouseMove({100, 40});
             g.MouseButton(false, {100, 40});
         },
         30},
    };
    // The steps share one list, so each starts from the scroll the step before left.
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.name);
        s.input(*gui);
        Pass(draw);
        EXPECT_EQ(list.scroll.x, 0);
        EXPECT_EQ(list.scroll.y, s.scrollY);
    }
    EXPECT_EQ(list.presses, 0) << "a drag is no click";

    // The rows moved with the scroll: the pointer (GUI y 50) is now on row 4 (content y 50 + 30).
    Click(inside);
    // Content y 80 is exactly the top edge of row 4 (80 / 20 = 4), so a row's top edge belongs to
    // it and not to row 3.
    Pass(draw);
    EXPECT_EQ(list.presses, 1);
    const auto* row = gui->Layout().Find(GuiControlKind::Button, "row 4");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Position.y, 80 - 30);
}

}  // namespace
}  // namespace Platform::Window
