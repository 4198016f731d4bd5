#include "mock/ResourceServerSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/base/Console.h"

namespace Quovina::App::UBridge {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToken = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWY=";

ResourceServerSettings Valid() {
    return {std::string("https://203.0.113.7"), std::string("resource.example.com"), std::string(kToken), std::nullopt};
}

TEST(ResourceServerSettingsTest, ProblemNamesTheSettingThatCannotBeUsed) {
    struct Case {
        const char* Name;
        std::optional<std::string> Url;
        std::optional<std::string> Host;
        std::optional<std::string> Token;
        std::optional<std::string> CaBundle;
        std::optional<std::string> Problem;
    };
    const std::string host = "resource.example.com";
    const std::string token = kToken;
    const Case kCases[] = {
        {"https to an address", "https://203.0.113.7", host, token, std::nullopt, std::nullopt},
        {"https with a port and a base path", "HTTPS://resource.example.com:8443/base/", host, token, "/etc/ca.pem", std::nullopt},
        {"http to 127.0.0.1", "http://127.0.0.1:8080", host, token, std::nullopt, std::nullopt},
        {"http to elsewhere in 127/8", "http://127.1.2.3", host, token, std::nullopt, std::nullopt},
        {"http to localhost", "http://LocalHost:80", host, token, std::nullopt, std::nullopt},
        {"http to ::1", "http://[::1]:8080", host, token, std::nullopt, std::nullopt},
        {"http to another address", "http://203.0.113.7", host, token, std::nullopt,
         "ResourceServerUrl must use https unless its host is a loopback address"},
        {"http to a name that only starts like loopback", "http://127.0.0.1.example.com", host, token, std::nullopt,
         "ResourceServerUrl must use https unless its host is a loopback address"},
        {"http to a name holding localhost", "http://localhost.example.com", host, token, std::nullopt,
         "ResourceServerUrl must use https unless its host is a loopback address"},
        {"another scheme", "ftp://203.0.113.7", host, token, std::nullopt,
         "ResourceServerUrl must start with https:// (or http:// for a loopback address)"},
        {"user information", "https://me:secret@203.0.113.7", host, token, std::nullopt,
         "ResourceServerUrl must not carry user information"},
        {"no host", "https://:443/x", host, token, std::nullopt, "ResourceServerUrl names no host"},
        {"no URL", std::nullopt, host, token, std::nullopt, "ResourceServerUrl is not set"},
        {"an empty host", "https://203.0.113.7", "", token, std::nullopt, "ResourceServerHost is not set"},
        {"no token", "https://203.0.113.7", host, std::nullopt, std::nullopt, "ResourceAccessToken is not set"},
        {"a URL holding a line feed", "https://203.0.113.7\n", host, token, std::nullopt,
         "ResourceServerUrl holds a line break or another control character"},
        {"a host holding CR LF", "https://203.0.113.7", "resource.example.com\r\nX-Evil: 1", token, std::nullopt,
         "ResourceServerHost holds a line break or another control character"},
        {"a token holding a carriage return", "https://203.0.113.7", host, token + "\r", std::nullopt,
         "ResourceAccessToken holds a line break or another control character"},
        {"a CA path holding a tab", "https://203.0.113.7", host, token, "/etc/\tca.pem",
         "ResourceCaBundle holds a line break or another control character"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        ResourceServerSettings settings{c.Url, c.Host, c.Token, c.CaBundle};
        EXPECT_EQ(settings.Problem(), c.Problem);
        if (auto problem = settings.Problem()) {
            EXPECT_EQ(problem->find(kToken), std::string::npos);
            EXPECT_EQ(problem->find("secret"), std::string::npos);
        }
    }
}

TEST(ResourceServerSettingsTest, LimitsAreWholeNumbersUpToTheBoundWithDefaultsWhenUnset) {
    using Accessor = int64_t (ResourceServerSettings::*)() const;
    struct Limit {
        const char* Name;
        std::optional<std::string> ResourceServerSettings::*Value;
        Accessor Read;
        int64_t Default;
    };
    const Limit kLimits[] = {
        {"ResourceConnectTimeoutMs", &ResourceServerSettings::ResourceConnectTimeoutMs,
         &ResourceServerSettings::ConnectTimeoutMs, 15000},
        {"ResourceNoProgressTimeoutMs", &ResourceServerSettings::ResourceNoProgressTimeoutMs,
         &ResourceServerSettings::NoProgressTimeoutMs, 30000},
        {"ResourceMaxBodyBytes", &ResourceServerSettings::ResourceMaxBodyBytes, &ResourceServerSettings::MaxBodyBytes,
         64 * 1024 * 1024},
        {"ResourceLowSpeedBytesPerSecond", &ResourceServerSettings::ResourceLowSpeedBytesPerSecond,
         &ResourceServerSettings::LowSpeedBytesPerSecond, 1024},
    };
    constexpr const char* kNotWhole = " must be a whole number above 0";
    constexpr const char* kTooLarge = " must be at most 2147483647";
    struct Case {
        const char* Name;
        std::optional<std::string> Text;
        std::optional<int64_t> Value;  // none: unset or refused, and the default is used
        const char* Refusal;           // null: accepted
    };
    const Case kCases[] = {
        {"unset", std::nullopt, std::nullopt, nullptr},
        {"empty", "", std::nullopt, nullptr},
        {"a number", "250", 250, nullptr},
        {"the largest number taken", "2147483647", 2147483647, nullptr},
        {"one above it", "2147483648", std::nullopt, kTooLarge},
        {"the largest 64-bit number", "9223372036854775807", std::nullopt, kTooLarge},
        {"beyond 64 bits", "9223372036854775808", std::nullopt, kTooLarge},
        {"zero", "0", std::nullopt, kNotWhole},
        {"a sign", "-5", std::nullopt, kNotWhole},
        {"a plus sign", "+5", std::nullopt, kNotWhole},
        {"a unit", "15s", std::nullopt, kNotWhole},
        {"a blank inside", "1 000", std::nullopt, kNotWhole},
        {"a fraction", "1.5", std::nullopt, kNotWhole},
        {"digits beyond 64 bits and then a unit", "99999999999999999999ms", std::nullopt, kNotWhole},
    };
    for (const Limit& limit : kLimits) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(limit.Name) + ", " + c.Name);
            ResourceServerSettings settings = Valid();
            settings.*(limit.Value) = c.Text;
            EXPECT_EQ((settings.*(limit.Read))(), c.Value.value_or(limit.Default));
            EXPECT_EQ(settings.Problem(),
                      c.Refusal ? std::optional<std::string>(std::string(limit.Name) + c.Refusal) : std::nullopt);
        }
    }
}

TEST(ResourceServerSettingsTest, BaseUrlDropsTrailingSlashes) {
    ResourceServerSettings settings = Valid();
    settings.ResourceServerUrl = "https://203.0.113.7/base//";
    EXPECT_EQ(settings.BaseUrl(), "https://203.0.113.7/base");
    EXPECT_EQ(ResourceServerSettings{}.BaseUrl(), "");
}

TEST(ResourceServerSettingsTest, TheFileHoldsOneKeyValueALine) {
    const std::string text = std::string("# resource server\r\n") +
                             "  ResourceServerUrl = https://203.0.113.7  \r\n"
                             "\n"
                             "ResourceServerHost=resource.example.com\n"
                             "ResourceAccessToken=" + kToken + "\n"  // Base64 padding: only the first '=' splits
                             "this line has no equals sign\n"
                             "ResourceAcessToken=" + kToken + "\n"   // misspelt
                             "ResourceCaBundle=/etc/ssl/test ca.pem";
    std::vector<std::string> problems;
    ResourceServerSettings settings = ResourceServerSettings::Parse(text, &problems);

    EXPECT_EQ(settings.ResourceServerUrl, "https://203.0.113.7");
    EXPECT_EQ(settings.ResourceServerHost, "resource.example.com");
    EXPECT_EQ(settings.ResourceAccessToken, kToken);
    EXPECT_EQ(settings.ResourceCaBundle, "/etc/ssl/test ca.pem");
    EXPECT_EQ(problems, (std::vector<std::string>{"line 6: no '=' in the line", "line 7: unknown setting ResourceAcessToken"}));
}

class ResourceServerSettingsLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qvn_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        for (const auto& line : console.Lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        fs::remove_all(dir);
    }
    void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    ResourceServerSettings::Environment Env(std::map<std::string, std::string> values) {
        return [values](const std::string& name) -> std::optional<std::string> {
            auto it = values.find(name);
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
    }

    fs::path dir;
    Platform::CapturingConsole console;
};

TEST_F(ResourceServerSettingsLoadTest, TheEnvironmentWinsOverTheFileSettingBySetting) {
    const fs::path file = dir / "server.conf";
    Write(file, std::string("ResourceServerUrl=https://203.0.113.7\nResourceServerHost=file.example.com\n") +
                    "ResourceAccessToken=" + kToken + "\n");

    auto settings = ResourceServerSettings::Load(Env({
        {"QVN_RESOURCE_SETTINGS_FILE", file.string()},
        {"QVN_RESOURCE_SERVER_HOST", "env.example.com"},
        {"QVN_RESOURCE_SERVER_URL", ""},  // empty counts as unset
        {"QVN_RESOURCE_CA_BUNDLE", "/etc/test-ca.pem"},
    }));

    EXPECT_EQ(settings, (ResourceServerSettings{std::string("https://203.0.113.7"), std::string("env.example.com"),
                                                std::string(kToken), std::string("/etc/test-ca.pem")}));
    EXPECT_TRUE(console.Contains("[MockDataProvider] Resource server: https://203.0.113.7 as env.example.com"));
}

TEST_F(ResourceServerSettingsLoadTest, LimitsComeFromTheirVariablesOrTheFile) {
    const fs::path file = dir / "server.conf";
    Write(file, "ResourceNoProgressTimeoutMs = 500\nResourceMaxBodyBytes=4096\nResourceLowSpeedBytesPerSecond=64\n");

    auto settings = ResourceServerSettings::Load(Env({
        {"QVN_RESOURCE_SETTINGS_FILE", file.string()},
        {"QVN_RESOURCE_CONNECT_TIMEOUT_MS", "700"},
        {"QVN_RESOURCE_NO_PROGRESS_TIMEOUT_MS", "900"},
    }));

    EXPECT_EQ(settings.ConnectTimeoutMs(), 700);
    EXPECT_EQ(settings.NoProgressTimeoutMs(), 900);
    EXPECT_EQ(settings.MaxBodyBytes(), 4096);
    EXPECT_EQ(settings.LowSpeedBytesPerSecond(), 64);

    settings = ResourceServerSettings::Load(Env({{"QVN_RESOURCE_SETTINGS_FILE", file.string()},
                                                 {"QVN_RESOURCE_LOW_SPEED_BYTES_PER_SECOND", "128"}}));
    EXPECT_EQ(settings.LowSpeedBytesPerSecond(), 128);
}

TEST_F(ResourceServerSettingsLoadTest, WithoutTheVariableTheFileInTheWorkingDirectoryIsRead) {
    Write(dir / ResourceServerSettings::kDefaultSettingsFile, "ResourceServerHost=cwd.example.com\n");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    auto settings = ResourceServerSettings::Load(Env({}));
    fs::current_path(before);

    EXPECT_EQ(settings.ResourceServerHost, "cwd.example.com");
    EXPECT_FALSE(settings.ResourceServerUrl.has_value());
}

TEST_F(ResourceServerSettingsLoadTest, RefusalsAreLoggedWithoutValues) {
    const fs::path file = dir / "server.conf";
    Write(file, std::string("ResourceServerUrl=http://203.0.113.7\nResourceServerHost=h\nResourceAccessToken=") + kToken +
                    "\nResourceAccessTokn=" + kToken + "\n");

    auto settings = ResourceServerSettings::Load(Env({{"QVN_RESOURCE_SETTINGS_FILE", file.string()}}));

    EXPECT_TRUE(settings.Problem().has_value());
    const auto errors = console.Lines(Platform::LogLevel::Error);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[UBridge] [MockDataProvider] Settings file " + file.string() +
                              ", line 4: unknown setting ResourceAccessTokn (skipped)",
                          "[UBridge] [MockDataProvider] Resource server settings refused: ResourceServerUrl must use "
                          "https unless its host is a loopback address",
                      }));
}

TEST_F(ResourceServerSettingsLoadTest, ANamedFileThatIsMissingIsLoggedAndNothingIsBuiltIn) {
    const std::string missing = (dir / "absent.conf").string();
    auto settings = ResourceServerSettings::Load(Env({{"QVN_RESOURCE_SETTINGS_FILE", missing}}));

    EXPECT_EQ(settings, ResourceServerSettings{});
    EXPECT_TRUE(console.Contains("[MockDataProvider] Settings file " + missing + " cannot be read"));
    EXPECT_TRUE(console.Contains("[MockDataProvider] Resource server settings refused: ResourceServerUrl is not set"));
}

}  // namespace
}  // namespace Quovina::App::UBridge
