/*
 * Answers reachability from one atomic setting or, while that holds kUnset, from a fresh scan of
 * the network interfaces on each call.
 */
#include "platform/engine/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <string>

namespace Platform::Engine {
namespace {
// Lies outside the enum's values 0 to 2, so a stored NotReachable (0) still counts as a setting.
constexpr int32_t kUnset = -1;
std::atomic<int32_t> g_setting{kUnset};

NetworkReachability FromInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before the
        // family is read.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = i->ifa_flags;
        // One interface must meet all three conditions: a device whose only running interface is
        // the loopback gives NotReachable.
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
}  // namespace

std::string ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return std::to_string(static_cast<int32_t>(reachability));
}

NetworkReachability Network::internetReachability() {
    int32_t v = g_setting.load();
    return v == kUnset ? FromInterfaces() : static_cast<NetworkReachability>(v);
}

void Network::SetInternetReachability(std::optional<NetworkReachability> reachability) {
    g_setting = reachability ? static_cast<int32_t>(*reachability) : kUnset;
}

}  // namespace Platform::Engine
