/*
 * Converts reply frames between JSON and RspMsg, picking the payload's type from the frame's own
 * command. ReadFast walks the members once in text order and bails out wherever that order or
 * content leaves the result open. ReadJson gathers the keys first and then reads them in the order
 * it needs, so the text's order does not matter to it. Both look the command up in the shared type
 * mapper before they touch the payload, and neither changes the converter.
 */
#include "bridge/MessageConverter.h"

#include <array>
#include <string_view>

namespace Quovina::App::UBridge {

using Platform::Json::JsonException;
using Platform::Json::ReadElement;

namespace {

// The values index kKeys as well as the _values, _present and seen arrays, so both lists must keep
// the same order. kKeyCount has to stay last, since it sizes them all.
enum Key : size_t { kCommand, kType, kTimeStamp, kMid, kCode, kPayload, kKeyCount };
constexpr std::array<std::string_view, kKeyCount> kKeys = {"command", "type",  "timestamp",
                                                           "mid",     "code",  "payload"};

class FrameKeys {
public:
    explicit FrameKeys(simdjson::dom::object object) {
        // A key given twice counts by its last occurrence, as in the record reader.
        for (auto [key, value] : object) {
            for (size_t i = 0; i < kKeyCount; ++i) {
                if (key == kKeys[i]) {
                    _values[i] = value;
                    _present[i] = true;
                }
            }
        }
    }

    // Reads the key's value with read(element); failures name the key.
    template <class F>
    auto Read(Key key, F&& read) const {
        // Absence is tracked apart from the value: a key given as null is present, and its reader
        // decides whether null will do.
        if (!_present[key]) throw JsonException("", "the frame has no key \"" + std::string(kKeys[key]) + "\"");
        try {
            return read(_values[key]);
        } catch (const JsonException& e) {
            throw e.WithPrefix("." + std::string(kKeys[key]));
        }
    }

private:
    std::array<simdjson::dom::element, kKeyCount> _values{};
    std::array<bool, kKeyCount> _present{};
};

// Returns the value instead of filling an out parameter, so it can be handed to FrameKeys::Read as
// it is. No check against the named members takes place: 401 becomes a MsgCode holding 401.
template <class E, class El>
E ReadIntEnum(El e) {
    E out{};
    IntEnumConverter::ReadJson(e, out);
    return out;
}

}  // namespace

void MessageConverter::WriteJson(Platform::Json::Writer& w, const RspMsg& msg) const {
    Platform::Json::WriteValue(w, msg);
}

RspMsg MessageConverter::ReadFast(Platform::Json::Detail::FastElement e) const {
    using Platform::Json::Detail::Bail;
    using Platform::Json::Detail::FastElement;
    RspMsg msg;
    std::array<bool, kKeyCount> seen{};
    // Stays null until "command" has been read, which is how the payload case knows whether its
    // type is settled.
    const Platform::Json::TypeInfo* replyType = nullptr;
    e.ForEachMember([&](std::string_view key, FastElement value) {
        size_t index = 0;
        while (index < kKeyCount && key != kKeys[index]) ++index;
        if (index == kKeyCount) {
            value.Skip();
            return;
        }
        // The first value is already stored by now, while ReadJson lets the last one count, so a
        // repeat is left to it.
        if (seen[index]) Bail();
        seen[index] = true;
        switch (index) {
            case kCommand:
                msg.Command = ReadElement<std::string>(value);
                replyType = &_typeMapper->GetTypeDecode(msg.Command);
                if (*replyType == Platform::Json::PlainValueType()) Bail();  // plain values: the full reader
                break;
            case kType: msg.Type = ReadIntEnum<MsgType>(value); break;
            case kTimeStamp: msg.TimeStamp = ReadElement<int64_t>(value); break;
            case kMid: msg.Mid = ReadElement<std::optional<std::string>>(value); break;
            case kCode: msg.Code = ReadIntEnum<MsgCode>(value); break;
            case kPayload:
                if (!replyType) Bail();
                msg.Payload = replyType->ReadFast(value);
                break;
        }
    });
    for (bool present : seen) {
        if (!present) Bail();
    }
    return msg;
}

RspMsg MessageConverter::ReadJson(simdjson::dom::element e) const {
    simdjson::dom::object object;
    if (e.get(object) != simdjson::SUCCESS) {
        throw JsonException("", std::string("expected an object, got ") + Platform::Json::Detail::KindName(e));
    }
    FrameKeys keys(object);

    std::string command = keys.Read(kCommand, [](simdjson::dom::element v) { return ReadElement<std::string>(v); });
    // Looked up before the string is moved into the message below; the payload's reader depends on
    // it.
    const Platform::Json::TypeInfo& replyType = _typeMapper->GetTypeDecode(command);

    RspMsg msg;
    msg.Type = keys.Read(kType, ReadIntEnum<MsgType, simdjson::dom::element>);
    msg.Command = std::move(command);
    msg.TimeStamp = keys.Read(kTimeStamp, [](simdjson::dom::element v) { return ReadElement<int64_t>(v); });
    msg.Mid = keys.Read(kMid, [](simdjson::dom::element v) { return ReadElement<std::optional<std::string>>(v); });
    msg.Code = keys.Read(kCode, ReadIntEnum<MsgCode, simdjson::dom::element>);
    msg.Payload = keys.Read(kPayload, replyType.Read);
    return msg;
}

}  // namespace Quovina::App::UBridge
