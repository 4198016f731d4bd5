/*
 * Turns each control into a GuiCall, stamps it with the GUI state in force, passes it to the
 * installed backend and returns the part of the answer the caller needs. The state is one
 * process-wide object tied to a frame number: a call that goes through Sync and sees another
 * number starts a new pass, which resets it. Scroll limits are the one thing carried across that
 * reset: what the backend reports as a view ends bounds the view with the same index in the next
 * pass. So scroll views have to nest properly and be drawn in a steady order for a limit to meet
 * its own view.
 */
#include "platform/engine/GUI.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Time.h"

namespace Platform::Engine {
namespace {

// Echoes the call, so a toggle or text field hands back what the caller passed in. With no
// ScrollLimit in the answer, scroll positions get no upper bound.
class HeadlessGui : public IGuiBackend {
public:
    GuiAnswer Draw(const GuiCall& call) override { return {false, call.Value, call.Text, call.Scroll, std::nullopt}; }
};

// While passFrame holds this, the comparison in Sync differs from the frame count, so the next
// call starts a pass even in a frame that already had one.
constexpr uint64_t kNoPass = std::numeric_limits<uint64_t>::max();

struct GuiState {
    std::shared_ptr<IGuiBackend> backend = std::make_shared<HeadlessGui>();
    uint64_t passFrame = kNoPass;
    Matrix4x4 matrix;
    Color color = Color::white();
    Color contentColor = Color::white();
    bool enabled = true;
    // Not touched by StartPass, which is why the skin can be read through S() without starting a
    // pass.
    GUISkin skin;
    // Scroll limits by the views' order in a pass: the last pass's, and this one's as they end.
    std::vector<std::optional<Vector2>> scrollLimits, nextScrollLimits;
    // Indexes of the views still open, innermost last. After Begin 0 and Begin 1, the first End
    // stores its limit at 1 and the second at 0.
    std::vector<size_t> openScrollViews;
    size_t scrollViews = 0;
};

// Allocated on first use and never deleted, so the state stays valid while other static objects
// are being destroyed.
GuiState& S() {
    static auto* s = new GuiState();
    return *s;
}

void StartPass(GuiState& s, uint64_t frame) {
    s.passFrame = frame;
    s.matrix = Matrix4x4::identity();
    s.color = Color::white();
    s.contentColor = Color::white();
    s.enabled = true;
    // The limits gathered in the pass just over become the ones applied in this one; the clear
    // then leaves the moved-from vector known to be empty.
    s.scrollLimits = std::move(s.nextScrollLimits);
    s.nextScrollLimits.clear();
    // A view left open in the last pass would otherwise be taken for the partner of an End in this
    // one.
    s.openScrollViews.clear();
    s.scrollViews = 0;
    // Comes last, with passFrame already set, so a GUI call made from inside BeginPass finds a
    // fresh state and does not start the pass again.
    s.backend->BeginPass(frame);
}

// Every entry point goes through here so that a new frame resets the state before it is used.
GuiState& Sync() {
    auto& s = S();
    uint64_t frame = Time::frameCount();
    if (s.passFrame != frame) StartPass(s, frame);
    return s;
}

// Copies the text and options into the call, which therefore owns them. Matrix, colours and
// enabled flag are left to GUI::Draw, which overwrites them.
GuiCall Call(GuiControlKind kind, std::string_view text = {}, GUILayoutOptions options = {}) {
    GuiCall c;
    c.Kind = kind;
    c.Text = std::string(text);
    c.Options.assign(options.begin(), options.end());
    return c;
}

}  // namespace

Matrix4x4 GUI::matrix() { return Sync().matrix; }
void GUI::SetMatrix(const Matrix4x4& matrix) { Sync().matrix = matrix; }
Color GUI::color() { return Sync().color; }
void GUI::SetColor(Color color) { Sync().color = color; }
Color GUI::contentColor() { return Sync().contentColor; }
void GUI::SetContentColor(Color color) { Sync().contentColor = color; }
bool GUI::enabled() { return Sync().enabled; }
void GUI::SetEnabled(bool enabled) { Sync().enabled = enabled; }
const GUISkin& GUI::skin() { return S().skin; }

std::shared_ptr<IGuiBackend> GUI::SetBackend(std::shared_ptr<IGuiBackend> backend) {
    auto& s = S();
    auto previous = s.backend;
    s.backend = backend ? std::move(backend) : std::make_shared<HeadlessGui>();
    s.passFrame = kNoPass;
    // StartPass would move these into scrollLimits, so emptying them leaves the new backend's
    // first pass without limits.
    s.nextScrollLimits.clear();  // another backend lays out anew
    return previous;
}

// Works within an unchanged frame too, so one frame can hold several passes; Sync then sees the
// current number and starts no other.
void GUI::BeginPass() { StartPass(S(), Time::frameCount()); }

GuiAnswer GUI::Draw(GuiCall call) {
    auto& s = Sync();
    call.Matrix = s.matrix;
    call.Tint = s.color;
    call.ContentColor = s.contentColor;
    call.Enabled = s.enabled;
    auto backend = s.backend;  // a control's answer may lead to SetBackend
    GuiAnswer answer = backend->Draw(call);
    if (!call.Enabled) {
        // Input never reaches a control drawn while GUI input is off, whatever the backend says.
        answer.Pressed = false;
        // ScrollLimit is left as answered: it comes from layout, not input, and a disabled view
        // still has to be held to its content.
        answer.Value = call.Value;
        answer.Text = call.Text;
        answer.Scroll = call.Scroll;
    }
    return answer;
}

void GUI::Label(const Rect& position, std::string_view text) { Label(position, text, S().skin.label); }

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
    auto c = Call(GuiControlKind::Label, text);
    c.Position = position;
    c.Style = style;
    Draw(std::move(c));
}

void GUI::Box(const Rect& position, std::string_view text) {
    auto c = Call(GuiControlKind::Box, text);
    c.Position = position;
    c.Style = S().skin.box;
    Draw(std::move(c));
}

void GUI::FillRect(const Rect& position, Color fill) {
    auto c = Call(GuiControlKind::FillRect);
    c.Position = position;
    c.Fill = fill;
    Draw(std::move(c));
}

void GUILayout::Label(std::string_view text, GUILayoutOptions options) { Label(text, GUI::skin().label, options); }

void GUILayout::Label(std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    auto c = Call(GuiControlKind::Label, text, options);
    c.Style = style;
    GUI::Draw(std::move(c));
}

bool GUILayout::Button(std::string_view text, GUILayoutOptions options) {
    auto c = Call(GuiControlKind::Button, text, options);
    c.Style = GUI::skin().button;
    return GUI::Draw(std::move(c)).Pressed;
}

bool GUILayout::Toggle(bool value, std::string_view text, GUILayoutOptions options) {
    auto c = Call(GuiControlKind::Toggle, text, options);
    c.Style = GUI::skin().toggle;
    c.Value = value;
    return GUI::Draw(std::move(c)).Value;
}

std::string GUILayout::TextField(std::string_view text, GUILayoutOptions options) {
    auto c = Call(GuiControlKind::TextField, text, options);
    c.Style = GUI::skin().textField;
    return GUI::Draw(std::move(c)).Text;
}

void GUILayout::Space(float pixels) {
    auto c = Call(GuiControlKind::Space);
    c.Pixels = pixels;
    GUI::Draw(std::move(c));
}

void GUILayout::FlexibleSpace() { GUI::Draw(Call(GuiControlKind::FlexibleSpace)); }

void GUILayout::BeginArea(const Rect& screenRect) {
    auto c = Call(GuiControlKind::BeginArea);
    c.Position = screenRect;
    GUI::Draw(std::move(c));
}

void GUILayout::EndArea() { GUI::Draw(Call(GuiControlKind::EndArea)); }
void GUILayout::BeginHorizontal(GUILayoutOptions options) { GUI::Draw(Call(GuiControlKind::BeginHorizontal, {}, options)); }
void GUILayout::EndHorizontal() { GUI::Draw(Call(GuiControlKind::EndHorizontal)); }
void GUILayout::BeginVertical(GUILayoutOptions options) { GUI::Draw(Call(GuiControlKind::BeginVertical, {}, options)); }

void GUILayout::BeginVertical(const GUIStyle& style, GUILayoutOptions options) {
    auto c = Call(GuiControlKind::BeginVertical, {}, options);
    c.Style = style;
    GUI::Draw(std::move(c));
}

void GUILayout::EndVertical() { GUI::Draw(Call(GuiControlKind::EndVertical)); }

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options) {
    auto& s = Sync();
    const size_t index = s.scrollViews++;
    s.openScrollViews.push_back(index);
    // Content may have shrunk by anything (a filter, a cleared list) since the position was set;
    // a position past its end would show nothing.
    const std::optional<Vector2> limit = index < s.scrollLimits.size() ? s.scrollLimits[index] : std::nullopt;
    // With a limit of 300, -5 becomes 0 and 450 becomes 300. Without one, as in a view's first
    // pass, only the lower bound applies.
    auto within = [&](Vector2 p) {
        p.x = std::max(p.x, 0.f);
        p.y = std::max(p.y, 0.f);
        if (limit) {
            p.x = std::min(p.x, limit->x);
            p.y = std::min(p.y, limit->y);
        }
        return p;
    };
    auto c = Call(GuiControlKind::BeginScrollView, {}, options);
    c.Style = GUI::skin().scrollView;
    c.Scroll = within(scrollPosition);
    // Clamped again because the user's input may overshoot: from 290, a scroll of 50 answers 340
    // and the caller gets 300.
    return within(GUI::Draw(std::move(c)).Scroll);
}

void GUILayout::EndScrollView() {
    GuiAnswer answer = GUI::Draw(Call(GuiControlKind::EndScrollView));
    auto& s = Sync();
    if (s.openScrollViews.empty()) return;  // an End without its Begin
    const size_t index = s.openScrollViews.back();
    s.openScrollViews.pop_back();
    // An inner view ends before its outer one, so index 1 may arrive first; slot 0 then stays
    // nullopt until the outer view ends.
    if (s.nextScrollLimits.size() <= index) s.nextScrollLimits.resize(index + 1);
    s.nextScrollLimits[index] = answer.ScrollLimit;
}

}  // namespace Platform::Engine
