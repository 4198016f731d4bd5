#include "platform/json/Writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/json/JsonException.h"

namespace Platform::Json {

namespace {

constexpr bool IsEscaped(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

template <class F>
void Writer::PutFloating(F v) {
    if (!std::isfinite(v)) throw JsonException("", "NaN and infinities cannot be written as JSON");
    char* at = Reserve(64);
    auto [end, ec] = std::to_chars(at, at + 62, v);
    std::string_view s(at, static_cast<size_t>(end - at));
    if (s.find_first_of(".eE") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    _len = static_cast<size_t>(end - _out.data());
}

void Writer::Float(float v) {
    BeforeValue();
    PutFloating(v);
}

void Writer::Double(double v) {
    BeforeValue();
    PutFloating(v);
}

void Writer::Grow(size_t n) {
    _out.resize(std::max({_out.size() * 2, _len + n, size_t(256)}));
}

void Writer::ThrowTooDeep() {
    throw JsonException("", "nesting deeper than " + std::to_string(MaxDepth) +
                                " levels (does the value refer back to itself?)");
}

void Writer::PutEscaped(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    Put('"');
    size_t run = 0;  // start of the pending stretch that needs no escape
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (!IsEscaped(c)) continue;
        Put(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': Put("\\\"", 2); break;
            case '\\': Put("\\\\", 2); break;
            case '\b': Put("\\b", 2); break;
            case '\f': Put("\\f", 2); break;
            case '\n': Put("\\n", 2); break;
            case '\r': Put("\\r", 2); break;
            case '\t': Put("\\t", 2); break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                Put(escape, sizeof escape);
            }
        }
    }
    Put(s.data() + run, s.size() - run);
    Put('"');
}

}  // namespace Platform::Json
