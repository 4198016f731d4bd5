/*
 * Draws through GUI and GUILayout into a RecordingGui and checks what it recorded: state, scripted
 * input, positions, wrapped text and scroll limits. Most tests add Drawer components, tick the
 * engine so that their OnGUI runs, and then look the controls up; the scripted input test starts
 * its passes by hand. The lambdas capture test locals by reference, so assigning to a local
 * changes what the next tick draws. Expected positions rest on the recorder's metrics: text lines
 * of 14, controls 20 high and 4 of padding.
 */
#include "platform/engine/GUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/RecordingGui.h"
#include "platform/engine/Screen.h"

namespace Platform::Engine {
namespace {

// Lets a test supply OnGUI as a lambda, so its GUI calls run where a real component's would.
struct Drawer : Component {
    std::function<void()> draw;
    explicit Drawer(std::function<void()> d) : draw(std::move(d)) {}
    void OnGUI() override { draw(); }
};

struct GuiTest : ::testing::Test {
    void SetUp() override {
        Engine::Instance().Reset();
        Screen::Reset();
        // Installing a backend also invalidates the current pass, so the test's first GUI call
        // resets whatever state an earlier test had set.
        GUI::SetBackend(gui);
    }
    void TearDown() override {
        Engine::Instance().Reset();
        // The GUI state outlives the fixture and shares ownership of the backend; without this,
        // later drawing would still go to this test's recorder.
        GUI::SetBackend(nullptr);
        Screen::Reset();
    }
    // Nothing is drawn here: d runs whenever the engine calls OnGUI, so locals it captures by
    // reference must outlive the last Tick of the test.
    void Draw(std::function<void()> d) { GameObject::Create("Drawer")->AddComponent<Drawer>(std::move(d)); }
    std::shared_ptr<RecordingGui> gui = std::make_shared<RecordingGui>();
};

TEST_F(GuiTest, StateSetByOneComponentHoldsForTheNextOneUntilTheFrameEnds) {
    // Lets the first component set the state in one frame and stay silent in the next, so the
    // second frame shows the reset itself and not newly set values.
    bool first = true;
    Draw([&] {
        if (!first) return;
        GUI::SetEnabled(false);
        GUI::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
        GUI::SetContentColor({1, 0, 0, 1});
    });
    // Sets no state of its own, so whatever its record shows came from the component created
    // before it. The test relies on the two drawing in that order.
    Draw([] { GUILayout::Button("later", {GUILayout::Width(10), GUILayout::Height(10)}); });

    Engine::Instance().Tick();
    const GuiControl* later = gui->Find(GuiControlKind::Button, "later");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->Enabled);
    // 10 by 10 at the origin, doubled by the matrix the other component set.
    EXPECT_EQ(later->ScreenRect, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(later->ContentColor, (Color{1, 0, 0, 1}));

    first = false;
    Engine::Instance().Tick();
    // Looked up again, because the earlier pointer refers to a record of the previous frame.
    later = gui->Find(GuiControlKind::Button, "later");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->Enabled);
    EXPECT_TRUE(later->Matrix.isIdentity());
    EXPECT_EQ(later->ContentColor, Color::white());
}

TEST_F(GuiTest, ScriptedInputReachesOnlyTheFirstMatchingControlDrawnEnabled) {
    // The last three fields are what the button, toggle and text field return in the first pass;
    // false, false and "old" mean that no input arrived.
    struct Case {
        const char* name;
        std::function<void(RecordingGui&)> script;
        bool enabled;
        bool pressed;
        bool toggle;
        std::string text;
    };
    // "Stop" matches nothing that is drawn. "Flag" is the toggle's text and not a label in front
    // of the field, so typing after it finds no field either.
    const Case kCases[] = {
        {"press", [](RecordingGui& g) { g.PressButton("Go"); }, true, true, false, "old"},
        {"press while input is off", [](RecordingGui& g) { g.PressButton("Go"); }, false, false, false, "old"},
        {"press another button", [](RecordingGui& g) { g.PressButton("Stop"); }, true, false, false, "old"},
        {"set toggle", [](RecordingGui& g) { g.SetToggle("Flag", true); }, true, false, true, "old"},
        {"click toggle", [](RecordingGui& g) { g.ClickToggle("Flag"); }, true, false, true, "old"},
        {"set toggle while input is off", [](RecordingGui& g) { g.SetToggle("Flag", true); }, false, false, false, "old"},
        {"type after its label", [](RecordingGui& g) { g.TypeText("Name", "new"); }, true, false, false, "new"},
        {"type after another label", [](RecordingGui& g) { g.TypeText("Flag", "new"); }, true, false, false, "old"},
        {"type while input is off", [](RecordingGui& g) { g.TypeText("Name", "new"); }, false, false, false, "old"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto g = std::make_shared<RecordingGui>();
        // A new recorder for each case keeps waiting or refused inputs of one case out of the
        // counts of the next.
        GUI::SetBackend(g);
        c.script(*g);
        bool pressed = false, toggle = false;
        std::string text;
        auto draw = [&] {
            // Has to be part of the drawing, since each BeginPass switches input back on.
            GUI::SetEnabled(c.enabled);
            pressed = GUILayout::Button("Go");
            toggle = GUILayout::Toggle(false, "Flag");
            GUILayout::Label("Name");
            text = GUILayout::TextField("old");
        };
        // No engine tick happens here, so the frame number stands still and each pass has to be
        // started explicitly.
        GUI::BeginPass();
        draw();
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(toggle, c.toggle);
        EXPECT_EQ(text, c.text);
        bool reached = c.pressed || c.toggle || c.text != "old";
        // Each case with input off names a control that is drawn, so exactly one input is refused.
        // An input that merely finds no match is not counted as refused.
        EXPECT_EQ(g->Refused().size(), !c.enabled ? 1u : 0u);
        // Taken or refused, an input that met its control is used up; others keep waiting.
        EXPECT_EQ(g->PendingInputs(), reached || !c.enabled ? 0u : 1u);
        // A press belongs to one pass: drawing the same button again must not report it a second
        // time.
        GUI::BeginPass();
        draw();
        EXPECT_FALSE(pressed);
    }
}

TEST_F(GuiTest, LayoutFlowsControlsThroughAreasRowsAndScrollViews) {
    Draw([] {
        GUI::SetMatrix(Matrix4x4::Scale({3, 3, 1}));
        GUILayout::BeginArea({10, 20, 160, 400});
        GUILayout::Toggle(true, "top", {GUILayout::Width(150), GUILayout::Height(40)});
        GUILayout::Space(6);
        GUILayout::BeginHorizontal();
        GUILayout::Label("left", {GUILayout::Width(50)});
        GUILayout::TextField("rest", {GUILayout::ExpandWidth(true)});
        GUILayout::EndHorizontal();
        // The content is shorter than the view, yet 15 stands: no limit has been reported before
        // the first pass. A second tick would hold the position to 0.
        GUILayout::BeginScrollView({0, 15}, {GUILayout::Height(100)});
        GUILayout::Label("scrolled");
        GUILayout::EndScrollView();
        GUILayout::Button("after");
        GUILayout::EndArea();
    });
    Engine::Instance().Tick();
    struct Case {
        GuiControlKind kind;
        const char* text;
        Rect position;
    };
    // In GUI units, before the matrix. The toggle fills 20 to 60 and the space brings the row to
    // 66; the field takes the 160 - 50 = 110 left beside the label. The row ends at 86, where the
    // view starts, so its label sits at 86 - 15 = 71 and the button follows at 86 + 100 = 186.
    const Case kCases[] = {
        {GuiControlKind::Toggle, "top", {10, 20, 150, 40}},
        {GuiControlKind::Label, "left", {10, 66, 50, 20}},
        {GuiControlKind::TextField, "rest", {60, 66, 110, 20}},
        {GuiControlKind::Label, "scrolled", {10, 71, 160, 20}},
        {GuiControlKind::Button, "after", {10, 186, 160, 20}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const GuiControl* control = gui->Find(c.kind, c.text);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Position, c.position);
        EXPECT_EQ(control->ScreenRect,
                  (Rect{c.position.x * 3, c.position.y * 3, c.position.width * 3, c.position.height * 3}));
    }
}

// Lines below an area's foot could never be scrolled into sight, so a view ends there.
TEST_F(GuiTest, AScrollViewEndsAtTheFootOfItsArea) {
    struct Case {
        const char* name;
        float above;     // taken in the area before the view
        float asked;
        bool inArea;
        float height;
    };
    // The area is 200 high, so the view gets the smaller of what it asks and what is left: 200 -
    // 150 = 50 in the second case. In the third only 5 are left, and the height of one line, 20,
    // wins. Outside an area there is no foot to cut at.
    const Case kCases[] = {
        {"room enough", 20, 100, true, 100},
        {"cut at the foot", 150, 100, true, 50},
        {"never shorter than a line", 195, 100, true, 20},
        {"outside an area", 150, 100, false, 100},
    };
    // One Drawer serves all the cases; it reads the case through this pointer, which must be set
    // before each Tick.
    const Case* current = nullptr;
    Draw([&] {
        if (current->inArea) GUILayout::BeginArea({0, 10, 100, 200});
        GUILayout::Space(current->above);
        GUILayout::BeginScrollView({0, 0}, {GUILayout::Height(current->asked)});
        GUILayout::Label("inside");
        GUILayout::EndScrollView();
        if (current->inArea) GUILayout::EndArea();
    });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        current = &c;
        Engine::Instance().Tick();
        const GuiControl* view = gui->Find(GuiControlKind::BeginScrollView, "");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Position.height, c.height);
    }
}

// With the fixed metrics a character is half the font size wide: 7 pixels at 14.
TEST_F(GuiTest, ALabelIsAsHighAsItsWrappedLinesAndPushesWhatFollowsDown) {
    const std::string sixty(60, 'x');
    // Copied from the skin so that each variant differs from its label style in a single field.
    GUIStyle unwrapped = GUI::skin().label;
    unwrapped.wordWrap = false;
    GUIStyle large = GUI::skin().label;
    large.fontSize = 20;
    struct Case {
        const char* name;
        Matrix4x4 matrix;
        std::string text;
        GUIStyle style;
        float height;
    };
    // A label is its lines times the line height plus 4, but at least 20: "short" needs 14 + 4 =
    // 18 and gets 20. At font size 20 a character is 10 wide, so 96 pixels hold 9 and sixty
    // characters take seven lines.
    const Case kCases[] = {
        // 96 pixels inside the padding hold 13 characters: five lines of 14.
        {"the skin's label wraps", Matrix4x4::identity(), sixty, GUI::skin().label, 5 * 14 + 4},
        {"one line keeps the control height", Matrix4x4::identity(), "short", GUI::skin().label, 20},
        {"an empty label keeps it too", Matrix4x4::identity(), "", GUI::skin().label, 20},
        {"a label that does not wrap stays one line", Matrix4x4::identity(), sixty, unwrapped, 20},
        // Twice as wide on the screen at the same text size: 196 pixels hold 28 characters.
        {"the matrix widens the line", Matrix4x4::Scale({2, 1, 1}), sixty, GUI::skin().label, 3 * 14 + 4},
        // Drawn 28 high, 14 a character: 96 pixels hold 6.
        {"the matrix enlarges the text", Matrix4x4::Scale({1, 2, 1}), sixty, GUI::skin().label, 10 * 14 + 4},
        {"a larger font makes taller lines", Matrix4x4::identity(), sixty, large, 7 * 20 + 4},
    };
    const Case* current = nullptr;
    Draw([&] {
        GUI::SetMatrix(current->matrix);
        GUILayout::BeginArea({0, 0, 100, 400});
        GUILayout::Label(current->text, current->style);
        GUILayout::Button("below");
        GUILayout::EndArea();
    });
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        current = &c;
        Engine::Instance().Tick();
        const auto& controls = gui->Controls();
        // Found by kind, since the text differs from case to case and this is the only label
        // drawn.
        auto label = std::find_if(controls.begin(), controls.end(),
                                  [](const GuiControl& g) { return g.Kind == GuiControlKind::Label; });
        ASSERT_NE(label, controls.end());
        // Position is in GUI units, so the scaled cases still expect lines of 14: the matrix
        // changes how many lines there are, not their height here.
        EXPECT_EQ(label->Position, (Rect{0, 0, 100, c.height}));
        const GuiControl* below = gui->Find(GuiControlKind::Button, "below");
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->Position.y, c.height);
    }
}

TEST_F(GuiTest, WrappedLabelsGrowTheirRowAndAGivenHeightWins) {
    const std::string thirty(30, 'x');
    Draw([&] {
        GUILayout::BeginArea({0, 0, 300, 400});
        GUILayout::BeginHorizontal();
        GUILayout::Label(thirty);  // 100 wide in a row: 13 characters a line, three lines
        GUILayout::Label(thirty, {GUILayout::Height(30)});
        // The row takes the height of its tallest child, the first label's 46 and not the second
        // one's 30, so the button below starts at 46.
        GUILayout::EndHorizontal();
        GUILayout::Button("below");
        GUILayout::EndArea();
    });
    Engine::Instance().Tick();
    const auto& controls = gui->Controls();
    std::vector<Rect> labels;
    for (const auto& c : controls)
        if (c.Kind == GuiControlKind::Label) labels.push_back(c.Position);
    EXPECT_EQ(labels, (std::vector<Rect>{{0, 0, 100, 3 * 14 + 4}, {100, 0, 100, 30}}));
    EXPECT_EQ(gui->Find(GuiControlKind::Button, "below")->Position.y, 3 * 14 + 4);
}

// Scrolled to its end, a view whose content then shrinks (by whatever the caller did) must not
// stay past the new end, where it would show nothing.
TEST_F(GuiTest, AScrollViewKeepsItsPositionWithinWhatThereIsToScroll) {
    struct Case {
        const char* name;
        int rowsBefore, rowsAfter;
        bool inputOffAfter;
        float endsAt;  // the position the caller holds, GUI units: rows of 20 in a view 100 high
    };
    // The end is rows times 20 minus 100, never below 0: twenty rows give 300 and three rows, only
    // 60 high, give 0. In the grown case the position was already at 300, the end of twenty rows,
    // and more content must not move it.
    const Case kCases[] = {
        {"shrunk below the view's height", 150, 3, false, 0},
        {"shrunk but still longer than the view", 150, 20, false, 300},
        {"emptied", 150, 0, false, 0},
        {"grown", 20, 150, false, 300},
        {"shrunk while GUI input is off", 150, 3, true, 0},
    };
    int rows = 0;
    bool inputOff = false;
    // The second position starts far past its content. It is cut to 100 once that view has
    // reported its limit, ten rows of 20 less the 100 in view.
    Vector2 scroll, other{0, 1e6f};
    Draw([&] {
        GUI::SetEnabled(!inputOff);
        GUILayout::BeginArea({0, 0, 200, 400});
        // Hands in the held position and keeps the returned one, as a caller must for the clamping
        // to last from pass to pass.
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Height(100)});
        for (int i = 0; i < rows; ++i) GUILayout::Label("row " + std::to_string(i));
        GUILayout::EndScrollView();
        // A second view is held to its own content: ten rows.
        other = GUILayout::BeginScrollView(other, {GUILayout::Height(100)});
        for (int i = 0; i < 10; ++i) GUILayout::Label("other " + std::to_string(i));
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    });
    auto tick = [] { Engine::Instance().Tick(); };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        rows = c.rowsBefore;
        inputOff = false;
        scroll = {};
        // Lays out the starting rows, so that their limit is known to the pass that takes the
        // scripted scroll.
        tick();
        gui->ScrollBy({0, 1e6f});  // far down: it stops at the end
        tick();
        // 2900 for 150 rows and 300 for twenty. An assertion that stops the test, since the
        // shrinking below proves nothing unless the view stood at its end.
        ASSERT_EQ(scroll.y, c.rowsBefore * 20.f - 100);
        tick();

        rows = c.rowsAfter;
        inputOff = c.inputOffAfter;
        tick();  // the pass that lays out the new content
        // This is the first pass held to the new content; the one before was still bounded by the
        // limit of the old rows and reported the new one as its view ended.
        tick();
        EXPECT_EQ(scroll, (Vector2{0, c.endsAt}));
        // Stays at its own end whatever the first view does, because limits are kept by each
        // view's order in the pass.
        EXPECT_EQ(other, (Vector2{0, 100}));
        // Both views have an empty text. The Content check below also shows that this is the first
        // one, as no case leaves it with the second view's ten rows.
        const GuiControl* view = gui->Find(GuiControlKind::BeginScrollView, "");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Content.y, c.rowsAfter * 20.f);
        // An emptied view has no row whose place could be checked.
        if (c.rowsAfter == 0) continue;
        // The rows are laid out from the position the caller holds: its row is at the view's top.
        const GuiControl* top = gui->Find(GuiControlKind::Label, "row " + std::to_string(static_cast<int>(c.endsAt / 20)));
        ASSERT_NE(top, nullptr);
        // For 300 this is row 15: fifteen rows of 20 are scrolled out above it, so it starts
        // exactly at the view's edge.
        EXPECT_EQ(top->Position.y, view->Position.y);
    }

    // A position above the start is held to the start.
    rows = 3;
    inputOff = false;
    // One tick is enough here, because the lower bound of 0 needs no limit from an earlier pass.
    scroll = {-30, -5};
    tick();
    EXPECT_EQ(scroll, (Vector2{0, 0}));
    // Shows that the backend too was given the clamped position: laid out from -5, row 0 would
    // start 5 below the view's top.
    EXPECT_EQ(gui->Find(GuiControlKind::Label, "row 0")->Position.y, gui->Find(GuiControlKind::BeginScrollView, "")->Position.y);
}

TEST_F(GuiTest, AFrameThatDrawsNothingShowsNoControls) {
    bool draw = true;
    Draw([&] {
        if (draw) GUILayout::Label("once");
    });
    Engine::Instance().Tick();
    EXPECT_EQ(gui->Texts(GuiControlKind::Label), std::vector<std::string>{"once"});
    // The component now makes no GUI call, so nothing in its OnGUI leads to a new pass; the record
    // of "once" must be gone all the same.
    draw = false;
    Engine::Instance().Tick();
    EXPECT_TRUE(gui->Controls().empty());
}

}  // namespace
}  // namespace Platform::Engine
