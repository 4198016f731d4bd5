#pragma once
#include <optional>
#include <string_view>

namespace Quovina::App::UBridge {

// A codec between a frame type and its text. Deserialize gives nothing for a text that holds
// no frame (empty or only whitespace) and throws Platform::Json::JsonException for one that
// cannot be read. Codecs keep no mutable state, so one may serve every thread.
template <class TSerialize, class TDeserialize>
class IProtocol {
public:
    virtual ~IProtocol() = default;
    virtual TDeserialize Serialize(const TSerialize& obj) const = 0;
    virtual std::optional<TSerialize> Deserialize(const TDeserialize& text) const = 0;
};

// True when text holds nothing but JSON whitespace.
inline bool IsBlankFrame(std::string_view text) {
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

}  // namespace Quovina::App::UBridge
