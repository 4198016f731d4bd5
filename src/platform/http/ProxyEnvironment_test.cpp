/*
 * Checks the proxy decision and the reading of the variables separately. The first two tests build
 * a ProxyEnvironment from literals and call ProxyFor, so the variables of the test process have no
 * influence. The last one changes the real process environment, reads it through FromProcess and
 * puts the former values back at the end. Rows of a table run in one loop, with a trace that tells
 * which row failed.
 */
#include "platform/http/ProxyEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Http {
namespace {

// Compared as text only; no test connects to it.
constexpr const char* kProxy = "http://proxy.example:3128";

TEST(ProxyEnvironmentTest, OnlyHttpsToAHostNoProxyDoesNotNameGoesThroughTheProxy) {
    struct Case {
        const char* Scheme;
        const char* Host;
        const char* NoProxy;
        bool ThroughProxy;
    };
    // Some rows pin down what does not count as a match. "*.example.com" is no wildcard, since a
    // star has meaning only when it stands alone; ",, ," holds separators but no entry; and a
    // prefix of 33 bits exceeds the width of IPv4, so that entry is ignored rather than cut to 32.
    constexpr Case kCases[] = {
        {"https", "203.0.113.7", "", true},
        {"https", "resource.example.com", "", true},
        {"http", "203.0.113.7", "", false},
        {"file", "", "", false},
        // Loopback, however written.
        {"https", "127.0.0.1", "", false},
        {"https", "127.8.9.10", "", false},
        {"https", "localhost", "", false},
        {"https", "LocalHost.", "", false},
        {"https", "api.localhost", "", false},
        {"https", "[::1]", "", false},
        {"https", "[::ffff:127.0.0.1]", "", false},
        {"https", "notlocalhost", "", true},
        {"https", "128.0.0.1", "", true},
        {"https", "[::2]", "", true},
        // Names: the host itself and hosts below it, regardless of case and of a leading dot.
        {"https", "resource.example.com", "example.com", false},
        {"https", "resource.example.com", ".EXAMPLE.com", false},
        {"https", "resource.example.com", "other.test, resource.example.com", false},
        {"https", "resource.example.com", "other.test\tresource.example.com.", false},
        {"https", "badexample.com", "example.com", true},
        {"https", "example.com", "resource.example.com", true},
        {"https", "resource.example.com", "*", false},
        {"https", "resource.example.com", " * ", false},
        {"https", "resource.example.com", "*.example.com", true},
        {"https", "resource.example.com", ",, ,", true},
        // Addresses: the same address, or one in the given network, of the same family.
        {"https", "203.0.113.7", "203.0.113.7", false},
        {"https", "203.0.113.7", "203.0.113.8", true},
        {"https", "203.0.113.7", "203.0.113.0/24", false},
        {"https", "203.0.113.7", "203.0.112.0/23", false},
        {"https", "203.0.113.7", "203.0.112.0/24", true},
        {"https", "203.0.113.7", "0.0.0.0/0", false},
        {"https", "203.0.113.7", "203.0.113.0/33", true},
        {"https", "203.0.113.7", "203.0.113.0/x", true},
        {"https", "203.0.113.7", "113.7", true},
        {"https", "[2001:db8::5]", "2001:db8::/32", false},
        {"https", "[2001:db8::5]", "[2001:db8::5]", false},
        {"https", "[2001:db8::5]", "2001:db9::/32", true},
        {"https", "[2001:db8::5]", "0.0.0.0/0", true},
        {"https", "resource.example.com", "0.0.0.0/0", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.Scheme) + "://" + c.Host + " with no_proxy \"" + c.NoProxy + "\"");
        const ProxyEnvironment environment{kProxy, c.NoProxy};
        // ProxyFor returns a std::string, so this compares contents and not pointers.
        EXPECT_EQ(environment.ProxyFor(c.Scheme, c.Host), c.ThroughProxy ? kProxy : "");
    }
}

TEST(ProxyEnvironmentTest, WithoutAProxyEveryRequestIsDirect) {
    // The same scheme and host go through the proxy in the table above, so the empty result here
    // comes from the empty HttpsProxy alone.
    const ProxyEnvironment environment{"", ""};
    EXPECT_EQ(environment.ProxyFor("https", "203.0.113.7"), "");
}

TEST(ProxyEnvironmentTest, TheVariablesAreReadInTheirOrderAndEmptyOnesAreSkipped) {
    const char* names[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    // Holds copies, because the pointer from getenv may become invalid once the environment is
    // changed. An empty optional means the variable was unset, which differs from set but empty.
    std::vector<std::optional<std::string>> former;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        former.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    struct Case {
        std::vector<std::pair<const char*, const char*>> Set;
        const char* HttpsProxy;
        const char* NoProxy;
    };
    // The values differ within a row, so the result shows which variable won. They are listed in
    // reverse order of precedence, so setting a variable later gives it no advantage.
    const Case kCases[] = {
        {{}, "", ""},
        {{{"ALL_PROXY", "d"}, {"all_proxy", "c"}, {"HTTPS_PROXY", "b"}, {"https_proxy", "a"}}, "a", ""},
        {{{"ALL_PROXY", "d"}, {"all_proxy", "c"}, {"HTTPS_PROXY", "b"}, {"https_proxy", ""}}, "b", ""},
        {{{"ALL_PROXY", "d"}, {"all_proxy", "c"}}, "c", ""},
        {{{"ALL_PROXY", "d"}}, "d", ""},
        {{{"NO_PROXY", "n2"}, {"no_proxy", "n1"}}, "", "n1"},
        {{{"NO_PROXY", "n2"}, {"no_proxy", ""}}, "", "n2"},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = kCases[i];
        // Without this, rows would leak into each other: HTTPS_PROXY=b from the third row would
        // still be set in the fourth and win over the expected "c".
        for (const char* name : names) unsetenv(name);
        // The last argument lets setenv overwrite an existing value.
        for (const auto& [name, value] : c.Set) setenv(name, value, 1);
        const ProxyEnvironment environment = ProxyEnvironment::FromProcess();
        EXPECT_EQ(environment.HttpsProxy, c.HttpsProxy);
        EXPECT_EQ(environment.NoProxy, c.NoProxy);
    }
    // The checks above are EXPECT, not ASSERT, so a failed one does not return early and skip this
    // restoring step.
    for (size_t i = 0; i < std::size(names); ++i) {
        if (former[i]) setenv(names[i], former[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace Platform::Http
