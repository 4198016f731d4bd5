#pragma once
// Reads and writes reply frames. A reply's payload is read as the reply type that its own
// "command" is registered with in the type map.
#include <memory>
#include <type_traits>

#include "bridge/RspMsg.h"
#include "bridge/TypeMapper.h"

namespace Quovina::App::UBridge {

class MessageConverter {
public:
    explicit MessageConverter(std::shared_ptr<const TypeMapper> typeMapper)
        : _typeMapper(std::move(typeMapper)) {}

    template <class T>
    static constexpr bool CanConvert() {
        return std::is_same_v<T, RspMsg>;
    }

    // Keys "mid", "type", "command", "payload", "code", "timestamp"; type and code as integers.
    void WriteJson(Platform::Json::Writer& w, const RspMsg& msg) const;

    // The element must be an object holding all six keys (matched exactly; null allowed for
    // "mid" and "payload" only); "type" and "code" are 32-bit integers, "timestamp" a 64-bit
    // one; other keys are ignored. Throws JsonException naming the offending key.
    RspMsg ReadJson(simdjson::dom::element e) const;
    // The same by the fast reader, in one pass; throws Platform::Json::Detail::FastFallback where
    // ReadJson must decide (a key given twice, the payload before the command, a missing key).
    RspMsg ReadFast(Platform::Json::Detail::FastElement e) const;

private:
    std::shared_ptr<const TypeMapper> _typeMapper;
};

}  // namespace Quovina::App::UBridge
