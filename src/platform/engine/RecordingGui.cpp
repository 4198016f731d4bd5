/*
 * Stands in for a drawn GUI: each control is laid out, recorded with its rectangle and answered
 * from inputs queued beforehand. BeginPass starts with one group the size of the screen. Begin
 * calls push a group, controls move the cursor of the top group, and End calls pop it; a row or
 * column then hands its size to its parent. Groups keep the index of their record in _controls, so
 * that sizes known only at the end can be filled in.
 */
#include "platform/engine/RecordingGui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace Platform::Engine {
namespace {

constexpr float kLineHeight = 20;
constexpr float kRowItemWidth = 100;

// The first option of a type wins if it is given twice; nullopt tells an absent option from one
// set to 0.
std::optional<float> OptionValue(const GuiCall& call, GUILayoutOption::Type type) {
    for (auto& o : call.Options)
        if (o.type == type) return o.value;
    return std::nullopt;
}

bool Expands(const GuiCall& call) {
    auto v = OptionValue(call, GUILayoutOption::Type::ExpandWidth);
    return v && *v != 0;
}

}  // namespace

// Drops the last pass's controls and groups but keeps _inputs, so an input that found no control
// yet waits for a later pass.
void RecordingGui::BeginPass(uint64_t frame) {
    _wrapped.NextPass();
    _controls.clear();
    _groups.clear();
    Group top{GuiControlKind::BeginArea};
    top.content = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    _groups.push_back(top);
    _lastLabel.clear();
    _passFrame = frame;
    _inPass = true;
    ++_passes;
}

// Records count only during the frame of their pass; once the frame count moves on, callers get
// the empty list instead of stale controls.
const std::vector<GuiControl>& RecordingGui::Controls() const {
    static const std::vector<GuiControl> kNone;
    return _inPass && _passFrame == Time::frameCount() ? _controls : kNone;
}

// The pointer leads into _controls, so recording another control or starting a pass can invalidate
// it.
const GuiControl* RecordingGui::Find(GuiControlKind kind, std::string_view text) const {
    for (auto& c : Controls())
        if (c.Kind == kind && c.Text == text) return &c;
    return nullptr;
}

std::vector<std::string> RecordingGui::Texts(GuiControlKind kind) const {
    std::vector<std::string> out;
    for (auto& c : Controls())
        if (c.Kind == kind) out.push_back(c.Text);
    return out;
}

// One call answers one drawing: the input is used up by the first Button with this label, so two
// presses need two drawings.
void RecordingGui::PressButton(std::string label) {
    _inputs.push_back({Action::Press, GuiControlKind::Button, std::move(label), false, {}, {}});
}
void RecordingGui::SetToggle(std::string label, bool value) {
    _inputs.push_back({Action::Set, GuiControlKind::Toggle, std::move(label), value, {}, {}});
}
// Carries no value of its own: the flip is worked out from call.Value when the toggle is drawn.
void RecordingGui::ClickToggle(std::string label) {
    _inputs.push_back({Action::Click, GuiControlKind::Toggle, std::move(label), false, {}, {}});
}
// afterLabel is the text of the last Label, Button or Toggle before the field, not the field's own
// text.
void RecordingGui::TypeText(std::string afterLabel, std::string text) {
    _inputs.push_back({Action::Type, GuiControlKind::TextField, std::move(afterLabel), false, std::move(text), {}});
}
void RecordingGui::ScrollBy(Vector2 delta) {
    _inputs.push_back({Action::Scroll, GuiControlKind::BeginScrollView, {}, false, {}, delta});
}

// cursor adds up sizes along the flow, while cross keeps the largest size across it. In a row,
// items of 100 by 20 and 60 by 30 leave cursor at 160 and cross at 30.
void RecordingGui::Advance(Group& g, float width, float height) {
    if (g.horizontal) {
        g.cursor += width;
        g.cross = std::max(g.cross, height);
    } else {
        g.cursor += height;
        g.cross = std::max(g.cross, width);
    }
}

// An explicit Width wins; otherwise an item fills a column, and in a row takes the rest if it
// expands or kRowItemWidth if not. In a row 300 wide with the cursor at 100, an expanding item
// gets 200.
float RecordingGui::PlaceWidth(const GuiCall& call) const {
    const auto& g = _groups.back();
    float width;
    if (auto w = OptionValue(call, GUILayoutOption::Type::Width)) {
        width = *w;
    } else if (!g.horizontal) {
        width = g.content.width;
    } else if (Expands(call)) {
        width = std::max(0.f, g.content.width - g.cursor);
    } else {
        width = kRowItemWidth;
    }
    return width;
}

// Lines are counted in screen pixels, but the height is in GUI units: the matrix scales font size
// and width for WrapText, while the result uses the unscaled font size. Three lines at size 14
// give 3 * 14 + 4 = 46; one line gives 18, raised to kLineHeight, 20.
float RecordingGui::LabelHeight(const GuiCall& call, float width) {
    if (auto h = OptionValue(call, GUILayoutOption::Type::Height)) return *h;
    if (!call.Style.wordWrap || call.Text.empty()) return kLineHeight;
    // A scale of 0 counts as 1, so that font size and width do not shrink to nothing; the sign, a
    // mirroring, does not matter for wrapping.
    float sx = std::abs(call.Matrix(0, 0)) > 0 ? std::abs(call.Matrix(0, 0)) : 1;
    float sy = std::abs(call.Matrix(1, 1)) > 0 ? std::abs(call.Matrix(1, 1)) : 1;
    float fontSize = call.Style.fontSize > 0 ? static_cast<float>(call.Style.fontSize) : kDefaultFontSize;
    auto& metrics = _metrics ? *_metrics : CurrentTextMetrics();
    const float pixels = fontSize * sy;
    const float lineWidth = std::max(1.f, width * sx - 2 * kLabelPadding);
    // The same text at the same size and width wraps the same way.
    std::vector<Wrapped>& known = _wrapped.Get(call.Text);
    // The metrics object is part of the key, since another one may measure the same text
    // differently.
    const ITextMetrics* measuredBy = &metrics;
    auto it = std::find_if(known.begin(), known.end(), [&](const Wrapped& w) {
        return w.pixels == pixels && w.width == lineWidth && w.metrics == measuredBy;
    });
    // insert returns the new entry's position, which stays right even if the vector had to move
    // its elements.
    if (it == known.end())
        it = known.insert(known.end(), {pixels, lineWidth, measuredBy, WrapText(call.Text, pixels, lineWidth, metrics).size()});
    const size_t lines = it->lines;
    return std::max(kLineHeight, static_cast<float>(lines) * fontSize + 4);
}

// The rectangle is taken at the cursor before Advance moves it: in an empty column, two items 20
// high land at offsets 0 and 20. A Height option beats defaultHeight.
Rect RecordingGui::Place(const GuiCall& call, float width, float defaultHeight) {
    auto& g = _groups.back();
    float height = OptionValue(call, GUILayoutOption::Type::Height).value_or(defaultHeight);
    Rect r = g.horizontal ? Rect{g.content.x + g.cursor, g.content.y, width, height}
                          : Rect{g.content.x, g.content.y + g.cursor, width, height};
    Advance(g, width, height);
    return r;
}

// Returns an index, not a pointer, because _controls may reallocate as it grows. Depth leaves out
// the pass's own group, so a control outside any Begin has depth 0.
int RecordingGui::Record(const GuiCall& call, const Rect& position) {
    GuiControl c;
    c.Kind = call.Kind;
    c.Text = call.Text;
    c.Value = call.Value;
    c.Position = position;
    c.ScreenRect = call.Matrix.TransformRect(position);
    c.Matrix = call.Matrix;
    c.Tint = call.Tint;
    c.ContentColor = call.ContentColor;
    c.Fill = call.Fill;
    c.Enabled = call.Enabled;
    c.Style = call.Style;
    c.Depth = static_cast<int>(_groups.size()) - 1;
    _controls.push_back(std::move(c));
    return static_cast<int>(_controls.size()) - 1;
}

// The distance from the flow's current position to the foot of the nearest open area, or nullopt
// if a scroll view is nearer or no area is open. With an area at y 10, 200 high, and the flow at y
// 130, it gives 80.
std::optional<float> RecordingGui::HeightLeftInArea() const {
    const Group& parent = _groups.back();
    const float y = parent.horizontal ? parent.content.y : parent.content.y + parent.cursor;
    // The pass's own top group is the screen in pixels, not an area of the GUI's units.
    for (size_t i = _groups.size(); i-- > 1;) {
        if (_groups[i].kind == GuiControlKind::BeginScrollView) return std::nullopt;  // scrolls itself
        if (_groups[i].kind == GuiControlKind::BeginArea) return _groups[i].content.yMax() - y;
    }
    return std::nullopt;
}

// An area stands at its own position and leaves the parent's cursor alone. A scroll view takes its
// full place in the parent at once. A row or column starts at the cursor with height 0 and
// advances the parent in Pop, when its size is known.
void RecordingGui::Push(const GuiCall& call) {
    Group child{call.Kind};
    child.horizontal = call.Kind == GuiControlKind::BeginHorizontal;
    if (call.Kind == GuiControlKind::BeginArea) {
        child.content = call.Position.value_or(Rect{});
        child.record = Record(call, child.content);
        _groups.push_back(child);
        return;
    }
    // Refers into _groups, so it must not be used after a push_back below.
    auto& parent = _groups.back();
    if (call.Kind == GuiControlKind::BeginScrollView) {
        GuiCall sized = call;
        float height = OptionValue(call, GUILayoutOption::Type::Height).value_or(kLineHeight * 5);
        // A view whose foot lies below its area's would hold lines that no scrolling brings into
        // sight: it ends at the area's foot (and is never shorter than a line).
        if (std::optional<float> left = HeightLeftInArea()) height = std::min(height, std::max(*left, kLineHeight));
        // The old Height has to go, because OptionValue would find it before the limited one
        // appended next. With 80 left in the area, a Height of 200 becomes 80; with 10 left it
        // becomes 20.
        std::erase_if(sized.Options, [](const GUILayoutOption& o) { return o.type == GUILayoutOption::Type::Height; });
        sized.Options.push_back(GUILayout::Height(height));
        child.placed = Place(sized, kLineHeight * 5);
        // Moving the origin against the scroll shifts all the contents: a view placed at y 50 and
        // scrolled by 30 starts them at y 20.
        child.content = {child.placed.x - call.Scroll.x, child.placed.y - call.Scroll.y, child.placed.width, 0};
        child.record = Record(call, child.placed);
        _groups.push_back(child);
        return;
    }
    float width;
    if (auto w = OptionValue(call, GUILayoutOption::Type::Width)) {
        width = *w;
    } else {
        width = parent.horizontal ? std::max(0.f, parent.content.width - parent.cursor) : parent.content.width;
    }
    child.content = parent.horizontal ? Rect{parent.content.x + parent.cursor, parent.content.y, width, 0}
                                      : Rect{parent.content.x, parent.content.y + parent.cursor, width, 0};
    child.advancesParent = true;
    child.record = Record(call, child.content);
    _groups.push_back(child);
}

// Closes the top group. Only a scroll view gives a result, the distance its contents reach beyond
// it on each axis, at least 0: contents 300 high in a view 100 high give 200.
std::optional<Vector2> RecordingGui::Pop() {
    if (_groups.size() <= 1) return std::nullopt;  // an End without its Begin
    Group child = _groups.back();
    _groups.pop_back();
    auto& parent = _groups.back();
    if (child.kind == GuiControlKind::BeginScrollView) {
        // What the view holds is what its flow took; the view advanced its parent when it began.
        const Vector2 content{child.cross, child.cursor};
        if (child.record >= 0) _controls[child.record].Content = content;
        return Vector2{std::max(0.f, content.x - child.placed.width), std::max(0.f, content.y - child.placed.height)};
    }
    if (child.kind == GuiControlKind::BeginArea) return std::nullopt;
    // A row ends up as wide as its items took; a column keeps the width it was given.
    float width = child.horizontal ? child.cursor : child.content.width;
    float height = child.horizontal ? child.cross : child.cursor;
    if (child.record >= 0) {
        auto& rec = _controls[child.record];
        rec.Position.width = width;
        rec.Position.height = height;
        // Worked out again because Record computed it from the provisional size at Begin.
        rec.ScreenRect = rec.Matrix.TransformRect(rec.Position);
    }
    if (child.advancesParent) Advance(parent, width, height);
    return std::nullopt;
}

// Uses up the oldest queued input that fits the control's kind and key, and returns true only if
// it was applied to the answer.
bool RecordingGui::TakeInput(const GuiCall& call, GuiAnswer& answer, int record) {
    const std::string& key = call.Kind == GuiControlKind::TextField ? _lastLabel : call.Text;
    auto it = std::find_if(_inputs.begin(), _inputs.end(),
                           [&](const Input& in) { return in.kind == call.Kind && in.label == key; });
    if (it == _inputs.end()) return false;
    Input input = *it;
    _inputs.erase(it);
    // A disabled control still uses up its input: the control is noted in _refused and the input
    // does not wait for a later pass.
    if (!call.Enabled) {
        _refused.push_back(_controls[record]);
        return false;
    }
    switch (input.action) {
        case Action::Press: answer.Pressed = true; break;
        case Action::Set: answer.Value = input.value; break;
        case Action::Click: answer.Value = !call.Value; break;
        case Action::Type: answer.Text = input.text; break;
        case Action::Scroll: answer.Scroll = {call.Scroll.x + input.delta.x, call.Scroll.y + input.delta.y}; break;
    }
    return true;
}

GuiAnswer RecordingGui::Draw(const GuiCall& call) {
    // Opening a pass on demand also makes the top group, which the _groups.back() calls below rely
    // on.
    if (!_inPass) BeginPass(Time::frameCount());
    // Starts as the call's own state, so a control without input gets back what it passed in.
    GuiAnswer answer{false, call.Value, call.Text, call.Scroll, std::nullopt};
    switch (call.Kind) {
        case GuiControlKind::Label:
        case GuiControlKind::Box:
        case GuiControlKind::FillRect: {
            Rect r;
            // An explicit position stays out of the flow: the group's cursor does not move.
            if (call.Position) {
                r = *call.Position;
            } else if (call.Kind == GuiControlKind::Label) {
                // The width comes first because a wrapped label's height depends on it.
                float width = PlaceWidth(call);
                r = Place(call, width, LabelHeight(call, width));
            } else {
                r = Place(call, kLineHeight);
            }
            Record(call, r);
            if (call.Kind == GuiControlKind::Label) _lastLabel = call.Text;
            break;
        }
        case GuiControlKind::Button:
        case GuiControlKind::Toggle:
        case GuiControlKind::TextField: {
            // Recorded before the input is looked up, since TakeInput needs the index if it
            // refuses.
            int rec = Record(call, Place(call, kLineHeight));
            TakeInput(call, answer, rec);
            // A text field is found by the control drawn right before it.
            if (call.Kind == GuiControlKind::TextField) {
                _lastLabel.clear();
            } else {
                _lastLabel = call.Text;
            }
            break;
        }
        case GuiControlKind::Space: {
            auto& g = _groups.back();
            g.cursor += call.Pixels;
            break;
        }
        case GuiControlKind::FlexibleSpace: break;
        case GuiControlKind::BeginArea:
        case GuiControlKind::BeginHorizontal:
        case GuiControlKind::BeginVertical: Push(call); break;
        case GuiControlKind::BeginScrollView:
            // Push places the contents by call.Scroll, so a scroll answered on the next line does
            // not move them in this pass.
            Push(call);
            TakeInput(call, answer, _groups.back().record);
            break;
        case GuiControlKind::EndArea: Pop(); break;
        case GuiControlKind::EndHorizontal: Pop(); break;
        case GuiControlKind::EndVertical: Pop(); break;
        case GuiControlKind::EndScrollView: answer.ScrollLimit = Pop(); break;
    }
    return answer;
}

}  // namespace Platform::Engine
