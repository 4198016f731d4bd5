#pragma once
#include <string>

#include "bridge/IProtocol.h"
#include "bridge/ReqMsg.h"

namespace Quovina::App::UBridge {

class ReqProtocol : public IProtocol<ReqMsg, std::string> {
public:
    // One compact object, keys "mid", "type", "command", "payload", "timestamp"; an absent
    // payload is null. Throws JsonException for a payload the writer refuses.
    std::string Serialize(const ReqMsg& obj) const override;
    // The general record reader over ReqMsg's keys; the payload becomes a plain value.
    std::optional<ReqMsg> Deserialize(const std::string& text) const override;
};

}  // namespace Quovina::App::UBridge
