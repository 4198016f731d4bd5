#pragma once
// A type-erased value that knows how to write itself: the payload of a frame, whose type is
// known only to whoever made it (a request argument) or to the type map (a reply).
//
// Copies of a box share its value, so a payload passes through frames, tasks and handlers without
// being copied; the value is copied only when one box changes it while others still hold it.
#include <atomic>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace Platform::Json {

class Writer;
template <class T>
void WriteValue(Writer& w, const T& value);  // Json.h

class Boxed {
public:
    Boxed() = default;  // empty: written as null

    template <class T>
    static Boxed Of(T value) {
        Boxed b;
        b._value = std::make_shared<T>(std::move(value));
        b._type = &typeid(T);
        b._write = [](Writer& w, const void* p) { WriteValue(w, *static_cast<const T*>(p)); };
        return b;
    }
    static Boxed Of(const char* text) { return Of(std::string(text)); }

    bool Has() const noexcept { return _value != nullptr; }
    // The stored value when it is a T, else null.
    template <class T>
    const T* Get() const noexcept {
        return Holds<T>() ? static_cast<const T*>(_value.get()) : nullptr;
    }
    // The stored value for changing (or moving out) when it is a T, else null. A value other
    // boxes still share is copied first, so they keep theirs.
    template <class T>
    T* GetMut() {
        if (!Holds<T>()) return nullptr;
        if (_value.use_count() == 1) {
            // Pairs with the release in the other holders' drops: their reads are over.
#if defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"  // the thread sanitizer does not model fences
#endif
            std::atomic_thread_fence(std::memory_order_acquire);
#if defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic pop
#endif
        } else {
            _value = std::make_shared<T>(*static_cast<const T*>(_value.get()));
        }
        return static_cast<T*>(_value.get());
    }
    // typeid(void) when empty.
    const std::type_info& Type() const noexcept { return _value ? *_type : typeid(void); }

    void WriteTo(Writer& w) const;

private:
    template <class T>
    bool Holds() const noexcept {
        return _value && *_type == typeid(T);
    }

    std::shared_ptr<void> _value;
    const std::type_info* _type = &typeid(void);
    void (*_write)(Writer&, const void*) = nullptr;
};

}  // namespace Platform::Json
