#pragma once
// Member names of enumerations, for reading a value from its name and for printing it.
//
// An enumeration opts in either by a function found by argument-dependent lookup, most easily
// declared with the macro right after the enumeration, in its namespace:
//
//     enum class GameType : int32_t { NewLearning = 1, NewLearnSpelling = 2, Review = 3 };
//     QVN_JSON_ENUM_NAMES(GameType, NewLearning, NewLearnSpelling, Review);
//
// or by specialising the trait (at global scope):
//
//     template <> struct Platform::Json::EnumNames<GameType> {
//         static constexpr std::pair<GameType, std::string_view> Items[] = {{GameType::Review, "Review"}};
//     };
#include <array>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Platform::Json {

template <class E>
struct EnumNames {};  // specialise with Items[] as above

namespace Detail {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

template <class E>
concept HasTraitNames = requires { EnumNames<E>::Items; };
template <class E>
concept HasAdlNames = requires(E e) { JsonEnumNames(e); };

template <class E>
inline constexpr auto AdlNames = JsonEnumNames(E{});

}  // namespace Detail

template <class E>
concept NamedEnum = std::is_enum_v<E> && (Detail::HasTraitNames<E> || Detail::HasAdlNames<E>);

// The (value, name) pairs of E; empty when E declares none.
template <class E>
constexpr std::span<const std::pair<E, std::string_view>> EnumItems() {
    if constexpr (Detail::HasTraitNames<E>) {
        return EnumNames<E>::Items;
    } else if constexpr (Detail::HasAdlNames<E>) {
        return Detail::AdlNames<E>;
    } else {
        return {};
    }
}

// The member's name, or the decimal number for a value that names no member.
template <class E>
std::string EnumToString(E value) {
    for (const auto& [v, name] : EnumItems<E>()) {
        if (v == value) return std::string(name);
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Looks a member up by name: exact first, then ignoring ASCII letter case.
template <class E>
constexpr bool TryParseEnumName(std::string_view name, E& out) {
    for (const auto& [v, n] : EnumItems<E>()) {
        if (n == name) return out = v, true;
    }
    for (const auto& [v, n] : EnumItems<E>()) {
        if (Detail::EqualsIgnoreCase(n, name)) return out = v, true;
    }
    return false;
}

// A member's name or a decimal integer that fits the underlying type (no sign '+', no blanks).
template <class E>
bool TryParseEnum(std::string_view text, E& out) {
    if (TryParseEnumName(text, out)) return true;
    std::underlying_type_t<E> v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = static_cast<E>(v);
    return true;
}

}  // namespace Platform::Json

#define QVN_JSON_PARENS ()
#define QVN_JSON_EXPAND(...) QVN_JSON_EXPAND4(QVN_JSON_EXPAND4(QVN_JSON_EXPAND4(QVN_JSON_EXPAND4(__VA_ARGS__))))
#define QVN_JSON_EXPAND4(...) QVN_JSON_EXPAND3(QVN_JSON_EXPAND3(QVN_JSON_EXPAND3(QVN_JSON_EXPAND3(__VA_ARGS__))))
#define QVN_JSON_EXPAND3(...) QVN_JSON_EXPAND2(QVN_JSON_EXPAND2(QVN_JSON_EXPAND2(QVN_JSON_EXPAND2(__VA_ARGS__))))
#define QVN_JSON_EXPAND2(...) QVN_JSON_EXPAND1(QVN_JSON_EXPAND1(QVN_JSON_EXPAND1(QVN_JSON_EXPAND1(__VA_ARGS__))))
#define QVN_JSON_EXPAND1(...) __VA_ARGS__
#define QVN_JSON_FOR_EACH(macro, arg, ...) \
    __VA_OPT__(QVN_JSON_EXPAND(QVN_JSON_FOR_EACH_STEP(macro, arg, __VA_ARGS__)))
#define QVN_JSON_FOR_EACH_STEP(macro, arg, first, ...) \
    macro(arg, first) __VA_OPT__(QVN_JSON_FOR_EACH_AGAIN QVN_JSON_PARENS(macro, arg, __VA_ARGS__))
#define QVN_JSON_FOR_EACH_AGAIN() QVN_JSON_FOR_EACH_STEP
#define QVN_JSON_ENUM_ITEM(E, member) std::pair<E, std::string_view>{E::member, #member},

// Declares the names of E's members (up to about 250) in E's own namespace. For an enumeration
// nested in a class, write it inside the class with `friend` in front.
#define QVN_JSON_ENUM_NAMES(E, ...)                                                  \
    constexpr auto JsonEnumNames(E) {                                                \
        return std::array{QVN_JSON_FOR_EACH(QVN_JSON_ENUM_ITEM, E, __VA_ARGS__)};    \
    }
