/*
 * Maps request frames to JSON text and back through ReqMsg's field list, with a blank frame giving
 * nullopt rather than reaching the parser.
 */
#include "bridge/ReqProtocol.h"

namespace Quovina::App::UBridge {

std::string ReqProtocol::Serialize(const ReqMsg& obj) const { return Platform::Json::Write(obj); }

std::optional<ReqMsg> ReqProtocol::Deserialize(const std::string& text) const {
    if (IsBlankFrame(text)) return std::nullopt;
    return Platform::Json::Read<ReqMsg>(text);
}

}  // namespace Quovina::App::UBridge
