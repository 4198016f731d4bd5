/*
 * Turns immediate-mode GUI calls into ImGui draw lists while doing its own layout, hit testing and
 * text editing. Input arrives between passes in pending queues; BeginPass makes them current, and
 * each Draw call then places its control through the layout, answers it from that input and
 * records draw operations. Recording happens only between BeginFrame and EndFrame, and EndFrame
 * replays the operations into ImGui's background list. Fonts are rebuilt whenever text brings
 * characters the atlas lacks, so ImFont pointers must not be kept across a call that can add
 * glyphs. Scroll views, text fields and groups are matched by their order within a pass.
 */
#include "platform/window/ImGuiBackend.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/base/TextCodes.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Screen.h"

namespace Platform::Window {

using Engine::GUI;
using Engine::GuiControl;
using Engine::GuiControlKind;

namespace {

// The atlas holds the fonts at these pixel sizes; text is scaled from the nearest one above it
// (or the largest), since thin strokes fade when a large glyph is shrunk a lot.
constexpr float kAtlasPixels[] = {16, 32};

constexpr const char* kLatinFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// The testers' tools speak Chinese.
constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

const char* FirstExisting(const char* const* paths, size_t count) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing,
    // so the search moves on to the next candidate.
    std::error_code ec;
    for (size_t i = 0; i < count; ++i)
        if (std::filesystem::is_regular_file(paths[i], ec)) return paths[i];
    return nullptr;
}

// Loads the fonts at this size with the glyphs of these ranges (kept alive by the caller while the
// atlas lives).
ImFont* LoadFont(ImFontAtlas& atlas, const ImWchar* ranges, float pixels) {
    ImFont* font = nullptr;
    if (const char* latin = FirstExisting(kLatinFonts, std::size(kLatinFonts))) {
        ImFontConfig config;
        config.OversampleH = 1;
        config.OversampleV = 1;
        font = atlas.AddFontFromFileTTF(latin, pixels, &config, ranges);
    }
    // With no Latin file on the machine, ImGui's built-in font takes its place, so there is always
    // a font for the merge below to extend.
    if (!font) {
        ImFontConfig config;
        config.SizePixels = pixels;
        font = atlas.AddFontDefault(&config);
    }
    if (const char* cjk = FirstExisting(kCjkFonts, std::size(kCjkFonts))) {
        ImFontConfig config;
        // Merging adds these glyphs to the font added just before, so the Latin font has to come
        // first. Characters it already has keep their Latin shape.
        config.MergeMode = true;
        config.OversampleH = 1;
        config.OversampleV = 1;
        atlas.AddFontFromFileTTF(cjk, pixels, &config, ranges);
    }
    return font;
}

// Channels multiplied; the result is clamped to 0..1.
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Clamping happens here, after the tints are multiplied in, because a tint above 1 can push a
// channel out of range. A disabled control gets half its alpha: 0.95 becomes 0.475.
uint32_t Packed(Color c, bool enabled) {
    float alpha = enabled ? c.a : c.a * 0.5f;
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f),
                                                 std::clamp(c.b, 0.f, 1.f), std::clamp(alpha, 0.f, 1.f)));
}

constexpr Color kButton{0.33f, 0.33f, 0.36f, 0.95f};
constexpr Color kButtonHot{0.42f, 0.42f, 0.46f, 0.95f};
constexpr Color kButtonHeld{0.24f, 0.24f, 0.27f, 0.95f};
constexpr Color kField{0.12f, 0.12f, 0.14f, 0.95f};
constexpr Color kFocusBorder{0.35f, 0.6f, 1.0f, 1.0f};
constexpr Color kBorder{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Color kBoxFill{0.2f, 0.2f, 0.22f, 0.75f};
constexpr Color kCheck{0.92f, 0.92f, 0.92f, 1.0f};
constexpr Color kScrollThumb{0.7f, 0.7f, 0.7f, 0.6f};

// Drops the last character, a whole UTF-8 sequence.
void DropLastCharacter(std::string& text) {
    // Continuation bytes have the form 10xxxxxx, so bytes are removed until one that is not a
    // continuation has gone. For the two bytes C3 A9, A9 is dropped and the loop goes on, then C3
    // is dropped and it stops.
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) return;
    }
}

// Keeps control characters, DEL, surrogates and values past the Unicode range out of the edit
// queue.
bool Typeable(char32_t c) { return c >= 0x20 && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The right and bottom edges are excluded, so two controls that touch never both claim a point. A
// rectangle that clipping has turned inside out contains no point at all.
bool Inside(const auto& clip, Vector2 p) { return p.x >= clip.x0 && p.x < clip.x1 && p.y >= clip.y0 && p.y < clip.y1; }

}  // namespace

ImGuiBackend::ImGuiBackend() : _context(ImGui::CreateContext()) {
    ImGui::SetCurrentContext(_context);
    auto& io = ImGui::GetIO();
    // With null names ImGui writes neither a settings file nor a log into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    LoadGlyphs();
    _fontChanged = false;  // the renderer makes its first texture from what is there
    _layout.SetTextMetrics(this);
}

// Builds the atlas anew from the default ranges, the common Chinese ones and every character
// collected in _glyphs. It works on the current ImGui context, so callers switch to theirs first.
void ImGuiBackend::LoadGlyphs() {
    ImFontGlyphRangesBuilder builder;
    auto& atlas = *ImGui::GetIO().Fonts;
    builder.AddRanges(atlas.GetGlyphRangesDefault());
    builder.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
    for (char32_t c : _glyphs)
        if (c <= IM_UNICODE_CODEPOINT_MAX) builder.AddChar(static_cast<ImWchar>(c));
    // The atlas keeps the pointer to the ranges rather than a copy, so they live in a member for
    // as long as the fonts do.
    _ranges = std::make_unique<ImVector<ImWchar>>();
    builder.BuildRanges(_ranges.get());
    // Clearing destroys the old ImFont objects. The pointers in _fonts and _font are stale from
    // here until they are filled again below.
    atlas.Clear();
    _fonts.clear();
    for (float pixels : kAtlasPixels) _fonts.push_back(LoadFont(atlas, _ranges->Data, pixels));
    atlas.Build();
    // The last size is the largest, which makes _font the fallback for text bigger than any atlas
    // size and the one asked whether a glyph exists.
    _font = _fonts.back();
    _fontChanged = true;
}

// Reading the flag also clears it, so one rebuild is reported once, however many characters caused
// it.
bool ImGuiBackend::TakeFontChange() { return std::exchange(_fontChanged, false); }

// Collects all new characters of the text first and rebuilds at most once, since a rebuild
// rasterizes the whole atlas again.
void ImGuiBackend::EnsureGlyphs(std::u32string_view text) {
    if (!_font) return;
    bool added = false;
    for (char32_t c : text) {
        if (c < 0x20 || c > IM_UNICODE_CODEPOINT_MAX || _glyphs.count(c) ||
            _font->FindGlyphNoFallback(static_cast<ImWchar>(c)))
            continue;
        _glyphs.insert(c);  // tried once: a character no font has is not looked for again
        added = true;
    }
    if (!added) return;
    MakeCurrent();
    LoadGlyphs();
}

void ImGuiBackend::EnsureGlyphs(std::string_view text) {
    if (text.empty() || !_font) return;
    // Remembers texts already checked, so a label drawn again need not be decoded and looked up
    // each time.
    bool& ensured = _ensured.Get(text);
    if (ensured) return;
    EnsureGlyphs(Engine::DecodeUtf8(text));
    ensured = true;
}

std::vector<float> ImGuiBackend::Advances(std::u32string_view text, float pixels) {
    // Must come before the font is picked, because a rebuild would leave that pointer dangling.
    EnsureGlyphs(text);
    std::vector<float> out;
    out.reserve(text.size());
    ImFont* font = FontFor(pixels);
    // Advances are stored at the atlas size and scaled to the wanted one. Text at 24 pixels uses
    // the 32 pixel font with a scale of 0.75. Without a font every advance is 0.
    float scale = font && font->FontSize > 0 ? pixels / font->FontSize : 0;
    for (char32_t c : text)
        out.push_back(font ? (c <= IM_UNICODE_CODEPOINT_MAX ? font->GetCharAdvance(static_cast<ImWchar>(c))
                                                            : font->FallbackAdvanceX) * scale
                           : 0);
    return out;
}

void ImGuiBackend::Emit(DrawOp op) {
    // Outside a frame the operation is dropped, so a pass can run for input and layout alone
    // without leaving anything to replay.
    if (_frameOpen) _ops.push_back(std::move(op));
}

// The body runs before the members are destroyed, so the context and its atlas go while the glyph
// ranges they point to still exist.
ImGuiBackend::~ImGuiBackend() { ImGui::DestroyContext(_context); }

void ImGuiBackend::MakeCurrent() { ImGui::SetCurrentContext(_context); }

void ImGuiBackend::BeginFrame(Vector2 displaySize, float deltaSeconds) {
    MakeCurrent();
    _displaySize = displaySize;
    // ImGui expects a positive time step, so a zero or negative one becomes a sixtieth of a
    // second.
    _deltaSeconds = deltaSeconds > 0 ? deltaSeconds : 1.f / 60;
    _ops.clear();
    _frameOpen = true;
}

ImDrawData* ImGuiBackend::EndFrame() {
    // Open groups hold positions in _ops, which mean nothing once the operations have been
    // replayed and cleared.
    _openGroups.clear();
    MakeCurrent();
    auto& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(_displaySize.x, _displaySize.y);
    io.DeltaTime = _deltaSeconds > 0 ? _deltaSeconds : 1.f / 60;
    // NewFrame resets the background list, so the replay has to come after it and before Render.
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    _standIns = 0;
    for (auto& op : _ops) op(list);
    _ops.clear();
    _frameOpen = false;
    ImGui::Render();
    return ImGui::GetDrawData();
}

void ImGuiBackend::MouseMove(Vector2 position) {
    _mouse = position;
    if (!_pressed) return;
    // Small movements during a press still count as a click. Once past the threshold, the drag is
    // measured from the press point, so no distance is lost: a press at y 100 followed by a first
    // move to y 112 beyond the threshold gives 12.
    if (!_dragging && Distance(position, _pressAt) > kDragThreshold) {
        _dragging = true;
        _dragLast = _pressAt;
    }
    if (_dragging) {
        _pendingDragOrigin = _pressAt;
        _pendingDrag.x += position.x - _dragLast.x;
        _pendingDrag.y += position.y - _dragLast.y;
        _dragLast = position;
    }
}

void ImGuiBackend::MouseButton(bool down, Vector2 position) {
    if (down) {
        _mouse = position;
        _pressed = true;
        _dragging = false;
        _pressAt = position;
        return;
    }
    // The release position goes through the move logic first, so a jump that arrives only with the
    // release becomes a drag and not a click.
    MouseMove(position);
    if (_pressed && !_dragging) _pendingClicks.push_back({_pressAt, position});
    _pressed = false;
    _dragging = false;
}

void ImGuiBackend::Wheel(float notches, Vector2 position) { _pendingWheel.push_back({notches, position}); }

void ImGuiBackend::Character(char32_t codepoint) {
    if (Typeable(codepoint)) _pendingEdits.push_back({Edit::Type::Character, codepoint});
}

void ImGuiBackend::KeyPress(Key key) {
    // Every key other than Backspace ends editing.
    _pendingEdits.push_back({key == Key::Backspace ? Edit::Type::Backspace : Edit::Type::End, 0});
}

// Freezes the input gathered since the last pass so that all controls of this one see the same
// state. The check for untaken clicks has to run before _clicks is replaced, as it needs the marks
// left by the last pass.
void ImGuiBackend::BeginPass(uint64_t frame) {
    _ensured.NextPass();
    // A click that reached no control of the last pass ends editing.
    for (auto& c : _clicks)
        if (!c.taken) _focused.reset();
    _clicks = std::move(_pendingClicks);
    _pendingClicks.clear();
    _wheel = std::move(_pendingWheel);
    _pendingWheel.clear();
    _edits = std::move(_pendingEdits);
    _pendingEdits.clear();
    _drag = _pendingDrag;
    _pendingDrag = {};
    _dragOrigin = _pendingDragOrigin;
    _pendingDragOrigin.reset();
    _textFields = 0;
    _scrollViews = 0;
    _openScrolls.clear();
    _openGroups.clear();
    // Scroll extents measured at the end of each view in the last pass serve this one, because a
    // view's content size is not yet known when it begins.
    _extents = std::move(_nextExtents);
    _nextExtents.clear();
    _clips.clear();
    _layout.BeginPass(frame);
}

// Cuts a screen rectangle down to the innermost clip. The result may have x1 below x0 when nothing
// is visible, which callers must expect.
ImGuiBackend::Clip ImGuiBackend::Visible(const Rect& s) const {
    Clip c{s.x, s.y, s.xMax(), s.yMax()};
    if (!_clips.empty()) {
        const Clip& outer = _clips.back();
        c = {std::max(c.x0, outer.x0), std::max(c.y0, outer.y0), std::min(c.x1, outer.x1), std::min(c.y1, outer.y1)};
    }
    return c;
}

// Press and release must both fall in the visible part of the control. The first control drawn
// under a click takes it, and a taken click is not offered to later ones.
ImGuiBackend::Click* ImGuiBackend::TakeClick(const Rect& screen) {
    Clip visible = Visible(screen);
    for (auto& c : _clicks) {
        if (c.taken || !Inside(visible, c.down) || !Inside(visible, c.up)) continue;
        c.taken = true;
        return &c;
    }
    return nullptr;
}

void ImGuiBackend::PushClip(const Rect& screen) {
    Clip c = Visible(screen);
    // Turns an inverted rectangle into an empty one, so ImGui never receives a negative size.
    c.x1 = std::max(c.x1, c.x0);
    c.y1 = std::max(c.y1, c.y0);
    _clips.push_back(c);
    Emit([c](ImDrawList& list) { list.PushClipRect(ImVec2(c.x0, c.y0), ImVec2(c.x1, c.y1), false); });
}

void ImGuiBackend::PopClip() {
    if (_clips.empty()) return;
    _clips.pop_back();
    Emit([](ImDrawList& list) { list.PopClipRect(); });
}

Vector2 ImGuiBackend::Scrolled(const GuiCall& call, const Rect& screen, size_t index) {
    Vector2 scroll = call.Scroll;
    const std::optional<Extent> extent = index < _extents.size() ? _extents[index] : std::nullopt;
    if (!extent) return scroll;  // nothing known yet to scroll within
    // Converts screen pixels to GUI units, with 1 in place of a zero scale to avoid dividing by
    // it. At a scale of 2, dragging down by 30 pixels lowers the scroll by 15.
    float sx = call.Matrix(0, 0) != 0 ? call.Matrix(0, 0) : 1;
    float sy = call.Matrix(1, 1) != 0 ? call.Matrix(1, 1) : 1;
    Clip visible = Visible(screen);
    Vector2 moved;
    for (auto& w : _wheel) {
        if (w.notches == 0 || !Inside(visible, w.at)) continue;
        moved.y -= w.notches * kWheelStep / sy;
        // Zeroing the notches, like clearing the drag below, keeps a later view under the same
        // point from scrolling too. With nested views the outer one begins first and so takes the
        // movement.
        w.notches = 0;
    }
    if (_dragOrigin && Inside(visible, *_dragOrigin) && (_drag.x != 0 || _drag.y != 0)) {
        moved.x -= _drag.x / sx;
        moved.y -= _drag.y / sy;
        _drag = {};
    }
    if (moved.x == 0 && moved.y == 0) return scroll;
    auto within = [](float value, float content, float view) {
        // The scroll runs from 0 to content minus view: content 500 in a view of 200 allows 0 to
        // 300, so 280 plus 40 gives 300. Content smaller than the view pins it to 0.
        return std::clamp(value, 0.f, std::max(0.f, content - view));
    };
    // An axis that did not move keeps the caller's value, even one outside the range.
    if (moved.x != 0) scroll.x = within(scroll.x + moved.x, extent->content.x, extent->view.x);
    if (moved.y != 0) scroll.y = within(scroll.y + moved.y, extent->content.y, extent->view.y);
    return scroll;
}

GuiAnswer ImGuiBackend::Draw(const GuiCall& call) {
    GuiAnswer answer{false, call.Value, call.Text, call.Scroll, std::nullopt};
    // Has to precede the layout, which would otherwise measure missing characters with the width
    // of the fallback glyph.
    EnsureGlyphs(call.Text);
    size_t before = _layout.Controls().size();
    const GuiAnswer laidOut = _layout.Draw(call);
    const auto& controls = _layout.Controls();
    // A grown list is the sign that the layout recorded this call, and the new record is its last
    // entry.
    const GuiControl* placed = controls.size() > before ? &controls.back() : nullptr;
    // Scopes keep this index and look the record up again at their end, as more controls are added
    // in between and the final size is known only then.
    int record = placed ? static_cast<int>(controls.size()) - 1 : -1;
    bool placesItself = call.Kind != GuiControlKind::Space && call.Kind != GuiControlKind::FlexibleSpace &&
                        call.Kind != GuiControlKind::EndArea && call.Kind != GuiControlKind::EndHorizontal &&
                        call.Kind != GuiControlKind::EndVertical && call.Kind != GuiControlKind::EndScrollView;
    if (placesItself && !placed) return answer;  // the layout kept no record: nothing to draw it at

    switch (call.Kind) {
        case GuiControlKind::Button:
        case GuiControlKind::Toggle: {
            // The click is taken before Enabled is checked, so a disabled button swallows it:
            // nothing is pressed, and editing elsewhere does not end.
            if (Click* click = TakeClick(placed->ScreenRect); click && call.Enabled) {
                _focused.reset();
                if (call.Kind == GuiControlKind::Button) {
                    answer.Pressed = true;
                } else {
                    answer.Value = !call.Value;
                }
            }
            bool hot = Inside(Visible(placed->ScreenRect), _mouse);
            DrawControl(call, *placed, hot, false);
            break;
        }
        case GuiControlKind::TextField: {
            // A text field is known by its number in drawing order, and focus stays with that
            // number from pass to pass.
            size_t index = _textFields++;
            if (TakeClick(placed->ScreenRect) && call.Enabled) _focused = index;
            bool focused = _focused == index && call.Enabled;
            if (focused) {
                for (const Edit& e : _edits) {
                    if (e.type == Edit::Type::Character) {
                        Platform::AppendUtf8(answer.Text, e.codepoint);
                    } else if (e.type == Edit::Type::Backspace) {
                        DropLastCharacter(answer.Text);
                    } else {
                        _focused.reset();
                        break;
                    }
                }
                // Edits queued after the key that ended editing are dropped as well, so no field
                // drawn later receives them.
                _edits.clear();
            }
            // Drawing the edited text, not the caller's, shows a typed character in the same pass.
            // Its glyph may be new, hence the second check. Focus is compared again because the
            // loop above may have ended it.
            GuiCall shown = call;
            shown.Text = answer.Text;
            EnsureGlyphs(shown.Text);
            DrawControl(shown, *placed, false, _focused == index && call.Enabled);
            break;
        }
        case GuiControlKind::BeginScrollView: {
            size_t index = _scrollViews++;
            if (call.Enabled) answer.Scroll = Scrolled(call, placed->ScreenRect, index);
            _openScrolls.push_back({record, index, call.Scroll});
            PushClip(placed->ScreenRect);
            break;
        }
        case GuiControlKind::EndScrollView: {
            if (_openScrolls.empty()) break;
            OpenScroll open = _openScrolls.back();
            _openScrolls.pop_back();
            PopClip();
            answer.ScrollLimit = laidOut.ScrollLimit;
            const GuiControl& view = controls[open.record];
            Extent extent{{view.Position.width, view.Position.height}, view.Content};
            // Inner views end before outer ones, so index 1 can arrive before index 0. The resize
            // leaves the gap empty until the outer view ends.
            if (_nextExtents.size() <= open.index) _nextExtents.resize(open.index + 1);
            _nextExtents[open.index] = extent;
            if (Drawing() && extent.content.y > extent.view.y) {
                // A thumb at the right edge shows where the view lies in its content.
                const Rect& s = view.ScreenRect;
                // With a view of 100 and content of 400 the thumb covers a quarter of the height.
                // At scroll 300 it starts at 0.75 and ends exactly at the bottom.
                float share = extent.view.y / extent.content.y;
                float at = std::clamp(open.scroll.y / extent.content.y, 0.f, 1.f - share);
                ImVec2 a(s.xMax() - 4, s.y + at * s.height), b(s.xMax() - 1, s.y + (at + share) * s.height);
                uint32_t colour = Packed(Times(kScrollThumb, call.Tint), call.Enabled);
                Emit([=](ImDrawList& list) { list.AddRectFilled(a, b, colour); });
            }
            break;
        }
        case GuiControlKind::BeginArea: PushClip(placed->ScreenRect); break;
        case GuiControlKind::EndArea: PopClip(); break;
        case GuiControlKind::BeginHorizontal:
        case GuiControlKind::BeginVertical: {
            // A group in the box style gets the box behind what it holds, drawn once its size is known.
            _openGroups.push_back({record, call, _ops.size()});
            break;
        }
        case GuiControlKind::EndHorizontal:
        case GuiControlKind::EndVertical: {
            if (_openGroups.empty()) break;
            OpenGroup group = std::move(_openGroups.back());
            _openGroups.pop_back();
            if (group.call.Style.name != GUI::skin().box.name || !Drawing() || group.firstOp > _ops.size()) break;
            // Lifts out everything drawn since the group began, draws the box in its place, then
            // puts the contents back on top. With 10 operations at the start and 14 now, the last
            // 4 are moved behind those of the box.
            std::vector<DrawOp> held(std::make_move_iterator(_ops.begin() + static_cast<ptrdiff_t>(group.firstOp)),
                                     std::make_move_iterator(_ops.end()));
            _ops.resize(group.firstOp);
            GuiCall box = group.call;
            box.Kind = GuiControlKind::Box;
            DrawControl(box, controls[group.record], false, false);
            for (auto& op : held) _ops.push_back(std::move(op));
            break;
        }
        default:
            if (placed) DrawControl(call, *placed, false, false);
            break;
    }
    return answer;
}

void ImGuiBackend::DrawText(const Rect& s, std::string_view text, float pixels, uint32_t colour, bool wrap,
                            int hAlign, float leftPad, bool top) {
    if (text.empty() || !_font || !Drawing()) return;
    Clip visible = Visible(s);
    if (visible.x1 <= visible.x0 || visible.y1 <= visible.y0) return;
    // The lines the layout measured: wrapped where the style says, else the text as it is.
    std::vector<Engine::TextLine> lines;
    if (wrap) {
        lines = Engine::WrapText(text, pixels, std::max(1.f, s.width - 2 * leftPad), *this);
    } else {
        Vector2 size = MeasureText(text, pixels);
        lines.push_back({0, text.size(), size.x});
    }
    Vector2 size{0, wrap ? pixels * static_cast<float>(lines.size()) : MeasureText(text, pixels).y};
    for (const auto& line : lines) size.x = std::max(size.x, line.width);
    float x = s.x + leftPad;
    // Centred text never starts closer than the padding. In a width of 100 with padding 4, a text
    // 60 wide starts at 20, while one 98 wide starts at 4 and not at 1.
    if (hAlign == 0) x = s.x + std::max(leftPad, (s.width - size.x) / 2);
    if (hAlign > 0) x = s.xMax() - leftPad - size.x;
    // Labels start at the top, as does text taller than its rectangle; the rest sits in the middle.
    float y = top || size.y > s.height ? s.y + (top ? 1 : 0) : s.y + (s.height - size.y) / 2;
    ImVec4 clip(visible.x0, visible.y0, visible.x1, visible.y1);
    for (const auto& line : lines) {
        if (line.end > line.begin) {
            // Whole pixel positions keep the glyphs sharp.
            ImVec2 at(std::floor(x), std::floor(y));
            // The text is copied because the replay runs in EndFrame, when the caller's string may
            // be gone.
            Emit([this, pixels, at, colour, clip, piece = std::string(text.substr(line.begin, line.end - line.begin))](
                     ImDrawList& list) {
                // The font is looked up during replay, since text drawn later in the frame may
                // have rebuilt the atlas after this was recorded.
                ImFont* font = FontFor(pixels);
                for (char32_t c : Engine::DecodeUtf8(piece))
                    if (c >= 0x20 && (c > IM_UNICODE_CODEPOINT_MAX || !font->FindGlyphNoFallback(static_cast<ImWchar>(c))))
                        ++_standIns;
                list.AddText(font, pixels, at, colour, piece.data(), piece.data() + piece.size(), 0, &clip);
            });
        }
        // Empty lines draw nothing but still take up their height.
        y += pixels;
    }
}

void ImGuiBackend::DrawControl(const GuiCall& call, const GuiControl& placed, bool hot, bool focused) {
    if (!Drawing()) return;
    auto fill = [this](ImVec2 a, ImVec2 b, uint32_t colour, float rounding = 0) {
        Emit([=](ImDrawList& list) { list.AddRectFilled(a, b, colour, rounding); });
    };
    auto outline = [this](ImVec2 a, ImVec2 b, uint32_t colour, float rounding = 0, float thickness = 1) {
        Emit([=](ImDrawList& list) { list.AddRect(a, b, colour, rounding, 0, thickness); });
    };
    const Rect& s = placed.ScreenRect;
    ImVec2 a(s.x, s.y), b(s.xMax(), s.yMax());
    float scale = std::abs(call.Matrix(1, 1)) > 0 ? std::abs(call.Matrix(1, 1)) : 1;
    float pixels = (call.Style.fontSize > 0 ? call.Style.fontSize : kDefaultFontSize) * scale;
    Color textColour = Times(call.Tint, call.ContentColor);
    uint32_t text = Packed(textColour, call.Enabled);
    bool wrap = call.Style.wordWrap;
    switch (call.Kind) {
        case GuiControlKind::Label: DrawText(s, call.Text, pixels, text, wrap, -1, Engine::kLabelPadding, true); break;
        case GuiControlKind::Box:
            fill(a, b, Packed(Times(kBoxFill, call.Tint), call.Enabled));
            outline(a, b, Packed(Times(kBorder, call.Tint), call.Enabled));
            // The title is centred in a strip 1.4 times the font size, which holds it at the top
            // of the box.
            DrawText({s.x, s.y, s.width, std::min(s.height, pixels * 1.4f)}, call.Text, pixels, text, wrap, 0, 2);
            break;
        case GuiControlKind::FillRect: fill(a, b, Packed(Times(call.Fill, call.Tint), true)); break;
        case GuiControlKind::Button: {
            // Held needs the pointer over the button as well, so the pressed look goes away when
            // the pointer leaves during a press.
            bool held = hot && _pressed && call.Enabled;
            Color face = held ? kButtonHeld : hot && call.Enabled ? kButtonHot : kButton;
            fill(a, b, Packed(Times(face, call.Tint), call.Enabled), 3 * scale);
            outline(a, b, Packed(Times(kBorder, call.Tint), call.Enabled), 3 * scale);
            DrawText(s, call.Text, pixels, text, wrap, 0, 4);
            break;
        }
        case GuiControlKind::Toggle: {
            // The square follows the font size but stays within the row, and never gets smaller
            // than 4. In a row 20 high with 12 pixel text it is 14 wide, and the label starts at
            // 22.
            float side = std::max(4.f, std::min(s.height - 4, pixels + 2));
            ImVec2 boxA(s.x + 2, s.y + (s.height - side) / 2), boxB(boxA.x + side, boxA.y + side);
            fill(boxA, boxB, Packed(Times(hot && call.Enabled ? kButtonHot : kButton, call.Tint),
                                                   call.Enabled));
            outline(boxA, boxB, Packed(Times(kBorder, call.Tint), call.Enabled));
            if (call.Value) {
                float m = side * 0.22f;
                fill(ImVec2(boxA.x + m, boxA.y + m), ImVec2(boxB.x - m, boxB.y - m),
                                    Packed(Times(kCheck, textColour), call.Enabled));
            }
            float offset = side + 8;
            DrawText({s.x + offset, s.y, std::max(0.f, s.width - offset), s.height}, call.Text, pixels, text, wrap, -1,
                     0);
            break;
        }
        case GuiControlKind::TextField: {
            fill(a, b, Packed(Times(kField, call.Tint), call.Enabled), 2 * scale);
            outline(a, b, Packed(Times(focused ? kFocusBorder : kBorder, call.Tint), call.Enabled), 2 * scale,
                          focused ? 2.f : 1.f);
            float pad = 4;
            float width = MeasureText(call.Text, pixels).x;
            // While editing, the end of a long text stays in sight.
            float shift = focused ? std::max(0.f, width + pixels * 0.3f - (s.width - 2 * pad)) : 0;
            DrawText({s.x - shift, s.y, s.width + shift, s.height}, call.Text, pixels, text, false, -1, pad);
            if (focused) {
                float x = s.x + pad + width - shift + 1;
                ImVec2 from(x, s.y + s.height * 0.2f), to(x, s.yMax() - s.height * 0.2f);
                Emit([=](ImDrawList& list) { list.AddLine(from, to, text, 1.5f); });
            }
            break;
        }
        default: break;
    }
}

ImFont* ImGuiBackend::FontFor(float pixels) const {
    // Relies on kAtlasPixels being in ascending order and _fonts matching it index by index. Size
    // 12 gets the 16 pixel font, 20 gets the 32 pixel one, and 40 falls through to _font.
    for (size_t i = 0; i < _fonts.size(); ++i)
        if (_fonts[i] && pixels <= kAtlasPixels[i]) return _fonts[i];
    return _font;
}

// Measures with the glyphs already loaded and adds none, so new characters have to go through
// EnsureGlyphs beforehand. The text is not wrapped.
Vector2 ImGuiBackend::MeasureText(std::string_view text, float pixels) const {
    if (!_font || text.empty()) return {0, 0};
    ImVec2 size = FontFor(pixels)->CalcTextSizeA(pixels, FLT_MAX, 0, text.data(), text.data() + text.size());
    return {size.x, size.y};
}

// Says whether the loaded font can draw every character without a substitute. Empty text passes as
// long as there is a font.
bool ImGuiBackend::HasGlyphs(std::string_view text) const {
    if (!_font) return false;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        unsigned int c = 0;
        int used = ImTextCharFromUtf8(&c, p, end);
        if (used <= 0) return false;
        p += used;
        if (!_font->FindGlyphNoFallback(static_cast<ImWchar>(c))) return false;
    }
    return true;
}

}  // namespace Platform::Window
