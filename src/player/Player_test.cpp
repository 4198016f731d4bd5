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
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// What one run of the player left behind. The tests tell the endings apart by exit code: 0 for a
// finished run, 1 for a run that cannot start, 64 for a refused asset root, 70 for a game that
// stops without quitting and 124 for the time limit.
struct Outcome {
    // Stays -1 when the pipe cannot be opened, and is -1 again when the command did not exit
    // normally, so it matches none of the codes the tests expect.
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Wraps s in single quotes for the shell, where nothing inside is expanded. A single quote cannot
// stand within them, so it closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// getline drops the newline, and a newline at the very end adds no empty line: "a\n\nb\n" gives a,
// an empty line and b. Empty text gives no lines at all.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits the file just as Play splits the terminal output, so the two lists can be compared line
// by line. A file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return LinesOf(text.str());
}

// Runs the player (headless unless the options say otherwise) and collects what it printed,
// stdout and stderr together. The time limit is only a backstop: a run that hits it ends with 124.
Outcome Play(const fs::path& assets, const fs::path& persistent,
             const std::vector<std::string>& options = {"--headless"}) {
    // The command inherits the environment of the test process. The variables are removed and the
    // settings path set for this one command, so that a server configured on the developer's
    // machine does not change the run.
    std::string command = "env -u QVN_RESOURCE_SERVER_URL -u QVN_RESOURCE_SERVER_HOST -u QVN_RESOURCE_ACCESS_TOKEN "
                          "QVN_RESOURCE_SETTINGS_FILE=/nonexistent " +
                          Quoted(QVN_PLAYER_EXE) + " --max-seconds 120 --assets " + Quoted(assets.string()) +
                          " --persistent-data " + Quoted(persistent.string());
    // The caller's options come after the defaults: the time limit test passes a second
    // --max-seconds and relies on the later one winning over 120.
    for (const auto& o : options) command += " " + Quoted(o);
    // popen captures stdout only; without this redirection the error lines would miss the outcome.
    command += " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    // Called only after the pipe is read to its end, and waits for the command. The result is a
    // wait status, not the exit code: on Linux exit code 1 arrives as 256, hence the macros below.
    int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.lines = LinesOf(text);
    return outcome;
}

// Passes when lines holds, in this order, a line containing each of the fragments.
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& fragments) {
    // The position only moves forward, so a fragment found only before the previous match counts
    // as missing. Other lines may stand between two matches.
    size_t at = 0;
    for (const auto& f : fragments) {
        while (at < lines.size() && lines[at].find(f) == std::string::npos) ++at;
        if (at == lines.size()) return ::testing::AssertionFailure() << "missing, or out of order: " << f;
        // Steps past the matched line, so one line cannot satisfy two fragments. A fragment listed
        // twice needs two lines.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Counts lines, not occurrences: a line that holds the fragment twice counts once.
size_t CountContaining(const std::vector<std::string>& lines, const std::string& fragment) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests in the same process share this path, and a run that was killed may have left it
        // behind, so each test starts by emptying it.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    std::string Dump(const Outcome& o) {
        std::string all;
        for (const auto& l : o.lines) all += l + "\n";
        return all;
    }
    // The process id keeps test processes that run at the same time out of each other's folders.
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
    // Exactly one record line per word of the ten-word run, however many retries there were.
    EXPECT_EQ(CountContaining(o.lines, "[HotMain] record "), 10u);
    EXPECT_THAT(o.lines, Contains(HasSubstr("| progress 100%")));
}

TEST_F(PlayerTest, ARunThatCannotStartEndsWithAFailureStatus) {
    // Without the mock configuration the start argument names no game type.
    fs::copy(QVN_PLAYER_ASSETS, scratch / "assets", fs::copy_options::recursive);
    // Removed from a copy in scratch, because the staged asset root is shared with the other
    // tests.
    fs::remove(scratch / "assets/Resources/MockConfig.json");
    Outcome o = Play(scratch / "assets", scratch / "persistent");
    EXPECT_EQ(o.exitCode, 1) << Dump(o);
    // The same message stands twice on purpose: InOrder then demands two separate lines, with one
    // containing "null" between them.
    EXPECT_TRUE(InOrder(o.lines, {"MockConfig not found in Resources folder.", "null",
                                  "MockConfig not found in Resources folder.", "HotUpdate.HotMain.Run invoked"}))
        << Dump(o);
    EXPECT_THAT(o.lines, Contains(HasSubstr(R"([HotMain] The start argument names no game type: {"gameType":-1})")));
}

// Replaces the whole content. The parent folder must exist already, since ofstream does not create
// it.
void WriteFile(const fs::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// The complete last line when no error was logged, and the beginning of it when "; the last error:
// " follows.
constexpr const char* kStopped = "qvn_player: the game did not quit and nothing is left to run";

TEST_F(PlayerTest, ARunWhoseBootStopsEndsByItselfWithTheLastError) {
    // Relative to an asset root, so the lambdas below can join it to the copy made for each case.
    const fs::path code = "StreamingAssets/Word/Android/HotUpdate.dll.bytes";
    auto corruptConfig = [](const fs::path& root) {
        WriteFile(root / "Resources/Config/GameComConfig.json", "{ broken");
    };
    // The length matters: the expected message of this case names 100 bytes.
    auto garbageModule = [&code](const fs::path& root) { WriteFile(root / code, std::string(100, 'Z')); };
    // Builds a spoiler for a given module file. The inner lambda outlives this call, so it copies
    // the image pointer; code is held by reference because it lives as long as the test.
    auto moduleFrom = [&code](const char* image) {
        return [&code, image](const fs::path& root) {
            fs::copy_file(image, root / code, fs::copy_options::overwrite_existing);
        };
    };
    const std::string lastError = std::string(kStopped) + "; the last error: ";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        // Replaces Play's default list, so an empty list means a run without --headless.
        std::vector<std::string> options;
        std::string line;
    };
    const Case cases[] = {
        {"a corrupt boot configuration", corruptConfig, {"--headless"},
         lastError + "GameComConfig not found in Resources folder, the game is not entered."},
        {"a corrupt boot configuration, at the frame rate", corruptConfig, {},
         lastError + "GameComConfig not found in Resources folder, the game is not entered."},
        {"a garbage module", garbageModule, {"--headless"},
         lastError + "System.BadImageFormatException: Cannot load module from 100 bytes: not an ELF image"},
        {"a module without the entry class", moduleFrom(QVN_PLAYER_NO_ENTRY_MODULE), {"--headless"},
         lastError + "System.TypeLoadException: Type HotUpdate.HotMain not found in module Echo"},
        {"a module that never quits", moduleFrom(QVN_PLAYER_IDLE_MODULE), {"--headless"}, kStopped},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own copy and its own persistent folder, assets1 with persistent1 and
        // so on, so the damage done for one case does not reach the next.
        fs::path root = scratch / ("assets" + std::to_string(++n));
        fs::copy(QVN_PLAYER_ASSETS, root, fs::copy_options::recursive);
        c.spoil(root);
        Outcome o = Play(root, scratch / ("persistent" + std::to_string(n)), c.options);
        EXPECT_EQ(o.exitCode, 70) << Dump(o);
        // Stops here when nothing was printed, because back() on an empty vector is undefined.
        ASSERT_FALSE(o.lines.empty());
        // The whole line has to match and has to be the last one printed, not just appear
        // somewhere.
        EXPECT_EQ(o.lines.back(), c.line) << Dump(o);
        EXPECT_EQ(CountContaining(o.lines, kStopped), 1u) << Dump(o);
    }
}

// Paced at the frame rate, the run takes seconds; the limit ends it first, its seconds written as
// given.
TEST_F(PlayerTest, ARunPastItsTimeLimitGivesUpWithTheSecondsInTheirShortestForm) {
    Outcome o = Play(QVN_PLAYER_ASSETS, scratch / "persistent", {"--max-seconds", "0.5"});
    EXPECT_EQ(o.exitCode, 124) << Dump(o);
    // std::count compares whole lines, so a longer form of the number, such as 0.500000, would not
    // be counted.
    EXPECT_EQ(std::count(o.lines.begin(), o.lines.end(), "qvn_player: gave up after 0.5 s"), 1) << Dump(o);
}

TEST_F(PlayerTest, WithALogFileTheTerminalShowsTheRunAndTheFileEveryLine) {
    fs::path log = scratch / "run.log";
    Outcome brief = Play(QVN_PLAYER_ASSETS, scratch / "persistent", {"--headless", "--log-file", log.string()});
    ASSERT_EQ(brief.exitCode, 0) << Dump(brief);
    std::vector<std::string> all = ReadLines(log);
    EXPECT_TRUE(InOrder(all, {"Main.Awake called", "HotUpdate.HotMain.Run invoked", "[HotMain] Run finished",
                              "Main.OnDestroy called"}))
        << Dump(brief);
    // The terminal got a part of the log, in order, holding every module line and few others.
    size_t shown = 0, moduleLines = 0;
    // Walks the log once, with shown pointing at the next terminal line still to be found. With
    // the log A, [HotMain] x, B and the terminal [HotMain] x, A and B are passed over and x is
    // matched. A module line that is passed over fails the test.
    for (const auto& line : all) {
        bool isModuleLine = line.starts_with("[HotMain] ");
        moduleLines += isModuleLine;
        if (shown < brief.lines.size() && brief.lines[shown] == line) {
            ++shown;
        } else {
            EXPECT_FALSE(isModuleLine) << "not on the terminal: " << line;
        }
    }
    // The message is built only when the check fails. Then shown is below the size and at() is
    // valid; on success at(shown) would throw.
    EXPECT_EQ(shown, brief.lines.size()) << "on the terminal but not in the log: " << brief.lines.at(shown);
    EXPECT_GT(moduleLines, 40u);
    // With every module line shown, this leaves room for at most nine other lines.
    EXPECT_LT(brief.lines.size(), moduleLines + 10) << Dump(brief);

    // Writes to the same log path as the brief run, so the comparison below holds only if the new
    // run replaces the old log rather than adding to it. The separate persistent folder keeps data
    // of the first run out of this one.
    Outcome verbose =
        Play(QVN_PLAYER_ASSETS, scratch / "persistent2", {"--headless", "--log-file", log.string(), "--verbose"});
    ASSERT_EQ(verbose.exitCode, 0) << Dump(verbose);
    EXPECT_EQ(verbose.lines, ReadLines(log));
    EXPECT_THAT(verbose.lines, Contains("Main.Awake called"));
}

TEST_F(PlayerTest, WithALogFileErrorsStillReachTheTerminal) {
    fs::copy(QVN_PLAYER_ASSETS, scratch / "assets", fs::copy_options::recursive);
    WriteFile(scratch / "assets/Resources/Config/GameComConfig.json", "{ broken");
    fs::path log = scratch / "run.log";
    Outcome o = Play(scratch / "assets", scratch / "persistent", {"--headless", "--log-file", log.string()});
    EXPECT_EQ(o.exitCode, 70);
    EXPECT_TRUE(InOrder(o.lines, {"GameComConfig not found in Resources folder, the game is not entered.", kStopped}))
        << Dump(o);
    // Contains with a plain string compares whole lines, unlike HasSubstr. The line is missing
    // from the terminal, yet the log has it, as the last check shows.
    EXPECT_THAT(o.lines, Not(Contains("Main.Awake called")));
    EXPECT_TRUE(InOrder(ReadLines(log), {"Main.Awake called", "GameComConfig not found", kStopped}));
}

TEST_F(PlayerTest, RefusesAnAssetRootWithoutItsFolders) {
    // The scratch folder exists but holds no assets, so it is the content that is refused, not a
    // missing path.
    Outcome o = Play(scratch, scratch / "persistent");
    EXPECT_EQ(o.exitCode, 64);
    EXPECT_THAT(o.lines, Contains(HasSubstr("is no asset root")));
}

}  // namespace
