/*
 * Checks ReadWholeFile on real files: written bytes read back through both overloads, a /proc
 * entry, and two failures with their errno. The fixture makes a directory before each test and
 * removes it with its contents afterwards. Reading /proc/self/status ties the tests to Linux.
 */
#include "platform/base/File.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace Platform {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        _dir = fs::temp_directory_path() / ("qvn_file_test_" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path p = _dir / name;
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    fs::path _dir;
};

// Sizes around the one-call read and the block growth that follows it.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // 131 is odd, so 256 bytes in a row all differ (7, 138, 13, ...) and a lost or swapped
    // neighbour shows.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    return bytes;
}

TEST_F(FileTest, ReadsEveryByteOfFilesOfAnySize) {
    const size_t kSizes[] = {0, 1, 255, 64 * 1024 - 1, 64 * 1024, 64 * 1024 + 1, 3 * 64 * 1024 + 7, 5'000'000};
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        std::string bytes = Pattern(size);
        fs::path p = Write("f" + std::to_string(size), bytes);
        std::string text = "stale";
        ASSERT_EQ(ReadWholeFile(p, text), FileReadStatus::Ok);
        EXPECT_TRUE(text == bytes);
        std::vector<std::uint8_t> raw{1, 2, 3};
        ASSERT_EQ(ReadWholeFile(p, raw), FileReadStatus::Ok);
        EXPECT_TRUE(std::string(raw.begin(), raw.end()) == bytes);
    }
}

TEST_F(FileTest, AFileThatReportsNoSizeIsReadToItsEnd) {
    std::string text;
    // The kernel reports size 0 for this entry, so the first buffer holds 1 byte and the growth
    // loop fetches the rest.
    ASSERT_EQ(ReadWholeFile("/proc/self/status", text), FileReadStatus::Ok);
    EXPECT_EQ(text.rfind("Name:", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(FileTest, FailuresLeaveTheBufferEmptyAndSayWhy) {
    std::string text = "stale";
    EXPECT_EQ(ReadWholeFile(_dir / "missing", text), FileReadStatus::CannotOpen);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(text.empty());
    text = "stale";
    // A directory can be opened for reading, but read then fails, which reaches the error path
    // after the open.
    EXPECT_EQ(ReadWholeFile(_dir, text), FileReadStatus::CannotRead);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace Platform
