#pragma once
#include <optional>
#include <string>

namespace TestTools::Runtime {

// The first IPv4 address among those resolved for this device's own host name, in dotted form;
// none when it has no IPv4 address. A failed lookup throws (Platform::Engine::SocketException).
std::optional<std::string> FirstIPv4OfThisDevice();

// True for four dot-separated groups of one to three digits ("^\d{1,3}(\.\d{1,3}){3}$").
bool LooksLikeIPv4(const std::string& text);

}  // namespace TestTools::Runtime
