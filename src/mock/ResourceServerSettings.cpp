#include "mock/ResourceServerSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "bridge/ULog.h"
#include "platform/base/File.h"

namespace Quovina::App::UBridge {
namespace {

using Member = std::optional<std::string> ResourceServerSettings::*;

enum class SettingKind { Required, Optional, Limit };

struct SettingItem {
    const char* Name;
    const char* Variable;
    Member Value;
    SettingKind Kind;
};

constexpr SettingItem kItems[] = {
    {"ResourceServerUrl", "QVN_RESOURCE_SERVER_URL", &ResourceServerSettings::ResourceServerUrl, SettingKind::Required},
    {"ResourceServerHost", "QVN_RESOURCE_SERVER_HOST", &ResourceServerSettings::ResourceServerHost, SettingKind::Required},
    {"ResourceAccessToken", "QVN_RESOURCE_ACCESS_TOKEN", &ResourceServerSettings::ResourceAccessToken, SettingKind::Required},
    {"ResourceCaBundle", "QVN_RESOURCE_CA_BUNDLE", &ResourceServerSettings::ResourceCaBundle, SettingKind::Optional},
    {"ResourceConnectTimeoutMs", "QVN_RESOURCE_CONNECT_TIMEOUT_MS", &ResourceServerSettings::ResourceConnectTimeoutMs, SettingKind::Limit},
    {"ResourceNoProgressTimeoutMs", "QVN_RESOURCE_NO_PROGRESS_TIMEOUT_MS", &ResourceServerSettings::ResourceNoProgressTimeoutMs, SettingKind::Limit},
    {"ResourceMaxBodyBytes", "QVN_RESOURCE_MAX_BODY_BYTES", &ResourceServerSettings::ResourceMaxBodyBytes, SettingKind::Limit},
    {"ResourceLowSpeedBytesPerSecond", "QVN_RESOURCE_LOW_SPEED_BYTES_PER_SECOND",
     &ResourceServerSettings::ResourceLowSpeedBytesPerSecond, SettingKind::Limit},
};

enum class LimitFault { None, NotAWholeNumberAboveZero, AboveTheBound };

// A limit must be written as decimal digits, above 0 and at most kMaxLimit.
LimitFault FaultOfLimit(std::string_view text, int64_t* value = nullptr) {
    int64_t parsed = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() < '0' || text.front() > '9') return LimitFault::NotAWholeNumberAboveZero;
    auto [at, error] = std::from_chars(text.data(), end, parsed);
    if (at != end) return LimitFault::NotAWholeNumberAboveZero;
    if (error == std::errc::result_out_of_range) return LimitFault::AboveTheBound;
    if (error != std::errc() || parsed <= 0) return LimitFault::NotAWholeNumberAboveZero;
    if (parsed > ResourceServerSettings::kMaxLimit) return LimitFault::AboveTheBound;
    if (value) *value = parsed;
    return LimitFault::None;
}

std::optional<int64_t> LimitValue(std::string_view text) {
    int64_t value = 0;
    if (FaultOfLimit(text, &value) != LimitFault::None) return std::nullopt;
    return value;
}

int64_t LimitOr(const std::optional<std::string>& text, int64_t fallback) {
    if (!text) return fallback;
    return LimitValue(*text).value_or(fallback);
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool HoldsControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsLoopbackHost(std::string_view host) {
    std::string h(host);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
    if (h == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        in6_addr v6{};
        std::string inner = h.substr(1, h.size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

// The problem of a base URL, or none.
std::optional<std::string> UrlProblem(std::string_view url) {
    bool secure = StartsWithIgnoringCase(url, "https://");
    if (!secure && !StartsWithIgnoringCase(url, "http://"))
        return "ResourceServerUrl must start with https:// (or http:// for a loopback address)";
    std::string_view rest = url.substr(secure ? 8 : 7);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "ResourceServerUrl must not carry user information";
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return "ResourceServerUrl names no host";
    // The cookie must never travel in the clear beyond this machine.
    if (!secure && !IsLoopbackHost(host)) return "ResourceServerUrl must use https unless its host is a loopback address";
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::string text;
    if (Platform::ReadWholeFile(path, text) != Platform::FileReadStatus::Ok) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> ResourceServerSettings::ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

ResourceServerSettings ResourceServerSettings::Parse(std::string_view text, std::vector<std::string>* problems) {
    ResourceServerSettings settings;
    const auto problem = [&](size_t lineNumber, const std::string& reason) {
        if (problems) problems->push_back("line " + std::to_string(lineNumber) + ": " + reason);
    };
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // files written with CRLF
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem(lineNumber, "no '=' in the line");
            continue;
        }
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        auto item = std::find_if(std::begin(kItems), std::end(kItems), [&](const SettingItem& i) { return key == i.Name; });
        if (item == std::end(kItems)) {
            // The key only: a misspelt key may well carry the token.
            problem(lineNumber, "unknown setting " + std::string(HoldsControlCharacter(key) ? "(unprintable)" : key));
            continue;
        }
        settings.*(item->Value) = std::string(value);
    }
    return settings;
}

ResourceServerSettings ResourceServerSettings::Load(const Environment& environment) {
    const auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        auto value = environment ? environment(name) : std::nullopt;
        if (value && value->empty()) return std::nullopt;
        return value;
    };

    const auto named = lookup(kSettingsFileVariable);
    const std::string path = named.value_or(kDefaultSettingsFile);
    ResourceServerSettings fromFile;
    if (auto text = ReadFile(path)) {
        std::vector<std::string> problems;
        fromFile = Parse(*text, &problems);
        for (const auto& p : problems) ULog::E("[MockDataProvider] Settings file " + path + ", " + p + " (skipped)");
    } else if (named) {
        // Only a file that was asked for is missed; the default one is optional.
        ULog::E("[MockDataProvider] Settings file " + path + " cannot be read");
    }

    ResourceServerSettings settings;
    for (const SettingItem& item : kItems) {
        auto value = lookup(item.Variable);
        settings.*(item.Value) = value ? value : fromFile.*(item.Value);
    }
    if (auto problem = settings.Problem()) {
        ULog::E("[MockDataProvider] Resource server settings refused: " + *problem);
    } else {
        ULog::D("[MockDataProvider] Resource server: " + settings.BaseUrl() + " as " + *settings.ResourceServerHost);
    }
    return settings;
}

std::optional<std::string> ResourceServerSettings::Problem() const {
    for (const SettingItem& item : kItems) {
        const auto& value = this->*(item.Value);
        if (value && HoldsControlCharacter(*value))
            return std::string(item.Name) + " holds a line break or another control character";
    }
    for (const SettingItem& item : kItems) {
        const auto& value = this->*(item.Value);
        if (item.Kind == SettingKind::Required && (!value || value->empty())) return std::string(item.Name) + " is not set";
        if (item.Kind != SettingKind::Limit || !value || value->empty()) continue;
        switch (FaultOfLimit(*value)) {
            case LimitFault::None:
                break;
            case LimitFault::NotAWholeNumberAboveZero:
                return std::string(item.Name) + " must be a whole number above 0";
            case LimitFault::AboveTheBound:
                return std::string(item.Name) + " must be at most " + std::to_string(kMaxLimit);
        }
    }
    return UrlProblem(*ResourceServerUrl);
}

int64_t ResourceServerSettings::ConnectTimeoutMs() const {
    return LimitOr(ResourceConnectTimeoutMs, kDefaultConnectTimeoutMs);
}
int64_t ResourceServerSettings::NoProgressTimeoutMs() const {
    return LimitOr(ResourceNoProgressTimeoutMs, kDefaultNoProgressTimeoutMs);
}
int64_t ResourceServerSettings::MaxBodyBytes() const { return LimitOr(ResourceMaxBodyBytes, kDefaultMaxBodyBytes); }
int64_t ResourceServerSettings::LowSpeedBytesPerSecond() const {
    return LimitOr(ResourceLowSpeedBytesPerSecond, kDefaultLowSpeedBytesPerSecond);
}

std::string ResourceServerSettings::BaseUrl() const {
    std::string url = ResourceServerUrl.value_or("");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace Quovina::App::UBridge
