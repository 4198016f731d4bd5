#pragma once
#include <memory>
#include <string>

#include "bridge/IProtocol.h"
#include "bridge/MessageConverter.h"
#include "bridge/RspMsg.h"
#include "bridge/TypeMapper.h"

namespace Quovina::App::UBridge {

class RspMsgProtocol : public IProtocol<RspMsg, std::string> {
public:
    explicit RspMsgProtocol(std::shared_ptr<const TypeMapper> typeMapper)
        : _converter(std::move(typeMapper)) {}

    std::string Serialize(const RspMsg& obj) const override;
    // Nothing for an empty or all-whitespace text; throws JsonException for a text that is not
    // one readable frame object (see MessageConverter::ReadJson).
    std::optional<RspMsg> Deserialize(const std::string& text) const override;

private:
    MessageConverter _converter;
};

}  // namespace Quovina::App::UBridge
