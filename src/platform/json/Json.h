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
#include <atomic>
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
#include "platform/json/Elements.h"
#include "platform/json/EnumNames.h"
#include "platform/json/Field.h"
#include "platform/json/JsonException.h"
#include "platform/json/JsonText.h"
#include "platform/json/Value.h"
#include "platform/json/Writer.h"

namespace Platform::Json {

namespace Detail {

// Parsers are reused per thread, except one that a long text has grown, which is let go when its
// read ends; a read that starts while another one on the same thread still holds its elements (a
// converter reading embedded JSON text) takes the next parser.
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

simdjson::dom::element ParseRoot(simdjson::dom::parser& parser, JsonText text);

// The on-demand parser and its padded copy of the text, reused per thread like ParserLease.
class FastLease {
public:
    FastLease();
    ~FastLease();
    FastLease(const FastLease&) = delete;
    FastLease& operator=(const FastLease&) = delete;
    // The text's root value; FastFallback unless the text starts (after whitespace) with an object
    // or an array: a scalar document is read by the full reader.
    FastElement Root(JsonText text);
    // Whether the root value was the whole text.
    bool AtEnd() noexcept;

    struct Slot;

private:
    Slot* _slot;
};

std::string KeySegment(std::string_view key);
std::string IndexSegment(size_t index);
// Out of line: the messages are built only when a read fails.
[[noreturn]] void ThrowNoMember(std::string_view name);
[[noreturn]] void ThrowBadEnumKey(std::string_view key);
[[noreturn]] void ThrowBadIntegerKey(std::string_view key, std::string_view type);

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

// Converts to a T made by T{}: emplacing it builds the T in place without the zero fill that
// value-initialisation (emplace_back()) does first for a record with member initialisers.
template <class T>
struct Fresh {
    operator T() const { return T{}; }  // NOLINT: implicit by design
};

// ForEachElement's reserve for a list: the fast reader counts an array first only where
// countPays (small elements); the full reader knows every length anyway.
template <class E, bool CountPays, class List>
auto ReserveFor(List& list) {
    if constexpr (E::Fast && !CountPays) {
        return NoReserve{};
    } else {
        return [&list](size_t count) { list.reserve(count); };
    }
}

template <Element E, class T> void ReadValue(E e, T& out);
template <Element E, class T> void ReadFields(E e, T& out);

template <class E, class T>
using FieldReader = void (*)(E, T&);

template <class Field, Element E, class T>
void ReadField(const Field& f, E e, T& out);

// Flattened: the field's whole reading, simdjson's accessors included, is compiled into it.
template <class E, class T, size_t I>
[[gnu::flatten]] void ReadFieldAt(E e, T& out) {
    static constexpr auto fields = T::JsonFields();
    ReadField(std::get<I>(fields), e, out);
}

// One reading function per field, indexed like the keys.
template <class E, class T>
constexpr auto FieldReaders() {
    using Fields = decltype(T::JsonFields());
    return []<size_t... I>(std::index_sequence<I...>) {
        return std::array<FieldReader<E, T>, sizeof...(I)>{&ReadFieldAt<E, T, I>...};
    }(std::make_index_sequence<std::tuple_size_v<Fields>>{});
}

template <Element E, class En>
void ReadEnum(E e, En& out) {
    using U = std::underlying_type_t<En>;
    if constexpr (E::Fast) {
        if (e.IsString()) {
            if (!TryParseEnumName(e.String(), out)) Bail();
        } else {
            U v{};
            e.ReadInteger(v);
            out = static_cast<En>(v);
        }
        return;
    }
    switch (ValueKind kind = e.Kind()) {
        case ValueKind::Int:
        case ValueKind::UInt: {
            U v{};
            IntegerOfKind(e, kind, v);
            out = static_cast<En>(v);
            return;
        }
        case ValueKind::String: {
            std::string_view name = e.String();
            if (!TryParseEnumName(name, out)) ThrowNoMember(name);
            return;
        }
        default: e.WrongKind("an integer or a member name");
    }
}

template <class K>
K ReadMapKey(std::string_view key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return std::string(key);
    } else if constexpr (std::is_enum_v<K>) {
        K k{};
        if (!TryParseEnum(key, k)) ThrowBadEnumKey(key);
        return k;
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        K k{};
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
        if (ec != std::errc() || end != key.data() + key.size() || key.empty()) {
            ThrowBadIntegerKey(key, IntegerName<K>());
        }
        return k;
    } else {
        static_assert(sizeof(K) == 0, "map keys are strings, integers or enumerations");
    }
}

template <class Field, Element E, class T>
void ReadField(const Field& f, E e, T& out) {
    auto& member = out.*(f.Member);
    if constexpr (std::is_same_v<typename Field::ConverterType, DefaultConverter>) {
        ReadValue(e, member);
    } else if constexpr (requires { f.Converter.Read(e, member); }) {
        f.Converter.Read(e, member);
    } else if constexpr (E::Fast) {
        Bail();  // a converter that reads parsed elements only
    } else {
        f.Converter.Read(e.Dom(), member);
    }
}

// The fast reader's field dispatch, compiled inline: its failures need no key path.
template <class E, class T, size_t... I>
QVN_JSON_INLINE void ReadFieldNumbered(size_t index, E& value, T& out, std::index_sequence<I...>) {
    (void)((index == I ? (ReadFieldAt<E, T, I>(value, out), true) : false) || ...);
}

template <Element E, class T>
void ReadFields(E e, T& out) {
    static constexpr auto keys = KeysOf(T::JsonFields());
    static_assert(DistinctKeys(keys), "a record declares a key twice");
    if constexpr (E::Fast) {
        e.ForEachField(keys, [&](size_t index, std::string_view, E& value) {
            ReadFieldNumbered(index, value, out, std::make_index_sequence<keys.size()>{});
        });
    } else {
        static constexpr auto readers = FieldReaders<E, T>();
        e.ForEachField(keys, [&](size_t index, std::string_view key, E value) {
            try {
                readers[index](value, out);
            } catch (const JsonException& failure) {
                throw failure.WithPrefix(KeySegment(key));
            }
        });
    }
}

template <Element E>
QVN_JSON_INLINE void ReadString(E e, std::string& out) {
    std::string_view s = e.String();
    out.clear();
    out.append(s.data(), s.size());
}

template <Element E, class T>
void ReadValue(E e, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        e.ReadBool(out);
    } else if constexpr (std::is_integral_v<T>) {
        e.ReadInteger(out);
    } else if constexpr (std::is_floating_point_v<T>) {
        e.ReadFloating(out);
    } else if constexpr (std::is_enum_v<T>) {
        ReadEnum(e, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        ReadString(e, out);
    } else if constexpr (std::is_same_v<T, Value>) {
        out = e.ToValue();
    } else if constexpr (std::is_same_v<T, Boxed>) {
        out = e.IsNull() ? Boxed() : Boxed::Of(e.ToValue());
    } else if constexpr (IsOptional<T>::value) {
        using V = typename T::value_type;
        if (e.IsNull()) {
            out.reset();
        } else if constexpr (Record<V>) {
            out.emplace(Fresh<V>{});
            ReadFields(e, *out);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (out) {
                ReadString(e, *out);
            } else {
                out.emplace(e.String());
            }
        } else {
            // Every other reading rule replaces the whole value, so a present one is reused.
            if (!out) out.emplace();
            ReadValue(e, *out);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        if (e.IsNull()) {
            out.reset();
        } else {
            auto p = std::make_shared<typename T::element_type>();
            ReadValue(e, *p);
            out = std::move(p);
        }
    } else if constexpr (IsVector<T>::value) {
        using V = typename T::value_type;
        // A refused value leaves the list as it was (a failed fast read is thrown away whole).
        if constexpr (!E::Fast) {
            if (e.Kind() != ValueKind::Array) e.WrongKind("an array");
        }
        out.clear();
        e.ForEachElement(
            [&](E item, size_t index) {
                if constexpr (SkipsNullElement<V>()) {
                    if (item.IsNull()) return;
                }
                try {
                    if constexpr (std::is_same_v<V, bool>) {
                        bool v = false;
                        item.ReadBool(v);
                        out.push_back(v);
                    } else if constexpr (Record<V>) {
                        ReadFields(item, out.emplace_back(Fresh<V>{}));
                    } else if constexpr (std::is_same_v<V, std::string>) {
                        out.emplace_back(item.String());
                    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
                        if (item.IsNull()) {
                            out.emplace_back();
                        } else {
                            out.emplace_back(std::in_place, item.String());
                        }
                    } else {
                        ReadValue(item, out.emplace_back());
                    }
                } catch (const JsonException& failure) {
                    throw failure.WithPrefix(IndexSegment(index));
                }
            },
            ReserveFor<E, !Record<V>>(out));
    } else if constexpr (IsMap<T>::value) {
        if constexpr (!E::Fast) {
            if (e.Kind() != ValueKind::Object) e.WrongKind("an object");
        }
        out.clear();
        e.ForEachMember([&](std::string_view key, E value) {
            Within([&] { return KeySegment(key); }, [&] {
                auto k = ReadMapKey<typename T::key_type>(key);
                if constexpr (SkipsNullElement<typename T::mapped_type>()) {
                    if (value.IsNull()) return;
                }
                typename T::mapped_type v{};
                ReadValue(value, v);
                out.insert_or_assign(std::move(k), std::move(v));
            });
        });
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
decltype(auto) WithElement(JsonText text, F&& f) {
    Detail::ParserLease lease;
    return std::forward<F>(f)(Detail::ParseRoot(lease.Parser(), text));
}

// Reads text with read(FastElement root) when the fast reader can decide it; nullopt when it
// cannot (the caller then reads it with the full reader, whose answer counts, errors included).
template <class R, class F>
std::optional<R> TryReadFast(JsonText text, F&& read) {
    try {
        Detail::FastLease lease;
        R result = read(lease.Root(text));
        if (lease.AtEnd()) return result;
    } catch (...) {
        // Whatever went wrong, the full reader says what it is (or that nothing is).
    }
    return std::nullopt;
}

// Reads an element (of a document being read) as a T; for converters and type descriptors.
template <class T, Detail::Element E>
T ReadElement(E e) {
    T value{};
    if constexpr (Record<T>) {
        Detail::ReadFields(e, value);
    } else {
        Detail::ReadValue(e, value);
    }
    return value;
}
template <class T>
T ReadElement(simdjson::dom::element e) {
    return ReadElement<T>(Detail::DomElement(e));
}

// Reads text into an existing value; a record keeps the members whose keys are missing.
template <class T>
void ReadInto(T& value, JsonText text) {
    WithElement(text, [&](simdjson::dom::element e) {
        if constexpr (Record<T>) {
            Detail::ReadFields(Detail::DomElement(e), value);
        } else {
            Detail::ReadValue(Detail::DomElement(e), value);
        }
    });
}

namespace Detail {

// Whether to try the fast reader for a type: not while its texts keep going to the full reader
// (records read for a small part of a larger text skip whole objects), but again now and then.
// Only a matter of speed: both readers give the same answers.
class FastGate {
public:
    bool Open() noexcept {
        if (_declined.load(std::memory_order_relaxed) < kDeclinesBeforeClosing) return true;
        return _calls.fetch_add(1, std::memory_order_relaxed) % kRetryEvery == 0;
    }
    void Answered() noexcept { _declined.store(0, std::memory_order_relaxed); }
    void Declined() noexcept {
        uint32_t n = _declined.load(std::memory_order_relaxed);
        if (n < kDeclinesBeforeClosing) _declined.store(n + 1, std::memory_order_relaxed);
    }

private:
    static constexpr uint32_t kDeclinesBeforeClosing = 4;
    static constexpr uint32_t kRetryEvery = 64;
    std::atomic<uint32_t> _declined{0};
    std::atomic<uint32_t> _calls{0};
};

// Types whose texts the fast reader can answer: objects and arrays at the root. Scalars and plain
// values always go to the full reader.
template <class T>
constexpr bool MayReadFast() {
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        using V = std::remove_cvref_t<decltype(*std::declval<T>())>;
        return MayReadFast<V>();
    } else {
        return Record<T> || IsVector<T>::value || IsMap<T>::value;
    }
}

}  // namespace Detail

template <class T>
T Read(JsonText text) {
    static Detail::FastGate gate;
    if (Detail::MayReadFast<T>() && gate.Open()) {
        if (auto fast = TryReadFast<T>(text, [](Detail::FastElement e) { return ReadElement<T>(e); })) {
            gate.Answered();
            return std::move(*fast);
        }
        gate.Declined();
    }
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
