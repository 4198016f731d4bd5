#pragma once
// The bridge's console logger: "[UBridge]", a blank, the message. D writes an ordinary line, I a
// warning, E an error. Safe from any thread.
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Quovina::App::UBridge {

// The shortest text that reads back as the same number ("1.5", "0.1", "1"); "NaN", "Infinity"
// and "-Infinity" for the values that have no digits.
std::string NumberText(double v);
std::string NumberText(float v);

// Text form of a logged value: absent values are empty, flags print as True/False.
template <class T>
std::string LogText(const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? "True" : "False";
    else if constexpr (std::is_same_v<T, float>)
        return NumberText(v);
    else if constexpr (std::is_floating_point_v<T>)
        return NumberText(static_cast<double>(v));
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(v);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(v));
    else
        return v.ToString();
}
template <class T>
std::string LogText(const std::optional<T>& v) {
    return v ? LogText(*v) : std::string();
}
inline std::string LogText(const char* s) { return s ? s : ""; }

class ULog {
public:
    static constexpr std::string_view PREFIX = "[UBridge]";

    static void D(std::string_view message);
    static void I(std::string_view message);
    static void E(std::string_view message);
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void D(const T& message) { D(LogText(message)); }
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void I(const T& message) { I(LogText(message)); }
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void E(const T& message) { E(LogText(message)); }

    static void LogException(const std::exception_ptr& e);
    static void DIf(bool condition, std::string_view message) {
        if (condition) D(message);
    }
    // {0}, {1}, ... filled from args in order.
    static void DFormat(std::string_view format, std::initializer_list<std::string> args);
    static void EFormat(std::string_view format, std::initializer_list<std::string> args);
};

// Fills numbered placeholders {0}, {1}, ... (a placeholder without an argument stays as it is).
std::string Format(std::string_view format, std::initializer_list<std::string> args);

}  // namespace Quovina::App::UBridge
