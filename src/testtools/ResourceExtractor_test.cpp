#include "testtools/ResourceExtractor.h"

#include <sys/stat.h>

#include <climits>

#include "testtools/TestToolsTestSupport.h"

namespace TestTools::Runtime {
namespace {

using namespace Testing;

// Gives the stored entry `name` the file mode `mode` in the central directory, where kinds are read.
std::string WithMode(std::string zip, const std::string& name, uint16_t mode) {
    const std::string central("PK\x01\x02", 4);
    for (size_t p = 0; (p = zip.find(central, p)) != std::string::npos; p += 4)
        if (zip.compare(p + 46, name.size(), name) == 0) {
            zip[p + 40] = static_cast<char>(mode & 0xff);
            zip[p + 41] = static_cast<char>(mode >> 8);
        }
    return zip;
}

struct ExtractorTest : ::testing::Test {
    void SetUp() override {
        base = TestRoot() / "extractor";
        fs::remove_all(base);
        root = base / "root";
        fs::create_directories(root);
        fs::create_directories(base / "outside");
    }
    void TearDown() override { fs::remove_all(base); }
    ResourceExtractor::Work Extract(const std::string& zip) {
        WriteFile(base / "a.zip", zip);
        return ResourceExtractor::Extract(base / "a.zip", root);
    }
    static std::string Repeat(const std::string& part, size_t times) {
        std::string s;
        for (size_t i = 0; i < times; ++i) s += part;
        return s;
    }
    static size_t FilesBelow(const fs::path& dir) {
        size_t n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) ++n;
        return n;
    }
    fs::path base, root;
    Platform::CapturingConsole console;
};

// Every folder part of an archive's names costs a few lookups once, however deep it lies: the
// work of an extraction grows with the length of its names, not with its square.
TEST_F(ExtractorTest, EachFolderIsLookedUpOnceHoweverDeepTheNames) {
    struct Layout {
        const char* name;
        size_t files;
        std::function<std::string(size_t depth, size_t i)> entry;
        std::function<size_t(size_t depth)> folders;  // folders the layout makes
    };
    const Layout kLayouts[] = {
        {"files side by side in one deep folder", 40,
         [](size_t depth, size_t i) { return Repeat("d/", depth) + "f" + std::to_string(i); },
         [](size_t depth) { return depth; }},
        {"deep folders side by side", 40,
         [](size_t depth, size_t i) { return Repeat("d/", depth - 1) + std::to_string(i) + "/f"; },
         [](size_t depth) { return depth - 1 + 40; }},
        {"deep trees side by side", 8,
         [](size_t depth, size_t i) { return std::to_string(i) + "/" + Repeat("d/", depth - 1) + "f"; },
         [](size_t depth) { return depth * 8; }},
    };
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        uint64_t lookups[2] = {};
        const size_t kDepths[2] = {250, 1000};
        for (int k = 0; k < 2; ++k) {
            const size_t depth = kDepths[k];
            SCOPED_TRACE(depth);
            fs::remove_all(root);
            fs::create_directories(root);
            ZipBuilder zip;
            for (size_t i = 0; i < layout.files; ++i) zip.File(layout.entry(depth, i), "data " + std::to_string(i));
            lookups[k] = Extract(zip.Bytes()).Lookups;
            EXPECT_EQ(FilesBelow(root), layout.files);
            EXPECT_EQ(ReadFile(root / layout.entry(depth, 7)), "data 7");
            // A new folder: a lookup, its making and its opening; a file: its making. A shared
            // folder between the ones kept open is opened again (fewer than 32 a name).
            EXPECT_LE(lookups[k], 3 * layout.folders(depth) + layout.files + 32 * layout.files);
        }
        EXPECT_LE(lookups[1], 5 * lookups[0]);  // four times the depth
    }
    EXPECT_TRUE(console.Lines(Platform::LogLevel::Warning).empty());
}

TEST_F(ExtractorTest, NothingOnDiskRedirectsAWriteAndNoNameLeavesTheFolder) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<std::string()> archive;
        std::string failure;  // empty: the extraction ends normally
        std::vector<std::string> warnings;
        std::function<void()> check = [] {};
    };
    const std::string outside = (TestRoot() / "extractor/outside").string();
    const Case kCases[] = {
        {"a link to outside on the way", [&] { fs::create_directory_symlink(outside, root / "a"); },
         [] { return ZipBuilder().File("a/x", "escape").Bytes(); }, "Not a directory on the way to", {}},
        {"a link deeper on the way",
         [&] {
             fs::create_directories(root / "a/b");
             fs::create_directory_symlink(outside, root / "a/b/c");
         },
         [] { return ZipBuilder().File("a/b/ok", "ok").File("a/b/c/x", "escape").Bytes(); },
         "Not a directory on the way to", {}},
        {"a link as a folder entry", [&] { fs::create_directory_symlink(outside, root / "a"); },
         [] { return ZipBuilder().Directory("a/").Bytes(); }, "Not a directory on the way to", {}},
        {"a file on the way", [] {}, [] { return ZipBuilder().File("a", "file").File("a/x", "below a file").Bytes(); },
         "Not a directory on the way to", {}},
        {"a named pipe", [] {},
         [] {
             return WithMode(WithMode(ZipBuilder().File("pipe", "").File("dev", "").File("ok", "ok").Bytes(), "pipe",
                                      S_IFIFO | 0644),
                             "dev", S_IFCHR | 0644);
         }, "",
         // libarchive reads a stored pipe as a plain file
         {"跳过不安全的文件路径: dev"}, [&] { EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "pipe"))); }},
        {"a pipe on the way", [&] { ASSERT_EQ(::mkfifo((root / "a").c_str(), 0644), 0); },
         [] { return ZipBuilder().File("a/x", "below a pipe").Bytes(); }, "Not a directory on the way to", {}},
        {"a pipe where a file goes", [&] { ASSERT_EQ(::mkfifo((root / "p").c_str(), 0644), 0); },
         [] { return ZipBuilder().File("p", "into a pipe").Bytes(); }, "Cannot create", {}},
        {"a link entry into a folder made before", [] {},
         [] { return ZipBuilder().Directory("a/").Symlink("a/l", "/etc").File("a/l/x", "escape").Bytes(); }, "",
         {"跳过不安全的文件路径: a/l"}},
        {"a part longer than a name may be", [] {},
         [] { return ZipBuilder().File(std::string(300, 'n') + "/x", "long").Bytes(); }, "File name too long", {}},
        {"a path as long as a path may be", [] {},
         [] { return ZipBuilder().File(Repeat("p/", PATH_MAX / 2) + "x", "long").Bytes(); }, "File name too long", {}},
        {"parent steps and absolute names", [] {},
         [] { return ZipBuilder().File("../x", "escape").File("/x", "escape").File("a\\..\\..\\x", "e").Bytes(); }, "",
         {"跳过不安全的文件路径: ../x", "跳过不安全的文件路径: /x", "跳过不安全的文件路径: a/../../x"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::remove_all(outside);
        fs::create_directories(root);
        fs::create_directories(outside);
        console.Clear();
        c.prepare();
        std::string failure;
        try {
            Extract(c.archive());
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "");
        } else {
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        }
        EXPECT_EQ(console.Lines(Platform::LogLevel::Warning), c.warnings);
        c.check();
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_FALSE(fs::exists(base / "x"));
        EXPECT_FALSE(fs::exists(TestRoot() / "x"));
    }
}

}  // namespace
}  // namespace TestTools::Runtime
