#include "testtools/ConsoleLogCollectorTool.h"

#include <atomic>
#include <climits>
#include <thread>

#include "testtools/TestToolsTestSupport.h"

namespace TestTools::Runtime {
namespace {

using namespace Testing;
using Platform::Http::FakeReply;
using Platform::Http::HttpOutcome;
using Platform::Http::MultipartBody;

constexpr const char* kSearchLabel = "搜索关键词（支持大小写无关包含匹配）";

struct ConsoleTest : ToolFixture {
    void SetUp() override {
        ToolFixture::SetUp();
        object = GameObject::Create("ConsoleLogCollectorTool (Auto)");
        tool = object->AddComponent<ConsoleLogCollectorTool>();
    }
    // The lines drawn in the list, in order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        bool inList = false;
        for (auto& c : gui->Controls()) {
            if (c.Kind == GuiControlKind::BeginScrollView) inList = true;
            if (inList && c.Kind == GuiControlKind::Label) out.push_back(c.Text);
        }
        return out;
    }
    std::shared_ptr<GameObject> object;
    std::shared_ptr<ConsoleLogCollectorTool> tool;
};

TEST(ConsolePortTest, NormalizePortFoldsAnyIntIntoAUsablePort) {
    struct Case {
        int32_t port;
        int32_t expected;
    };
    const Case kCases[] = {{114514, 48978}, {-70000, 4464}, {65536, 1}, {0, 1},
                           {65535, 65535}, {-1, 1},       {INT_MIN, 1}, {INT_MAX, 65535}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(ConsoleLogCollectorTool::NormalizePort(c.port), c.expected);
    }
    EXPECT_EQ(ConsoleLogCollectorTool::UploadPort(), 48978);
}

TEST_F(ConsoleTest, ABurstFromSeveralThreadsIsShownTwoHundredLinesAPassInOrder) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 150; ++i) Platform::Console::Log("t" + std::to_string(t) + " " + std::to_string(i));
        });
    for (auto& t : threads) t.join();

    for (size_t expected : {200u, 400u, 450u, 450u}) {
        Tick();
        EXPECT_EQ(tool->Entries().size(), expected);
        EXPECT_EQ(Shown().size(), expected);
    }
    // Each thread's lines keep their order.
    std::vector<int> next(3, 0);
    for (auto& e : tool->Entries()) {
        int t = e.Message[1] - '0';
        EXPECT_EQ(e.Message, "t" + std::to_string(t) + " " + std::to_string(next[t]++));
        EXPECT_EQ(e.Type, LogType::Log);
    }
}

TEST_F(ConsoleTest, AtTheCapEachNewLineDropsTheOldest) {
    for (int i = 0; i < 5000; ++i) tool->HandleLog("line " + std::to_string(i), "", LogType::Log);
    while (tool->QueuedCount() > 0) Tick();
    ASSERT_EQ(tool->Entries().size(), 5000u);
    tool->HandleLog("newest", "", LogType::Log);
    Tick();
    EXPECT_EQ(tool->Entries().size(), 5000u);
    EXPECT_EQ(tool->Entries().front().Message, "line 1");
    EXPECT_EQ(tool->Entries().back().Message, "newest");
}

TEST_F(ConsoleTest, TheMaximumFieldTakesOnlyPositiveIntegersClampedToItsRange) {
    struct Case {
        const char* typed;
        int32_t expected;
    };
    const Case kCases[] = {{"50", 100}, {"99999", 20000}, {"300", 300}, {"0", 300},    {"abc", 300},
                           {"-5", 300}, {" 7000 ", 7000}, {"12x", 7000}, {"99999999999", 7000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        gui->TypeText("最多", c.typed);
        Tick();
        EXPECT_EQ(tool->MaxEntries(), c.expected);
    }
    // A lower maximum drops the oldest lines at once.
    for (int i = 0; i < 150; ++i) tool->HandleLog("l" + std::to_string(i), "", LogType::Log);
    Tick();
    gui->TypeText("最多", "100");
    Tick();
    EXPECT_EQ(tool->Entries().size(), 100u);
    EXPECT_EQ(tool->Entries().front().Message, "l50");
}

TEST_F(ConsoleTest, LevelFiltersSearchTextAndColoursDecideWhatIsShown) {
    tool->HandleLog("plain", "", LogType::Log);
    tool->HandleLog("careful", "", LogType::Warning);
    tool->HandleLog("broken", "", LogType::Error);
    tool->HandleLog("asserted", "", LogType::Assert);
    tool->HandleLog("thrown", "at Game.Foo() NullReference in mixed Case", LogType::Exception);
    Tick();
    const Color kPlain{0.9f, 0.9f, 0.9f, 1};
    const std::vector<std::pair<std::string, Color>> kAll = {
        {"[00:00:00] [Log] plain", kPlain},
        {"[00:00:00] [Warning] careful", {1.0f, 0.85f, 0.25f, 1}},
        {"[00:00:00] [Error] broken", {1.0f, 0.3f, 0.3f, 1}},
        {"[00:00:00] [Assert] asserted", kPlain},
        {"[00:00:00] [Exception] thrown", {1.0f, 0.4f, 1.0f, 1}},
    };
    for (auto& [text, color] : kAll) {
        SCOPED_TRACE(text);
        const GuiControl* label = gui->Find(GuiControlKind::Label, text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->ContentColor, color);
    }

    struct Case {
        const char* name;
        bool log, warn, err;
        const char* search;
        std::vector<std::string> shown;
    };
    const Case kCases[] = {
        {"Log off hides Log and Assert", false, true, true, "",
         {"careful", "broken", "thrown"}},
        {"Err off hides Error and Exception", true, true, false, "", {"plain", "careful", "asserted"}},
        {"Warn off", true, false, true, "", {"plain", "broken", "asserted", "thrown"}},
        {"search in capitals finds the trace", true, true, true, "NULLREFERENCE IN MIXED", {"thrown"}},
        {"search matches messages ignoring case", true, true, true, "BROK", {"broken"}},
        {"search across message and trace", true, true, true, "thrown\nat game", {"thrown"}},
        {"search and level together", true, true, false, "NULLREFERENCE", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        gui->SetToggle("Log", c.log);
        gui->SetToggle("Warn", c.warn);
        gui->SetToggle("Err", c.err);
        gui->TypeText(kSearchLabel, c.search);
        Tick();
        std::vector<std::string> messages;
        for (auto& e : tool->FilteredEntries()) messages.push_back(e.Message);
        EXPECT_EQ(messages, c.shown);
        EXPECT_EQ(Shown().size(), c.shown.size());
    }
}

// The game's lines come in every language of its modes; letter case is ignored in all of them.
TEST_F(ConsoleTest, SearchIgnoresCaseInEveryScript) {
    tool->HandleLog("Ошибка загрузки слова", "", LogType::Error);
    tool->HandleLog("école", "", LogType::Log);
    tool->HandleLog("Straße Grün", "", LogType::Log);
    tool->HandleLog("ΟΔΌΣ", "", LogType::Log);
    tool->HandleLog("単語の読み込み", "", LogType::Log);
    tool->HandleLog("Word LOADED", "at Loader.Run()", LogType::Log);
    tool->HandleLog("bad \xff byte", "", LogType::Log);
    Tick();
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    const Case kCases[] = {
        {"ОШИБКА", {"Ошибка загрузки слова"}},
        {"ÉCOLE", {"école"}},
        {"ecole", {}},  // accents are letters of their own, not case
        {"GRÜN", {"Straße Grün"}},
        {"straße", {"Straße Grün"}},
        {"οδός", {"ΟΔΌΣ"}},
        {"単語", {"単語の読み込み"}},
        {"word loaded", {"Word LOADED"}},
        {"LOADER.RUN", {"Word LOADED"}},
        {"\xff", {"bad \xff byte"}},
        {"\xfe", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.search);
        gui->TypeText(kSearchLabel, c.search);
        Tick();
        std::vector<std::string> messages;
        for (auto& e : tool->FilteredEntries()) messages.push_back(e.Message);
        EXPECT_EQ(messages, c.shown);
    }
}

// Searching runs on every pass: a long line is folded once, and each pass costs what the line
// and the search text hold, not their product.
TEST_F(ConsoleTest, EachLineIsFoldedOnceAndSearchedInStepWithItsLength) {
    const std::string line(128 * 1024, 'a');
    const std::string trace = "at Loader.Run()";
    const uint64_t text = line.size() + 1 + trace.size();  // message, line break, stack trace
    tool->HandleLog(line, trace, LogType::Log);
    Tick();
    struct Case {
        const char* name;
        std::string search;
        size_t shown;
    };
    const Case kCases[] = {
        {"the line's letter", std::string(2 * 1024, 'A'), 1},
        {"the line's letter and another", std::string(2 * 1024 - 1, 'A') + "B", 0},
        {"on into the trace", "aa\nAT LOADER", 1},
    };
    uint64_t folded = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        gui->TypeText(kSearchLabel, c.search);
        Tick();
        folded += text;  // a search text set anew: the line is folded for it once
        EXPECT_EQ(tool->SearchWorkDone().FoldedBytes, folded);
        for (int pass = 0; pass < 4; ++pass) {
            const auto before = tool->SearchWorkDone();
            Tick();
            const auto after = tool->SearchWorkDone();
            EXPECT_EQ(after.FoldedBytes, before.FoldedBytes);
            EXPECT_LE(after.Comparisons - before.Comparisons, 2 * text);
        }
        EXPECT_EQ(tool->FilteredEntries().size(), c.shown);
        EXPECT_EQ(Shown().size(), c.shown);
        gui->TypeText(kSearchLabel, "");  // no search text: the folded line is let go
        Tick();
        EXPECT_EQ(Shown().size(), 1u);
    }
    // Lines that come later are folded as they are first searched, and only those.
    gui->TypeText(kSearchLabel, "loader");
    Tick();
    const uint64_t afterFirst = tool->SearchWorkDone().FoldedBytes;
    tool->HandleLog("Loader done", "", LogType::Log);
    Tick();
    Tick();
    EXPECT_EQ(tool->SearchWorkDone().FoldedBytes, afterFirst + std::string("Loader done\n").size());
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(ConsoleTest, TheAddressMustBeFourGroupsOfUpToThreeDigits) {
    EXPECT_EQ(tool->IpInput(), kDeviceAddress);
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case kCases[] = {
        {"", false},          {"1.2.3", false},        {"1.2.3.4.5", false}, {"a.b.c.d", false},
        {"1234.1.1.1", false}, {"1.2.3.4\n", false},   {" 1.2.3.4", false},  {"1.2.3.4", true},
        {"999.999.999.999", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.address);
        http->Enqueue(FakeReply::Ok("ok"));
        size_t sent = http->Requests().size();
        gui->TypeText("IP", c.address);
        gui->PressButton("导出上传");
        Tick();
        if (c.accepted) {
            EXPECT_EQ(tool->StatusText(), "上传成功: ok");
            EXPECT_EQ(http->Requests().size(), sent + 1);
        } else {
            EXPECT_EQ(tool->StatusText(), "IP 格式错误（期望: 数字.数字.数字.数字）");
            EXPECT_EQ(http->Requests().size(), sent);
        }
    }
}

TEST_F(ConsoleTest, TheExportFileHoldsTheFilteredLinesWithTokensMasked) {
    tool->HandleLog("hello", "", LogType::Log);
    clock->AdvanceMilliseconds(61000);
    tool->HandleLog(R"(Received from native: {"id":3,"data":{"Token":"s3cr3t"}})", "", LogType::Log);
    tool->HandleLog("hidden warning", "", LogType::Warning);
    tool->HandleLog("System.Exception: boom", " ---> inner {\"token\":\"t0\"}\n", LogType::Exception);
    gui->SetToggle("Warn", false);
    Tick();
    gui->TypeText("IP", "10.1.2.3");
    gui->PressButton("导出上传");
    http->Enqueue(FakeReply::Ok("stored"));
    clock->SetUtcMilliseconds(1767225600000 + 3723000);  // 01:02:03
    Tick();

    const std::string expected =
        "\xEF\xBB\xBF"
        "[Unity Console Export] GeneratedAt=2026-01-01 01:02:03\n"
        "Filter: search=\"\", Log=True, Warn=False, Err=True\n"
        "\n"
        "[00:00:00] [Log] hello\n"
        "[00:01:01] [Log] Received from native: {\"id\":3,\"data\":{\"Token\":\"***\"}}\n"
        "[00:01:01] [Exception] System.Exception: boom\n"
        " ---> inner {\"token\":\"***\"}\n"
        "\n";
    fs::path file = PersistentDir() / "console_logs" / "unity_console_20260101_010203.log";
    EXPECT_EQ(ReadFile(file), expected);

    ASSERT_EQ(http->Requests().size(), 1u);
    const auto& spec = http->Last().Message();
    EXPECT_EQ(spec.Url, "http://10.1.2.3:48978/upload_logs");
    EXPECT_EQ(spec.TimeoutMs, 30000);
    EXPECT_EQ(spec.HeaderValue("User-Agent"), "Unity-iOS-App");
    const auto* body = std::get_if<MultipartBody>(&spec.Body);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->Parts.size(), 1u);
    EXPECT_EQ(body->Parts[0].Name, "file");
    EXPECT_EQ(body->Parts[0].FileName, "unity_console_20260101_010203.log");
    EXPECT_EQ(body->Parts[0].ContentType, "text/plain");
    EXPECT_EQ(body->Parts[0].Bytes, expected);
    EXPECT_EQ(tool->StatusText(), "上传成功: stored");
    // The screen shows the lines as they were logged.
    EXPECT_NE(gui->Find(GuiControlKind::Label,
                        R"([00:01:01] [Log] Received from native: {"id":3,"data":{"Token":"s3cr3t"}})"),
              nullptr);
}

TEST_F(ConsoleTest, TheUploadReachesARealServerAsAMultipartTextFile) {
    LocalServer server;
    httplib::MultipartFormData received;
    bool hasFile = false;
    std::string agent;
    server.server.Post("/upload_logs", [&](const httplib::Request& req, httplib::Response& res) {
        hasFile = req.has_file("file");
        received = req.get_file_value("file");
        agent = req.get_header_value("User-Agent");
        res.set_content("saved as " + received.filename, "text/plain");
    });
    UseServer(server);
    tool->HandleLog("to the server", "", LogType::Warning);
    Tick();
    gui->TypeText("IP", "127.0.0.1");
    gui->PressButton("导出上传");
    ASSERT_TRUE(TickUntil([&] { return !tool->IsUploading(); }));

    EXPECT_EQ(redirect->urls, std::vector<std::string>{"http://127.0.0.1:48978/upload_logs"});
    ASSERT_TRUE(hasFile);
    EXPECT_EQ(received.filename, "unity_console_20260101_000000.log");
    EXPECT_EQ(received.content_type, "text/plain");
    EXPECT_NE(received.content.find("[00:00:00] [Warning] to the server\n"), std::string::npos);
    EXPECT_EQ(received.content.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(agent, "Unity-iOS-App");
    EXPECT_EQ(tool->StatusText(), "上传成功: saved as unity_console_20260101_000000.log");
}

// A redirect is no upload, whatever its body says: the upload ends as a protocol error.
TEST_F(ConsoleTest, ARedirectedUploadIsAProtocolError) {
    LocalServer server;
    std::atomic<int> status = 0;
    server.server.Post("/upload_logs", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_header("Location", "/elsewhere");
        res.set_content("saved", "text/plain");
    });
    UseServer(server);
    struct Case {
        int status;
        const char* text;
    };
    constexpr Case kCases[] = {
        {301, "上传失败: ProtocolError / HTTP/1.1 301 Moved Permanently"},
        {302, "上传失败: ProtocolError / HTTP/1.1 302 Found"},
        {307, "上传失败: ProtocolError / HTTP/1.1 307 Temporary Redirect"},
        {308, "上传失败: ProtocolError / HTTP/1.1 308 Permanent Redirect"},
    };
    gui->TypeText("IP", "127.0.0.1");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        gui->PressButton("导出上传");
        ASSERT_TRUE(TickUntil([&] { return !tool->IsUploading(); }));
        EXPECT_EQ(tool->StatusText(), c.text);
    }
}

TEST_F(ConsoleTest, FailedUploadsEndInTheStatusLine) {
    struct Case {
        FakeReply reply;
        std::string status;
    };
    const Case kCases[] = {
        {FakeReply::Fail(HttpOutcome::ConnectionError, "Couldn't connect to server"),
         "上传失败: ConnectionError / Couldn't connect to server"},
        {FakeReply::Fail(HttpOutcome::ProtocolError, "HTTP/1.1 500 Internal Server Error", 500),
         "上传失败: ProtocolError / HTTP/1.1 500 Internal Server Error"},
        {FakeReply::Ok(""), "上传成功: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.status);
        http->Enqueue(c.reply);
        gui->PressButton("导出上传");
        Tick();
        EXPECT_EQ(tool->StatusText(), c.status);
        EXPECT_FALSE(tool->IsUploading());
    }
}

TEST_F(ConsoleTest, ARunningUploadIgnoresPressesAndEndsWithTheConsole) {
    http->Enqueue(FakeReply::Ok("late", 200, FakeReply::kNever));
    gui->PressButton("导出上传");
    Tick();
    ASSERT_TRUE(tool->IsUploading());
    EXPECT_EQ(tool->StatusText(), "开始上传...");
    gui->PressButton("上传中...");
    Tick();
    EXPECT_EQ(http->Requests().size(), 1u);
    EXPECT_EQ(gui->PendingInputs(), 0u);

    object->SetActive(false);
    EXPECT_FALSE(tool->IsUploading());
    Platform::Console::Log("while hidden");
    object->SetActive(true);
    Tick();
    // The stopped upload no longer listens: its late reply changes nothing.
    Platform::Http::HttpResult late;
    late.Outcome = HttpOutcome::Success;
    late.Body = "late";
    http->Requests()[0]->Complete(late);
    Tick();
    EXPECT_TRUE(tool->Entries().empty());
    EXPECT_TRUE(tool->StatusText().empty());
    EXPECT_NE(gui->Find(GuiControlKind::Button, "导出上传"), nullptr);
}

TEST_F(ConsoleTest, AnExportThatCannotBeWrittenSaysSoAndUploadsNothing) {
    WriteFile(PersistentDir() / "console_logs", "a file where the directory should be");
    gui->PressButton("导出上传");
    Tick();
    EXPECT_EQ(tool->StatusText().rfind("写入本地 log 失败: ", 0), 0u) << tool->StatusText();
    EXPECT_TRUE(http->Requests().empty());
    EXPECT_FALSE(tool->IsUploading());
}

TEST_F(ConsoleTest, ClearEmptiesTheListTheQueueAndTheStatus) {
    gui->TypeText("IP", "bad");
    gui->PressButton("导出上传");
    tool->HandleLog("shown", "", LogType::Log);
    Tick();
    for (int i = 0; i < 300; ++i) tool->HandleLog("queued", "", LogType::Log);
    gui->PressButton("清空");
    Tick();
    EXPECT_TRUE(tool->StatusText().empty());
    EXPECT_TRUE(tool->Entries().empty());
    EXPECT_EQ(tool->QueuedCount(), 0u);
}

// Scrolled to its newest lines, the list must not be left past the end of a shorter content:
// it would show nothing until scrolled back up.
TEST_F(ConsoleTest, ShortenedWhileScrolledToItsEndTheListStillShowsItsLines) {
    struct Case {
        const char* name;
        std::function<void()> shorten;
        std::vector<std::string> inSight;  // messages of the lines wholly in sight, in order
    };
    const std::vector<std::string> kMarked = {"marked 10", "marked 70", "marked 130"};
    const Case kCases[] = {
        {"a search leaves three lines", [&] { gui->TypeText(kSearchLabel, "marked"); }, kMarked},
        {"only warnings are shown", [&] { gui->SetToggle("Log", false); }, kMarked},
        {"cleared, then three new lines",
         [&] {
             gui->PressButton("清空");
             Tick();
             for (const char* m : {"after 1", "after 2", "after 3"}) tool->HandleLog(m, "", LogType::Log);
         },
         {"after 1", "after 2", "after 3"}},
    };
    // The lines whose rectangle lies wholly inside the list's view.
    auto inSight = [&] {
        std::vector<std::string> out;
        const GuiControl* view = gui->Find(GuiControlKind::BeginScrollView, "");
        if (!view) return out;
        bool inList = false;
        for (auto& c : gui->Controls()) {
            if (&c == view) inList = true;
            if (!inList || c.Kind != GuiControlKind::Label) continue;
            if (c.Position.y >= view->Position.y && c.Position.yMax() <= view->Position.yMax())
                out.push_back(c.Text.substr(c.Text.rfind("] ") + 2));
        }
        return out;
    };
    auto fill = [&] {
        for (int i = 0; i < 150; ++i) {
            bool marked = i % 60 == 10;
            tool->HandleLog((marked ? "marked " : "line ") + std::to_string(i), "",
                            marked ? LogType::Warning : LogType::Log);
        }
        Tick();
        gui->ScrollBy({0, 1e6f});  // far down: the view stops at the newest line
        Tick();
        Tick();
        ASSERT_FALSE(inSight().empty());
        ASSERT_EQ(inSight().back(), "line 149");
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        object->SetActive(false);
        object->SetActive(true);  // a fresh collection
        fill();
        c.shorten();
        Tick();
        Tick();
        EXPECT_EQ(inSight(), c.inSight);
    }

    // A smaller maximum drops the oldest lines: the newest stays at the view's foot.
    object->SetActive(false);
    object->SetActive(true);
    fill();
    gui->TypeText("最多", "100");
    Tick();
    Tick();
    ASSERT_EQ(tool->Entries().size(), 100u);
    ASSERT_FALSE(inSight().empty());
    EXPECT_EQ(inSight().back(), "line 149");
    const GuiControl* view = gui->Find(GuiControlKind::BeginScrollView, "");
    ASSERT_NE(view, nullptr);
    const GuiControl* newest = gui->Find(GuiControlKind::Label, "[00:00:00] [Log] line 149");
    ASSERT_NE(newest, nullptr);
    EXPECT_FLOAT_EQ(newest->Position.yMax(), view->Position.yMax());
}

TEST_F(ConsoleTest, ThePanelCoversTheSafeAreaAtTwiceTheClampedScale) {
    Tick();
    // 1179 by 2556 is three times the design size; the scale is clamped to 1.4, doubled.
    const GuiControl* fill = nullptr;
    for (auto& c : gui->Controls())
        if (c.Kind == GuiControlKind::FillRect) fill = &c;
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Matrix, Matrix4x4::Scale({2.8f, 2.8f, 1}));
    EXPECT_FLOAT_EQ(fill->Position.y, 177 / 2.8f);
    EXPECT_FLOAT_EQ(fill->Position.width, 1179 / 2.8f);
    EXPECT_FLOAT_EQ(fill->ScreenRect.height, 2274);
    EXPECT_EQ(fill->Fill, (Color{0.35f, 0.35f, 0.35f, 0.45f}));
}

}  // namespace
}  // namespace TestTools::Runtime
