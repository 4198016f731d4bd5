// Every file of the JSON test suite's parsing corpus: n_ files must be refused, y_ files
// accepted, i_ files may go either way; none may crash or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace {

using namespace Platform::Json;
namespace fs = std::filesystem;

// A small record for the corpus texts, so that each is also read through the field rules. The
// items stay untyped Values and may be of whatever kind.
struct Probe {
    int32_t Id = 0;
    std::optional<std::string> Name;
    std::vector<Value> Items;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("id", &Probe::Id), Field("name", &Probe::Name),
                               Field("items", &Probe::Items));
    }
};

struct SuiteFile {
    std::string name;
    std::string text;
};

std::vector<SuiteFile> LoadSuite() {
    std::vector<SuiteFile> files;
    for (const auto& entry : fs::directory_iterator(QVN_JSON_TEST_SUITE_DIR)) {
        if (entry.path().extension() != ".json") continue;
        // Binary mode keeps the bytes as they lie on disk, with no newline translation.
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
}

// Only a JsonException counts as a refusal. Another exception leaves this function and fails the
// test.
template <class F>
bool Accepts(F&& read) {
    try {
        read();
        return true;
    } catch (const JsonException&) {
        return false;
    }
}

TEST(JsonTestSuite, RefusesEveryMalformedTextAndAcceptsEveryWellFormedOne) {
    if (!fs::is_directory(QVN_JSON_TEST_SUITE_DIR)) GTEST_SKIP() << "no test suite corpus";
    auto files = LoadSuite();
    // Without this floor a nearly empty directory would pass with nothing checked.
    ASSERT_GT(files.size(), 300u);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Both reads run for i_ files too: their results are not compared, but a crash or a
        // foreign exception still shows.
        bool value = Accepts([&] { Value::Parse(f.text); });
        bool record = Accepts([&] { Read<Probe>(f.text); });
        if (f.name.starts_with("n_")) {
            EXPECT_FALSE(value);
            EXPECT_FALSE(record);
        } else if (f.name.starts_with("y_")) {
            // The record result is not checked here, as a well-formed text such as [1] is no Probe
            // object.
            EXPECT_TRUE(value);
            if (value) {
                EXPECT_EQ(Value::Parse(Value::Parse(f.text).Text()), Value::Parse(f.text));
            }
        }
    }
}

}  // namespace
