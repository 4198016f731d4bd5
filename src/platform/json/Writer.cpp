#include "platform/json/Writer.h"

#include <charconv>
#include <cmath>

#include "platform/json/JsonException.h"

namespace Platform::Json {

namespace {

template <class F>
void AppendFloating(std::string& out, F v) {
    if (!std::isfinite(v)) throw JsonException("", "NaN and infinities cannot be written as JSON");
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view s(buf, end - buf);
    out.append(s);
    if (s.find_first_of(".eE") == std::string_view::npos) out.append(".0");
}

template <class I>
void AppendInteger(std::string& out, I v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

constexpr bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void Writer::Null() {
    BeforeValue();
    _out.append("null");
}

void Writer::Bool(bool v) {
    BeforeValue();
    _out.append(v ? "true" : "false");
}

void Writer::Int(int64_t v) {
    BeforeValue();
    AppendInteger(_out, v);
}

void Writer::UInt(uint64_t v) {
    BeforeValue();
    AppendInteger(_out, v);
}

void Writer::Float(float v) {
    BeforeValue();
    AppendFloating(_out, v);
}

void Writer::Double(double v) {
    BeforeValue();
    AppendFloating(_out, v);
}

void Writer::String(std::string_view v) {
    BeforeValue();
    AppendQuoted(_out, v);
}

void Writer::Open(char c) {
    if (++_depth > MaxDepth) {
        throw JsonException("", "nesting deeper than " + std::to_string(MaxDepth) +
                                    " levels (does the value refer back to itself?)");
    }
    BeforeValue();
    _out.push_back(c);
    _needComma = false;
}

void Writer::BeginObject() { Open('{'); }
void Writer::BeginArray() { Open('['); }

void Writer::EndObject() {
    --_depth;
    _out.push_back('}');
    _needComma = true;
}

void Writer::EndArray() {
    --_depth;
    _out.push_back(']');
    _needComma = true;
}

void Writer::Key(std::string_view key) {
    if (_needComma) _out.push_back(',');
    AppendQuoted(_out, key);
    _out.push_back(':');
    _needComma = false;
}

void Writer::Raw(std::string_view json) {
    BeforeValue();
    _out.append(json);
}

void Writer::AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + s.size() + 2);
    out.push_back('"');
    size_t run = 0;  // start of the pending stretch that needs no escape
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (!NeedsEscape(c)) continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(s.data() + run, s.size() - run);
    out.push_back('"');
}

}  // namespace Platform::Json
