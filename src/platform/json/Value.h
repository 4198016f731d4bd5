#pragma once
// The plain value: one validated JSON value nobody typed, held as its compact text. Two values
// are equal when their compact texts are.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <simdjson.h>

#include "platform/json/JsonText.h"

namespace Platform::Json {

enum class ValueKind : int32_t { Null, Bool, Int, UInt, Double, String, Array, Object };

class Value {
public:
    Value() = default;  // null

    // Validates text (one JSON value, only whitespace after it); throws JsonException.
    static Value Parse(JsonText text);
    static Value FromElement(simdjson::dom::element e);

    static Value OfBool(bool v);
    static Value OfInt(int64_t v);
    static Value OfDouble(double v);  // throws JsonException for NaN and infinities
    static Value OfString(std::string_view v);

    ValueKind Kind() const noexcept { return _kind; }
    const std::string& Text() const noexcept { return _text; }
    bool IsNull() const noexcept { return _kind == ValueKind::Null; }

    // Each throws InvalidOperationException when the kind does not fit: AsInt64 takes Int,
    // AsUInt64 a non-negative Int or UInt, AsDouble any number.
    bool AsBool() const;
    int64_t AsInt64() const;
    uint64_t AsUInt64() const;
    double AsDouble() const;
    const std::string& AsString() const;

    friend bool operator==(const Value& a, const Value& b) noexcept { return a._text == b._text; }

private:
    ValueKind _kind = ValueKind::Null;
    std::string _text = "null";
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string> _scalar;
};

}  // namespace Platform::Json
