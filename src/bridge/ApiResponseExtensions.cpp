/*
 * Formats the log lines of an unwrapped reply and turns a non-zero code into an exception, for the
 * templates in the header to call. A code of 0 passes through both throwing functions without
 * effect.
 */
#include "bridge/ApiRsp.h"

namespace Quovina::App::UBridge {

void ApiResponseExtensions::LogProcessing(int32_t code, std::string_view typeName, bool dataAbsent, bool typeMatch,
                                          const std::optional<std::string>& errorMsg) {
    std::string line = "[HandleRsp] Processing response with code: " + std::to_string(code) + ", ";
    line += "data of type: " + std::string(typeName) + ", data is null: " + LogText(dataAbsent) + ", ";
    line += "type match: " + LogText(typeMatch) + ",";
    line += " errorMsg: " + (errorMsg ? *errorMsg : std::string("null"));
    ULog::D(line);
}

void ApiResponseExtensions::LogSuccess(const std::string& dataText) {
    ULog::D("[HandleRsp] Processing response success data : " + dataText);
}

// The network code has to be tested first: 8800000 is also at or above 300000 and would otherwise
// leave as an ApiException with the host's text. After that 299999 or -1 gives LogicException and
// 300000 gives ApiException.
void ApiResponseExtensions::ThrowForCode(int32_t code, const std::optional<std::string>& errorMsg) {
    if (code == BizErrorCodes::Success) return;
    std::string message = errorMsg ? *errorMsg : "API call failed with code: " + std::to_string(code);
    if (code == BizErrorCodes::BizErrorCodeNetwork) throw LogicException(code, "网络异常，请稍后重试");
    if (code >= BizErrorCodes::BizErrorCodeSystem) throw ApiException(code, message);
    throw LogicException(code, message);
}

// No ranges apply here, so 500000 is a LogicException too.
void ApiResponseExtensions::ThrowIfError(const ApiRsp<Platform::Json::Value>& response) {
    if (response.Code == 0) return;
    throw LogicException(response.Code,
                         response.ErrorMsg ? *response.ErrorMsg : "API call failed with code: " + std::to_string(response.Code));
}

}  // namespace Quovina::App::UBridge
