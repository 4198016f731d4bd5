/*
 * Looks up addresses through a replaceable resolver, or through the system when none is installed.
 * The resolver is the only shared state and a mutex guards it; a lookup copies it under the lock
 * and then works without the lock.
 */
#include "platform/engine/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace Platform::Engine {
namespace {
struct DnsState {
    std::mutex mutex;
    Dns::Resolver resolver;
};
DnsState& S() {
    static auto* s = new DnsState();
    return *s;
}

std::vector<IPAddress> SystemResolve(std::string_view hostName) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // A string_view need not end in a null, and getaddrinfo needs a C string.
    std::string host(hostName);
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) throw SocketException(std::string(gai_strerror(rc)) + " (" + host + ")");
    std::vector<IPAddress> out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        IPAddress address;
        if (a->ai_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
            address.Family = AddressFamily::InterNetwork;
        } else if (a->ai_family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof text);
            address.Family = AddressFamily::InterNetworkV6;
        } else {
            continue;
        }
        address.Text = text;
        // A linear search drops repeats and keeps the first occurrence, so the system's order
        // survives.
        if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(std::move(address));
    }
    freeaddrinfo(list);
    return out;
}
}  // namespace

std::string Dns::GetHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte is held back and stays zero, so a name that fills the buffer is still
    // terminated.
    if (gethostname(name, sizeof name - 1) != 0) throw SocketException("gethostname failed");
    return name;
}

std::vector<IPAddress> Dns::GetHostAddresses(std::string_view hostName) {
    Resolver resolver;
    {
        std::lock_guard lock(S().mutex);
        // Calling the copy outside the lock lets lookups overlap and lets a resolver call
        // SetResolver without deadlock.
        resolver = S().resolver;
    }
    return resolver ? resolver(hostName) : SystemResolve(hostName);
}

Dns::Resolver Dns::SetResolver(Resolver resolver) {
    std::lock_guard lock(S().mutex);
    auto previous = std::move(S().resolver);
    S().resolver = std::move(resolver);
    return previous;
}

}  // namespace Platform::Engine
