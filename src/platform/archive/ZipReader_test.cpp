/*
 * Builds small zip archives, with libarchive's writer or Python's zipfile, and reads them back
 * through ZipReader in both modes, from files and from memory. Most tests go the same way: make
 * the bytes, open a reader, loop over NextEntry and Read, then compare with a table of expected
 * entries. Others damage the bytes first, by cutting them short or changing one, and expect
 * InvalidDataException in place of wrong data. The last test goes through ReadJarUrl and
 * ReadEntry, which sit on top of the reader. The tests count on the process being in the C locale,
 * since the reader has to decode UTF-8 names without its help.
 */
#include "platform/archive/ZipReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <fstream>

#include "support/PythonZip.h"

namespace Platform::Archive {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// One entry for MakeZip to write. The defaults let a table row stop after the fields it needs.
struct Written {
    std::string name;
    EntryKind kind = EntryKind::File;
    std::string data = {};
    bool declareSize = true;  // false: written with a data descriptor after the data
    std::string link = {};
};

// Writes a zip with libarchive's writer; options such as "zip:compression=store".
std::vector<std::uint8_t> MakeZip(const std::vector<Written>& entries, const char* options = nullptr) {
    std::vector<std::uint8_t> out;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // Zero turns blocking off, so output reaches the callback without padding after the archive's
    // end. With padding, a cut within the last bytes would lose nothing, and the test that expects
    // each cut to fail in Directory mode would not hold.
    archive_write_set_bytes_per_block(a, 0);
    if (options) {
        EXPECT_EQ(archive_write_set_options(a, options), ARCHIVE_OK) << archive_error_string(a);
    }
    // Appends to the vector passed as the sink. The return value tells libarchive how many bytes
    // were taken; a negative one would mean failure. The lambda captures nothing, so that it
    // converts to the plain function pointer libarchive wants.
    auto write = [](archive*, void* sink, const void* data, size_t n) -> la_ssize_t {
        auto* v = static_cast<std::vector<std::uint8_t>*>(sink);
        v->insert(v->end(), static_cast<const std::uint8_t*>(data),
                  static_cast<const std::uint8_t*>(data) + n);
        return static_cast<la_ssize_t>(n);
    };
    // The format and its options have to be set before the archive is opened for writing.
    EXPECT_EQ(archive_write_open2(a, &out, nullptr, write, nullptr, nullptr), ARCHIVE_OK);
    for (const auto& w : entries) {
        archive_entry* e = archive_entry_new();
        // The _utf8 setter takes the name as UTF-8 whatever the locale, which is "C" here.
        archive_entry_set_pathname_utf8(e, w.name.c_str());
        archive_entry_set_filetype(e, w.kind == EntryKind::Directory      ? AE_IFDIR
                                      : w.kind == EntryKind::SymbolicLink ? AE_IFLNK
                                                                          : AE_IFREG);
        archive_entry_set_perm(e, 0644);
        if (!w.link.empty()) archive_entry_set_symlink_utf8(e, w.link.c_str());
        // An unset size is not the same as a size of 0: it makes the writer put the sizes after
        // the data, so a Stream reader finds none in the local header.
        if (w.declareSize)
            archive_entry_set_size(e, static_cast<la_int64_t>(w.data.size()));
        else
            archive_entry_unset_size(e);
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        if (!w.data.empty()) archive_write_data(a, w.data.data(), w.data.size());
        archive_entry_free(e);
    }
    // Closing appends the central directory and the end record to out, so out is complete only
    // after this call.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// A directory that lives as long as the object. The process id keeps parallel test runs apart, the
// counter keeps several instances within one process apart.
class TempDir {
public:
    TempDir()
        : _path(fs::temp_directory_path() /
                ("qvn_archive_" + std::to_string(getpid()) + "_" + std::to_string(_next++))) {
        fs::create_directories(_path);
    }
    ~TempDir() { fs::remove_all(_path); }
    const fs::path& Path() const { return _path; }
    // The name may contain directories, as in "data/app 1/base.apk"; they are created first. A
    // file already there under that name is overwritten.
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        fs::path p = _path / name;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file when the path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

private:
    static inline int _next = 0;
    fs::path _path;
};

struct Read {
    ZipEntry entry;
    std::string data;
};

// Reads every entry through small chunks, so that short reads are exercised.
std::vector<Read> ReadAll(ZipReader& reader, std::size_t chunk = 3) {
    std::vector<Read> all;
    while (auto e = reader.NextEntry()) {
        // The entry is copied out, since the optional holding it is replaced by the next call of
        // NextEntry.
        Read r{*e, {}};
        // The chunk must be at least 1: Read answers a request for 0 bytes with 0, which the loop
        // takes for the end of the entry. With 3, "hello" arrives as "hel", "lo" and then 0.
        std::vector<char> buffer(chunk);
        while (std::size_t n = reader.Read(buffer.data(), chunk)) r.data.append(buffer.data(), n);
        all.push_back(std::move(r));
    }
    return all;
}

const std::string kStreamed(5000, 's');  // long enough to cross inflate and read buffers

// Holds a row for each case where the modes or the stored form differ: a directory, a link, an
// entry without a declared size, a backslash in a name and a name beyond ASCII. It copies
// kStreamed, which therefore has to be defined above it in this file.
const std::vector<Written> kTree = {
    {"dir/", EntryKind::Directory, "", true, ""},
    {"dir/a.txt", EntryKind::File, "hello", true, ""},
    {"link", EntryKind::SymbolicLink, "", true, "dir/a.txt"},
    {"streamed.bin", EntryKind::File, kStreamed, false, ""},
    {"a\\b.txt", EntryKind::File, "bs", true, ""},
    {"文件.txt", EntryKind::File, "u", true, ""},
};

// Crosses two compressions, two modes and two sources. The source and the compression must make no
// difference; only the mode selects which table is expected.
TEST(ZipReader, DeliversEntriesInArchiveOrderAsEachModeSeesThem) {
    struct Expected {
        const char* name;
        EntryKind kind;
        // Absent is a value of its own here: an entry of unknown size must not be reported as
        // having size 0.
        std::optional<std::int64_t> size;
        std::string data;
        const char* link;
    };
    // A stream sees only local headers: no size for the data-descriptor entry, and the link as
    // a file holding its target. The directory sees the stored sizes and modes.
    const std::vector<Expected> stream = {
        {"dir/", EntryKind::Directory, 0, "", ""},
        {"dir/a.txt", EntryKind::File, 5, "hello", ""},
        {"link", EntryKind::File, 9, "dir/a.txt", ""},
        {"streamed.bin", EntryKind::File, std::nullopt, kStreamed, ""},
        {"a/b.txt", EntryKind::File, 2, "bs", ""},
        {"文件.txt", EntryKind::File, 1, "u", ""},
    };
    // The link shows the difference between the tables: here it has size 0 and a LinkTarget, while
    // the stream reports a file of 9 bytes, the length of "dir/a.txt".
    const std::vector<Expected> directory = {
        {"dir/", EntryKind::Directory, 0, "", ""},
        {"dir/a.txt", EntryKind::File, 5, "hello", ""},
        {"link", EntryKind::SymbolicLink, 0, "", "dir/a.txt"},
        {"streamed.bin", EntryKind::File, 5000, kStreamed, ""},
        {"a/b.txt", EntryKind::File, 2, "bs", ""},
        {"文件.txt", EntryKind::File, 1, "u", ""},
    };
    TempDir dir;
    for (const char* options : {"zip:compression=deflate", "zip:compression=store"}) {
        const auto bytes = MakeZip(kTree, options);
        // The second compression overwrites the first one's file, so the path must be opened anew
        // for each.
        const fs::path path = dir.Write("tree.zip", bytes);
        for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
            for (bool fromMemory : {false, true}) {
                SCOPED_TRACE(std::string(options) + (mode == ZipReadMode::Stream ? " stream" : " directory") +
                             (fromMemory ? " memory" : " file"));
                ZipReader reader =
                    fromMemory ? ZipReader::FromMemory(bytes, mode) : ZipReader::Open(path, mode);
                const auto got = ReadAll(reader);
                const auto& want = mode == ZipReadMode::Stream ? stream : directory;
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t i = 0; i < want.size(); ++i) {
                    SCOPED_TRACE(want[i].name);
                    EXPECT_EQ(got[i].entry.Name, want[i].name);
                    EXPECT_EQ(got[i].entry.Kind, want[i].kind);
                    EXPECT_EQ(got[i].entry.DeclaredSize, want[i].size);
                    EXPECT_EQ(got[i].data, want[i].data);
                    EXPECT_EQ(got[i].entry.LinkTarget, want[i].link);
                }
                // ReadAll has already met the end once. libarchive must not be asked again after
                // that, so this answer comes from the reader's own AtEnd flag.
                EXPECT_FALSE(reader.NextEntry());  // the end stays the end
            }
        }
    }
}

// Python's zipfile flags every name that is not ASCII as UTF-8; such names are read as UTF-8
// although this process runs in the C locale, and the locale stays as it was.
TEST(ZipReader, ReadsNamesFlaggedAsUtf8InTheCLocale) {
    // Under a UTF-8 locale libarchive would decode the names without the reader's help and the
    // test would prove nothing, so it stops unless the locale is "C".
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    const std::string zip = QvnTest::PythonZip({{"Word/Android/中文.txt", "文本"}, {"Word/图片/", ""}, {"plain.txt", "p"}});
    const std::vector<std::uint8_t> bytes(zip.begin(), zip.end());
    TempDir dir;
    const fs::path path = dir.Write("names.zip", bytes);
    for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
        SCOPED_TRACE(mode == ZipReadMode::Stream ? "stream" : "directory");
        ZipReader reader = ZipReader::Open(path, mode);
        const auto all = ReadAll(reader);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0].entry.Name, "Word/Android/中文.txt");
        EXPECT_EQ(all[0].data, "文本");
        EXPECT_EQ(all[1].entry.Name, "Word/图片/");
        EXPECT_EQ(all[1].entry.Kind, EntryKind::Directory);
        EXPECT_EQ(all[2].entry.Name, "plain.txt");
        for (const auto& r : all) EXPECT_FALSE(r.entry.UndecodableName.has_value()) << r.entry.Name;
    }
    // The second form spells the same name as percent escapes: %E4%B8%AD is the UTF-8 of 中 and
    // %E6%96%87 that of 文. Both have to find the one entry.
    for (const std::string entry : {"Word/Android/中文.txt", "Word/Android/%E4%B8%AD%E6%96%87.txt"}) {
        SCOPED_TRACE(entry);
        const auto found = ReadJarUrl("jar:file://" + path.string() + "!/" + entry);
        EXPECT_EQ(std::string(found.begin(), found.end()), "文本");
    }
    // setlocale asks for the process's locale, which the reader's thread-only switch must leave
    // alone.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

// A name that is not UTF-8 gets no name, only its stored bytes: one without the UTF-8 flag (as
// old writers store code-page names) and one flagged as UTF-8 that is not.
TEST(ZipReader, HandsOverTheStoredBytesOfANameThatIsNotUtf8) {
    // E4 announces two continuation bytes, but 28 is an ordinary "(" and not one of them.
    const std::string flaggedBad = "bad/\xe4\xb8\x28.txt";  // a three-byte sequence cut short
    const std::string unflaggedBad = "gbk/\xd6\xd0\xce\xc4.txt";
    // Each pair in the second list has names of equal length in bytes: 中 takes three, as does E4
    // B8 28, and QQQQ takes four, as does D6 D0 CE C4. QQQQ is plain ASCII, so zipfile leaves that
    // entry without the UTF-8 flag.
    const std::string zip = QvnTest::PythonZip(
        {{"bad/中.txt", "flagged"}, {"good/好.txt", "good"}, {"gbk/QQQQ.txt", "unflagged"}, {"bad2/中.txt", "again"}},
        {{"bad/中.txt", flaggedBad}, {"bad2/中.txt", "bad2/\xe4\xb8\x28.txt"}, {"gbk/QQQQ.txt", unflaggedBad}});
    const std::vector<std::uint8_t> bytes(zip.begin(), zip.end());
    TempDir dir;
    const fs::path path = dir.Write("bad.zip", bytes);
    // Two flagged bad names are needed to check their order: in Directory mode the reader takes
    // them one by one from a list sorted by local header offset. The unflagged name between them
    // must not use up a place in that list, or "bad2" would get the wrong bytes.
    const std::vector<std::pair<std::optional<std::string>, std::string>> expected = {
        {flaggedBad, "flagged"}, {std::nullopt, "good"}, {unflaggedBad, "unflagged"}, {"bad2/\xe4\xb8\x28.txt", "again"}};
    for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
        for (bool fromMemory : {false, true}) {
            SCOPED_TRACE(std::string(mode == ZipReadMode::Stream ? "stream" : "directory") + (fromMemory ? " memory" : " file"));
            ZipReader reader = fromMemory ? ZipReader::FromMemory(bytes, mode) : ZipReader::Open(path, mode);
            const auto all = ReadAll(reader);
            ASSERT_EQ(all.size(), expected.size());
            for (std::size_t i = 0; i < all.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(all[i].entry.UndecodableName, expected[i].first);
                // Name and UndecodableName exclude each other; only the entry at index 1 has a
                // proper name.
                EXPECT_EQ(all[i].entry.Name, expected[i].first ? "" : "good/好.txt");
                EXPECT_EQ(all[i].data, expected[i].second);
            }
        }
    }
    // Cut anywhere, a stream still hands over each bad name whole or fails as damaged.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        try {
            // The exception may come from opening, as with cut 0, or from a later NextEntry, so
            // both stand inside the try.
            ZipReader reader = ZipReader::FromMemory({bytes.begin(), bytes.begin() + cut}, ZipReadMode::Stream);
            for (std::size_t i = 0; auto e = reader.NextEntry(); ++i) {
                ASSERT_LT(i, expected.size());
                // A header cut in the middle of a name must not produce a shortened name here; the
                // entry either matches in full or is never delivered.
                EXPECT_EQ(e->UndecodableName, expected[i].first);
            }
        } catch (const InvalidDataException&) {
        }
    }
    EXPECT_EQ(EscapedName(unflaggedBad), "gbk/\\xd6\\xd0\\xce\\xc4.txt");
    // The backslash is escaped as well (0x5c), so a "\x" in the result is always the start of an
    // escape and never stored text.
    EXPECT_EQ(EscapedName("a\\b\n"), "a\\x5cb\\x0a");
    // The escapes decode to exactly the stored bytes, yet nothing is found: ReadEntry compares
    // with Name, which is empty for such an entry.
    EXPECT_THROW(ReadJarUrl("jar:file://" + path.string() + "!/gbk/%D6%D0%CE%C4.txt"), FileNotFoundException);
}

// A caller may stop anywhere in an entry, and NextEntry still has to land on the following header.
// The big entry declares no size in its local header, so a stream cannot simply jump over it.
TEST(ZipReader, SkipsTheUnreadRestOfAnEntry) {
    const std::string big(1 << 20, 'b');
    const auto bytes =
        MakeZip({{"big.bin", EntryKind::File, big, false, ""}, {"next.txt", EntryKind::File, "n"}});
    for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
        ZipReader reader = ZipReader::FromMemory(bytes, mode);
        ASSERT_TRUE(reader.NextEntry());
        // Reads of 4096 bytes pass the 10000 mark at the third one, 12288, which leaves more than
        // a million bytes unread.
        char buffer[4096];
        std::size_t counted = 0;
        while (counted <= 10000) counted += reader.Read(buffer, sizeof buffer);  // a caller's cut-off
        auto next = reader.NextEntry();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->Name, "next.txt");
        // The single byte "n" shows that the data position moved to the new entry too, not just
        // the name.
        EXPECT_EQ(reader.Read(buffer, sizeof buffer), 1u);
    }
}

TEST(ZipReader, RefusesToReadWithoutACurrentEntry) {
    ZipReader reader = ZipReader::FromMemory(MakeZip({{"a", EntryKind::File, "x"}}));
    char c;
    // Opening does not select an entry; the first NextEntry does.
    EXPECT_THROW(reader.Read(&c, 1), InvalidOperationException);
    ASSERT_TRUE(reader.NextEntry());
    // A request for 0 bytes consumes nothing, so the one byte of data is still there for the next
    // call.
    EXPECT_EQ(reader.Read(&c, 0), 0u);
    EXPECT_EQ(reader.Read(&c, 1), 1u);
    EXPECT_EQ(reader.Read(&c, 1), 0u);
    EXPECT_FALSE(reader.NextEntry());
    // Reaching the end drops the current entry, so this throws, unlike the 0 returned while the
    // exhausted entry was still current.
    EXPECT_THROW(reader.Read(&c, 1), InvalidOperationException);
}

TEST(ZipReader, ReadsAnArchiveWithoutEntries) {
    for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
        // In Directory mode libarchive refuses such an archive, and the reader falls back to a
        // stream that ends at once. Both modes must therefore open it and deliver nothing.
        ZipReader reader = ZipReader::FromMemory(MakeZip({}), mode);
        EXPECT_FALSE(reader.NextEntry());
    }
}

TEST(ZipReader, RefusesInputThatIsNoZipArchive) {
    TempDir dir;
    // A missing file has its own exception type; a file that exists but is no archive gives
    // InvalidDataException below.
    EXPECT_THROW(ZipReader::Open(dir.Path() / "missing.zip"), FileNotFoundException);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"a local header signature and nothing else", {'P', 'K', 3, 4}},
    };
    for (const auto& c : cases) {
        for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
            SCOPED_TRACE(c.label);
            const fs::path path = dir.Write("bad.zip", c.bytes);
            // Depending on the bytes and the mode, the refusal may come on opening or only at the
            // first entry, so the try covers both.
            try {
                ZipReader reader = ZipReader::Open(path, mode);
                ReadAll(reader);
                ADD_FAILURE() << "no failure";
            } catch (const InvalidDataException& e) {
                // The messages for opening and for damaged entries share the label "zip archive
                // <path>", so this holds wherever the failure arose.
                EXPECT_THAT(e.what(), HasSubstr("zip archive " + path.string()));
            }
        }
    }
}

// Every prefix of an archive either reads as a prefix of its entries or fails as damaged data.
TEST(ZipReader, SurvivesAnArchiveCutAtAnyByte) {
    const auto whole = MakeZip(kTree, "zip:compression=deflate");
    for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
        ZipReader full = ZipReader::FromMemory(whole, mode);
        // The uncut archive, read in the same mode, serves as the reference, since the two modes
        // report the link differently.
        const auto all = ReadAll(full, 4096);
        std::size_t failures = 0;
        // The cut stays below the full size, so the intact archive is not among the cases. Cut 0
        // is an empty input.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            std::size_t seen = 0;
            try {
                ZipReader reader = ZipReader::FromMemory({whole.begin(), whole.begin() + cut}, mode);
                while (auto e = reader.NextEntry()) {
                    // Guards the index below: a damaged archive must not yield more entries than
                    // the whole one.
                    ASSERT_LT(seen, all.size());
                    EXPECT_EQ(e->Name, all[seen].entry.Name);
                    std::string data;
                    char buffer[4096];
                    while (std::size_t n = reader.Read(buffer, sizeof buffer)) data.append(buffer, n);
                    // Reached only when Read ended with 0, so data cut short has to throw before
                    // this point and not pass as a complete entry.
                    EXPECT_EQ(data, all[seen].data);
                    ++seen;
                }
            } catch (const InvalidDataException&) {
                ++failures;
            }
        }
        // In Directory mode every cut loses the central directory's end; a stream notices most.
        if (mode == ZipReadMode::Directory) {
            // The loop runs whole.size() times, so this asks for a failure at each cut.
            EXPECT_EQ(failures, whole.size());
        } else {
            // The bound is loose because a cut behind the last entry's data can leave a stream
            // with nothing missing that it needs.
            EXPECT_GT(failures, whole.size() / 2);
        }
    }
}

// The entries are stored uncompressed, so the data can be found in the archive as it is, and
// changing a byte damages the data alone and not a deflate stream.
TEST(ZipReader, ReportsDataThatDoesNotMatchItsChecksum) {
    auto bytes =
        MakeZip({{"first.txt", EntryKind::File, "fine"}, {"data.txt", EntryKind::File, "0123456789"}},
                "zip:compression=store");
    const std::string stored = "0123456789";
    auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    // The byte changed next is the "4": 0x34 becomes 0x14. The recorded checksum still belongs to
    // the original data.
    ASSERT_NE(at, bytes.end());
    *(at + 4) ^= 0x20;
    for (ZipReadMode mode : {ZipReadMode::Stream, ZipReadMode::Directory}) {
        ZipReader reader = ZipReader::FromMemory(bytes, mode);
        ASSERT_TRUE(reader.NextEntry());
        // The first entry is passed over unread; the damage further on must not affect it.
        ASSERT_TRUE(reader.NextEntry());
        char buffer[64];
        try {
            // The checksum can be judged only once the data is complete, so the loop reads on
            // until Read throws or returns 0.
            while (reader.Read(buffer, sizeof buffer)) {
            }
            ADD_FAILURE() << "no failure";
        } catch (const InvalidDataException& e) {
            // The text ends at the colon, since what follows is libarchive's own wording.
            EXPECT_THAT(e.what(), HasSubstr("Damaged data of entry data.txt in zip archive in memory: "));
        }
    }
}

TEST(ZipReader, ReadsOneEntryOfAPackagedArchiveByJarUrl) {
    TempDir dir;
    // The first file has no size in its local header, and the link is a real one in Directory
    // mode, the mode ReadEntry uses.
    const std::vector<Written> apk = {
        {"assets/", EntryKind::Directory},
        {"assets/Word/Android/HotUpdate.dll.bytes", EntryKind::File, "module image", false},
        {"assets/Config/a b.json", EntryKind::File, "{}"},
        {"assets/link", EntryKind::SymbolicLink, "", true, "Config"},
    };
    // The space in "app 1" tests decoding of the archive part of the URL, as the one in "a b.json"
    // does for the entry part.
    const fs::path path = dir.Write("data/app 1/base.apk", MakeZip(apk));
    const std::string p = path.string();
    const std::string encoded = (dir.Path() / "data/app%201/base.apk").string();

    enum class Outcome { Bytes, NotFound, Invalid, Argument };
    struct Case {
        std::string url;
        Outcome outcome;
        std::string expected;  // the bytes, or a part of the message
    };
    // Both a raw space and %20 are accepted. An authority may be empty or "localhost"; "device" is
    // refused. Entry names are compared case-sensitively, so "Assets/" misses "assets/".
    const Case cases[] = {
        {"jar:file://" + p + "!/assets/Word/Android/HotUpdate.dll.bytes", Outcome::Bytes, "module image"},
        {"jar:file:" + p + "!/assets/Word/Android/HotUpdate.dll.bytes", Outcome::Bytes, "module image"},
        {"jar:file://localhost" + p + "!/assets/Config/a b.json", Outcome::Bytes, "{}"},
        {"jar:file://" + encoded + "!/assets/Config/a%20b.json", Outcome::Bytes, "{}"},
        {"jar:file://" + p + "!/assets/Missing.bytes", Outcome::NotFound,
         "Entry assets/Missing.bytes not found in zip archive " + p},
        {"jar:file://" + p + "!/Assets/Config/a b.json", Outcome::NotFound,
         "Entry Assets/Config/a b.json not found"},
        {"jar:file://" + dir.Path().string() + "/none.apk!/assets/x", Outcome::NotFound,
         "Cannot open zip archive " + dir.Path().string() + "/none.apk"},
        {"jar:file://" + p + "!/assets/", Outcome::Invalid,
         "Entry assets/ in zip archive " + p + " is not a file"},
        {"jar:file://" + p + "!/assets/link", Outcome::Invalid, "is not a file"},
        {"file://" + p, Outcome::Argument, "Not a jar URL"},
        {"jar:file://" + p, Outcome::Argument, "without \"!/\""},
        {"jar:file://" + p + "!/", Outcome::Argument, "names no entry"},
        {"jar:https://example.test/base.apk!/assets/x", Outcome::Argument, "not a file: URL"},
        {"jar:file://device" + p + "!/assets/x", Outcome::Argument, "on another host"},
        {"jar:file:relative.apk!/assets/x", Outcome::Argument, "without an absolute archive path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::exception_ptr failure = Capture([&] {
            auto bytes = ReadJarUrl(c.url);
            // Runs only when nothing was thrown, and so catches a URL that was read although it
            // should have failed.
            EXPECT_EQ(c.outcome, Outcome::Bytes);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
        });
        if (c.outcome == Outcome::Bytes) {
            // A null pointer means that nothing was thrown; the bytes were compared inside the
            // lambda.
            EXPECT_FALSE(failure) << MessageOf(failure);
            continue;
        }
        EXPECT_THAT(MessageOf(failure), HasSubstr(c.expected));
        // The type is checked as well as the message, because callers tell a missing entry, a
        // damaged archive and a malformed URL apart by type.
        const bool kindMatches =
            c.outcome == Outcome::NotFound  ? As<FileNotFoundException>(failure) != nullptr
            : c.outcome == Outcome::Invalid ? As<InvalidDataException>(failure) != nullptr
                                            : As<ArgumentException>(failure) != nullptr;
        EXPECT_TRUE(kindMatches) << MessageOf(failure);
    }
    // ReadEntry is the same read without the URL.
    auto bytes = ReadEntry(path, "assets/Word/Android/HotUpdate.dll.bytes");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "module image");
}

}  // namespace
}  // namespace Platform::Archive
