#pragma once
// Which proxy a request goes through, decided from the URL as the caller wrote it: the transport
// later puts a verified host name into the URL, and no_proxy must still match what the user
// configured.
//
// Loopback hosts and plain http are always reached directly: a proxy on the way would read the
// request's cookie in clear text, and a loopback server is never behind one. https to any other
// host goes through the user's proxy (https_proxy, else HTTPS_PROXY, else all_proxy, else
// ALL_PROXY) unless no_proxy (else NO_PROXY) names the host.
//
// no_proxy: "*" alone names every host; otherwise entries separated by commas or blanks. A name
// entry (a leading dot is dropped) names that host and every host below it, regardless of case;
// an address entry names that address, or with "/bits" the addresses of that prefix, and is
// compared with address hosts only.
#include <string>
#include <string_view>

namespace Platform::Http {

struct ProxyEnvironment {
    std::string HttpsProxy;  // empty: none
    std::string NoProxy;

    // The process's variables as they are now; an empty variable counts as unset.
    static ProxyEnvironment FromProcess();

    // The proxy for a request to `host` by `scheme` (lower case, as URLs give it); empty: none.
    // `host` may be an IPv6 address in brackets.
    std::string ProxyFor(std::string_view scheme, std::string_view host) const;

    // "localhost", a name ending in ".localhost", 127.0.0.0/8, ::1 and 127/8 mapped into IPv6.
    static bool IsLoopback(std::string_view host);
    // True when `noProxy` names `host`.
    static bool Excludes(std::string_view noProxy, std::string_view host);
};

}  // namespace Platform::Http
