#pragma once
// Host name and address lookup. GetHostAddresses resolves through getaddrinfo unless a test has
// installed a resolver. Failures throw SocketException. Thread-safe; lookups block.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"

namespace Platform::Engine {

QVN_DECLARE_EXCEPTION(SocketException, Exception, "System.Net.Sockets.SocketException");

enum class AddressFamily : int32_t { InterNetwork = 2, InterNetworkV6 = 23 };

struct IPAddress {
    AddressFamily Family = AddressFamily::InterNetwork;
    std::string Text;  // dotted form for IPv4, RFC 5952 form for IPv6
    bool operator==(const IPAddress&) const = default;
};

class Dns {
public:
    using Resolver = std::function<std::vector<IPAddress>(std::string_view hostName)>;

    // This device's own host name.
    static std::string GetHostName();
    // The addresses of a host, in the resolver's order, without repeats.
    static std::vector<IPAddress> GetHostAddresses(std::string_view hostName);
    // Installs a resolver (null restores getaddrinfo); returns the previous one.
    static Resolver SetResolver(Resolver resolver);
};

}  // namespace Platform::Engine
