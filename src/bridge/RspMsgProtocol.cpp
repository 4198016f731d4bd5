#include "bridge/RspMsgProtocol.h"

namespace Quovina::App::UBridge {

std::string RspMsgProtocol::Serialize(const RspMsg& obj) const {
    Platform::Json::Writer w;
    _converter.WriteJson(w, obj);
    return w.Take();
}

std::optional<RspMsg> RspMsgProtocol::Deserialize(const std::string& text) const {
    if (IsBlankFrame(text)) return std::nullopt;
    return Platform::Json::WithElement(
        text, [this](simdjson::dom::element root) { return _converter.ReadJson(root); });
}

}  // namespace Quovina::App::UBridge
