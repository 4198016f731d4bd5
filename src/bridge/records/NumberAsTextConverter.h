#pragma once
// Field converter for an optional text that the other side may also send as a JSON number: the
// number is kept as its decimal text (integers digit for digit). Written as a JSON string.
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

struct NumberAsTextConverter {
    template <Platform::Json::Detail::Element E>
    static void Read(E e, std::optional<std::string>& out) {
        using Platform::Json::ValueKind;
        switch (e.Kind()) {
            case ValueKind::Null: out.reset(); return;
            case ValueKind::String: out = std::string(e.String()); return;
            case ValueKind::Int: out = std::to_string(e.Int64()); return;
            case ValueKind::UInt: out = std::to_string(e.UInt64()); return;
            case ValueKind::Double: out = Platform::Json::Detail::ShortestText(e.Double()); return;
            default: e.WrongKind("a string or a number");
        }
    }
    static void Write(Platform::Json::Writer& w, const std::optional<std::string>& value) {
        Platform::Json::WriteValue(w, value);
    }
};

}  // namespace Quovina::App::UBridge
