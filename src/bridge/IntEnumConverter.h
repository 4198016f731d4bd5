#pragma once
// Binds an enumeration field to its 32-bit integer: written as a JSON integer, read only from an
// integer token (text, floating-point and null tokens are refused, names included).
#include <cstdint>
#include <type_traits>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

struct IntEnumConverter {
    template <class T>
    static constexpr bool CanConvert() {
        return std::is_enum_v<T>;
    }

    template <class E>
    static void WriteJson(Platform::Json::Writer& w, E value) {
        static_assert(CanConvert<E>());
        w.Int(static_cast<int32_t>(value));
    }

    template <class El, class E>
    static void ReadJson(El e, E& out) {
        static_assert(CanConvert<E>());
        out = static_cast<E>(Platform::Json::ReadElement<int32_t>(e));
    }

    // The field-converter protocol of Platform::Json.
    template <class E>
    static void Write(Platform::Json::Writer& w, E value) {
        WriteJson(w, value);
    }
    template <class El, class E>
    static void Read(El e, E& out) {
        ReadJson(e, out);
    }
};

}  // namespace Quovina::App::UBridge
