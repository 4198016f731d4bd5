#pragma once
#include <cstdint>
#include <string>

#include "platform/json/EnumNames.h"

namespace Quovina::App::UBridge {

// A frame may carry any other integer; it is kept as it is.
enum class MsgCode : int32_t {
    Success = 0,
    DataError = 400,
    CommandNotFound = 404,
    InnerError = 500,
};
QVN_JSON_ENUM_NAMES(MsgCode, Success, DataError, CommandNotFound, InnerError)

// The member's name, or the number itself for a code that names none ("401").
inline std::string ToString(MsgCode code) { return Platform::Json::EnumToString(code); }

}  // namespace Quovina::App::UBridge
