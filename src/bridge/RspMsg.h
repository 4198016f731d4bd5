#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/IntEnumConverter.h"
#include "bridge/MsgCode.h"
#include "bridge/MsgType.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// An inbound frame. Its payload holds the value read as the reply type registered for its
// command (MessageConverter).
struct RspMsg {
    std::optional<std::string> Mid;  // a reply may carry null
    MsgType Type{};
    std::string Command;
    Platform::Json::Boxed Payload;  // empty when the frame carried null
    MsgCode Code = MsgCode::Success;
    int64_t TimeStamp = 0;

    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("mid", &RspMsg::Mid),
                               Field("type", &RspMsg::Type, IntEnumConverter{}),
                               Field("command", &RspMsg::Command),
                               Field("payload", &RspMsg::Payload),
                               Field("code", &RspMsg::Code, IntEnumConverter{}),
                               Field("timestamp", &RspMsg::TimeStamp));
    }
};

}  // namespace Quovina::App::UBridge

QVN_TYPE_NAME(Quovina::App::UBridge::RspMsg, "Quovina.App.UBridge.RspMsg");
