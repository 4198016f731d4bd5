#pragma once
// Where the resource server of standalone runs lives and how to reach it. There are no built-in
// values and none come from the build: each setting is taken from its environment variable, else
// from the settings file, else it stays unset (every fetch then fails as a transport failure).
//
//   setting               environment variable         meaning
//   ResourceServerUrl     QVN_RESOURCE_SERVER_URL      base URL without trailing slash, e.g.
//                                                      https://203.0.113.7; https is required
//                                                      unless the host is a loopback address
//   ResourceServerHost    QVN_RESOURCE_SERVER_HOST     name sent as Host; the server certificate is
//                                                      verified against it
//   ResourceAccessToken   QVN_RESOURCE_ACCESS_TOKEN    sent as the cookie "access_token"; never
//                                                      logged
//   ResourceCaBundle      QVN_RESOURCE_CA_BUNDLE       optional: PEM file of the certificate
//                                                      authorities to trust instead of the system
//                                                      store
//
// Limits of every request, each optional, a whole number from 1 to 2147483647 (unset or empty:
// the default). The bound keeps every limit within a 32-bit long, which curl takes the time-outs
// as on 32-bit devices, and keeps the rate times the window (in milliseconds) within 64 bits:
//
//   setting (environment variable, default)   meaning
//   ResourceConnectTimeoutMs                   connecting, TLS handshake included
//     (QVN_RESOURCE_CONNECT_TIMEOUT_MS, 15000)
//   ResourceNoProgressTimeoutMs                once connected, the longest stretch without a byte
//     (QVN_RESOURCE_NO_PROGRESS_TIMEOUT_MS, 30000)
//   ResourceMaxBodyBytes                       the largest reply taken: every byte after the
//     (QVN_RESOURCE_MAX_BODY_BYTES, 67108864 = 64 MiB)   status line, trailer lines included
//   ResourceLowSpeedBytesPerSecond             once connected, the lowest average rate, judged
//     (QVN_RESOURCE_LOW_SPEED_BYTES_PER_SECOND, 1024)
//                                              over each stretch as long as the no-progress limit
//
// A request that runs into one of them fails as a transport failure.
//
// The settings file is the one QVN_RESOURCE_SETTINGS_FILE names, else "resource-server.conf" in
// the working directory; a missing file is no error. It holds one `key=value` a line with the
// setting names above as keys; blanks around key and value are dropped, empty lines and lines
// starting with '#' are skipped, and the value is otherwise taken as it is (no quotes, no escapes):
//
//   # resource-server.conf
//   ResourceServerUrl=https://203.0.113.7
//   ResourceServerHost=resource.example.com
//   ResourceAccessToken=<the 44 Base64 characters of the token>
//
// An empty environment variable counts as unset. A setting holding a line break (or any other
// control character) is refused, so no header can be smuggled into a request.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quovina::App::UBridge {

struct ResourceServerSettings {
    std::optional<std::string> ResourceServerUrl;
    std::optional<std::string> ResourceServerHost;
    std::optional<std::string> ResourceAccessToken;
    std::optional<std::string> ResourceCaBundle;
    // The limits, as written; read them through the accessors below. (The initialisers let the
    // settings above be given alone in braces.)
    std::optional<std::string> ResourceConnectTimeoutMs = std::nullopt;
    std::optional<std::string> ResourceNoProgressTimeoutMs = std::nullopt;
    std::optional<std::string> ResourceMaxBodyBytes = std::nullopt;
    std::optional<std::string> ResourceLowSpeedBytesPerSecond = std::nullopt;

    static constexpr int64_t kDefaultConnectTimeoutMs = 15000;
    static constexpr int64_t kDefaultNoProgressTimeoutMs = 30000;
    static constexpr int64_t kDefaultMaxBodyBytes = int64_t{64} * 1024 * 1024;
    static constexpr int64_t kDefaultLowSpeedBytesPerSecond = 1024;
    // The largest value of every limit.
    static constexpr int64_t kMaxLimit = 2147483647;

    static constexpr const char* kSettingsFileVariable = "QVN_RESOURCE_SETTINGS_FILE";
    static constexpr const char* kDefaultSettingsFile = "resource-server.conf";

    // Looks up an environment variable; none when it is unset.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static std::optional<std::string> ProcessEnvironment(const std::string& name);

    // The settings from the environment and the settings file. Lines of the file that cannot be
    // used are logged (by line number and key, never by value) and skipped; unusable settings are
    // logged with the reason.
    static ResourceServerSettings Load(const Environment& environment = ProcessEnvironment);

    // Reads settings-file text. Each line that cannot be used adds a reason to problems.
    static ResourceServerSettings Parse(std::string_view text, std::vector<std::string>* problems = nullptr);

    // Why requests cannot be made with these settings, naming the setting but never its value;
    // none when they can.
    std::optional<std::string> Problem() const;

    // ResourceServerUrl without trailing slashes ("" when unset).
    std::string BaseUrl() const;

    // The limits: the setting's value, or the default when it is unset, empty or unusable (an
    // unusable one also shows in Problem()).
    int64_t ConnectTimeoutMs() const;
    int64_t NoProgressTimeoutMs() const;
    int64_t MaxBodyBytes() const;
    int64_t LowSpeedBytesPerSecond() const;

    bool operator==(const ResourceServerSettings&) const = default;
};

}  // namespace Quovina::App::UBridge
