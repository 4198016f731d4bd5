#pragma once
// Reading and writing records by their field tables (Field.h).
//
// Reading: the text holds exactly one JSON value with only whitespace after it. An object key
// matches a field exactly or, failing that, ignoring ASCII letter case; unknown keys are
// skipped; missing keys keep the values the record already has. JSON null makes an optional or
// shared_ptr absent and is refused for everything else, strings included: a text the other
// side may send as null must be declared std::optional. Wrong kinds and integers outside the
// member's width are refused; a floating-point member accepts integers. An enumeration reads an
// integer (kept as it is, even one that names no member) or a member's name. Map keys are read
// from text: as they are, as decimal integers, or as an enumeration's member name or decimal
// number. Every refusal is a JsonException naming the key path.
//
// Writing: compact, keys in declaration order, absent values as null, enumerations as integers,
// maps as objects in the map's order.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "platform/json/Boxed.h"
#include "platform/json/EnumNames.h"
#include "platform/json/Field.h"
#include "platform/json/JsonException.h"
#include "platform/json/Value.h"
#include "platform/json/Writer.h"

namespace Platform::Json {

namespace Detail {

// Parsers are reused per thread; a read that starts while another one on the same thread still
// holds its elements (a converter reading embedded JSON text) takes the next parser.
class ParserLease {
public:
    ParserLease();
    ~ParserLease();
    ParserLease(const ParserLease&) = delete;
    ParserLease& operator=(const ParserLease&) = delete;
    simdjson::dom::parser& Parser() const noexcept { return *_parser; }

private:
    simdjson::dom::parser* _parser;
};

simdjson::dom::element ParseRoot(simdjson::dom::parser& parser, std::string_view text);

const char* KindName(simdjson::dom::element e);
[[noreturn]] void ThrowWrongKind(std::string_view expected, simdjson::dom::element e);
[[noreturn]] void ThrowOutOfRange(std::string_view number, std::string_view type);
[[noreturn]] void Throw(std::string reason);
std::string ShortestText(double v);
std::string KeySegment(std::string_view key);
std::string IndexSegment(size_t index);
// Index of key in keys: exact match first, then ignoring ASCII letter case; keys.size() if none.
size_t FindKey(std::span<const std::string_view> keys, std::string_view key);

// Runs f(); a JsonException from it is rethrown with segment() in front of its path.
template <class Segment, class F>
void Within(Segment&& segment, F&& f) {
    try {
        f();
    } catch (const JsonException& e) {
        throw e.WithPrefix(segment());
    }
}

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class I>
constexpr std::string_view IntegerName() {
    constexpr int bits = sizeof(I) * 8;
    if constexpr (std::is_signed_v<I>) {
        return bits == 8 ? "int8" : bits == 16 ? "int16" : bits == 32 ? "int32" : "int64";
    } else {
        return bits == 8 ? "uint8" : bits == 16 ? "uint16" : bits == 32 ? "uint32" : "uint64";
    }
}

template <class Tuple>
constexpr auto KeysOf(const Tuple& fields) {
    constexpr size_t n = std::tuple_size_v<Tuple>;
    std::array<std::string_view, n> keys{};
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((keys[I] = std::get<I>(fields).Key), ...);
    }(std::make_index_sequence<n>{});
    return keys;
}

template <class Tuple, class F>
void VisitAt(const Tuple& fields, size_t index, F&& f) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (void)((index == I ? (f(std::get<I>(fields)), true) : false) || ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <class T> void ReadValue(simdjson::dom::element e, T& out);
template <class T> void ReadFields(simdjson::dom::element e, T& out);

template <class I>
void ReadInteger(simdjson::dom::element e, I& out) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::INT64: {
            int64_t v = e.get_int64().value_unsafe();
            if (!std::in_range<I>(v)) ThrowOutOfRange(std::to_string(v), IntegerName<I>());
            out = static_cast<I>(v);
            return;
        }
        case element_type::UINT64: {
            uint64_t v = e.get_uint64().value_unsafe();
            if (!std::in_range<I>(v)) ThrowOutOfRange(std::to_string(v), IntegerName<I>());
            out = static_cast<I>(v);
            return;
        }
        default: ThrowWrongKind("an integer", e);
    }
}

template <class F>
void ReadFloating(simdjson::dom::element e, F& out) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::INT64: out = static_cast<F>(e.get_int64().value_unsafe()); return;
        case element_type::UINT64: out = static_cast<F>(e.get_uint64().value_unsafe()); return;
        case element_type::DOUBLE: {
            double v = e.get_double().value_unsafe();
            if constexpr (std::is_same_v<F, float>) {
                // Halfway between the largest float and 2^128 is where rounding overflows.
                constexpr double limit = (2.0 - 1.0 / (1 << 24)) * 0x1p127;
                if (v >= limit || v <= -limit) ThrowOutOfRange(ShortestText(v), "float");
            }
            out = static_cast<F>(v);
            return;
        }
        default: ThrowWrongKind("a number", e);
    }
}

template <class E>
void ReadEnum(simdjson::dom::element e, E& out) {
    using U = std::underlying_type_t<E>;
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::INT64:
        case element_type::UINT64: {
            U v{};
            ReadInteger(e, v);
            out = static_cast<E>(v);
            return;
        }
        case element_type::STRING: {
            std::string_view name = e.get_string().value_unsafe();
            if (!TryParseEnumName(name, out)) Throw("'" + std::string(name) + "' names no member");
            return;
        }
        default: ThrowWrongKind("an integer or a member name", e);
    }
}

template <class K>
K ReadMapKey(std::string_view key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return std::string(key);
    } else if constexpr (std::is_enum_v<K>) {
        K k{};
        if (!TryParseEnum(key, k)) Throw("key '" + std::string(key) + "' is neither a member name nor a decimal integer in range");
        return k;
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        K k{};
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
        if (ec != std::errc() || end != key.data() + key.size() || key.empty()) {
            Throw("key '" + std::string(key) + "' is not a decimal " + std::string(IntegerName<K>()));
        }
        return k;
    } else {
        static_assert(sizeof(K) == 0, "map keys are strings, integers or enumerations");
    }
}

template <class Field, class T>
void ReadField(const Field& f, simdjson::dom::element e, T& out) {
    auto& member = out.*(f.Member);
    if constexpr (std::is_same_v<typename Field::ConverterType, DefaultConverter>) {
        ReadValue(e, member);
    } else {
        f.Converter.Read(e, member);
    }
}

template <class T>
void ReadFields(simdjson::dom::element e, T& out) {
    simdjson::dom::object object;
    if (e.get(object) != simdjson::SUCCESS) ThrowWrongKind("an object", e);
    static constexpr auto fields = T::JsonFields();
    static constexpr auto keys = KeysOf(fields);
    for (auto [key, value] : object) {
        size_t index = FindKey(keys, key);
        if (index == keys.size()) continue;
        VisitAt(fields, index, [&](const auto& f) {
            Within([&] { return KeySegment(key); }, [&] { ReadField(f, value, out); });
        });
    }
}

template <class T>
void ReadValue(simdjson::dom::element e, T& out) {
    using simdjson::dom::element_type;
    if constexpr (std::is_same_v<T, bool>) {
        if (e.type() != element_type::BOOL) ThrowWrongKind("a flag", e);
        out = e.get_bool().value_unsafe();
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(e, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        ReadFloating(e, out);
    } else if constexpr (std::is_enum_v<T>) {
        ReadEnum(e, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (e.type() != element_type::STRING) ThrowWrongKind("a string", e);
        out = e.get_string().value_unsafe();
    } else if constexpr (std::is_same_v<T, Value>) {
        out = Value::FromElement(e);
    } else if constexpr (std::is_same_v<T, Boxed>) {
        out = e.is_null() ? Boxed() : Boxed::Of(Value::FromElement(e));
    } else if constexpr (IsOptional<T>::value) {
        if (e.is_null()) {
            out.reset();
        } else {
            out.emplace();
            ReadValue(e, *out);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        if (e.is_null()) {
            out.reset();
        } else {
            auto p = std::make_shared<typename T::element_type>();
            ReadValue(e, *p);
            out = std::move(p);
        }
    } else if constexpr (IsVector<T>::value) {
        simdjson::dom::array array;
        if (e.get(array) != simdjson::SUCCESS) ThrowWrongKind("an array", e);
        out.clear();
        size_t index = 0;
        for (auto item : array) {
            typename T::value_type v{};
            Within([&] { return IndexSegment(index); }, [&] { ReadValue(item, v); });
            out.push_back(std::move(v));
            ++index;
        }
    } else if constexpr (IsMap<T>::value) {
        simdjson::dom::object object;
        if (e.get(object) != simdjson::SUCCESS) ThrowWrongKind("an object", e);
        out.clear();
        for (auto [key, value] : object) {
            Within([&] { return KeySegment(key); }, [&] {
                auto k = ReadMapKey<typename T::key_type>(key);
                typename T::mapped_type v{};
                ReadValue(value, v);
                out.insert_or_assign(std::move(k), std::move(v));
            });
        }
    } else if constexpr (Record<T>) {
        out = T{};
        ReadFields(e, out);
    } else {
        static_assert(sizeof(T) == 0, "no JSON reading rule for this type");
    }
}

template <class Field, class T>
void WriteField(Writer& w, const Field& f, const T& value) {
    w.Key(f.Key);
    Within([&] { return KeySegment(f.Key); }, [&] {
        if constexpr (std::is_same_v<typename Field::ConverterType, DefaultConverter>) {
            WriteValue(w, value.*(f.Member));
        } else {
            f.Converter.Write(w, value.*(f.Member));
        }
    });
}

template <class K>
std::string MapKeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (std::is_integral_v<K>) {
        return std::to_string(key);
    } else {
        return std::string(key);
    }
}

}  // namespace Detail

// Parses text and calls f(root element) while the parsed document is alive. Throws
// JsonException for text that is not exactly one JSON value.
template <class F>
decltype(auto) WithElement(std::string_view text, F&& f) {
    Detail::ParserLease lease;
    return std::forward<F>(f)(Detail::ParseRoot(lease.Parser(), text));
}

// Reads an element (of a document being read) as a T; for converters and type descriptors.
template <class T>
T ReadElement(simdjson::dom::element e) {
    T value{};
    if constexpr (Record<T>) {
        Detail::ReadFields(e, value);
    } else {
        Detail::ReadValue(e, value);
    }
    return value;
}

// Reads text into an existing value; a record keeps the members whose keys are missing.
template <class T>
void ReadInto(T& value, std::string_view text) {
    WithElement(text, [&](simdjson::dom::element e) {
        if constexpr (Record<T>) {
            Detail::ReadFields(e, value);
        } else {
            Detail::ReadValue(e, value);
        }
    });
}

template <class T>
T Read(std::string_view text) {
    T value{};
    ReadInto(value, text);
    return value;
}

template <class T>
void WriteValue(Writer& w, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        w.Bool(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        w.Int(value);
    } else if constexpr (std::is_integral_v<T>) {
        w.UInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(value);
    } else if constexpr (std::is_enum_v<T>) {
        w.Int(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        w.String(value);
    } else if constexpr (std::is_same_v<T, Value>) {
        w.Raw(value.Text());
    } else if constexpr (std::is_same_v<T, Boxed>) {
        value.WriteTo(w);
    } else if constexpr (Detail::IsOptional<T>::value || Detail::IsSharedPtr<T>::value) {
        if (value) {
            WriteValue(w, *value);
        } else {
            w.Null();
        }
    } else if constexpr (Detail::IsVector<T>::value) {
        w.BeginArray();
        size_t index = 0;
        for (const auto& item : value) {
            Detail::Within([&] { return Detail::IndexSegment(index); }, [&] { WriteValue(w, item); });
            ++index;
        }
        w.EndArray();
    } else if constexpr (Detail::IsMap<T>::value) {
        w.BeginObject();
        for (const auto& [k, v] : value) {
            std::string key = Detail::MapKeyText(k);
            w.Key(key);
            Detail::Within([&] { return Detail::KeySegment(key); }, [&] { WriteValue(w, v); });
        }
        w.EndObject();
    } else if constexpr (Record<T>) {
        static constexpr auto fields = T::JsonFields();
        w.BeginObject();
        std::apply([&](const auto&... f) { (Detail::WriteField(w, f, value), ...); }, fields);
        w.EndObject();
    } else {
        static_assert(sizeof(T) == 0, "no JSON writing rule for this type");
    }
}

template <class T>
std::string Write(const T& value) {
    Writer w;
    WriteValue(w, value);
    return w.Take();
}

inline void Boxed::WriteTo(Writer& w) const {
    if (_value) {
        _write(w, _value.get());
    } else {
        w.Null();
    }
}

}  // namespace Platform::Json

#include "platform/json/TypeInfo.h"
