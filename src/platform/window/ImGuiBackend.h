#pragma once
// A GUI backend that draws with Dear ImGui and answers mouse and keyboard input. Layout is
// RecordingGui's flow, so every control lies exactly where the recording backend places it; the
// control is drawn in that rectangle through the GUI matrix (scale and translation), its
// background tinted by GUI::color() and its text by the colour and the content colour, dimmed
// while GUI input is off. Text is drawn at the style's font size (0: kDefaultFontSize) times the
// matrix's vertical scale, broken into WrapText's lines at the rectangle's width where the style
// wraps words; the backend is the layout's text metrics, so a wrapped label is as high as the
// lines drawn in it. Areas and scroll views clip what they hold; a group in the box style gets a
// box behind it.
//
// The fonts take every character of a text before the control is laid out, so no frame shows a
// stand-in for a character the fonts have: the atlas is rebuilt during the pass when needed, and
// what the pass draws is kept and put into ImGui's draw lists only at EndFrame.
//
// Input is given between passes (by the window, or by a test) and answered in the next pass:
// - a click (press and release inside one control, no drag between) goes to the first control
//   drawn under it that takes clicks: it presses a button, flips a toggle or focuses a text field;
//   a click on nothing ends editing;
// - typed characters and Backspace edit the focused text field; Enter or Escape ends editing;
// - the wheel over a scroll view, or a drag started in one, scrolls it within its content (the
//   content's size is known from the previous pass);
// - a control drawn while GUI input is off swallows what reaches it and answers nothing.
// The backend owns its ImGui context (current from its construction on, and again at every
// EndFrame); controls are drawn between BeginFrame and EndFrame (outside a frame they are laid
// out and answered, but not drawn). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/RecordingGui.h"
#include "platform/engine/TextLayout.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;
template <typename T>
struct ImVector;

namespace Platform::Window {

using Engine::Color;
using Engine::GuiAnswer;
using Engine::GuiCall;
using Engine::Rect;
using Engine::Vector2;

class ImGuiBackend : public Engine::IGuiBackend, public Engine::ITextMetrics {
public:
    // The text size of a style whose font size is 0.
    static constexpr float kDefaultFontSize = Engine::kDefaultFontSize;
    // Where the pixels of a drag must go before it stops being a click.
    static constexpr float kDragThreshold = 6;
    // Screen pixels scrolled by one notch of the wheel.
    static constexpr float kWheelStep = 40;

    enum class Key : int32_t { Backspace, Enter, Escape };

    // Creates the context and loads the fonts.
    ImGuiBackend();
    ~ImGuiBackend() override;
    ImGuiBackend(const ImGuiBackend&) = delete;
    ImGuiBackend& operator=(const ImGuiBackend&) = delete;

    void BeginPass(uint64_t frame) override;
    GuiAnswer Draw(const GuiCall& call) override;

    // Input, in screen pixels from the top-left corner.
    void MouseMove(Vector2 position);
    void MouseButton(bool down, Vector2 position);
    // Positive notches move the content down (towards its start).
    void Wheel(float notches, Vector2 position);
    void Character(char32_t codepoint);
    void KeyPress(Key key);

    // The fonts' advances; characters they lack are added to them first.
    std::vector<float> Advances(std::u32string_view text, float pixels) override;

    void MakeCurrent();
    // True when the fonts took new characters since the last call: the renderer must take the
    // fonts' new texture before EndFrame renders with it.
    bool TakeFontChange();
    // Opens and closes one frame of this display size; EndFrame puts what the pass drew into an
    // ImGui frame and gives what to render.
    void BeginFrame(Vector2 displaySize, float deltaSeconds);
    ImDrawData* EndFrame();

    // The current pass as the recording backend lays it out.
    const Engine::RecordingGui& Layout() const { return _layout; }
    // The size in pixels of a text drawn at this pixel height (one line).
    Vector2 MeasureText(std::string_view text, float pixels) const;
    // Whether the fonts hold every character of the text.
    bool HasGlyphs(std::string_view text) const;
    // Characters the last frame drew with a stand-in glyph, the fonts lacking them.
    size_t StandIns() const { return _standIns; }

private:
    struct Click {
        Vector2 down, up;
        bool taken = false;
    };
    struct WheelTurn {
        float notches;
        Vector2 at;
    };
    struct Edit {
        enum class Type { Character, Backspace, End } type;
        char32_t codepoint = 0;
    };
    struct Clip {
        float x0, y0, x1, y1;
    };
    struct OpenScroll {
        int record;
        size_t index;
        Vector2 scroll;
    };
    struct OpenGroup {
        int record;
        GuiCall call;
        size_t firstOp;  // where its box goes, behind what it holds
    };
    using DrawOp = std::function<void(ImDrawList&)>;
    struct Extent {
        Vector2 view, content;
    };

    void LoadGlyphs();
    // Adds to the fonts the characters they lack (each one tried once).
    void EnsureGlyphs(std::u32string_view text);
    void EnsureGlyphs(std::string_view text);
    void Emit(DrawOp op);
    bool Drawing() const { return _frameOpen; }
    Clip Visible(const Rect& screen) const;
    // The first click of this pass inside the visible part of the rectangle, taken.
    Click* TakeClick(const Rect& screen);
    void DrawControl(const GuiCall& call, const Engine::GuiControl& placed, bool hot, bool focused);
    void DrawText(const Rect& screen, std::string_view text, float pixels, uint32_t colour, bool wrap, int hAlign,
                  float leftPad, bool top = false);
    void PushClip(const Rect& screen);
    void PopClip();
    Vector2 Scrolled(const GuiCall& call, const Rect& screen, size_t index);

    Engine::RecordingGui _layout;
    ImGuiContext* _context = nullptr;
    ImFont* FontFor(float pixels) const;

    ImFont* _font = nullptr;      // the largest size, which tells which characters the fonts hold
    std::vector<ImFont*> _fonts;  // one a size of the atlas
    std::unique_ptr<ImVector<unsigned short>> _ranges;  // what the atlas was built from
    std::set<char32_t> _glyphs;   // added to the usual ranges
    // Texts whose characters the fonts were given.
    Engine::PerTextCache<bool> _ensured;
    bool _fontChanged = false;
    bool _frameOpen = false;
    Vector2 _displaySize;
    float _deltaSeconds = 0;
    std::vector<DrawOp> _ops;     // what this frame draws, in order
    size_t _standIns = 0;

    // Raw input since the last pass.
    Vector2 _mouse{-1, -1};
    bool _pressed = false;
    bool _dragging = false;
    Vector2 _pressAt;
    Vector2 _dragLast;
    std::vector<Click> _pendingClicks;
    std::vector<WheelTurn> _pendingWheel;
    std::vector<Edit> _pendingEdits;
    Vector2 _pendingDrag;
    std::optional<Vector2> _pendingDragOrigin;

    // This pass's input.
    std::vector<Click> _clicks;
    std::vector<WheelTurn> _wheel;
    std::vector<Edit> _edits;
    Vector2 _drag;
    std::optional<Vector2> _dragOrigin;

    std::optional<size_t> _focused;  // the focused text field, by its order in the pass
    size_t _textFields = 0;
    size_t _scrollViews = 0;
    std::vector<OpenScroll> _openScrolls;
    std::vector<OpenGroup> _openGroups;
    std::vector<std::optional<Extent>> _extents, _nextExtents;
    std::vector<Clip> _clips;
};

}  // namespace Platform::Window
