/*
 * Builds plain values and hands their contents back by kind. A value keeps two forms that must
 * agree: the compact text, which equality compares, and the scalar, which the As methods read
 * after checking the kind. Parsing goes through FromElement, which has WriteElement walk the
 * parsed tree into a Writer; the Of functions make both forms straight from a C++ value. Arrays
 * and objects have a text but no scalar.
 */
#include "platform/json/Value.h"

#include "platform/base/Exception.h"
#include "platform/json/Json.h"

namespace Platform::Json {

namespace {

// Recurses once per nesting level, and the Writer throws past MaxDepth. Members keep the order of
// the input, so {"a":1,"b":2} and {"b":2,"a":1} give different texts and unequal values.
void WriteElement(Writer& w, simdjson::dom::element e) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::ARRAY:
            w.BeginArray();
            for (auto child : simdjson::dom::array(e)) WriteElement(w, child);
            w.EndArray();
            break;
        case element_type::OBJECT:
            w.BeginObject();
            for (auto [key, child] : simdjson::dom::object(e)) {
                w.Key(key);
                WriteElement(w, child);
            }
            w.EndObject();
            break;
        case element_type::INT64: w.Int(int64_t(e)); break;
        case element_type::UINT64: w.UInt(uint64_t(e)); break;
        case element_type::DOUBLE: w.Double(double(e)); break;
        case element_type::STRING: w.String(std::string_view(e)); break;
        case element_type::BOOL: w.Bool(bool(e)); break;
        case element_type::NULL_VALUE: w.Null(); break;
    }
}

[[noreturn]] void KindMismatch(const char* wanted, const Value& v) {
    throw InvalidOperationException(std::string("the value is not ") + wanted + ": " + v.Text());
}

}  // namespace

Value Value::Parse(JsonText text) {
    return WithElement(text, [](simdjson::dom::element e) { return FromElement(e); });
}

Value Value::FromElement(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    Value v;
    switch (e.type()) {
        case element_type::ARRAY: v._kind = ValueKind::Array; break;
        case element_type::OBJECT: v._kind = ValueKind::Object; break;
        case element_type::INT64: v._kind = ValueKind::Int; v._scalar = int64_t(e); break;
        case element_type::UINT64: v._kind = ValueKind::UInt; v._scalar = uint64_t(e); break;
        case element_type::DOUBLE: v._kind = ValueKind::Double; v._scalar = double(e); break;
        case element_type::STRING:
            v._kind = ValueKind::String;
            // Copied, because the view points into memory the parser owns, which the value may
            // outlive.
            v._scalar = std::string(std::string_view(e));
            break;
        case element_type::BOOL: v._kind = ValueKind::Bool; v._scalar = bool(e); break;
        // A default Value is already null with the text "null", so nothing needs writing.
        case element_type::NULL_VALUE: return v;
    }
    // The text is written anew rather than cut from the input, so 1.50 and 1.5 both become 1.5,
    // while 1 and 1.0 stay different.
    Writer w;
    WriteElement(w, e);
    v._text = w.Take();
    return v;
}

Value Value::OfBool(bool b) {
    Value v;
    v._kind = ValueKind::Bool;
    v._scalar = b;
    v._text = b ? "true" : "false";
    return v;
}

Value Value::OfInt(int64_t i) {
    Value v;
    v._kind = ValueKind::Int;
    v._scalar = i;
    v._text = std::to_string(i);
    return v;
}

Value Value::OfDouble(double d) {
    // Written first, so NaN or an infinity throws before a value is built.
    Writer w;
    w.Double(d);
    Value v;
    v._kind = ValueKind::Double;
    v._scalar = d;
    v._text = w.Take();
    return v;
}

Value Value::OfString(std::string_view s) {
    Writer w;
    w.String(s);
    Value v;
    v._kind = ValueKind::String;
    v._scalar = std::string(s);
    v._text = w.Take();
    return v;
}

bool Value::AsBool() const {
    if (_kind != ValueKind::Bool) KindMismatch("a flag", *this);
    return std::get<bool>(_scalar);
}

int64_t Value::AsInt64() const {
    if (_kind != ValueKind::Int) KindMismatch("a signed 64-bit integer", *this);
    return std::get<int64_t>(_scalar);
}

uint64_t Value::AsUInt64() const {
    if (_kind == ValueKind::UInt) return std::get<uint64_t>(_scalar);
    // The parser reports an integer as signed when it fits, so 5 arrives as Int and has to be
    // accepted here; -5 falls through to the exception.
    if (_kind == ValueKind::Int && std::get<int64_t>(_scalar) >= 0) {
        return static_cast<uint64_t>(std::get<int64_t>(_scalar));
    }
    KindMismatch("an unsigned 64-bit integer", *this);
}

double Value::AsDouble() const {
    switch (_kind) {
        // Beyond 2^53 the result may be rounded: 9007199254740993 gives 9007199254740992.0.
        case ValueKind::Int: return static_cast<double>(std::get<int64_t>(_scalar));
        case ValueKind::UInt: return static_cast<double>(std::get<uint64_t>(_scalar));
        case ValueKind::Double: return std::get<double>(_scalar);
        default: KindMismatch("a number", *this);
    }
}

// The reference points into this value and lasts no longer than it does.
const std::string& Value::AsString() const {
    if (_kind != ValueKind::String) KindMismatch("a string", *this);
    return std::get<std::string>(_scalar);
}

}  // namespace Platform::Json
