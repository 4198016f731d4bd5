#include "boot/CodeIntegrity.h"

#include <gtest/gtest.h>

#include "platform/base/Console.h"
#include "platform/engine/Resources.h"

namespace Core::Main {
namespace {

using Platform::Engine::Resources;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(CodeIntegrity, Sha256MatchesTheStandardVectors) {
    EXPECT_EQ(CodeIntegrity::Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(CodeIntegrity::Sha256Hex(Bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CodeIntegrity, RefusesBytesTheDigestListDoesNotVouchFor) {
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::string upper = abc;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        const char* name;
        std::optional<std::string> list;
        std::string bytes;
        std::optional<std::string> refusal;
        std::vector<std::string> errors = {};  // logged by each check
    };
    const Case kCases[] = {
        {"listed and equal", R"({"Code/HotUpdate.dll.bytes":")" + abc + "\"}", "abc", std::nullopt},
        {"listed in capitals", R"({"Code/HotUpdate.dll.bytes":")" + upper + "\"}", "abc", std::nullopt},
        {"one byte changed", R"({"Code/HotUpdate.dll.bytes":")" + abc + "\"}", "abd",
         "its SHA-256 differs from the packaged digest"},
        {"listed under another path", R"({"HotUpdate.dll.bytes":")" + abc + "\"}", "abc",
         "no packaged digest for Code/HotUpdate.dll.bytes"},
        {"no list", std::nullopt, "abc", "no packaged digest list Config/CodeDigests"},
        {"a list that is no map of texts", R"(["abc"])", "abc", "no packaged digest list Config/CodeDigests",
         {"Asset Config/CodeDigests cannot be read: $: expected an object, got array"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Resources::Reset();
        if (c.list) Resources::Register(CodeIntegrity::kDigestAsset, *c.list);
        Platform::CapturingConsole console;
        const CodeIntegrity integrity;
        // Every file is judged alike, and a list that cannot be read says so for each of them.
        for (int file = 0; file < 2; ++file) {
            console.Clear();
            EXPECT_EQ(integrity.Refusal("Code/HotUpdate.dll.bytes", Bytes(c.bytes)), c.refusal);
            EXPECT_EQ(console.Lines(Platform::LogLevel::Error), c.errors);
        }
    }
    Resources::Reset();
}

}  // namespace
}  // namespace Core::Main
