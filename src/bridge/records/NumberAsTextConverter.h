#pragma once
// Field converter for an optional text that the other side may also send as a JSON number: the
// number is kept as its decimal text (integers digit for digit). Written as a JSON string.
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

struct NumberAsTextConverter {
    static void Read(simdjson::dom::element e, std::optional<std::string>& out) {
        namespace D = Platform::Json::Detail;
        using simdjson::dom::element_type;
        switch (e.type()) {
            case element_type::NULL_VALUE: out.reset(); return;
            case element_type::STRING: out = std::string(e.get_string().value_unsafe()); return;
            case element_type::INT64: out = std::to_string(e.get_int64().value_unsafe()); return;
            case element_type::UINT64: out = std::to_string(e.get_uint64().value_unsafe()); return;
            case element_type::DOUBLE: out = D::ShortestText(e.get_double().value_unsafe()); return;
            default: D::ThrowWrongKind("a string or a number", e);
        }
    }
    static void Write(Platform::Json::Writer& w, const std::optional<std::string>& value) {
        Platform::Json::WriteValue(w, value);
    }
};

}  // namespace Quovina::App::UBridge
