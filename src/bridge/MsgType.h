#pragma once
#include <cstdint>
#include <string>

#include "platform/json/EnumNames.h"

namespace Quovina::App::UBridge {

enum class MsgType : int32_t {
    Call = 1,     // a request that expects a reply
    CallRsp = 2,  // the reply to a call
    OneWay = 3,   // a message that expects no reply
};
QVN_JSON_ENUM_NAMES(MsgType, Call, CallRsp, OneWay)

inline std::string ToString(MsgType type) { return Platform::Json::EnumToString(type); }

}  // namespace Quovina::App::UBridge
