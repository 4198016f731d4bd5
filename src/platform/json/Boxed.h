#pragma once
// A type-erased value that knows how to write itself: the payload of a frame, whose type is
// known only to whoever made it (a request argument) or to the type map (a reply).
#include <any>
#include <string>
#include <type_traits>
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
        b._value = std::move(value);
        b._write = [](Writer& w, const std::any& a) { WriteValue(w, *std::any_cast<T>(&a)); };
        return b;
    }
    static Boxed Of(const char* text) { return Of(std::string(text)); }

    bool Has() const noexcept { return _value.has_value(); }
    // The stored value when it is a T, else null.
    template <class T>
    const T* Get() const noexcept {
        return std::any_cast<T>(&_value);
    }
    // Mutable access, so a reader of a one-use payload can move it out.
    template <class T>
    T* GetMut() noexcept {
        return std::any_cast<T>(&_value);
    }
    // typeid(void) when empty.
    const std::type_info& Type() const noexcept { return _value.type(); }
    const std::any& Any() const noexcept { return _value; }

    void WriteTo(Writer& w) const;

private:
    std::any _value;
    void (*_write)(Writer&, const std::any&) = nullptr;
};

}  // namespace Platform::Json
