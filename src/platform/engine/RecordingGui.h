#pragma once
// A GUI backend for tests: it records every control drawn in the current pass with its layout
// rectangle and the GUI state in force, and it plays scripted input. Scripted input waits for the
// first matching control drawn after it was given: a control drawn enabled takes it (a button
// reports one press, a toggle its new value, a text field the typed text, a scroll view its
// moved position); one drawn while GUI input is off refuses it, and the input is dropped and
// listed in Refused().
//
// Layout is a plain flow with no margins or padding: in a vertical group controls stack
// downwards at the group's width, in a horizontal group they line up rightwards; a control is 20
// high and, in a row, 100 wide unless its options say otherwise; flexible space takes nothing.
// A label whose style wraps words is as high as its wrapped lines (WrapText at its width through
// the GUI matrix, one font size a line, 4 more for the padding), and never less than 20. That is
// enough to tell where a control lies relative to the others and to its area. A scroll view
// ends at the foot of its area when it asks for more height than the area has left; its content
// is what its flow holds, and it reports how far it scrolls when it ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GUI.h"
#include "platform/engine/TextLayout.h"

namespace Platform::Engine {

struct GuiControl {
    GuiControlKind Kind = GuiControlKind::Label;
    std::string Text;   // label, button, toggle or box text; a text field's text as drawn
    bool Value = false; // a toggle's value as drawn
    Rect Position;      // GUI coordinates, before the matrix
    Rect ScreenRect;    // Position through the matrix
    Matrix4x4 Matrix;
    Color Tint;
    Color ContentColor;
    Color Fill;
    bool Enabled = true;
    GUIStyle Style;
    int Depth = 0;      // how many layout groups enclose it
    Vector2 Content;    // a scroll view's: the size of what it holds, once it has ended
};

class RecordingGui : public IGuiBackend {
public:
    // Text is measured with these metrics (not owned), or with CurrentTextMetrics() when null.
    void SetTextMetrics(ITextMetrics* metrics) { _metrics = metrics; }
    // The height of a label laid out at this width (GUI units).
    float LabelHeight(const GuiCall& call, float width);

    void BeginPass(uint64_t frame) override;
    GuiAnswer Draw(const GuiCall& call) override;

    // Scripted input.
    void PressButton(std::string label);
    void SetToggle(std::string label, bool value);
    void ClickToggle(std::string label);
    // Types into the first text field drawn right after the label, button or toggle with this text.
    void TypeText(std::string afterLabel, std::string text);
    // Moves the next scroll view drawn by this much (GUI units); the seam keeps it within its content.
    void ScrollBy(Vector2 delta);

    // The controls of the current frame's pass, in drawing order (layout groups included; their
    // rectangles cover what they hold). Empty when nothing was drawn in the current frame.
    const std::vector<GuiControl>& Controls() const;
    // The first control of this kind and text in the current pass, or null.
    const GuiControl* Find(GuiControlKind kind, std::string_view text) const;
    // The texts of this kind of control in the current pass, in drawing order.
    std::vector<std::string> Texts(GuiControlKind kind) const;
    // Controls that met scripted input while GUI input was off.
    const std::vector<GuiControl>& Refused() const { return _refused; }
    size_t PendingInputs() const { return _inputs.size(); }
    uint64_t Passes() const { return _passes; }

private:
    enum class Action : int32_t { Press, Set, Click, Type, Scroll };
    struct Input {
        Action action;
        GuiControlKind kind;
        std::string label;
        bool value = false;
        std::string text;
        Vector2 delta;
    };
    struct Group {
        explicit Group(GuiControlKind k) : kind(k) {}
        GuiControlKind kind;
        bool horizontal = false;
        Rect content;          // where children start; width bounds vertical groups
        float cursor = 0;      // along the group's axis
        float cross = 0;       // largest child extent across it
        int record = -1;       // index of the group's own record, -1 for none
        bool advancesParent = false;
        Rect placed;           // a scroll view's own rectangle in its parent
    };

    float PlaceWidth(const GuiCall& call) const;
    Rect Place(const GuiCall& call, float width, float defaultHeight);
    Rect Place(const GuiCall& call, float defaultHeight) { return Place(call, PlaceWidth(call), defaultHeight); }
    void Advance(Group& g, float width, float height);
    // What the innermost area has left below the current place, in GUI units; none outside an
    // area or inside a scroll view.
    std::optional<float> HeightLeftInArea() const;
    void Push(const GuiCall& call);
    // Ends the innermost group; a scroll view's limit when it was one.
    std::optional<Vector2> Pop();
    int Record(const GuiCall& call, const Rect& position);
    bool TakeInput(const GuiCall& call, GuiAnswer& answer, int record);

    ITextMetrics* _metrics = nullptr;
    // How many lines a label's text wraps to, by size, width and metrics.
    struct Wrapped {
        float pixels;
        float width;
        const ITextMetrics* metrics;
        size_t lines;
    };
    PerTextCache<std::vector<Wrapped>> _wrapped;
    std::vector<GuiControl> _controls;
    std::vector<Group> _groups;
    std::vector<Input> _inputs;
    std::vector<GuiControl> _refused;
    std::string _lastLabel;
    uint64_t _passFrame = 0;
    bool _inPass = false;
    uint64_t _passes = 0;
};

}  // namespace Platform::Engine
