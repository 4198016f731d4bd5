#pragma once
// The device's internet reachability, by the engine's names. Without a setting it is read from
// the network interfaces: any interface that is up, running and not a loopback counts as the
// local network. Thread-safe.
#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Engine {

enum class NetworkReachability : int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The member's name, e.g. "ReachableViaLocalAreaNetwork"; the number for other values.
std::string ToString(NetworkReachability reachability);

class Network {
public:
    static NetworkReachability internetReachability();
    // Null goes back to reading the interfaces.
    static void SetInternetReachability(std::optional<NetworkReachability> reachability);
};

}  // namespace Platform::Engine
