#pragma once
// The two kinds of element the record reader walks, with one interface:
//
// DomElement: an element of a fully parsed and validated document. Every refusal is a
// JsonException with its reason; this is the reader whose answers count.
//
// FastElement: a value of a document iterated on demand, without building the whole tree first.
// It reads only what it can decide exactly as the full reader would; anything else (a simdjson
// error, a wrong kind, a number out of range, a skipped object or array, an untyped value) throws
// FastFallback, and the caller reads the text again with DomElement. Values the record does not
// read are still checked (scalars here, containers by the full reader), so text that is not valid
// JSON never passes.
//
// Interface (E is either; FastElement's members consume the value and are not const):
//   IsNull(), Kind(), WrongKind(expected), ReadBool, ReadInteger, ReadFloating, String(),
//   Int64()/UInt64()/Double() (after Kind() said so), ForEachElement(each(E, index), reserve(n)),
//   ForEachMember(each(key, E)), ForEachField(keys, each(index, key, E)), Skip(), ToValue().
// FastElement also has IsString(), which reads nothing: its Kind() reads a number whole.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <simdjson.h>

#include "platform/json/JsonException.h"
#include "platform/json/Value.h"

#define QVN_JSON_INLINE [[gnu::always_inline]] inline

namespace Platform::Json::Detail {

const char* KindName(simdjson::dom::element e);
[[noreturn]] void ThrowWrongKind(std::string_view expected, simdjson::dom::element e);
[[noreturn]] void ThrowOutOfRange(std::string_view number, std::string_view type);
[[noreturn]] void Throw(std::string reason);
std::string ShortestText(double v);
// Index of key in keys: exact match first, then ignoring ASCII letter case; keys.size() if none.
size_t FindKey(std::span<const std::string_view> keys, std::string_view key);

// Thrown by FastElement where only the full reader can answer.
struct FastFallback {};
[[noreturn]] void Bail();

template <class I>
constexpr std::string_view IntegerName() {
    constexpr int bits = sizeof(I) * 8;
    if constexpr (std::is_signed_v<I>) {
        return bits == 8 ? "int8" : bits == 16 ? "int16" : bits == 32 ? "int32" : "int64";
    } else {
        return bits == 8 ? "uint8" : bits == 16 ? "uint16" : bits == 32 ? "uint32" : "uint64";
    }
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

// An integer whose kind Kind() has just told: the value it read, in range of I.
template <class I, class E>
QVN_JSON_INLINE void IntegerOfKind(const E& e, ValueKind kind, I& out) {
    if (kind == ValueKind::Int) {
        int64_t v = e.Int64();
        if (!std::in_range<I>(v)) ThrowOutOfRange(std::to_string(v), IntegerName<I>());
        out = static_cast<I>(v);
    } else {
        uint64_t v = e.UInt64();
        if (!std::in_range<I>(v)) ThrowOutOfRange(std::to_string(v), IntegerName<I>());
        out = static_cast<I>(v);
    }
}

// Halfway between the largest float and 2^128 is where rounding to float overflows.
constexpr double kFloatLimit = (2.0 - 1.0 / (1 << 24)) * 0x1p127;

// Passed as ForEachElement's reserve where counting first would not pay.
struct NoReserve {
    void operator()(size_t) const noexcept {}
};

class DomElement {
public:
    static constexpr bool Fast = false;

    DomElement(simdjson::dom::element e) noexcept : _e(e) {}  // NOLINT: converters pass dom elements
    simdjson::dom::element Dom() const noexcept { return _e; }

    bool IsNull() const noexcept { return _e.is_null(); }

    ValueKind Kind() const noexcept {
        using simdjson::dom::element_type;
        switch (_e.type()) {
            case element_type::ARRAY: return ValueKind::Array;
            case element_type::OBJECT: return ValueKind::Object;
            case element_type::INT64: return ValueKind::Int;
            case element_type::UINT64: return ValueKind::UInt;
            case element_type::DOUBLE: return ValueKind::Double;
            case element_type::STRING: return ValueKind::String;
            case element_type::BOOL: return ValueKind::Bool;
            case element_type::NULL_VALUE: break;
        }
        return ValueKind::Null;
    }

    [[noreturn]] void WrongKind(std::string_view expected) const { ThrowWrongKind(expected, _e); }

    QVN_JSON_INLINE void ReadBool(bool& out) const {
        if (_e.type() != simdjson::dom::element_type::BOOL) ThrowWrongKind("a flag", _e);
        out = _e.get_bool().value_unsafe();
    }

    template <class I>
    QVN_JSON_INLINE void ReadInteger(I& out) const {
        const ValueKind kind = Kind();
        if (kind != ValueKind::Int && kind != ValueKind::UInt) ThrowWrongKind("an integer", _e);
        IntegerOfKind(*this, kind, out);
    }

    template <class F>
    QVN_JSON_INLINE void ReadFloating(F& out) const {
        using simdjson::dom::element_type;
        switch (_e.type()) {
            case element_type::INT64: out = static_cast<F>(_e.get_int64().value_unsafe()); return;
            case element_type::UINT64: out = static_cast<F>(_e.get_uint64().value_unsafe()); return;
            case element_type::DOUBLE: {
                double v = _e.get_double().value_unsafe();
                if constexpr (std::is_same_v<F, float>) {
                    if (v >= kFloatLimit || v <= -kFloatLimit) ThrowOutOfRange(ShortestText(v), "float");
                }
                out = static_cast<F>(v);
                return;
            }
            default: ThrowWrongKind("a number", _e);
        }
    }

    QVN_JSON_INLINE std::string_view String() const {
        if (_e.type() != simdjson::dom::element_type::STRING) ThrowWrongKind("a string", _e);
        return _e.get_string().value_unsafe();
    }

    int64_t Int64() const noexcept { return _e.get_int64().value_unsafe(); }
    uint64_t UInt64() const noexcept { return _e.get_uint64().value_unsafe(); }
    double Double() const noexcept { return _e.get_double().value_unsafe(); }

    template <class Each, class Reserve>
    QVN_JSON_INLINE void ForEachElement(Each&& each, Reserve&& reserve) const {
        simdjson::dom::array array;
        if (_e.get(array) != simdjson::SUCCESS) ThrowWrongKind("an array", _e);
        reserve(array.size());
        size_t index = 0;
        for (auto item : array) each(DomElement(item), index++);
    }

    template <class Each>
    QVN_JSON_INLINE void ForEachMember(Each&& each) const {
        simdjson::dom::object object;
        if (_e.get(object) != simdjson::SUCCESS) ThrowWrongKind("an object", _e);
        for (auto [key, value] : object) each(key, DomElement(value));
    }

    // each(index, key, value) for every key that names one of keys; the others are passed over.
    template <size_t N, class Each>
    QVN_JSON_INLINE void ForEachField(const std::array<std::string_view, N>& keys, Each&& each) const {
        simdjson::dom::object object;
        if (_e.get(object) != simdjson::SUCCESS) ThrowWrongKind("an object", _e);
        size_t expected = 0;
        for (auto [key, value] : object) {
            size_t index = MatchKey(keys, key, expected);
            if (index == N) continue;
            expected = index + 1;
            each(index, key, DomElement(value));
        }
    }

    void Skip() const noexcept {}
    Value ToValue() const { return Value::FromElement(_e); }

private:
    simdjson::dom::element _e;
};

class FastElement {
public:
    static constexpr bool Fast = true;

    explicit FastElement(simdjson::ondemand::value v) noexcept : _v(v) {}
    // The document's root, an object or an array: on-demand reads a root scalar by other calls,
    // so scalar reads of it go to the full reader.
    static FastElement Root(simdjson::ondemand::value v, ValueKind kind) noexcept {
        FastElement e(v);
        e._rootKind = kind;
        return e;
    }

    QVN_JSON_INLINE bool IsNull() {
        if (_rootKind != ValueKind::Null) return false;
        bool null = false;
        if (_v.is_null().get(null) != simdjson::SUCCESS) Bail();
        return null;
    }

    // Numbers are read here already, as the full reader classifies them.
    ValueKind Kind() {
        if (_rootKind != ValueKind::Null) return _rootKind;
        simdjson::ondemand::json_type type;
        if (_v.type().get(type) != simdjson::SUCCESS) Bail();
        switch (type) {
            case simdjson::ondemand::json_type::array: return ValueKind::Array;
            case simdjson::ondemand::json_type::object: return ValueKind::Object;
            case simdjson::ondemand::json_type::string: return ValueKind::String;
            case simdjson::ondemand::json_type::boolean: return ValueKind::Bool;
            case simdjson::ondemand::json_type::null:
                if (!IsNull()) Bail();
                return ValueKind::Null;
            case simdjson::ondemand::json_type::number: break;
        }
        return ReadNumber();
    }

    [[noreturn]] void WrongKind(std::string_view) const { Bail(); }
    QVN_JSON_INLINE bool IsString() {
        if (_rootKind != ValueKind::Null) return false;
        simdjson::ondemand::json_type type;
        return _v.type().get(type) == simdjson::SUCCESS && type == simdjson::ondemand::json_type::string;
    }

    QVN_JSON_INLINE void ReadBool(bool& out) {
        if (_rootKind != ValueKind::Null || _v.get_bool().get(out) != simdjson::SUCCESS) Bail();
    }

    template <class I>
    QVN_JSON_INLINE void ReadInteger(I& out) {
        if (_rootKind != ValueKind::Null) Bail();
        if constexpr (std::is_signed_v<I>) {
            int64_t v = 0;
            if (_v.get_int64().get(v) != simdjson::SUCCESS || !std::in_range<I>(v)) Bail();
            out = static_cast<I>(v);
        } else {
            uint64_t v = 0;
            if (_v.get_uint64().get(v) != simdjson::SUCCESS || !std::in_range<I>(v)) Bail();
            out = static_cast<I>(v);
        }
    }

    template <class F>
    QVN_JSON_INLINE void ReadFloating(F& out) {
        switch (ReadNumber()) {
            case ValueKind::Int: out = static_cast<F>(_int); return;
            case ValueKind::UInt: out = static_cast<F>(_uint); return;
            default: break;
        }
        if constexpr (std::is_same_v<F, float>) {
            if (_double >= kFloatLimit || _double <= -kFloatLimit) Bail();
        }
        out = static_cast<F>(_double);
    }

    QVN_JSON_INLINE std::string_view String() {
        if (_rootKind != ValueKind::Null) Bail();
        std::string_view s;
        if (_v.get_string().get(s) != simdjson::SUCCESS) Bail();
        return s;
    }

    int64_t Int64() const noexcept { return _int; }
    uint64_t UInt64() const noexcept { return _uint; }
    double Double() const noexcept { return _double; }

    // Counting walks the array once more before reading it, so the caller asks for it only
    // where the elements are small.
    template <class Each, class Reserve>
    QVN_JSON_INLINE void ForEachElement(Each&& each, Reserve&& reserve) {
        simdjson::ondemand::array array;
        if (_v.get_array().get(array) != simdjson::SUCCESS) Bail();
        if constexpr (!std::is_same_v<std::remove_cvref_t<Reserve>, NoReserve>) {
            size_t count = 0;
            if (array.count_elements().get(count) != simdjson::SUCCESS) Bail();
            reserve(count);
        }
        size_t index = 0;
        for (auto result : array) {
            simdjson::ondemand::value item;
            if (result.get(item) != simdjson::SUCCESS) Bail();
            each(FastElement(item), index++);
        }
    }

    template <class Each>
    QVN_JSON_INLINE void ForEachMember(Each&& each) {
        simdjson::ondemand::object object;
        if (_v.get_object().get(object) != simdjson::SUCCESS) Bail();
        for (auto result : object) {
            simdjson::ondemand::field field;
            std::string_view key;
            if (std::move(result).get(field) != simdjson::SUCCESS || field.unescaped_key().get(key) != simdjson::SUCCESS) Bail();
            each(key, FastElement(field.value()));
        }
    }

    template <size_t N, class Each>
    QVN_JSON_INLINE void ForEachField(const std::array<std::string_view, N>& keys, Each&& each) {
        simdjson::ondemand::object object;
        if (_v.get_object().get(object) != simdjson::SUCCESS) Bail();
        size_t expected = 0;
        for (auto result : object) {
            simdjson::ondemand::field field;
            if (std::move(result).get(field) != simdjson::SUCCESS) Bail();
            size_t index;
            if (expected < N && RawKeyIs(field.key(), keys[expected])) {
                index = expected;
            } else {
                std::string_view key;
                if (field.unescaped_key().get(key) != simdjson::SUCCESS) Bail();
                index = FindKey(keys, key);
            }
            if (index == N) {
                FastElement(field.value()).Skip();
                continue;
            }
            expected = index + 1;
            FastElement value(field.value());
            each(index, keys[index], value);
        }
    }

    // Checks a value nobody reads. An object or an array goes to the full reader, which checks
    // it whole.
    void Skip() {
        switch (Kind()) {
            case ValueKind::String: String(); return;
            case ValueKind::Bool: {
                bool b;
                ReadBool(b);
                return;
            }
            case ValueKind::Array:
            case ValueKind::Object: Bail();
            default: return;  // null and numbers: Kind() has read them
        }
    }

    // Plain values are read whole by the full reader, which keeps their compact text.
    [[noreturn]] Value ToValue() const { Bail(); }

private:
    // The raw key equals a key with no escapes only when it is that key, unescaped. Reads at most
    // key.size() + 1 bytes, within the text's padding.
    QVN_JSON_INLINE static bool RawKeyIs(simdjson::ondemand::raw_json_string raw, std::string_view key) {
        if (key.size() >= simdjson::SIMDJSON_PADDING) return raw.unsafe_is_equal(key);
        const char* p = raw.raw();
        return SameText(std::string_view(p, key.size()), key) && p[key.size()] == '"';
    }

    // A number, classified by its text as the full reader does: with a fraction or an exponent
    // it is a double, else an integer, which must fit 64 bits. (simdjson's own number reading
    // takes integers too long for 64 bits as doubles and misreads some long fractions.)
    ValueKind ReadNumber() {
        if (_rootKind != ValueKind::Null) Bail();
        std::string_view token = _v.raw_json_token();
        if (token.empty()) Bail();
        bool fraction = false;
        for (char c : token) fraction |= c == '.' || c == 'e' || c == 'E';
        if (fraction) {
            if (_v.get_double().get(_double) != simdjson::SUCCESS) Bail();
            return ValueKind::Double;
        }
        if (token[0] == '-') {
            if (_v.get_int64().get(_int) != simdjson::SUCCESS) Bail();
            return ValueKind::Int;
        }
        if (_v.get_uint64().get(_uint) != simdjson::SUCCESS) Bail();
        if (_uint > uint64_t(std::numeric_limits<int64_t>::max())) return ValueKind::UInt;
        _int = static_cast<int64_t>(_uint);
        return ValueKind::Int;
    }

    simdjson::ondemand::value _v;
    ValueKind _rootKind = ValueKind::Null;  // Null: not the root
    int64_t _int = 0;
    uint64_t _uint = 0;
    double _double = 0;
};

template <class E>
concept Element = std::is_same_v<E, DomElement> || std::is_same_v<E, FastElement>;

}  // namespace Platform::Json::Detail
