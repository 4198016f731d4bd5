#pragma once
#include <cstdint>
#include <string>

#include "bridge/IntEnumConverter.h"
#include "bridge/MsgType.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// An outbound frame. The field order is the key order of its text.
struct ReqMsg {
    std::string Mid;
    MsgType Type{};
    std::string Command;
    Platform::Json::Boxed Payload;  // the caller's argument itself; empty for none
    int64_t TimeStamp = 0;          // milliseconds since the Unix epoch, UTC

    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("mid", &ReqMsg::Mid),
                               Field("type", &ReqMsg::Type, IntEnumConverter{}),
                               Field("command", &ReqMsg::Command),
                               Field("payload", &ReqMsg::Payload),
                               Field("timestamp", &ReqMsg::TimeStamp));
    }
};

}  // namespace Quovina::App::UBridge

QVN_TYPE_NAME(Quovina::App::UBridge::ReqMsg, "Quovina.App.UBridge.ReqMsg");
