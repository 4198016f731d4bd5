#pragma once
// The on-screen keyboard seam. Open shows a keyboard editing a text; the returned handle follows
// that keyboard until it is done, cancelled or loses focus. The device side (the platform's input
// system, or a test) moves the state with SetText, SetStatus and SetArea; desktop runs have no
// on-screen keyboard, so nothing moves it there unless a test does.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Geometry.h"

namespace Platform::Engine {

enum class TouchScreenKeyboardType : int32_t {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    Search = 8,
    DecimalPad = 9,
};

struct TouchScreenKeyboardOptions {
    TouchScreenKeyboardType type = TouchScreenKeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    std::string placeholder;
    int32_t characterLimit = 0;  // 0: no limit
};

class TouchScreenKeyboard {
public:
    enum class Status : int32_t { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

    using Options = TouchScreenKeyboardOptions;

    // Shows a keyboard editing text. It becomes the current keyboard; a previous one still
    // visible loses focus.
    static std::shared_ptr<TouchScreenKeyboard> Open(std::string text, Options options = {});
    static std::shared_ptr<TouchScreenKeyboard> Open(std::string text, TouchScreenKeyboardType type) {
        Options options;
        options.type = type;
        return Open(std::move(text), std::move(options));
    }

    // True where the platform has an on-screen keyboard (Android).
    static bool isSupported();
    // Whether the current keyboard is on screen.
    static bool visible();
    // The screen area the keyboard covers; empty while none is visible.
    static Rect area();

    const std::string& text() const { return _text; }
    const Options& options() const { return _options; }
    Status status() const { return _status; }
    // Visible and the current keyboard.
    bool active() const;

    // Device side: the user typed, finished, cancelled or tapped elsewhere; the keyboard's size.
    void SetText(std::string text);
    void SetStatus(Status status);
    static void SetArea(Rect area);
    // Forgets the current keyboard and the area (tests).
    static void Reset();

private:
    TouchScreenKeyboard(std::string text, Options options) : _text(std::move(text)), _options(std::move(options)) {}

    std::string _text;
    Options _options;
    Status _status = Status::Visible;
};

}  // namespace Platform::Engine
