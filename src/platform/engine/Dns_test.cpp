/*
 * Checks that the system lookup lists the IPv4 loopback once for localhost, and that an installed
 * resolver replaces that lookup.
 */
#include "platform/engine/Dns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Platform::Engine {
namespace {

TEST(DnsTest, LocalhostResolvesToTheLoopbackAddressOnce) {
    auto addresses = Dns::GetHostAddresses("localhost");
    auto loopback = std::count(addresses.begin(), addresses.end(), IPAddress{AddressFamily::InterNetwork, "127.0.0.1"});
    EXPECT_EQ(loopback, 1);
    EXPECT_FALSE(Dns::GetHostName().empty());
}

TEST(DnsTest, AnInstalledResolverAnswersInsteadOfTheSystem) {
    auto previous = Dns::SetResolver([](std::string_view host) {
        return std::vector<IPAddress>{{AddressFamily::InterNetworkV6, std::string(host)}};
    });
    EXPECT_EQ(Dns::GetHostAddresses("h"), (std::vector<IPAddress>{{AddressFamily::InterNetworkV6, "h"}}));
    // The resolver is process-wide, so the earlier one goes back to keep later tests on the system
    // lookup.
    Dns::SetResolver(previous);
}

}  // namespace
}  // namespace Platform::Engine
