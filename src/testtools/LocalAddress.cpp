#include "testtools/LocalAddress.h"

#include <regex>

#include "platform/engine/Dns.h"

namespace TestTools::Runtime {

std::optional<std::string> FirstIPv4OfThisDevice() {
    using namespace Platform::Engine;
    for (auto& a : Dns::GetHostAddresses(Dns::GetHostName()))
        if (a.Family == AddressFamily::InterNetwork) return a.Text;
    return std::nullopt;
}

bool LooksLikeIPv4(const std::string& text) {
    // ECMAScript's $ matches only at the very end, so "1.2.3.4\n" is refused.
    static const std::regex pattern(R"(^\d{1,3}(\.\d{1,3}){3}$)");
    return std::regex_match(text, pattern);
}

}  // namespace TestTools::Runtime
