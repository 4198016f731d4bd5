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
// number. A null element of a list, or a null map value, is kept as an absent element when the
// element type is optional; when it is a text, record, list or map that cannot be absent, the
// element (the map entry) is skipped; for a number, flag or enumeration it is refused. Every
// refusal is a JsonException naming the key path.
//
// Writing: compact, keys in declaration order, absent values as null, enumerations as integers,
// maps as objects in the map's order (insertion order for an OrderedMap).
#include <cstdint>
#include <cstring>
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

#include "platform/base/OrderedMap.h"
#include "platform/json/Boxed.h"
#include "platform/json/EnumNames.h"
#include "platform/json/Field.h"
#include "platform/json/JsonException.h"
#include "platform/json/Value.h"
#include "platform/json/Writer.h"

// Hot reading and writing code, inlined into whichever unit instantiates it.
#define QVN_JSON_INLINE [[gnu::always_inline]] inline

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
template <class K, class V, class H> struct IsMap<OrderedMap<K, V, H>> : std::true_type {};

// Element types whose null element is skipped rather than refused: those that JSON may send as
// null but that cannot hold an absent value.
template <class T>
constexpr bool SkipsNullElement() {
    return std::is_same_v<T, std::string> || Record<T> || IsVector<T>::value || IsMap<T>::value;
}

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

template <size_t N>
constexpr bool DistinctKeys(const std::array<std::string_view, N>& keys) {
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = i + 1; j < N; ++j) {
            if (keys[i] == keys[j]) return false;
        }
    }
    return true;
}

QVN_JSON_INLINE bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    size_t n = a.size();
    for (; n >= 8; n -= 8, p += 8, q += 8) {
        uint64_t x, y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, q, 8);
        if (x != y) return false;
    }
    for (; n > 0; --n) {
        if (*p++ != *q++) return false;
    }
    return true;
}

// FindKey, trying first the key expected next: objects mostly list their keys in declaration
// order. With distinct keys an exact match there is the exact match FindKey would find.
template <size_t N>
QVN_JSON_INLINE size_t MatchKey(const std::array<std::string_view, N>& keys, std::string_view key, size_t expected) {
    if (expected < N && SameText(keys[expected], key)) return expected;
    return FindKey(keys, key);
}

template <class T> void ReadValue(simdjson::dom::element e, T& out);
template <class T> void ReadFields(simdjson::dom::element e, T& out);

template <class T>
using FieldReader = void (*)(simdjson::dom::element, T&);

template <class Field, class T>
void ReadField(const Field& f, simdjson::dom::element e, T& out);

// Flattened: the field's whole reading, simdjson's accessors included, is compiled into it.
template <class T, size_t I>
[[gnu::flatten]] void ReadFieldAt(simdjson::dom::element e, T& out) {
    static constexpr auto fields = T::JsonFields();
    ReadField(std::get<I>(fields), e, out);
}

// One reading function per field, indexed like the keys.
template <class T>
constexpr auto FieldReaders() {
    using Fields = decltype(T::JsonFields());
    return []<size_t... I>(std::index_sequence<I...>) {
        return std::array<FieldReader<T>, sizeof...(I)>{&ReadFieldAt<T, I>...};
    }(std::make_index_sequence<std::tuple_size_v<Fields>>{});
}

template <class I>
QVN_JSON_INLINE void ReadInteger(simdjson::dom::element e, I& out) {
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
QVN_JSON_INLINE void ReadFloating(simdjson::dom::element e, F& out) {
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
    static constexpr auto keys = KeysOf(T::JsonFields());
    static_assert(DistinctKeys(keys), "a record declares a key twice");
    static constexpr auto readers = FieldReaders<T>();
    size_t expected = 0;
    for (auto [key, value] : object) {
        size_t index = MatchKey(keys, key, expected);
        if (index == keys.size()) continue;
        expected = index + 1;
        try {
            readers[index](value, out);
        } catch (const JsonException& failure) {
            throw failure.WithPrefix(KeySegment(key));
        }
    }
}

QVN_JSON_INLINE std::string_view StringOf(simdjson::dom::element e) {
    if (e.type() != simdjson::dom::element_type::STRING) ThrowWrongKind("a string", e);
    return e.get_string().value_unsafe();
}

QVN_JSON_INLINE void ReadString(simdjson::dom::element e, std::string& out) {
    std::string_view s = StringOf(e);
    out.clear();
    out.append(s.data(), s.size());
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
        ReadString(e, out);
    } else if constexpr (std::is_same_v<T, Value>) {
        out = Value::FromElement(e);
    } else if constexpr (std::is_same_v<T, Boxed>) {
        out = e.is_null() ? Boxed() : Boxed::Of(Value::FromElement(e));
    } else if constexpr (IsOptional<T>::value) {
        using V = typename T::value_type;
        if (e.is_null()) {
            out.reset();
        } else if constexpr (Record<V>) {
            out.emplace();
            ReadFields(e, *out);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (out) {
                ReadString(e, *out);
            } else {
                out.emplace(StringOf(e));
            }
        } else {
            // Every other reading rule replaces the whole value, so a present one is reused.
            if (!out) out.emplace();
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
        using V = typename T::value_type;
        out.clear();
        out.reserve(array.size());
        size_t index = 0;
        for (auto item : array) {
            if constexpr (SkipsNullElement<V>()) {
                if (item.is_null()) {
                    ++index;
                    continue;
                }
            }
            try {
                if constexpr (std::is_same_v<V, bool>) {
                    bool v = false;
                    ReadValue(item, v);
                    out.push_back(v);
                } else if constexpr (Record<V>) {
                    ReadFields(item, out.emplace_back());
                } else if constexpr (std::is_same_v<V, std::string>) {
                    out.emplace_back(StringOf(item));
                } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
                    if (item.is_null()) {
                        out.emplace_back();
                    } else {
                        out.emplace_back(std::in_place, StringOf(item));
                    }
                } else {
                    ReadValue(item, out.emplace_back());
                }
            } catch (const JsonException& failure) {
                throw failure.WithPrefix(IndexSegment(index));
            }
            ++index;
        }
    } else if constexpr (IsMap<T>::value) {
        simdjson::dom::object object;
        if (e.get(object) != simdjson::SUCCESS) ThrowWrongKind("an object", e);
        out.clear();
        for (auto [key, value] : object) {
            Within([&] { return KeySegment(key); }, [&] {
                auto k = ReadMapKey<typename T::key_type>(key);
                if constexpr (SkipsNullElement<typename T::mapped_type>()) {
                    if (value.is_null()) return;
                }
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

// The keys of T's fields in their written form ("\"key\":"), one after another, made once at
// compile time. Keys are names from the source, so none needs escaping.
template <class T>
struct QuotedKeys {
    static constexpr auto Keys = KeysOf(T::JsonFields());
    static constexpr auto Offsets = [] {
        std::array<size_t, Keys.size() + 1> offsets{};
        for (size_t i = 0; i < Keys.size(); ++i) offsets[i + 1] = offsets[i] + Keys[i].size() + 3;
        return offsets;
    }();
    static constexpr auto Text = [] {
        std::array<char, Offsets.back() + 1> text{};
        size_t at = 0;
        for (auto key : Keys) {
            text[at++] = '"';
            for (char c : key) text[at++] = c;
            text[at++] = '"';
            text[at++] = ':';
        }
        return text;
    }();
    static_assert([] {
        for (auto key : Keys) {
            if (Writer::NeedsEscape(key)) return false;
        }
        return true;
    }(), "a field key needs escaping");

    static constexpr std::string_view At(size_t i) { return {Text.data() + Offsets[i], Offsets[i + 1] - Offsets[i]}; }
};

template <size_t I, class Field, class T>
QVN_JSON_INLINE void WriteField(Writer& w, const Field& f, const T& value) {
    w.QuotedKey(QuotedKeys<T>::At(I));
    try {
        if constexpr (std::is_same_v<typename Field::ConverterType, DefaultConverter>) {
            WriteValue(w, value.*(f.Member));
        } else {
            f.Converter.Write(w, value.*(f.Member));
        }
    } catch (const JsonException& failure) {
        throw failure.WithPrefix(KeySegment(f.Key));
    }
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
            try {
                WriteValue(w, item);
            } catch (const JsonException& failure) {
                throw failure.WithPrefix(Detail::IndexSegment(index));
            }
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
        [&]<size_t... I>(std::index_sequence<I...>) {
            (Detail::WriteField<I>(w, std::get<I>(fields), value), ...);
        }(std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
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
