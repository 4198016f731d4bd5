/*
 * Turns frames into text and back by handing the JSON work to the converter, trying a fast read
 * before the full one.
 */
#include "bridge/RspMsgProtocol.h"

namespace Quovina::App::UBridge {

std::string RspMsgProtocol::Serialize(const RspMsg& obj) const {
    Platform::Json::Writer w;
    _converter.WriteJson(w, obj);
    return w.Take();
}

std::optional<RspMsg> RspMsgProtocol::Deserialize(const std::string& text) const {
    if (IsBlankFrame(text)) return std::nullopt;
    // An empty result here is no refusal: the same text then goes through the DOM reader.
    if (auto fast = Platform::Json::TryReadFast<RspMsg>(
            text, [this](Platform::Json::Detail::FastElement root) { return _converter.ReadFast(root); })) {
        return std::move(*fast);
    }
    return Platform::Json::WithElement(
        text, [this](simdjson::dom::element root) { return _converter.ReadJson(root); });
}

}  // namespace Quovina::App::UBridge
