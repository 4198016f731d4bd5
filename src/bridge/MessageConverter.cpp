#include "bridge/MessageConverter.h"

#include <array>
#include <string_view>

namespace Quovina::App::UBridge {

using Platform::Json::JsonException;
using Platform::Json::ReadElement;

namespace {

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

template <class E>
E ReadIntEnum(simdjson::dom::element e) {
    E out{};
    IntEnumConverter::ReadJson(e, out);
    return out;
}

}  // namespace

void MessageConverter::WriteJson(Platform::Json::Writer& w, const RspMsg& msg) const {
    Platform::Json::WriteValue(w, msg);
}

RspMsg MessageConverter::ReadJson(simdjson::dom::element e) const {
    simdjson::dom::object object;
    if (e.get(object) != simdjson::SUCCESS) {
        throw JsonException("", std::string("expected an object, got ") + Platform::Json::Detail::KindName(e));
    }
    FrameKeys keys(object);

    std::string command = keys.Read(kCommand, ReadElement<std::string>);
    const Platform::Json::TypeInfo& replyType = _typeMapper->GetTypeDecode(command);

    RspMsg msg;
    msg.Type = keys.Read(kType, ReadIntEnum<MsgType>);
    msg.Command = std::move(command);
    msg.TimeStamp = keys.Read(kTimeStamp, ReadElement<int64_t>);
    msg.Mid = keys.Read(kMid, ReadElement<std::optional<std::string>>);
    msg.Code = keys.Read(kCode, ReadIntEnum<MsgCode>);
    msg.Payload = keys.Read(kPayload, replyType.Read);
    return msg;
}

}  // namespace Quovina::App::UBridge
