#include "platform/json/TokenMask.h"

#include <gtest/gtest.h>

namespace Platform::Json {
namespace {

TEST(MaskTokensTest, HidesEveryTokenValueAndNothingElse) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"plain", R"({"token":"abc","x":1})", R"({"token":"***","x":1})"},
        {"case ignored", R"({"Token":"abc","TOKEN" : "d"})", R"({"Token":"***","TOKEN" : "***"})"},
        {"nested", R"({"payload":{"data":{"token":"s3cr"}}})", R"({"payload":{"data":{"token":"***"}}})"},
        {"escaped key", R"({"\u0074oken":"abc"})", R"({"\u0074oken":"***"})"},
        {"escaped value", R"({"token":"a\"b\\"})", R"({"token":"***"})"},
        {"number value", R"({"token":12345})", R"({"token":***})"},
        {"null kept", R"({"token":null})", R"({"token":null})"},
        {"value named token is not a key", R"({"kind":"token","v":"abc"})", R"({"kind":"token","v":"abc"})"},
        {"other keys with token inside", R"({"tokens":"abc","accessToken":"x"})", R"({"tokens":"abc","accessToken":"x"})"},
        {"truncated text", R"({"mid":"1","payload":{"token":"abcdef)", R"({"mid":"1","payload":{"token":"***")"},
        {"not json at all", R"(garbage "token": "abc" more)", R"(garbage "token": "***" more)"},
        {"empty", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskTokens(c.in), c.out);
    }
}

}  // namespace
}  // namespace Platform::Json
