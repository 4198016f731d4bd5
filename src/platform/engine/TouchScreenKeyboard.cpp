#include "platform/engine/TouchScreenKeyboard.h"

#include <mutex>

#include "platform/engine/Application.h"

namespace Platform::Engine {
namespace {
struct KeyboardState {
    std::mutex mutex;
    std::weak_ptr<TouchScreenKeyboard> current;
    Rect area;
};
KeyboardState& S() {
    static auto* s = new KeyboardState();
    return *s;
}
}  // namespace

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text, Options options) {
    std::shared_ptr<TouchScreenKeyboard> k(new TouchScreenKeyboard(std::move(text), std::move(options)));
    std::shared_ptr<TouchScreenKeyboard> previous;
    {
        std::lock_guard lock(S().mutex);
        previous = S().current.lock();
        S().current = k;
    }
    if (previous && previous->_status == Status::Visible) previous->_status = Status::LostFocus;
    return k;
}

bool TouchScreenKeyboard::isSupported() { return Application::platform() == RuntimePlatform::Android; }

bool TouchScreenKeyboard::visible() {
    std::lock_guard lock(S().mutex);
    auto k = S().current.lock();
    return k && k->_status == Status::Visible;
}

Rect TouchScreenKeyboard::area() {
    std::lock_guard lock(S().mutex);
    auto k = S().current.lock();
    return k && k->_status == Status::Visible ? S().area : Rect{};
}

bool TouchScreenKeyboard::active() const {
    std::lock_guard lock(S().mutex);
    return _status == Status::Visible && S().current.lock().get() == this;
}

void TouchScreenKeyboard::SetText(std::string text) { _text = std::move(text); }

void TouchScreenKeyboard::SetStatus(Status status) { _status = status; }

void TouchScreenKeyboard::SetArea(Rect area) {
    std::lock_guard lock(S().mutex);
    S().area = area;
}

void TouchScreenKeyboard::Reset() {
    std::lock_guard lock(S().mutex);
    S().current.reset();
    S().area = {};
}

}  // namespace Platform::Engine
