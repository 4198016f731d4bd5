// End to end: the built player, headless, over the staged asset root with the sample module,
// standalone on the offline mock. No resource server is configured, so words come without
// content and nothing leaves the machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;
};

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the player and collects what it printed, stdout and stderr together.
Outcome Play(const fs::path& assets, const fs::path& persistent) {
    std::string command = "env -u QVN_RESOURCE_SERVER_URL -u QVN_RESOURCE_SERVER_HOST -u QVN_RESOURCE_ACCESS_TOKEN "
                          "QVN_RESOURCE_SETTINGS_FILE=/nonexistent " +
                          Quoted(QVN_PLAYER_EXE) + " --headless --max-seconds 120 --assets " + Quoted(assets.string()) +
                          " --persistent-data " + Quoted(persistent.string()) + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) outcome.lines.push_back(line);
    return outcome;
}

// Passes when lines holds, in this order, a line containing each of the fragments.
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& fragments) {
    size_t at = 0;
    for (const auto& f : fragments) {
        while (at < lines.size() && lines[at].find(f) == std::string::npos) ++at;
        if (at == lines.size()) return ::testing::AssertionFailure() << "missing, or out of order: " << f;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& fragment) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    std::string Dump(const Outcome& o) {
        std::string all;
        for (const auto& l : o.lines) all += l + "\n";
        return all;
    }
    fs::path scratch = fs::temp_directory_path() / ("qvn_player_test_" + std::to_string(getpid()));
};

TEST_F(PlayerTest, BootsTheSampleModuleAndPlaysAWholeTenWordRunOnTheMock) {
    Outcome o = Play(QVN_PLAYER_ASSETS, scratch / "persistent");
    ASSERT_EQ(o.exitCode, 0) << Dump(o);
    EXPECT_TRUE(InOrder(o.lines, {
        "Main.Awake called",
        "Main instance set.",
        "Entering hot update mode",
        "Main.StartCoroutineLoad called, _loadMetaIndex=1",
        "Main.StartCoroutineLoad called, _loadMetaIndex=2",
        "Main.StartCoroutineLoad called, _loadMetaIndex=3",
        "All meta dlls loaded, loading HotUpdate.dll",
        "HotUpdate.dll assembly loaded, invoking callback.",
        "Main.ExcuteHotUpdate called",
        "HotMainType: HotUpdate.HotMain",
        "[HotMain] CustomDebugInit",
        "HotUpdate.HotMain.Run invoked",
        "[HotMain] Starting a NewLearning run",
        "[HotMain] Game mock_game_1_",
        "[HotMain] answer 1: ",
        "[HotMain] Submitted: ",
        "[HotMain] Run finished",
    })) << Dump(o);
    // The metadata files name system modules: each is found loaded, and still registered.
    EXPECT_EQ(CountContaining(o.lines, "already loaded, skipping."), 3u) << Dump(o);
    EXPECT_THAT(o.lines, Contains(HasSubstr(": 10 words")));
    // Wrong first answers come back as retries, so there are more answers than words per round.
    EXPECT_GE(CountContaining(o.lines, "wrong, will retry"), 1u);
    EXPECT_GT(CountContaining(o.lines, "[HotMain] answer "), 30u);
    EXPECT_EQ(CountContaining(o.lines, "[HotMain] record "), 10u);
    EXPECT_THAT(o.lines, Contains(HasSubstr("| progress 100%")));
}

TEST_F(PlayerTest, ARunThatCannotStartEndsWithAFailureStatus) {
    // Without the mock configuration the start argument names no game type.
    fs::copy(QVN_PLAYER_ASSETS, scratch / "assets", fs::copy_options::recursive);
    fs::remove(scratch / "assets/Resources/MockConfig.json");
    Outcome o = Play(scratch / "assets", scratch / "persistent");
    EXPECT_EQ(o.exitCode, 1) << Dump(o);
    EXPECT_TRUE(InOrder(o.lines, {"MockConfig not found in Resources folder.", "null",
                                  "MockConfig not found in Resources folder.", "HotUpdate.HotMain.Run invoked"}))
        << Dump(o);
    EXPECT_THAT(o.lines, Contains(HasSubstr(R"([HotMain] The start argument names no game type: {"gameType":-1})")));
}

TEST_F(PlayerTest, RefusesAnAssetRootWithoutItsFolders) {
    Outcome o = Play(scratch, scratch / "persistent");
    EXPECT_EQ(o.exitCode, 64);
    EXPECT_THAT(o.lines, Contains(HasSubstr("is no asset root")));
}

}  // namespace
