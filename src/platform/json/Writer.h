#pragma once
// Compact JSON writer: appends tokens to one string with no blank between them. Converters use
// it directly; Write<T>() drives it from field tables.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform::Json {

class Writer {
public:
    // Nesting deeper than this is refused, so a graph that refers back to itself fails instead
    // of exhausting the stack. It is above the reader's depth limit: whatever was read can be
    // written again.
    static constexpr int MaxDepth = 1100;

    void Null() {
        BeforeValue();
        Put("null", 4);
    }
    void Bool(bool v) {
        BeforeValue();
        if (v) {
            Put("true", 4);
        } else {
            Put("false", 5);
        }
    }
    void Int(int64_t v) {
        BeforeValue();
        PutInteger(v);
    }
    void UInt(uint64_t v) {
        BeforeValue();
        PutInteger(v);
    }
    // Shortest round-trip form, ".0" added when it has neither point nor exponent. NaN and
    // infinities have no JSON form and throw JsonException.
    void Float(float v);
    void Double(double v);
    void String(std::string_view v) {
        BeforeValue();
        PutQuoted(v);
    }
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key) {
        if (_needComma) Put(',');
        PutQuoted(key);
        Put(':');
        _needComma = false;
    }
    // A key already in its written form, quotes and colon included ("\"id\":").
    void QuotedKey(std::string_view quotedKey) {
        char* at = Room(quotedKey.size() + 1);
        if (_needComma) *at++ = ',';
        std::memcpy(at, quotedKey.data(), quotedKey.size());
        _len = static_cast<size_t>(at + quotedKey.size() - _out.data());
        _needComma = false;
    }
    // Appends one pre-serialised JSON value as it is.
    void Raw(std::string_view json) {
        BeforeValue();
        Put(json.data(), json.size());
    }

    // Text outside the JSON, such as the start of a log line the value ends: written as it is,
    // with no comma before the next value.
    void Verbatim(std::string_view text) { Put(text.data(), text.size()); }

    // Room for a text of about this many bytes in all, taken in one allocation, so that a long
    // text is neither copied on growing nor faulted in twice. The text stays as it is.
    void Reserve(size_t bytes) {
        if (bytes > _out.capacity()) _out.reserve(bytes);
    }

    const std::string& Text() const {
        _out.resize(_len);
        return _out;
    }
    std::string Take() {
        _out.resize(_len);
        _len = 0;
        return std::move(_out);
    }

    // Whether s holds a quote, a backslash or a control character: eight bytes at a time.
    static constexpr bool NeedsEscape(std::string_view s) {
        size_t i = 0;
        if (!std::is_constant_evaluated()) {
            constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
            for (; i + 8 <= s.size(); i += 8) {
                uint64_t x;
                std::memcpy(&x, s.data() + i, 8);
                uint64_t quote = x ^ (ones * '"'), slash = x ^ (ones * '\\');
                uint64_t found = ((x - ones * 0x20) & ~x) | ((quote - ones) & ~quote) | ((slash - ones) & ~slash);
                if (found & highs) return true;
            }
        }
        for (; i < s.size(); ++i) {
            auto c = static_cast<unsigned char>(s[i]);
            if (c < 0x20 || c == '"' || c == '\\') return true;
        }
        return false;
    }

private:
    // Room for n more bytes at the end of the text; _out is kept longer than the text itself.
    char* Room(size_t n) {
        if (_out.size() - _len < n) Grow(n);
        return _out.data() + _len;
    }
    void Put(char c) {
        *Room(1) = c;
        ++_len;
    }
    void Put(const char* p, size_t n) {
        std::memcpy(Room(n), p, n);
        _len += n;
    }
    void PutQuoted(std::string_view s) {
        if (NeedsEscape(s)) {
            PutEscaped(s);
            return;
        }
        char* at = Room(s.size() + 2);
        *at = '"';
        std::memcpy(at + 1, s.data(), s.size());
        at[s.size() + 1] = '"';
        _len += s.size() + 2;
    }
    void BeforeValue() {
        if (_needComma) Put(',');
        _needComma = true;
    }
    void Open(char c) {
        if (++_depth > MaxDepth) ThrowTooDeep();
        char* at = Room(2);
        if (_needComma) *at++ = ',';
        *at = c;
        _len = static_cast<size_t>(at + 1 - _out.data());
        _needComma = false;
    }
    void Close(char c) {
        --_depth;
        Put(c);
        _needComma = true;
    }
    template <class I>
    void PutInteger(I v) {
        char* at = Room(24);
        auto [end, ec] = std::to_chars(at, at + 24, v);
        _len = static_cast<size_t>(end - _out.data());
    }
    template <class F>
    void PutFloating(F v);
    void PutEscaped(std::string_view s);
    void Grow(size_t n);
    [[noreturn]] static void ThrowTooDeep();

    mutable std::string _out;  // the text is its first _len bytes
    size_t _len = 0;
    bool _needComma = false;
    int _depth = 0;
};

}  // namespace Platform::Json
