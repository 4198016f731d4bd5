#include "bridge/ULog.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"

namespace Quovina::App::UBridge {

namespace {
template <class F>
std::string FloatingText(F v) {
    // Handled before to_chars, which would spell these values "nan" and "inf".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // The shortest form of a double needs at most 24 characters, so the result of to_chars is used
    // without an error check.
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

std::string Tagged(std::string_view message) {
    std::string out;
    out.reserve(ULog::PREFIX.size() + 1 + message.size());
    out.append(ULog::PREFIX).append(" ").append(message);
    return out;
}
}  // namespace

std::string NumberText(double v) { return FloatingText(v); }
// Kept apart from the double overload: 0.1f widened to double would print as 0.10000000149011612.
std::string NumberText(float v) { return FloatingText(v); }

// The tagged line moves into its entry: a line may carry a whole frame.
void ULog::D(std::string_view message) { Platform::Console::Write({Platform::LogLevel::Log, Tagged(message), {}}); }
void ULog::I(std::string_view message) { Platform::Console::Write({Platform::LogLevel::Warning, Tagged(message), {}}); }
void ULog::E(std::string_view message) { Platform::Console::Write({Platform::LogLevel::Error, Tagged(message), {}}); }

void ULog::LogException(const std::exception_ptr& e) {
    Platform::Console::LogError(std::string(PREFIX) + " Exception: " + Platform::MessageOf(e));
    Platform::Console::LogException(e);
}

void ULog::DFormat(std::string_view format, std::initializer_list<std::string> args) {
    D(Format(format, args));
}

void ULog::EFormat(std::string_view format, std::initializer_list<std::string> args) {
    E(Format(format, args));
}

std::string Format(std::string_view format, std::initializer_list<std::string> args) {
    std::vector<const std::string*> list;
    // Pointers suffice, as the argument list outlives this call.
    for (auto& a : args) list.push_back(&a);
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                auto digits = format.substr(i + 1, close - i - 1);
                bool numeric = digits.find_first_not_of("0123456789") == std::string_view::npos;
                if (numeric) {
                    size_t index = std::stoul(std::string(digits));
                    if (index < list.size()) {
                        out += *list[index];
                        // Jumps past the placeholder in the template, so braces inside an inserted
                        // argument are never expanded.
                        i = close;
                        continue;
                    }
                }
            }
        }
        // Unfilled braces are copied one character at a time: with the single argument "a", "{{0}
        // {1} {}" gives "{a {1} {}".
        out += format[i];
    }
    return out;
}

}  // namespace Quovina::App::UBridge
