#pragma once
// Type descriptors: the name of a type and how to read an element as it, boxed. The bridge's
// command-to-type map stores these.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include <simdjson.h>

#include "platform/base/TypeName.h"
#include "platform/json/Json.h"

namespace Platform::Json {

struct TypeInfo {
    std::string_view Name;
    const std::type_info* Type;
    // Reads one element as the type; JSON null gives an empty Boxed. Throws JsonException.
    Boxed (*Read)(simdjson::dom::element e);
    // The same by the fast reader, which may throw Detail::FastFallback (see Elements.h).
    Boxed (*ReadFast)(Detail::FastElement e);

    friend bool operator==(const TypeInfo& a, const TypeInfo& b) noexcept { return *a.Type == *b.Type; }
};

// The root type every value has: reads any element as a Value.
const TypeInfo& PlainValueType();

namespace Detail {
std::string Demangle(const char* name);
}

// The name printed for T: TypeNameTrait<T>::Full when declared, the system's names of the
// built-in types, else the C++ name.
template <class T>
std::string_view TypeNameOf() {
    if constexpr (requires { TypeNameTrait<T>::Full; }) {
        return TypeNameTrait<T>::Full;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "System.String";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "System.Boolean";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return "System.Int32";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return "System.Int64";
    } else if constexpr (std::is_same_v<T, double>) {
        return "System.Double";
    } else if constexpr (std::is_same_v<T, float>) {
        return "System.Single";
    } else {
        static const std::string name = Detail::Demangle(typeid(T).name());
        return name;
    }
}

// A T boxed, or an empty box for JSON null; E is a simdjson::dom::element or a fast element.
template <class T, class E>
Boxed ReadBoxed(E e) {
    if constexpr (std::is_same_v<E, simdjson::dom::element>) {
        return ReadBoxed<T>(Detail::DomElement(e));
    } else if constexpr (std::is_same_v<T, Value>) {
        return e.IsNull() ? Boxed() : Boxed::Of(e.ToValue());
    } else {
        return e.IsNull() ? Boxed() : Boxed::Of<T>(ReadElement<T>(e));
    }
}

// The descriptor of T, one per type. void and Value give the plain-value type.
template <class T>
const TypeInfo& TypeOf() {
    if constexpr (std::is_void_v<T> || std::is_same_v<T, Value>) {
        return PlainValueType();
    } else {
        static const TypeInfo info{TypeNameOf<T>(), &typeid(T), &ReadBoxed<T, simdjson::dom::element>,
                                   &ReadBoxed<T, Detail::FastElement>};
        return info;
    }
}

}  // namespace Platform::Json
