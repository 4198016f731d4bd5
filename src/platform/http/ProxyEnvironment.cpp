/*
 * Decides for one request whether the configured proxy applies. FromProcess copies the variables
 * once, and ProxyFor then works on that copy, asking IsLoopback and Excludes about the host. Both
 * strip brackets and one trailing dot, then let inet_pton tell an address from a name. Addresses
 * are compared by family and leading bits, names by whole labels.
 */
#include "platform/http/ProxyEnvironment.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Platform::Http {
namespace {

// The first of the variables that is set and not empty.
std::string FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

std::string_view WithoutBrackets(std::string_view host) {
    // The size test comes first because front() and back() are undefined on an empty view.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Views need not end in a null, so the compare is bounded by the length both sides share.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// True when `host` is `name` or lies below it ("a.example.com" below "example.com").
bool IsAtOrBelow(std::string_view host, std::string_view name) {
    if (EqualsIgnoringCase(host, name)) return true;
    // The size test keeps the unsigned subtraction from wrapping. The dot test keeps to whole
    // labels: for "badexample.com" and "example.com" it looks at index 14 - 11 - 1 = 2, finds 'd'
    // and refuses.
    return host.size() > name.size() && host[host.size() - name.size() - 1] == '.' &&
           EqualsIgnoringCase(host.substr(host.size() - name.size()), name);
}

// An IPv4 or IPv6 address in its 16 bytes (IPv4 in the first four) and its family.
struct Address {
    int Family = 0;
    std::array<unsigned char, 16> Bytes{};
};

std::optional<Address> ParseAddress(std::string_view text) {
    // inet_pton needs a terminated string, while the view may be a slice of a longer list.
    const std::string owned(WithoutBrackets(text));
    Address address;
    if (inet_pton(AF_INET, owned.c_str(), address.Bytes.data()) == 1) {
        address.Family = AF_INET;
        return address;
    }
    if (inet_pton(AF_INET6, owned.c_str(), address.Bytes.data()) == 1) {
        address.Family = AF_INET6;
        return address;
    }
    return std::nullopt;
}

// The first `bits` bits of both addresses agree.
bool SamePrefix(const Address& a, const Address& b, int bits) {
    // Whole bytes are compared first, then the remaining bits under a mask. With 23 bits that is 2
    // bytes and 7 bits, mask 0xFE, so 113 and 112 in the third byte agree.
    const int whole = bits / 8;
    if (std::memcmp(a.Bytes.data(), b.Bytes.data(), static_cast<size_t>(whole)) != 0) return false;
    const int rest = bits % 8;
    // Also keeps a full 128-bit compare from reading Bytes[16], one past the end.
    if (rest == 0) return true;
    const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return (a.Bytes[static_cast<size_t>(whole)] & mask) == (b.Bytes[static_cast<size_t>(whole)] & mask);
}

// An address entry, "address" or "address/bits", names `host`.
bool AddressEntryNames(std::string_view entry, const Address& host) {
    const size_t slash = entry.find('/');
    const auto address = ParseAddress(entry.substr(0, slash));
    if (!address || address->Family != host.Family) return false;
    const int width = host.Family == AF_INET ? 32 : 128;
    // Without a slash the full width stays, so the entry names exactly one address.
    int bits = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = entry.substr(slash + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        // from_chars stops at the first character it cannot use, so the end test rejects "24x"; an
        // empty number is an error, and "-1" parses but fails the range test.
        if (error != std::errc() || end != digits.data() + digits.size() || bits < 0 || bits > width) return false;
    }
    return SamePrefix(*address, host, bits);
}

}  // namespace

ProxyEnvironment ProxyEnvironment::FromProcess() {
    return {FirstSet({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}), FirstSet({"no_proxy", "NO_PROXY"})};
}

std::string ProxyEnvironment::ProxyFor(std::string_view scheme, std::string_view host) const {
    if (scheme != "https" || HttpsProxy.empty() || IsLoopback(host) || Excludes(NoProxy, host)) return {};
    return HttpsProxy;
}

bool ProxyEnvironment::IsLoopback(std::string_view host) {
    host = WithoutBrackets(host);
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (IsAtOrBelow(host, "localhost")) return true;
    const auto address = ParseAddress(host);
    if (!address) return false;
    if (address->Family == AF_INET) return address->Bytes[0] == 127;
    static const Address kIpv6Loopback = *ParseAddress("::1");
    // 104 bits are the 96 of the mapped prefix plus the first IPv4 byte, 127.
    static const Address kMappedLoopback = *ParseAddress("::ffff:127.0.0.0");
    return address->Bytes == kIpv6Loopback.Bytes || SamePrefix(*address, kMappedLoopback, 104);
}

bool ProxyEnvironment::Excludes(std::string_view noProxy, std::string_view host) {
    constexpr std::string_view kBlanks = " \t";
    constexpr std::string_view kSeparators = ", \t";
    const size_t first = noProxy.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return false;
    // Only blanks are trimmed here, so in "*,a.test" the star is an ordinary entry, compared
    // literally as a name.
    if (noProxy.substr(first, noProxy.find_last_not_of(kBlanks) + 1 - first) == "*") return true;

    host = WithoutBrackets(host);
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    const auto address = ParseAddress(host);
    for (size_t at = 0; at < noProxy.size();) {
        const size_t start = noProxy.find_first_not_of(kSeparators, at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(noProxy.find_first_of(kSeparators, start), noProxy.size());
        std::string_view entry = noProxy.substr(start, end - start);
        at = end;
        if (address) {
            if (AddressEntryNames(entry, *address)) return true;
            continue;
        }
        if (entry.front() == '.') entry.remove_prefix(1);
        if (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
        // An entry of "." is empty by now and must not match an empty host.
        if (!entry.empty() && IsAtOrBelow(host, entry)) return true;
    }
    return false;
}

}  // namespace Platform::Http
