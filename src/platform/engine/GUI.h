#pragma once
// The immediate-mode GUI seam. Components draw in OnGUI through GUI (controls placed in a
// rectangle) and GUILayout (controls flowed through areas and groups). Every call goes to the
// current backend, which draws the control and answers the user's input: whether a button was
// pressed, a toggle's new value, a text field's edited text, a scroll view's position. The
// default backend draws nothing and answers no input; tests install RecordingGui.
//
// The GUI state (matrix, colour, content colour, enabled flag) holds for every control drawn
// after it is set, also by later components in the same frame; the first GUI call of a new frame
// resets it to identity, white, white and enabled. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Geometry.h"

namespace Platform::Engine {

enum class GuiControlKind : int32_t {
    Label,
    Box,
    FillRect,
    Button,
    Toggle,
    TextField,
    Space,
    FlexibleSpace,
    BeginArea,
    EndArea,
    BeginHorizontal,
    EndHorizontal,
    BeginVertical,
    EndVertical,
    BeginScrollView,
    EndScrollView,
};

struct GUIStyle {
    std::string name;
    int32_t fontSize = 0;  // 0: the skin's default size
    bool wordWrap = false;
    bool operator==(const GUIStyle&) const = default;
};

// Labels wrap their words at their width, as an immediate-mode skin's label does; the other
// controls keep their text on one line.
struct GUISkin {
    GUIStyle label{"label", 0, true};
    GUIStyle button{"button"};
    GUIStyle toggle{"toggle"};
    GUIStyle textField{"textfield"};
    GUIStyle box{"box"};
    GUIStyle scrollView{"scrollview"};
};

struct GUILayoutOption {
    enum class Type : int32_t { Width, Height, ExpandWidth, ExpandHeight };
    Type type = Type::Width;
    float value = 0;  // pixels, or 1 / 0 for the expand options
    bool operator==(const GUILayoutOption&) const = default;
};
using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

// One control as a backend receives it, with the GUI state in force when it was drawn.
struct GuiCall {
    GuiControlKind Kind = GuiControlKind::Label;
    std::string Text;               // label, button, toggle or box text; a text field's text
    std::optional<Rect> Position;   // placed controls and areas
    GUIStyle Style;
    std::vector<GUILayoutOption> Options;
    bool Value = false;             // a toggle's value as drawn
    Vector2 Scroll;                 // a scroll view's position as drawn
    float Pixels = 0;               // a space's size
    Color Fill;                     // FillRect's colour
    Matrix4x4 Matrix;
    Color Tint;                     // GUI::color()
    Color ContentColor;             // GUI::contentColor()
    bool Enabled = true;
};

// What the user did to the control; for controls without input the backend echoes the call.
struct GuiAnswer {
    bool Pressed = false;
    bool Value = false;
    std::string Text;
    Vector2 Scroll;
    // An EndScrollView's, from a backend that lays out: the farthest its view scrolls (content
    // minus view, never below 0).
    std::optional<Vector2> ScrollLimit;
};

class IGuiBackend {
public:
    virtual ~IGuiBackend() = default;
    // The first GUI call of a frame (or the first after the backend was installed).
    virtual void BeginPass(uint64_t frame) {}
    virtual GuiAnswer Draw(const GuiCall& call) = 0;
};

class GUI {
public:
    static Matrix4x4 matrix();
    static void SetMatrix(const Matrix4x4& matrix);
    static Color color();
    static void SetColor(Color color);
    static Color contentColor();
    static void SetContentColor(Color color);
    static bool enabled();
    static void SetEnabled(bool enabled);
    static const GUISkin& skin();

    static void Label(const Rect& position, std::string_view text);
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& position, std::string_view text);
    // Fills the rectangle with a solid colour (tinted by GUI::color()).
    static void FillRect(const Rect& position, Color fill);

    // Installs a backend (null restores the one that draws nothing); returns the previous one.
    // The next GUI call starts a new pass.
    static std::shared_ptr<IGuiBackend> SetBackend(std::shared_ptr<IGuiBackend> backend);
    // Starts a new pass now: resets the GUI state and tells the backend.
    static void BeginPass();

private:
    friend class GUILayout;
    static GuiAnswer Draw(GuiCall call);
};

class GUILayout {
public:
    static GUILayoutOption Width(float pixels) { return {GUILayoutOption::Type::Width, pixels}; }
    static GUILayoutOption Height(float pixels) { return {GUILayoutOption::Type::Height, pixels}; }
    static GUILayoutOption ExpandWidth(bool expand) { return {GUILayoutOption::Type::ExpandWidth, expand ? 1.f : 0.f}; }
    static GUILayoutOption ExpandHeight(bool expand) { return {GUILayoutOption::Type::ExpandHeight, expand ? 1.f : 0.f}; }

    static void Label(std::string_view text, GUILayoutOptions options = {});
    static void Label(std::string_view text, const GUIStyle& style, GUILayoutOptions options = {});
    // True in the pass in which the user pressed it (never while GUI input is off).
    static bool Button(std::string_view text, GUILayoutOptions options = {});
    // The toggle's value after the user's input.
    static bool Toggle(bool value, std::string_view text, GUILayoutOptions options = {});
    // The field's text after the user's input.
    static std::string TextField(std::string_view text, GUILayoutOptions options = {});
    static void Space(float pixels);
    static void FlexibleSpace();

    static void BeginArea(const Rect& screenRect);
    static void EndArea();
    static void BeginHorizontal(GUILayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options = {});
    static void BeginVertical(const GUIStyle& style, GUILayoutOptions options = {});
    static void EndVertical();
    // Returns the scroll position after the user's input. The position is kept within what there
    // is to scroll, on every pass and whatever made the content shorter: each scroll view of a
    // pass (by its order in the pass) is held to the limit that the same view reported when it
    // ended in the pass before, and never goes below 0.
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
    static void EndScrollView();
};

}  // namespace Platform::Engine
