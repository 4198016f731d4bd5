/*
 * Reads files and URLs through StreamingAssetRead in the different forms a path can take, and
 * checks which route each one goes. The fixture builds a fresh temporary directory holding a plain
 * file and a zip package, and sets up a fake HTTP client whose successful replies carry the
 * requested URL. The tests walk tables of paths: construct, Start, poll IsDone until it is true,
 * and only then look at Result and Error.
 */
#include "platform/archive/StreamingAssetRead.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Exception.h"
#include "platform/http/FakeHttpClient.h"

namespace Platform::Archive {
namespace {

namespace fs = std::filesystem;
using Http::FakeHttpClient;
using Http::FakeReply;
using Http::HttpOutcome;

struct StreamingAssetReadTest : ::testing::Test {
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/qvn_assets_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "buildData.txt", std::ios::binary) << "plain file";
        WritePackage(dir / "base.apk", {{"assets/buildData.txt", "packaged"}, {"assets/Word/a b.txt", "spaced"}});
        // A URL containing "missing" fails; any other gets its own URL back in the body, so the
        // bytes read show exactly what was sent. The reply is held back for two polls to exercise
        // the waiting.
        http.SetResponder([](const Http::HttpRequestMessage& m) {
            return m.Url.find("missing") != std::string::npos
                       ? FakeReply::Fail(HttpOutcome::ConnectionError, "Couldn't read a file:// file")
                       : FakeReply::Ok("fetched " + m.Url, 200, /*pollsBeforeDone=*/2);
        });
    }
    void TearDown() override { fs::remove_all(dir); }

    static void WritePackage(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& files) {
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
        for (const auto& [name, data] : files) {
            archive_entry* e = archive_entry_new();
            archive_entry_set_pathname(e, name.c_str());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            // The header is written from the entry's fields, so the size has to be set before
            // archive_write_header.
            archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
            EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK);
            archive_write_data(a, data.data(), data.size());
            archive_entry_free(e);
        }
        // Closing writes the central directory, through which ReadEntry finds its entries.
        archive_write_close(a);
        archive_write_free(a);
    }

    fs::path dir;
    FakeHttpClient http;
};

std::string Text(const std::optional<StreamingAssetRead::Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST_F(StreamingAssetReadTest, EveryFormOfTheStreamingAssetsPathIsReadThroughOneReader) {
    const std::string apk = dir.string() + "/base.apk";
    struct Case {
        std::string path;
        bool isFile;
        std::string url;    // empty for a file
        std::string bytes;  // "<none>" for a failed read
        bool sent;          // went to the HTTP client
    };
    const Case kCases[] = {
        {dir.string() + "/buildData.txt", true, "", "plain file", false},
        {"jar:file://" + apk + "!/assets/buildData.txt", false, "jar:file://" + apk + "!/assets/buildData.txt",
         "packaged", false},
        {"jar:file:" + apk + "!/assets/Word/a%20b.txt", false, "jar:file:" + apk + "!/assets/Word/a%20b.txt", "spaced",
         false},
        {"file://" + dir.string() + "/buildData.txt", false, "file://" + dir.string() + "/buildData.txt",
         "fetched file://" + dir.string() + "/buildData.txt", true},
        {dir.string() + "/missing.txt", false, "file://" + dir.string() + "/missing.txt", "<none>", true},
        {"https://cdn.example/sa/x", false, "https://cdn.example/sa/x", "fetched https://cdn.example/sa/x", true},
        // The schemes are compared case-sensitively.
        {"HTTPS://cdn.example/sa/x", false, "file://HTTPS://cdn.example/sa/x",
         "fetched file://HTTPS://cdn.example/sa/x", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        // The client is shared by the cases and its list keeps growing, so each case counts only
        // what it added.
        const size_t sentBefore = http.Requests().size();
        StreamingAssetRead read(c.path);
        EXPECT_EQ(read.IsFile(), c.isFile);
        EXPECT_EQ(read.Url(), c.url);
        EXPECT_FALSE(read.IsDone());  // nothing happens before Start
        read.Start(http);
        // The bound turns a read that never ends into a failure instead of a hang.
        int polls = 0;
        while (!read.IsDone()) ASSERT_LT(++polls, 10);
        EXPECT_EQ(Text(read.Result()), c.bytes);
        EXPECT_EQ(http.Requests().size() - sentBefore, c.sent ? 1u : 0u);
        // Without a request of its own, a case would see an earlier case's message in Last().
        if (c.sent) {
            EXPECT_EQ(http.Last().Message().Url, c.url);
        }
        EXPECT_EQ(read.Error().empty(), read.Result().has_value()) << read.Error();
    }
}

TEST_F(StreamingAssetReadTest, AFailedReadSaysWhy) {
    const std::string apk = dir.string() + "/base.apk";
    struct Case {
        std::string path;
        std::string error;
    };
    const Case kCases[] = {
        {"jar:file://" + apk + "!/assets/nothing.txt", "Entry assets/nothing.txt not found in zip archive " + apk},
        {"jar:file://" + dir.string() + "/none.apk!/assets/x", "Cannot open zip archive " + dir.string() + "/none.apk"},
        {"jar:file://" + apk, "Jar URL without \"!/\" before its entry: jar:file://" + apk},
        {dir.string() + "/missing.txt", "Couldn't read a file:// file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        StreamingAssetRead read(c.path);
        read.Start(http);
        while (!read.IsDone()) {
        }
        EXPECT_FALSE(read.Result().has_value());
        // Only the beginning is compared, because a message such as "Cannot open zip archive
        // <path>: ..." goes on with libarchive's own text.
        EXPECT_EQ(read.Error().substr(0, c.error.size()), c.error);
    }
    // A file that cannot be read is a failure of the caller's own.
    fs::create_directories(dir / "locked");
    std::ofstream(dir / "locked/f.txt") << "x";
    // Deleting a file needs rights on its directory, not on the file, so TearDown can still remove
    // it.
    fs::permissions(dir / "locked/f.txt", fs::perms::none);
    StreamingAssetRead locked((dir / "locked/f.txt").string());
    ASSERT_TRUE(locked.IsFile());
    // Root reads a file whatever its permission bits say, so the failure can be expected only for
    // another user.
    if (::geteuid() != 0) {
        EXPECT_THROW(locked.Start(http), InvalidOperationException);
    }
}

}  // namespace
}  // namespace Platform::Archive
