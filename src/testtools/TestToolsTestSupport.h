#pragma once
// Shared pieces of the test tools' tests: a fixture that gives every test a fresh engine, clock,
// screen, GUI recorder, persistent-data directory and device address; a real HTTP server on
// 127.0.0.1; an HTTP client that sends the tools' fixed-port URLs to that server; zip archives
// written with libarchive.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Dns.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Memory.h"
#include "platform/engine/Network.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/RecordingGui.h"
#include "platform/engine/Screen.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/FakeHttpClient.h"
#include "testtools/TestToolHttp.h"

namespace TestTools::Runtime::Testing {

namespace fs = std::filesystem;
using namespace Platform::Engine;

// One directory for the whole test binary: the side-load record fixes its path on first use.
inline const fs::path& TestRoot() {
    static const fs::path root = [] {
        char pattern[] = "/tmp/qvn_testtools_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        static std::string made = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return fs::path(pattern);
    }();
    return root;
}
inline fs::path PersistentDir() { return TestRoot() / "persistent"; }
inline fs::path StreamingDir() { return TestRoot() / "streaming"; }

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Sends every request to a local server: the tools' fixed ports (9527, 48978) become the
// server's, the URLs they built are kept for the test to check.
class RedirectingClient : public Platform::Http::IHttpClient {
public:
    std::shared_ptr<Platform::Http::IHttpRequest> Send(Platform::Http::HttpRequestMessage m) override {
        urls.push_back(m.Url);
        for (const char* fixed : {":9527/", ":48978/"}) {
            auto at = m.Url.find(fixed);
            if (at != std::string::npos) m.Url.replace(at, std::string(fixed).size(), ":" + std::to_string(port) + "/");
        }
        return curl.Send(std::move(m));
    }
    int port = 0;
    std::vector<std::string> urls;
    Platform::Http::CurlHttpClient curl;
};

// A cpp-httplib server on 127.0.0.1 at a port of its own; add routes, then Start().
class LocalServer {
public:
    LocalServer() {
        // One request per connection: a kept-alive connection would hold the server's stop for
        // its idle time-out.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
    }
    ~LocalServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    // Returns once the server accepts connections: a stop before that would be lost.
    void Start() {
        thread = std::thread([this] { server.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// A port on 127.0.0.1 that nothing listens on.
inline int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Zip archives made with libarchive's writer.
class ZipBuilder {
public:
    ZipBuilder() {
        _a = archive_write_new();
        archive_write_set_format_zip(_a);
        // Stored entries keep data and sizes where the tests can find and edit them.
        archive_write_set_options(_a, "zip:compression=store");
        archive_write_set_bytes_in_last_block(_a, 1);  // no zero padding after the archive
        archive_write_open(_a, &_bytes, nullptr, &ZipBuilder::Append, nullptr);
    }
    ~ZipBuilder() {
        if (_a) archive_write_free(_a);
    }
    ZipBuilder& File(const std::string& name, const std::string& data) { return Add(name, AE_IFREG, data); }
    ZipBuilder& Directory(const std::string& name) { return Add(name, AE_IFDIR, {}); }
    ZipBuilder& Symlink(const std::string& name, const std::string& target) {
        return Add(name, AE_IFLNK, {}, target.c_str());
    }
    std::string Bytes() {
        if (_a) {
            archive_write_close(_a);
            archive_write_free(_a);
            _a = nullptr;
        }
        return _bytes;
    }

private:
    static la_ssize_t Append(archive*, void* out, const void* buffer, size_t n) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), n);
        return static_cast<la_ssize_t>(n);
    }
    ZipBuilder& Add(const std::string& name, int type, const std::string& data, const char* link = nullptr) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, type);
        archive_entry_set_perm(e, type == AE_IFDIR ? 0755 : 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        if (link) archive_entry_set_symlink(e, link);
        EXPECT_EQ(archive_write_header(_a, e), ARCHIVE_OK) << archive_error_string(_a);
        if (!data.empty()) archive_write_data(_a, data.data(), data.size());
        archive_entry_free(e);
        return *this;
    }
    archive* _a = nullptr;
    std::string _bytes;
};

// Makes the archive declare `declared` bytes for the stored entry `name`, whatever it holds.
inline std::string WithDeclaredSize(std::string zip, const std::string& name, uint32_t declared) {
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((declared >> (8 * i)) & 0xff);
    };
    const std::string local("PK\x03\x04", 4), central("PK\x01\x02", 4);
    for (size_t p = 0; (p = zip.find(local, p)) != std::string::npos; p += 4)
        if (zip.compare(p + 30, name.size(), name) == 0) put(p + 22);
    for (size_t p = 0; (p = zip.find(central, p)) != std::string::npos; p += 4)
        if (zip.compare(p + 46, name.size(), name) == 0) put(p + 24);
    return zip;
}

inline constexpr const char* kDeviceAddress = "192.168.31.207";

class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        _clock = std::make_unique<Platform::ScopedClock>(clock);
        Engine::Instance().Reset();  // after the clock, so frame times come from it
        std::error_code ec;
        fs::remove_all(PersistentDir(), ec);
        fs::remove_all(StreamingDir(), ec);
        fs::create_directories(PersistentDir());
        fs::create_directories(StreamingDir());
        Application::SetPaths((TestRoot() / "data").string(), PersistentDir().string(), StreamingDir().string());
        PlayerPrefs::Unload();
        Screen::SetResolution(1179, 2556);
        Screen::SetSafeArea(Rect{0, 177, 1179, 2274});
        GUI::SetBackend(gui);
        _previousResolver = Dns::SetResolver([this](std::string_view) { return addresses(); });
        Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        _previousProbe = Memory::SetProbe([this] { return heapBytes; });
        _previousClient = TestToolHttp::SetClient(http);
    }
    void TearDown() override {
        Engine::Instance().Reset();
        TestToolHttp::SetClient(_previousClient);
        Memory::SetProbe(_previousProbe);
        Network::SetInternetReachability(std::nullopt);
        Dns::SetResolver(_previousResolver);
        GUI::SetBackend(nullptr);
        Screen::Reset();
        PlayerPrefs::Unload();
        Application::SetPaths("", "", "");
        _clock.reset();
    }

    // Uses a real server through curl instead of the scripted client.
    void UseServer(LocalServer& server) {
        redirect = std::make_shared<RedirectingClient>();
        redirect->port = server.port;
        TestToolHttp::SetClient(redirect);
        server.Start();
    }
    // Runs frames until done() holds, waiting for network activity in between; false when it
    // never did.
    bool TickUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            Tick();
            if (done()) return true;
            if (redirect) redirect->curl.WaitForActivity(20);
        }
        return false;
    }
    // One frame, 16 ms after the last one.
    void Tick() {
        clock->AdvanceMilliseconds(16);
        Engine::Instance().Tick();
    }

    std::shared_ptr<Platform::FakeClock> clock = std::make_shared<Platform::FakeClock>(1767225600000);
    std::shared_ptr<RecordingGui> gui = std::make_shared<RecordingGui>();
    std::shared_ptr<Platform::Http::FakeHttpClient> http = std::make_shared<Platform::Http::FakeHttpClient>();
    std::shared_ptr<RedirectingClient> redirect;
    std::function<std::vector<IPAddress>()> addresses = [] {
        return std::vector<IPAddress>{{AddressFamily::InterNetworkV6, "fe80::1"},
                                      {AddressFamily::InterNetwork, kDeviceAddress},
                                      {AddressFamily::InterNetwork, "10.0.0.2"}};
    };
    int64_t heapBytes = 64 * 1024 * 1024;
    Platform::CapturingConsole console;

private:
    std::unique_ptr<Platform::ScopedClock> _clock;
    Dns::Resolver _previousResolver;
    Memory::Probe _previousProbe;
    std::shared_ptr<Platform::Http::IHttpClient> _previousClient;
};

}  // namespace TestTools::Runtime::Testing
