#include "testtools/ResourceUpdater.h"

#include "platform/engine/TestToolData.h"
#include "testtools/ResourceExtractor.h"
#include "support/PythonZip.h"
#include "testtools/TestToolsTestSupport.h"

namespace TestTools::Runtime {
namespace {

using namespace Testing;

struct Host : Component {};

// The side-loader against a real server that answers "/download_all" with `reply`.
struct SideLoaderTest : ToolFixture {
    void SetUp() override {
        ToolFixture::SetUp();
        server.server.Get("/download_all", [this](const httplib::Request& req, httplib::Response& res) {
            agent = req.get_header_value("User-Agent");
            res.status = status;
            res.set_content(reply, "application/zip");
        });
        UseServer(server);
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    std::shared_ptr<ResourceUpdater> Updater(ResourceUpdater::Options options = {}) {
        auto u = std::make_shared<ResourceUpdater>(options);
        u->isGuiEnabled = true;
        return u;
    }
    void Run(const std::shared_ptr<ResourceUpdater>& updater, const std::string& address = "127.0.0.1") {
        host->StartCoroutine(updater->UpdateResources(address));
        ASSERT_TRUE(TickUntil([&] { return !updater->isLoading; }));
    }
    std::vector<std::string> Warnings() const { return console.Lines(Platform::LogLevel::Warning); }
    std::vector<std::string> Errors() const { return console.Lines(Platform::LogLevel::Error); }
    // Every file below the side-load directory, relative to it.
    static std::vector<std::string> Tree() {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(TestToolData::extractPath(), ec))
            out.push_back(fs::relative(e.path(), TestToolData::extractPath()).string() +
                          (e.is_directory() ? "/" : ""));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> Siblings() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(PersistentDir())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    LocalServer server;
    std::string reply;
    int status = 200;
    std::string agent;
    std::shared_ptr<Host> host;
};

TEST(SideLoadRecordTest, TheRecordFollowsTheFileSystem) {
    fs::path expected = PersistentDir() / "downloaded_resources";
    Application::SetPaths("", PersistentDir().string(), "");
    EXPECT_EQ(TestToolData::extractPath(), expected.string());
    fs::remove_all(expected);
    EXPECT_FALSE(TestToolData::isUpdatedResource());
    fs::create_directories(expected);  // by any means, even empty
    EXPECT_TRUE(TestToolData::isUpdatedResource());
    fs::remove_all(expected);
    EXPECT_FALSE(TestToolData::isUpdatedResource());
    Application::SetPaths("", "", "");
}

TEST(SideLoadPathTest, EntryNamesAreJoinedOnlyWhenTheyStayBelowTheDirectory) {
    const fs::path root = "/data/out";
    struct Case {
        const char* name;
        const char* target;  // null: refused
    };
    const Case kCases[] = {
        {"Word/Android/HotUpdate.dll.bytes", "/data/out/Word/Android/HotUpdate.dll.bytes"},
        {"a\\b.txt", "/data/out/a/b.txt"},
        {"a..b", "/data/out/a..b"},
        {"..a/b..", "/data/out/..a/b.."},
        {"./a//b/", "/data/out/a/b"},
        {"../x", nullptr},
        {"..\\x", nullptr},
        {"a/../../x", nullptr},
        {"a/..", nullptr},
        {"/etc/x", nullptr},
        {"\\etc\\x", nullptr},
        {"C:\\x", nullptr},
        {"c:x", nullptr},
        {"", nullptr},
        {"./", nullptr},
        {"../outside/x", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto target = ResourceExtractor::SafeEntryPath(root, c.name);
        if (c.target) {
            ASSERT_TRUE(target.has_value());
            EXPECT_EQ(target->string(), c.target);
        } else {
            EXPECT_FALSE(target.has_value()) << target->string();
        }
    }
    // A prefix of the text is not a parent.
    EXPECT_FALSE(ResourceExtractor::IsBelow("/data/out", "/data/outside/x"));
    EXPECT_FALSE(ResourceExtractor::IsBelow("/data/out", "/data/out"));
    EXPECT_FALSE(ResourceExtractor::IsBelow("/data/out/", "/data/out/a/../.."));
    EXPECT_TRUE(ResourceExtractor::IsBelow("/data/out/", "/data/out/a"));
}

TEST_F(SideLoaderTest, AGoodArchiveBecomesTheSideLoadDirectory) {
    reply = ZipBuilder()
                .Directory("Config/")
                .File("Config/GameComConfig.json", R"({"mode":1})")
                .File("Word/Android/HotUpdate.dll.bytes", std::string(10000, '\x7f'))
                .File("a\\b.txt", "windows separator")
                .File("a..b", "dots inside a name")
                .Bytes();
    auto updater = Updater();
    Run(updater);

    EXPECT_TRUE(TestToolData::isUpdatedResource());
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Config/", "Config/GameComConfig.json", "Word/", "Word/Android/",
                                                "Word/Android/HotUpdate.dll.bytes", "a..b", "a/", "a/b.txt"}));
    fs::path dir = TestToolData::extractPath();
    EXPECT_EQ(ReadFile(dir / "Word/Android/HotUpdate.dll.bytes"), std::string(10000, '\x7f'));
    EXPECT_EQ(ReadFile(dir / "a/b.txt"), "windows separator");
    EXPECT_EQ(Siblings(), std::vector<std::string>{"downloaded_resources"});  // archive and scratch gone
    EXPECT_FALSE(updater->isGuiEnabled);
    EXPECT_EQ(agent, "Unity-iOS-App");
    EXPECT_EQ(redirect->urls, std::vector<std::string>{"http://127.0.0.1:9527/download_all"});
    for (const char* line : {"当前平台: Desktop", "网络状态: ReachableViaLocalAreaNetwork",
                             "资源更新URL: http://127.0.0.1:9527/download_all", "开始发送请求...", "请求结果: Success",
                             "HTTP状态码: 200", "资源更新成功", "解压文件: a/b.txt"})
        EXPECT_TRUE(console.Contains(line)) << line;
    EXPECT_EQ(console.Lines().back(), "资源已成功解压到: " + TestToolData::extractPath());
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SideLoaderTest, HostileEntriesAreRefusedWithoutWritingOutsideTheDirectory) {
    struct Case {
        const char* name;
        std::function<std::string()> archive;
        std::string warning;
    };
    const Case kCases[] = {
        {"parent step", [] { return ZipBuilder().File("../x", "escape").File("ok.txt", "ok").Bytes(); },
         "跳过不安全的文件路径: ../x"},
        {"absolute", [] { return ZipBuilder().File("/etc/x", "escape").File("ok.txt", "ok").Bytes(); },
         "跳过不安全的文件路径: /etc/x"},
        {"absolute into the test's own tree",
         [] { return ZipBuilder().File((TestRoot() / "x").string(), "escape").File("ok.txt", "ok").Bytes(); },
         "跳过不安全的文件路径: " + (TestRoot() / "x").string()},
        {"parent steps in the middle",
         [] { return ZipBuilder().File("a/../../x", "escape").File("ok.txt", "ok").Bytes(); },
         "跳过不安全的文件路径: a/../../x"},
        {"backslash parent step", [] { return ZipBuilder().File("..\\x", "escape").File("ok.txt", "ok").Bytes(); },
         "跳过不安全的文件路径: ../x"},
        {"symbolic link",
         [] { return ZipBuilder().Symlink("link", "/etc").File("ok.txt", "ok").Bytes(); },
         "跳过不安全的文件路径: link"},
        {"more data than declared",
         [] {
             return WithDeclaredSize(ZipBuilder().File("big.bin", std::string(5000, 'b')).File("ok.txt", "ok").Bytes(),
                                     "big.bin", 100);
         },
         "文件过大，跳过: big.bin (4096 bytes)"},
        {"declared over the cap",
         [] { return ZipBuilder().File("over.bin", std::string(1001, 'o')).File("ok.txt", "ok").Bytes(); },
         "文件过大，跳过: over.bin (1001 bytes)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        fs::remove_all(TestToolData::extractPath());
        reply = c.archive();
        Run(Updater({.MaxEntryBytes = 1000}));
        EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
        EXPECT_EQ(Tree(), std::vector<std::string>{"ok.txt"});
        EXPECT_EQ(Siblings(), std::vector<std::string>{"downloaded_resources"});
        EXPECT_FALSE(fs::exists(TestRoot() / "x"));
        EXPECT_FALSE(fs::exists(PersistentDir() / "x"));
        EXPECT_FALSE(fs::exists("/etc/x"));
    }
    // Exactly at the cap is still taken.
    reply = ZipBuilder().File("full.bin", std::string(1000, 'f')).Bytes();
    Run(Updater({.MaxEntryBytes = 1000}));
    EXPECT_EQ(Tree(), std::vector<std::string>{"full.bin"});
}

// Archives from the usual writers flag their non-ASCII names as UTF-8; the tree keeps those names
// in a process that runs in the C locale. A name that is not UTF-8 is refused by its bytes.
TEST_F(SideLoaderTest, NamesThatAreNotAsciiAreExtractedAsTheyAreAndUndecodableOnesRefused) {
    reply = QvnTest::PythonZip({{"Word/Android/中文.txt", "内容"}, {"Word/图片/", ""}, {"bad/中.txt", "x"}},
                               {{"bad/中.txt", "bad/\xe4\xb8\x28.txt"}});
    Run(Updater());

    EXPECT_EQ(Tree(), (std::vector<std::string>{"Word/", "Word/Android/", "Word/Android/中文.txt", "Word/图片/"}));
    EXPECT_EQ(ReadFile(fs::path(TestToolData::extractPath()) / "Word/Android/中文.txt"), "内容");
    EXPECT_TRUE(console.Contains("解压文件: Word/Android/中文.txt"));
    EXPECT_EQ(Warnings(), std::vector<std::string>{"跳过无法解码的文件名: bad/\\xe4\\xb8(.txt"});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SideLoaderTest, ABadArchiveLeavesTheWorkingDirectoryAsItWas) {
    reply = ZipBuilder().File("keep.txt", "working").Bytes();
    Run(Updater());
    ASSERT_EQ(Tree(), std::vector<std::string>{"keep.txt"});

    std::string good = ZipBuilder().File("new.txt", std::string(3000, 'n')).File("more.txt", "m").Bytes();
    struct Case {
        const char* name;
        std::string archive;
    };
    const Case kCases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"sizes that do not match the data", WithDeclaredSize(good, "new.txt", 100)},
        {"not an archive", "<html>not found</html>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        reply = c.archive;
        auto updater = Updater();
        Run(updater);
        EXPECT_EQ(Tree(), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(ReadFile(fs::path(TestToolData::extractPath()) / "keep.txt"), "working");
        EXPECT_EQ(Siblings(), std::vector<std::string>{"downloaded_resources"});
        auto errors = Errors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0].rfind("iOS解压失败: ", 0), 0u) << errors[0];
        EXPECT_EQ(errors[1].rfind("堆栈跟踪: System.IO.InvalidDataException: ", 0), 0u) << errors[1];
        EXPECT_TRUE(updater->isGuiEnabled);  // the panel stays open
    }
}

TEST_F(SideLoaderTest, DownloadsThatFailKeepTheWorkingDirectoryAndSaySo) {
    fs::create_directories(TestToolData::extractPath());
    WriteFile(fs::path(TestToolData::extractPath()) / "keep.txt", "working");
    struct Case {
        const char* name;
        int status;
        std::string body;
        uint64_t cap;
        std::string outcome;
        std::string error;  // the last error line
    };
    // A redirect is no download, however good the archive it carries.
    const std::string archive = ZipBuilder().File("Config/GameComConfig.json", R"({"mode":1})").Bytes();
    const Case kCases[] = {
        {"not found", 404, "missing", 0, "请求结果: ProtocolError", "资源更新失败: HTTP/1.1 404 Not Found"},
        {"empty body", 200, "", 0, "请求结果: Success", "下载的数据为空"},
        {"over the download cap", 200, std::string(5000, 'z'), 1000, "请求结果: DataProcessingError", ""},
        {"moved permanently", 301, archive, 0, "请求结果: ProtocolError", "资源更新失败: HTTP/1.1 301 Moved Permanently"},
        {"found", 302, archive, 0, "请求结果: ProtocolError", "资源更新失败: HTTP/1.1 302 Found"},
        {"temporary redirect", 307, archive, 0, "请求结果: ProtocolError", "资源更新失败: HTTP/1.1 307 Temporary Redirect"},
        {"permanent redirect", 308, archive, 0, "请求结果: ProtocolError", "资源更新失败: HTTP/1.1 308 Permanent Redirect"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        status = c.status;
        reply = c.body;
        ResourceUpdater::Options options;
        if (c.cap) options.MaxDownloadBytes = c.cap;
        Run(Updater(options));
        EXPECT_TRUE(console.Contains(c.outcome));
        EXPECT_TRUE(console.Contains("HTTP状态码: " + std::to_string(c.status)));
        auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        if (!c.error.empty()) {
            EXPECT_EQ(errors[0], c.error);
        } else {
            EXPECT_EQ(errors[0].rfind("资源更新失败: ", 0), 0u) << errors[0];
        }
        EXPECT_EQ(Tree(), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(Siblings(), std::vector<std::string>{"downloaded_resources"});
    }
}

TEST_F(SideLoaderTest, AnUnreachableServiceIsLoggedAndInputComesBack) {
    redirect->port = UnusedPort();
    auto updater = Updater();
    Run(updater);
    EXPECT_FALSE(updater->isLoading);
    EXPECT_TRUE(console.Contains("请求结果: ConnectionError"));
    EXPECT_TRUE(console.Contains("HTTP状态码: 0"));
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("资源更新失败: ", 0), 0u);
    EXPECT_GT(errors[0].size(), std::string("资源更新失败: ").size());
    EXPECT_FALSE(TestToolData::isUpdatedResource());
}

TEST_F(SideLoaderTest, OnlyAnAddressOfFourNumbersIsRequested) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {{"", "IP地址不能为空"},
                           {"192.168.1", "请输入有效的IP地址（格式：数字.数字.数字.数字）"},
                           {"192.168.1.2/x", "请输入有效的IP地址（格式：数字.数字.数字.数字）"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        console.Clear();
        auto updater = Updater();
        Run(updater, c.text);
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
    }
    EXPECT_TRUE(redirect->urls.empty());
}

TEST_F(SideLoaderTest, TheAddressFieldStartsWithTheFirstThreeNumbersOfTheDevice) {
    struct Case {
        const char* name;
        std::function<std::vector<IPAddress>()> resolve;
        std::string prefilled;
        bool logged;
    };
    const Case kCases[] = {
        {"first IPv4", [] { return std::vector<IPAddress>{{AddressFamily::InterNetworkV6, "fe80::1"},
                                                          {AddressFamily::InterNetwork, "10.20.30.40"},
                                                          {AddressFamily::InterNetwork, "172.16.0.1"}}; },
         "10.20.30", false},
        {"only IPv6", [] { return std::vector<IPAddress>{{AddressFamily::InterNetworkV6, "fe80::1"}}; }, "", false},
        {"lookup fails", []() -> std::vector<IPAddress> { throw SocketException("Name or service not known"); }, "",
         true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        addresses = c.resolve;
        EXPECT_EQ(ResourceUpdater().inputText(), c.prefilled);
        EXPECT_EQ(Errors(), c.logged ? std::vector<std::string>{"获取本机IP地址失败: Name or service not known"}
                                     : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace TestTools::Runtime
