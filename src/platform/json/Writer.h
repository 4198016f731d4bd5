#pragma once
// Compact JSON writer: appends tokens to one string with no blank between them. Converters use
// it directly; Write<T>() drives it from field tables.
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Json {

class Writer {
public:
    // Nesting deeper than this is refused, so a graph that refers back to itself fails instead
    // of exhausting the stack. It is above the reader's depth limit: whatever was read can be
    // written again.
    static constexpr int MaxDepth = 1100;

    void Null();
    void Bool(bool v);
    void Int(int64_t v);
    void UInt(uint64_t v);
    // Shortest round-trip form, ".0" added when it has neither point nor exponent. NaN and
    // infinities have no JSON form and throw JsonException.
    void Float(float v);
    void Double(double v);
    void String(std::string_view v);
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    // Appends one pre-serialised JSON value as it is.
    void Raw(std::string_view json);

    const std::string& Text() const noexcept { return _out; }
    std::string Take() { return std::move(_out); }

    // The escaped form of s, quotes included, appended to out.
    static void AppendQuoted(std::string& out, std::string_view s);

private:
    void BeforeValue() {
        if (_needComma) _out.push_back(',');
        _needComma = true;
    }
    void Open(char c);

    std::string _out;
    bool _needComma = false;
    int _depth = 0;
};

}  // namespace Platform::Json
