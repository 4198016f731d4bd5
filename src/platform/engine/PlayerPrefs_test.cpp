/*
 * Tests the settings store against real files, in a fresh temporary directory for each test. The
 * fixture points Application at that directory, and Unload plays a restart by dropping the map, so
 * that the next call has to read the file. The tests cover escaping, Save as the way to disk, a
 * change of path, bad lines and a failed write.
 */
#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Console.h"
#include "platform/engine/Application.h"

namespace Platform::Engine {
namespace {

namespace fs = std::filesystem;

struct PlayerPrefsTest : ::testing::Test {
    void SetUp() override {
        char pattern[] = "/tmp/qvn_prefs_XXXXXX";
        // mkdtemp rewrites the X's in place, which is why the pattern is an array and not a
        // pointer to the literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Use(dir);
    }
    void TearDown() override {
        Application::SetPaths("", "", "");
        // The store is process-wide, so it is emptied here to keep this test's settings from the
        // next one.
        PlayerPrefs::Unload();
        fs::remove_all(dir);
    }
    static void Use(const fs::path& persistent) { Application::SetPaths("", persistent.string(), ""); }
    fs::path dir;
};

TEST_F(PlayerPrefsTest, SavedSettingsSurviveARestartWhateverTheirText) {
    const std::pair<std::string, std::string> kValues[] = {
        {"SETTTING_REVIEW||SPELL", "1"},
        {"tab\tkey", "tab\tvalue"},
        {"lines", "one\ntwo\r\nthree"},
        {"back\\slash", "ends with \\"},
        {"empty", ""},
        {"日语", "例句"},
    };
    for (auto& [k, v] : kValues) PlayerPrefs::SetString(k, v);
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
    for (auto& [k, v] : kValues) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(PlayerPrefs::HasKey(k));
        EXPECT_EQ(PlayerPrefs::GetString(k, "missing"), v);
    }
    EXPECT_EQ(PlayerPrefs::Keys().size(), std::size(kValues));
}

TEST_F(PlayerPrefsTest, ChangesReachTheFileOnlyThroughSave) {
    PlayerPrefs::SetString("kept", "1");
    PlayerPrefs::SetString("gone", "2");
    PlayerPrefs::Save();
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetString("unsaved", "3");
    PlayerPrefs::Unload();
    // Both answers come from the file as Save left it: the deletion and the new key were in memory
    // only.
    EXPECT_TRUE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(PlayerPrefsTest, EachPersistentPathHasItsOwnSettings) {
    PlayerPrefs::SetString("where", "first");
    PlayerPrefs::Save();
    Use(dir / "other");
    // The changed path alone causes the reload, without Unload; going back rereads the first file.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    Use(dir);
    EXPECT_EQ(PlayerPrefs::GetString("where"), "first");
}

TEST_F(PlayerPrefsTest, UnreadableLinesAreSkippedAndTheRestIsRead) {
    // Three of the five lines drop out: one has no tab, one holds \q, and one has a key ending in
    // a lone backslash.
    std::ofstream(dir / "PlayerPrefs.txt") << "good\tvalue\nno tab here\nbad\\qescape\tx\ntrailing\\\tx\nalso\tgood\n";
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::Keys(), (std::vector<std::string>{"also", "good"}));
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsThePreviousFileAndWarns) {
    PlayerPrefs::SetString("key", "saved");
    PlayerPrefs::Save();
    fs::create_directory(dir / "PlayerPrefs.txt.tmp");  // the temporary file cannot be written
    PlayerPrefs::SetString("key", "lost");
    CapturingConsole console;
    PlayerPrefs::Save();
    EXPECT_EQ(console.Lines(LogLevel::Warning).size(), 1u);
    PlayerPrefs::Unload();
    // The save stopped at the temporary file, before the rename, so the target was not touched.
    EXPECT_EQ(PlayerPrefs::GetString("key"), "saved");
}

}  // namespace
}  // namespace Platform::Engine
