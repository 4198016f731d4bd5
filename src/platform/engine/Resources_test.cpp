#include "platform/engine/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace Platform::Engine {
namespace {

namespace fs = std::filesystem;

struct Settings {
    int32_t Level = 1;
    std::string Name = "default";
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("level", &Settings::Level), Field("name", &Settings::Name));
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder / "Config");
        Resources::Reset();
        Resources::SetAssetFolder((folder / "Resources").string());
    }
    void TearDown() override {
        Resources::Reset();
        fs::remove_all(folder);
    }
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative) << text;
    }
    fs::path folder = fs::temp_directory_path() / ("qvn_resources_test_" + std::to_string(getpid()));
    CapturingConsole console;
};

TEST_F(ResourcesTest, LoadsAnAssetFileByItsPathAndPrefersOneRegisteredInMemory) {
    Write("Resources/Config/Game.json", R"({"level":3})");
    auto fromFile = Resources::Load<Settings>("Config/Game");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->Level, 3);
    EXPECT_EQ(fromFile->Name, "default");

    Resources::Register("Config/Game", R"({"name":"registered"})");
    EXPECT_EQ(Resources::Load<Settings>("Config/Game")->Name, "registered");
    Resources::Unregister("Config/Game");
    EXPECT_EQ(Resources::Load<Settings>("Config/Game")->Level, 3);
    EXPECT_FALSE(Resources::Load<Settings>("Config/Other"));
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(ResourcesTest, APathLeavingTheAssetFolderNamesNoAsset) {
    Write("Secret.json", R"({"level":9})");
    Write("Resources/Config/Game.json", R"({"level":3})");
    for (const char* path : {"../Secret", "Config/../../Secret", "", "/Secret", "Config//Game", "./Config/Game",
                             "Config\\Game"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::LoadText(path));
    }
    Resources::SetAssetFolder("");
    EXPECT_FALSE(Resources::LoadText("Config/Game"));
}

TEST_F(ResourcesTest, AnAssetThatIsNoValidRecordIsLoggedAndCountsAsMissing) {
    Resources::Register("Config/Game", R"({"level":"high"})");
    EXPECT_FALSE(Resources::Load<Settings>("Config/Game"));
    ASSERT_EQ(console.Lines(LogLevel::Error).size(), 1u);
    EXPECT_EQ(console.Lines(LogLevel::Error)[0].rfind("Asset Config/Game cannot be read: $.level: ", 0), 0u);
}

}  // namespace
}  // namespace Platform::Engine
