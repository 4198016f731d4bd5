/*
 * Runs a CurlHttpClient against servers on the loopback address and checks the result of each
 * request. Most tests use an httplib server on its own thread; raw socket servers stand in where
 * the exact bytes on the wire matter, such as header order, endless trailers or a proxy's view.
 * Transfers advance only while a test polls, so tests loop in WaitDone until the request ends,
 * then compare outcome, status, error text, body and any download file. Routes are added before a
 * server starts, and clients go away before their servers stop, since a kept-alive connection
 * would hold the stop up. State that server threads share with a test sits behind a mutex or an
 * atomic.
 */
#include "support/LocalSockets.h"
#include "platform/http/CurlHttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "support/TestCertificates.h"

namespace Platform::Http {
namespace {

namespace fs = std::filesystem;

// An httplib server on 127.0.0.1 and a free port, serving on its own thread until stopped.
class LocalServer {
public:
    // Owns the server through its base class, so the https tests can pass an httplib::SSLServer
    // while the others take the plain default. Nothing is bound yet: the port is 0, and Url() is
    // of no use until Start() has succeeded.
    explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : _server(std::move(server)) {}
    // A std::thread that is still joinable when destroyed terminates the program, so a test that
    // returns early from a failed ASSERT relies on this call.
    ~LocalServer() { Stop(); }

    httplib::Server& Routes() { return *_server; }
    // Binds on the calling thread before the serving thread starts, so Port() and Url() hold the
    // real port as soon as this returns. On a failed bind no thread is started, which leaves
    // Stop() with nothing to do.
    bool Start() {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) return false;
        _thread = std::thread([this] { _server->listen_after_bind(); });
        // stop() does nothing until the accept loop runs, so wait for it.
        while (!_server->is_running()) std::this_thread::yield();
        return true;
    }
    // May be called more than once: after join() the thread is no longer joinable, so the
    // destructor's call following TearDown's returns at once. The same test covers a server that
    // was never started.
    void Stop() {
        if (!_thread.joinable()) return;
        _server->stop();
        _thread.join();
    }
    int Port() const { return _port; }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

// Accepts one connection and keeps the request exactly as it came over the wire.
class RawRecorder {
public:
    // The thread starts in the constructor's body, when every member including _head has been
    // built, although _head is declared after _thread.
    RawRecorder() : _fd(QvnTest::LoopbackSocket(true, &_port)) {
        _thread = std::thread([this] { Serve(); });
    }
    // The order matters: shutdown wakes the thread, join waits until it has stopped using the
    // descriptor, and only then is the descriptor closed. Closed earlier, its number could be
    // given to another socket while Serve() still used it.
    ~RawRecorder() {
        shutdown(_fd, SHUT_RDWR);  // ends an accept still waiting
        _thread.join();
        close(_fd);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/raw"; }
    // The header names in wire order; valid once the request is done.
    std::vector<std::string> HeaderNames() const {
        std::vector<std::string> names;
        // getline splits at the line feed and leaves the carriage return, so the empty line that
        // ends the head reads as "\r" and stops the loop. The name is what stands before the first
        // colon: "X-Empty:\r" gives "X-Empty".
        std::istringstream lines(_head);
        std::string line;
        std::getline(lines, line);  // request line
        while (std::getline(lines, line) && line != "\r") names.push_back(line.substr(0, line.find(':')));
        return names;
    }
    const std::string& Head() const { return _head; }

private:
    void Serve() {
        // A negative result means that the destructor shut the socket down before a client came;
        // _head then stays empty.
        int client = accept(_fd, nullptr, nullptr);
        if (client < 0) return;
        std::string data;
        char buffer[4096];
        size_t end;
        // The search covers all the data so far, since one recv may bring any piece of the head
        // and the four bytes that end it can be split over two reads. If the client closes early,
        // end is npos and what has arrived is kept as the head.
        while ((end = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
        }
        // Cut just after the blank line, so body bytes that came in the same read stay out. The
        // head is stored before the reply is sent, which is why it is complete once the request is
        // done.
        _head = data.substr(0, end == std::string::npos ? data.size() : end + 4);
        // The whole body is read, so that closing the socket does not reset the connection.
        size_t at = _head.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", and stoul stops at the carriage return. A head
        // of 180 bytes that announces 2 body bytes gives 182; without the header only the head is
        // awaited.
        size_t want = _head.size() + (at == std::string::npos ? 0 : std::stoul(_head.substr(at + 16)));
        while (data.size() < want) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
        }
        // "Connection: close" tells the client not to keep the connection for another request, as
        // only one is ever accepted here.
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        // The minus one leaves out the terminating null of the array. MSG_NOSIGNAL turns a write
        // to a closed connection into an error return; the default signal would end the test
        // process.
        send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
        close(client);
    }

    // Must stay declared before _fd. Members are initialised in declaration order, and _fd's
    // initialiser is given the address of _port to fill in; declared later, the "= 0" here would
    // wipe the port out again.
    int _port = 0;
    int _fd;
    std::thread _thread;
    std::string _head;
};

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// also fails when the file is missing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The temporary stream is destroyed at the end of the statement, so
// the bytes are written out before the function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Polls the request, letting the client wait for socket activity in between, for at most
// timeoutMs (kNoDeadline: for as long as it takes).
constexpr int kNoDeadline = 0;
// Returns false at the deadline and leaves the request running. The deadline is looked at between
// waits, so it can be overrun by about one wait.
bool WaitDone(CurlHttpClient& client, IHttpRequest& request, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!request.IsDone()) {
        if (timeoutMs != kNoDeadline && std::chrono::steady_clock::now() > deadline) return false;
        // The client checks its no-progress and low-speed limits only when polled, so this cap
        // also bounds how late a silent stall is noticed: a limit of 300 ms is seen after roughly
        // 350 ms at worst.
        client.WaitForActivity(50);
    }
    return true;
}

// send may take only part of the bytes, so the view is shortened by what went out until nothing is
// left. False means that the peer is gone, which responders use to stop early; empty input
// succeeds without a call.
bool SendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Serves connections on 127.0.0.1 one after another until destroyed: keeps the head of each
// request and hands the connection to the responder.
class RawServer {
public:
    using Responder = std::function<void(int socket)>;
    // The responder runs on the server's thread, so whatever it captures by reference must be
    // declared before the server and so outlive it. It answers on the socket but must not close
    // it; Serve() does that after it returns.
    explicit RawServer(Responder responder) : _fd(QvnTest::LoopbackSocket(true, &_port)), _responder(std::move(responder)) {
        _thread = std::thread([this] { Serve(); });
    }
    // The join also waits for a responder that is still running. One that is blocked in send gets
    // free only when the client closes its end or reads on.
    ~RawServer() {
        shutdown(_fd, SHUT_RDWR);  // ends an accept still waiting
        _thread.join();
        close(_fd);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }
    // One head per connection, in order.
    std::vector<std::string> Heads() const {
        std::lock_guard lock(_mutex);
        return _heads;
    }

private:
    void Serve() {
        // Connections are taken strictly one at a time: a second client waits in the socket's
        // backlog until the responder for the first has returned. The loop ends when the
        // destructor's shutdown makes accept fail.
        for (int client; (client = accept(_fd, nullptr, nullptr)) >= 0;) {
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                // A client that closes before the blank line is recorded too, even with an empty
                // head. That makes a mere connect visible, which the proxy tests count on when
                // they expect no heads at all.
                if (n <= 0) break;
                head.append(buffer, static_cast<size_t>(n));
            }
            {
                // The head is recorded before the responder answers, so a test that has received
                // its reply finds the matching head in Heads(). The inner scope frees the lock
                // before the responder runs, which may take long.
                std::lock_guard lock(_mutex);
                _heads.push_back(head);
            }
            _responder(client);
            close(client);
        }
    }

    // Declared before _fd because _fd's initialiser fills it in; the other way round, this default
    // would overwrite the port.
    int _port = 0;
    int _fd;
    Responder _responder;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<std::string> _heads;
};

// A proxy that only notes who came: it answers every request, CONNECT included, with 502.
class RecordingProxy : public RawServer {
public:
    // Refusing CONNECT means that no tunnel is ever opened, so a client that uses this proxy gets
    // no further than the CONNECT head, and that head is all that Heads() shows of it.
    RecordingProxy()
        : RawServer([](int socket) { SendAll(socket, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"); }) {}
    std::string Url() const { return "http://" + Address(); }
};

// Sets the proxy variables for one test (null: unset) and puts back what was there before.
class ProxyVariables {
public:
    // All eight names are cleared first, so settings of the machine that runs the tests cannot
    // leak in; then the given ones are set. A null value just stays unset, which lets a table of
    // cases pass its no_proxy column straight in. Names outside kNames would not be put back.
    explicit ProxyVariables(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may become invalid
            // once the environment changes. An empty optional means "was not set", which is kept
            // apart from "was set to nothing".
            _former.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : values)
            if (value) setenv(name, value, 1);
    }
    ~ProxyVariables() {
        for (const auto& [name, value] : _former) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }
    // A copy would put the former values back a second time, possibly in the middle of another
    // test's settings.
    ProxyVariables(const ProxyVariables&) = delete;
    ProxyVariables& operator=(const ProxyVariables&) = delete;

private:
    // Environment names are case-sensitive, so both spellings of each variable have to be saved
    // and cleared.
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<const char*, std::optional<std::string>>> _former;
};

// What the /echo route received last. Headers is a multimap that ignores case, so a count of 1
// also proves that a header was not sent twice.
struct SeenRequest {
    std::string Method;
    std::string Body;
    httplib::Headers Headers;
    httplib::MultipartFormDataMap Parts;
};

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/qvn_http_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;

        auto& routes = server.Routes();
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        // Runs on a server thread while the test reads through Seen(), hence the lock. Each post
        // replaces the one before, so a test has to look before it sends the next.
        routes.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(_seenMutex);
            _seen = {req.method, req.body, req.headers, req.files};
            res.set_content("posted", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        // A reply that looks like content under any status, and points elsewhere.
        routes.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_header("Location", "/hello");
            res.set_content(R"({"code":1,"data":"moved"})", "application/json");
        });
        // The body's size is known up front, so the reply declares its Content-Length and a client
        // can refuse it before the first body byte. The chunked route below declares nothing, so
        // there the limit can only be met along the way.
        routes.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        routes.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                // Chunks of 512 bytes with a shorter last one: for a total of 3000 come five full
                // chunks (2560 bytes) and one of 440; at offset 3000 the provider reports the end.
                std::string chunk(std::min<size_t>(512, total - offset), 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // One byte per gap, `count` times: a server that is slow but keeps sending, or one that
        // stalls between bytes.
        routes.Get(R"(/trickle/(\d+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const auto gap = std::chrono::milliseconds(std::stoi(req.matches[1]));
            const size_t count = std::stoul(req.matches[2]);
            res.set_chunked_content_provider("application/octet-stream", [gap, count](size_t offset, httplib::DataSink& sink) {
                if (offset >= count) {
                    sink.done();
                    return true;
                }
                // No wait before the first byte, which therefore follows the head at once. There
                // is one gap fewer than there are bytes: /trickle/100/10 takes nine gaps, about
                // 900 ms.
                if (offset > 0) std::this_thread::sleep_for(gap);
                return sink.write("y", 1);
            });
        });
        routes.Get("/block", [this](const httplib::Request&, httplib::Response& res) {
            // Holds a server thread until TearDown sets _released. The predicate is checked before
            // sleeping, so a request that arrives after the release is answered immediately.
            std::unique_lock lock(_blockMutex);
            _blockCv.wait(lock, [this] { return _released; });
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server.Start());
    }
    // The order is needed: blocked handlers are released first, or stopping the server would wait
    // for them without end; the client goes next, then the server, and the directory last, when no
    // transfer can still write to it.
    void TearDown() override {
        {
            // The flag changes under the mutex so that a handler that has just found it false, but
            // is not yet asleep, cannot miss the notification.
            std::lock_guard lock(_blockMutex);
            _released = true;
        }
        _blockCv.notify_all();
        client.reset();  // closes kept-alive connections, which the server would otherwise wait out
        server.Stop();
        fs::remove_all(dir);
    }

    // Returns a copy, because the request itself is destroyed on return. When the deadline passes,
    // the test is marked as failed but goes on, so the checks that follow add their own messages.
    HttpResult Run(HttpRequestMessage message, int timeoutMs = 10000) {
        auto request = client->Send(std::move(message));
        EXPECT_TRUE(WaitDone(*client, *request, timeoutMs)) << "the request did not end";
        return request->Result();
    }
    SeenRequest Seen() {
        std::lock_guard lock(_seenMutex);
        return _seen;
    }

    LocalServer server;
    // A pointer, so that a test can destroy the client while requests are running; TearDown's
    // reset is then a no-op. Tests that need a trusted test authority build their own client with
    // options.
    std::unique_ptr<CurlHttpClient> client = std::make_unique<CurlHttpClient>();
    fs::path dir;

private:
    std::mutex _seenMutex;
    SeenRequest _seen;
    std::mutex _blockMutex;
    std::condition_variable _blockCv;
    bool _released = false;
};

TEST_F(CurlHttpClientTest, ConcurrentGetsEachReceiveTheirOwnBody) {
    std::vector<std::shared_ptr<IHttpRequest>> requests;
    for (int size : {10, 2000, 300000}) requests.push_back(client->Send(HttpRequestMessage::Get(server.Url("/bytes/" + std::to_string(size)))));
    EXPECT_EQ(client->PendingCount(), 3u);
    // Polling for one request advances all of them, so the later waits may find their request
    // already done.
    for (auto& r : requests) ASSERT_TRUE(WaitDone(*client, *r));
    size_t sizes[] = {10, 2000, 300000};
    for (size_t i = 0; i < requests.size(); ++i) {
        const HttpResult& result = requests[i]->Result();
        EXPECT_EQ(result.Outcome, HttpOutcome::Success);
        EXPECT_EQ(result.StatusCode, 200);
        EXPECT_EQ(result.Error, "");
        EXPECT_EQ(result.Body, std::string(sizes[i], 'x'));
        EXPECT_EQ(result.DownloadedBytes, sizes[i]);
    }
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, PostSendsTheJsonBodyAndTheGivenHeaders) {
    // RawBody's second member, the content type, is left empty here, so the type must come from
    // the headers. The counts of 1 further down show that the given Content-Type and Host replace
    // those curl would add by itself.
    HttpRequestMessage message = HttpRequestMessage::Post(server.Url("/echo"), RawBody{R"({"bookId":5,"topicIds":[2662,2678]})", ""});
    message.Headers = {{"Content-Type", "application/json"}, {"Host", "resource.test"}, {"Cookie", "access_token=abc"}};
    HttpResult result = Run(message);

    EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    EXPECT_EQ(result.Body, "posted");
    SeenRequest seen = Seen();
    EXPECT_EQ(seen.Method, "POST");
    EXPECT_EQ(seen.Body, R"({"bookId":5,"topicIds":[2662,2678]})");
    EXPECT_EQ(seen.Headers.count("Content-Type"), 1u);
    EXPECT_EQ(seen.Headers.count("Host"), 1u);
    EXPECT_EQ(seen.Headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(seen.Headers.find("Host")->second, "resource.test");
    EXPECT_EQ(seen.Headers.find("Cookie")->second, "access_token=abc");
    EXPECT_EQ(seen.Headers.count("Expect"), 0u);
}

TEST_F(CurlHttpClientTest, HeadersGoOnTheWireInTheGivenOrderWithHostFirst) {
    // httplib keeps headers in a map and loses their order, so this test needs the raw bytes.
    RawRecorder raw;
    HttpRequestMessage message = HttpRequestMessage::Post(raw.Url(), RawBody{"{}", ""});
    message.Headers = {{"Content-Type", "application/json"}, {"Host", "resource.test"}, {"Cookie", "access_token=abc"}, {"X-Empty", ""}};
    HttpResult result = Run(message);
    ASSERT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;

    // Curl always writes Host right after the request line, as HTTP recommends; the others
    // keep their order.
    std::vector<std::string> ours;
    // Curl adds headers of its own, such as Accept, so only the four given names are compared for
    // order.
    for (const auto& name : raw.HeaderNames())
        if (name == "Content-Type" || name == "Host" || name == "Cookie" || name == "X-Empty") ours.push_back(name);
    EXPECT_EQ(ours, (std::vector<std::string>{"Host", "Content-Type", "Cookie", "X-Empty"})) << raw.Head();
    EXPECT_EQ(raw.HeaderNames().front(), "Host") << raw.Head();
    EXPECT_NE(raw.Head().find("\r\nHost: resource.test\r\n"), std::string::npos) << raw.Head();
    // In curl's header lists "X-Empty:" with nothing after it means "remove this header"; an empty
    // value has to be written as "X-Empty;". This line catches a header that was dropped that way.
    EXPECT_NE(raw.Head().find("\r\nX-Empty:"), std::string::npos) << raw.Head();
}

TEST_F(CurlHttpClientTest, MultipartUploadCarriesFilePartsAndFields) {
    // The explicit length keeps the null byte and what follows: 9 bytes for the first line, 8 for
    // "line two", 1 null and 6 for "binary" make 24. Without it the string would end at the null.
    const std::string log("line one\nline two\0binary", 24);
    HttpRequestMessage message = HttpRequestMessage::Post(server.Url("/echo"), MultipartBody{{
        {"file", "unity_console.log", "text/plain", log},
        {"note", std::nullopt, "", "plain field"},
    }});
    message.Headers = {{"User-Agent", "Test-Agent"}};
    HttpResult result = Run(message);

    ASSERT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    SeenRequest seen = Seen();
    ASSERT_EQ(seen.Parts.count("file"), 1u);
    const auto& file = seen.Parts.find("file")->second;
    EXPECT_EQ(file.filename, "unity_console.log");
    EXPECT_EQ(file.content_type, "text/plain");
    EXPECT_EQ(file.content, log);
    ASSERT_EQ(seen.Parts.count("note"), 1u);
    // A part without a file name is a plain form field, which httplib reports with an empty
    // filename.
    EXPECT_EQ(seen.Parts.find("note")->second.filename, "");
    EXPECT_EQ(seen.Parts.find("note")->second.content, "plain field");
    EXPECT_EQ(seen.Headers.find("User-Agent")->second, "Test-Agent");
    // rfind with position 0 tests for a prefix. The boundary itself is made up for each request,
    // so only the text before it can be compared.
    EXPECT_EQ(seen.Headers.find("Content-Type")->second.rfind("multipart/form-data; boundary=", 0), 0u);
}

TEST_F(CurlHttpClientTest, FileUrlsReadTheFileByteForByte) {
    // Six bytes, with a null, a byte that is not valid UTF-8 and a line feed, so that any handling
    // as text or as a C string would show.
    const std::string bytes("abc\0\xff\n", 6);
    WriteFile(dir / "data.bin", bytes);
    HttpResult result = Run(HttpRequestMessage::Get("file://" + (dir / "data.bin").string()));
    EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    EXPECT_EQ(result.Body, bytes);
    EXPECT_EQ(result.StatusCode, 0);

    // Into a file as well: a file URL has no status, and its body is no error reply.
    HttpRequestMessage copy = HttpRequestMessage::Get("file://" + (dir / "data.bin").string());
    copy.BodyFilePath = (dir / "copy.bin").string();
    result = Run(copy);
    EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    EXPECT_EQ(result.Body, "");
    EXPECT_EQ(ReadFile(dir / "copy.bin"), bytes);
}

TEST_F(CurlHttpClientTest, FailuresAreReportedByKindWithInformativeText) {
    QvnTest::RefusingPort refusing;
    // Accepts TCP connections (the kernel does) but never answers a TLS handshake.
    int mutePort = 0;
    const int mute = QvnTest::LoopbackSocket(true, &mutePort);
    const std::string muteUrl = "https://127.0.0.1:" + std::to_string(mutePort) + "/";
    // The cases fill this by position: {200, 0, 0} limits the whole request, {0, 300, 0} the
    // connect phase and {0, 0, 300} the time without progress.
    struct Limits {
        int64_t TimeoutMs = 0;
        int64_t ConnectTimeoutMs = 0;
        int64_t NoProgressTimeoutMs = 0;
    };
    struct Case {
        const char* Name;
        std::string Url;
        Limits Limit;
        HttpOutcome Outcome;
        int64_t Status;
        // Fragments, since the rest of the wording is curl's: "onnect" matches both "Connect" and
        // "connect", and "time" both "timeout" and "timed out".
        const char* ErrorContains;
        // What has arrived before a failure is kept. /trickle/700/3 sends its first byte at once
        // and then pauses for 700 ms, so a limit of 300 ms ends it with status 200 and the body
        // "y".
        const char* Body;
    };
    const Case cases[] = {
        {"an error status", server.Url("/missing"), {}, HttpOutcome::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such thing"},
        {"a refused connection", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", {}, HttpOutcome::ConnectionError, 0, "onnect", ""},
        {"a server slower than the time-out", server.Url("/block"), {200, 0, 0}, HttpOutcome::ConnectionError, 0, "timed out", ""},
        {"a missing file", "file://" + (dir / "absent").string(), {}, HttpOutcome::ConnectionError, 0, "absent", ""},
        {"a scheme that is not allowed", "ftp://127.0.0.1/x", {}, HttpOutcome::ConnectionError, 0, "ftp", ""},
        {"a server that answers nothing", server.Url("/block"), {0, 0, 300}, HttpOutcome::ConnectionError, 0,
         "made no progress for 300 milliseconds", ""},
        {"a trickle whose gaps pass the no-progress limit", server.Url("/trickle/700/3"), {0, 0, 300},
         HttpOutcome::ConnectionError, 200, "made no progress for 300 milliseconds", "y"},
        // Curl's words: "SSL connection timeout", or "Connection timed out after ..." for TCP.
        {"a handshake that never answers", muteUrl, {0, 300, 0}, HttpOutcome::ConnectionError, 0, "time", ""},
        // The no-progress watch starts only once connected, so the connect limit ends this one.
        {"a handshake that never answers, under both limits", muteUrl, {0, 400, 100}, HttpOutcome::ConnectionError, 0,
         "time", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HttpRequestMessage message = HttpRequestMessage::Get(c.Url);
        message.TimeoutMs = c.Limit.TimeoutMs;
        message.ConnectTimeoutMs = c.Limit.ConnectTimeoutMs;
        message.NoProgressTimeoutMs = c.Limit.NoProgressTimeoutMs;
        HttpResult result = Run(message);
        EXPECT_TRUE(result.Done);
        EXPECT_EQ(ToString(result.Outcome), ToString(c.Outcome));
        EXPECT_EQ(result.StatusCode, c.Status);
        EXPECT_NE(result.Error.find(c.ErrorContains), std::string::npos) << result.Error;
        EXPECT_EQ(result.Body, c.Body);
    }
    EXPECT_EQ(client->PendingCount(), 0u);
    // Kept open until here because the handshake cases need a port that still takes connections;
    // closed earlier, they would be refused and never reach a time-out.
    close(mute);
}

TEST_F(CurlHttpClientTest, ASteadyTrickleOutlastsTheNoProgressLimit) {
    // Ten bytes with nine gaps of 100 ms take about 900 ms. Each byte counts as progress, so the
    // 600 ms are measured from the last one and not from the start.
    HttpRequestMessage message = HttpRequestMessage::Get(server.Url("/trickle/100/10"));
    message.NoProgressTimeoutMs = 600;  // less than the whole reply takes, well above any gap
    HttpResult result = Run(message);
    EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    EXPECT_EQ(result.Body, std::string(10, 'y'));
}

// Over each stretch of the no-progress limit the transfer must average the lowest rate. The trickle
// sends a body byte per gap, so the no-progress limit alone would wait for all of it.
TEST_F(CurlHttpClientTest, ATrickleBelowTheLowestRateFailsAndOneAboveItIsAnswered) {
    struct Case {
        const char* Name;
        const char* Path;
        int64_t BytesPerSecond;
        bool Answered;
    };
    // A stretch of 300 ms must bring 0.3 times the rate: 30 bytes at a floor of 100, where a byte
    // every 50 ms gives 6; and 6 bytes at a floor of 20, where a byte every 20 ms gives about 15.
    // The answered case runs for 49 gaps, about 980 ms, so it is judged on several stretches.
    constexpr Case kCases[] = {
        // 20 bytes a second: the first stretch passes on the head, the second has 6 body bytes.
        {"a byte every 50 ms under a floor of 100 bytes a second", "/trickle/50/60", 100, false},
        {"a byte every 20 ms over a floor of 20 bytes a second", "/trickle/20/50", 20, true},
        // No transfer can keep up; the product with the stretch saturates instead of overflowing.
        {"a byte every 50 ms under the largest floor", "/trickle/50/60", INT64_MAX, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        HttpRequestMessage message = HttpRequestMessage::Get(server.Url(c.Path));
        message.NoProgressTimeoutMs = 300;
        message.LowSpeedBytesPerSecond = c.BytesPerSecond;
        const auto started = std::chrono::steady_clock::now();
        HttpResult result = Run(message);
        const auto took = std::chrono::steady_clock::now() - started;

        if (c.Answered) {
            EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
            EXPECT_EQ(result.Body, std::string(50, 'y'));
            continue;
        }
        EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::ConnectionError));
        EXPECT_EQ(result.StatusCode, 200);
        EXPECT_EQ(result.Error, "The transfer was slower than " + std::to_string(c.BytesPerSecond) +
                                    " bytes per second over 300 milliseconds");
        // All of /trickle/50/60 would be 60 bytes, so fewer show that the transfer was cut off.
        // Those that did arrive are still in the result.
        EXPECT_LT(result.Body.size(), 60u);
        EXPECT_EQ(result.Body, std::string(result.Body.size(), 'y'));
        // Judged at the end of a whole stretch: not before the first, and by about the second.
        EXPECT_GE(took, std::chrono::milliseconds(300));
        // The whole trickle takes 59 gaps of 50 ms, about 2950 ms, so an end within 1500 ms can
        // only come from the floor.
        EXPECT_LT(took, std::chrono::milliseconds(1500));
    }
    EXPECT_EQ(client->PendingCount(), 0u);
}

// Limits far beyond any real wait are kept in whole milliseconds and never scaled past 64 bits,
// so a good reply (a short trickle, watched on several polls) is taken as with no limit.
TEST_F(CurlHttpClientTest, TheLargestLimitsLetAGoodReplyThrough) {
    struct Case {
        const char* Name;
        int64_t NoProgressTimeoutMs;
        int64_t LowSpeedBytesPerSecond;
        uint64_t MaxBodyBytes;
    };
    // A signed 64-bit count of nanoseconds reaches 9223372036854 whole milliseconds, so the first
    // case is one more than fits. A limit that wrapped to a negative number would end the request
    // at the first check. In the third case the stretch does not end, so the largest rate is not
    // judged at all.
    constexpr Case kCases[] = {
        {"no progress, just past what nanoseconds hold", 9223372036855, 0, 0},
        {"no progress, the largest", INT64_MAX, 0, 0},
        {"the largest rate over the longest stretch", INT64_MAX, INT64_MAX, 0},
        {"the body", 0, 0, UINT64_MAX},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        HttpRequestMessage message = HttpRequestMessage::Get(server.Url("/trickle/5/20"));
        message.NoProgressTimeoutMs = c.NoProgressTimeoutMs;
        message.LowSpeedBytesPerSecond = c.LowSpeedBytesPerSecond;
        message.MaxBodyBytes = c.MaxBodyBytes;
        HttpResult result = Run(message);
        EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
        EXPECT_EQ(result.Body, std::string(20, 'y'));
    }
}

TEST_F(CurlHttpClientTest, DownloadsToAFileReplaceItOnlyWhenTheWholeBodyArrivedWithinTheLimit) {
    const std::string former = "former content";
    struct Case {
        const char* Name;
        const char* Path;
        uint64_t Limit;
        HttpOutcome Outcome;
        std::string FileContent;
        const char* ErrorContains;
        const char* Body;
    };
    const Case cases[] = {
        // The head counts toward the limit too; the exact bound is tested on a reply of known size.
        {"a body within the limit", "/bytes/1000", 2000, HttpOutcome::Success, std::string(1000, 'x'), "", ""},
        {"a chunked body without limit", "/chunked/3000", 0, HttpOutcome::Success, std::string(3000, 'y'), "", ""},
        {"a declared length over the limit", "/bytes/1001", 1000, HttpOutcome::DataProcessingError, former, "exceeds the limit of 1000 bytes", ""},
        {"a chunked body running over the limit", "/chunked/5000", 1000, HttpOutcome::DataProcessingError, former, "exceeds the limit of 1000 bytes", ""},
        {"an error status", "/missing", 0, HttpOutcome::ProtocolError, former, "404", "no such thing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case uses the same target and first writes the former content to it, so unchanged
        // content proves that the failed download did not touch the file.
        const fs::path target = dir / "download.zip";
        WriteFile(target, former);
        HttpRequestMessage message = HttpRequestMessage::Get(server.Url(c.Path));
        message.BodyFilePath = target.string();
        message.MaxBodyBytes = c.Limit;
        HttpResult result = Run(message);

        EXPECT_EQ(ToString(result.Outcome), ToString(c.Outcome));
        // Searching for an empty text succeeds at position 0, so the success cases pass this check
        // with "".
        EXPECT_NE(result.Error.find(c.ErrorContains), std::string::npos) << result.Error;
        // A file takes the body only on success, so the result's own body is empty then; the text
        // of an error reply is handed over here instead of landing in the file.
        EXPECT_EQ(result.Body, c.Body);
        EXPECT_EQ(ReadFile(target), c.FileContent);
        if (c.Outcome == HttpOutcome::Success) {
            // Counts body bytes only, although the limit counts header lines as well.
            EXPECT_EQ(result.DownloadedBytes, c.FileContent.size());
        }
        // The target is the one file expected in the directory. It is shared by all cases, so a
        // leftover from an earlier case would show here too.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a partial file was left";
    }
}

TEST_F(CurlHttpClientTest, ABodyOverTheLimitIsRefusedWithoutBeingHeldWhole) {
    struct Case {
        const char* Name;
        const char* Path;
        // A declared length over the limit is refused before any body byte is taken, so nothing is
        // held. Without one, bytes are taken until the limit is met, so up to 1000 may be held.
        size_t MostHeld;
    };
    constexpr Case kCases[] = {
        {"a declared length over the limit", "/bytes/300000", 0},
        {"a chunked body running over the limit", "/chunked/300000", 1000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        HttpRequestMessage message = HttpRequestMessage::Get(server.Url(c.Path));
        message.MaxBodyBytes = 1000;
        HttpResult result = Run(message);
        EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::DataProcessingError));
        EXPECT_EQ(result.StatusCode, 200);
        EXPECT_EQ(result.Error, "The response body exceeds the limit of 1000 bytes");
        EXPECT_LE(result.Body.size(), c.MostHeld);
        EXPECT_LE(result.DownloadedBytes, c.MostHeld);
    }
}

// Redirects are not followed, and a final status outside 200 to 299 is no reply: its body,
// however much it looks like content, is not taken as the content nor written to the file.
TEST_F(CurlHttpClientTest, OnlyASuccessStatusIsAReply) {
    struct Case {
        int Status;
        const char* StatusLine;  // null: a success
    };
    constexpr Case kCases[] = {
        {200, nullptr},
        {299, nullptr},
        {300, "HTTP/1.1 300 Multiple Choice"},  // httplib's words
        {301, "HTTP/1.1 301 Moved Permanently"},
        {302, "HTTP/1.1 302 Found"},
        {307, "HTTP/1.1 307 Temporary Redirect"},
        {308, "HTTP/1.1 308 Permanent Redirect"},
    };
    const std::string body = R"({"code":1,"data":"moved"})";
    const fs::path target = dir / "download";
    for (const Case& c : kCases) {
        for (bool toFile : {false, true}) {
            SCOPED_TRACE(std::to_string(c.Status) + (toFile ? " into a file" : ""));
            WriteFile(target, "former");
            HttpRequestMessage message = HttpRequestMessage::Get(server.Url("/status/" + std::to_string(c.Status)));
            // Every status is tried both ways, because a success puts the body either in the
            // result or in the file and leaves the other as it was.
            if (toFile) message.BodyFilePath = target.string();
            HttpResult result = Run(message);

            EXPECT_EQ(result.StatusCode, c.Status);
            if (!c.StatusLine) {
                EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::Success)) << result.Error;
                EXPECT_EQ(result.Body, toFile ? "" : body);
                EXPECT_EQ(ReadFile(target), toFile ? body : "former");
                continue;
            }
            EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::ProtocolError));
            EXPECT_EQ(result.Error, c.StatusLine);
            // The Location header points to /hello, whose body is "hello"; a client that followed
            // it would show that text and status 200 here.
            EXPECT_EQ(result.Body, body);  // the redirect's own, never the target's
            EXPECT_EQ(ReadFile(target), "former");
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a partial file was left";
        }
    }
}

// A whole chunked body followed by trailer lines that never end: the headers' own cap, or the
// reply's size limit when it is lower, ends the request, and the server is cut off long before
// its bound.
TEST_F(CurlHttpClientTest, AnEndlessTrailerEndsAtTheFirstCapItMeets) {
    constexpr size_t kBound = size_t{64} << 20;
    // Written on the server's thread and read by the test, hence atomic. It is declared before the
    // server because the responder holds a reference to it.
    std::atomic<bool> sentAll = false;
    RawServer endless([&sentAll](int socket) {
        // "0" announces the last chunk, but the blank line that would end the reply is held back,
        // so every line that follows is read as a trailer.
        if (!SendAll(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n")) return;
        std::string lines;
        // Each line has 11 + 1000 + 2 = 1013 bytes, so one batch of 64 is 64832 bytes. The
        // headers' cap of 1048576 falls in the 17th batch and the size limit of 65536 in the
        // second, while the server would go on for more than a thousand.
        for (int i = 0; i < 64; ++i) lines += "X-Trailer: " + std::string(1000, 't') + "\r\n";
        for (size_t sent = 0; sent < kBound; sent += lines.size())
            if (!SendAll(socket, lines)) return;
        sentAll = SendAll(socket, "\r\n");
    });
    struct Case {
        const char* Name;
        uint64_t MaxBodyBytes;
        std::string Error;
    };
    const Case kCases[] = {
        {"no size limit", 0, "The response headers exceed the limit of 1048576 bytes"},
        {"a size limit below the headers' cap", 65536, "The response body exceeds the limit of 65536 bytes"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        sentAll = false;
        HttpRequestMessage message = HttpRequestMessage::Get("http://" + endless.Address() + "/endless");
        message.MaxBodyBytes = c.MaxBodyBytes;
        // Neither limit ends a reply that keeps coming this fast.
        message.NoProgressTimeoutMs = 30000;
        message.LowSpeedBytesPerSecond = 1024;
        // No deadline of the test's own, so a slow machine does not fail it; the caps under test,
        // or at worst the server's bound, end the request.
        HttpResult result = Run(message, kNoDeadline);

        EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::DataProcessingError));
        EXPECT_EQ(result.StatusCode, 200);
        EXPECT_EQ(result.Error, c.Error);
        // The body was whole before the trailer began, and it stays in the result although the
        // request fails.
        EXPECT_EQ(result.Body, "hello");
        EXPECT_FALSE(sentAll) << "the whole trailer was taken";
    }
}

// Every byte after the status line counts toward the size limit: a reply of exactly the limit
// is taken, one byte less is refused.
TEST_F(CurlHttpClientTest, TheSizeLimitCountsTheHeaderLinesAndTheBody) {
    // Kept apart from the rest because the status line does not count toward the limit. The rest
    // has 19 + 19 + 2 + 2 = 42 bytes, so a limit of 42 is accepted and 41 refused.
    const std::string head = "HTTP/1.1 200 OK\r\n";
    const std::string rest = "Content-Length: 2\r\nConnection: close\r\n\r\nok";
    RawServer fixed([&](int socket) { SendAll(socket, head + rest); });
    struct Case {
        uint64_t Limit;
        bool Taken;
    };
    const Case kCases[] = {{rest.size(), true}, {rest.size() - 1, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Limit);
        HttpRequestMessage message = HttpRequestMessage::Get("http://" + fixed.Address() + "/fixed");
        message.MaxBodyBytes = c.Limit;
        HttpResult result = Run(message);
        if (c.Taken) {
            EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::Success)) << result.Error;
            EXPECT_EQ(result.Body, "ok");
        } else {
            EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::DataProcessingError));
            EXPECT_EQ(result.Error, "The response body exceeds the limit of " + std::to_string(c.Limit) + " bytes");
        }
    }
}

// A plain-http or loopback server is dialled directly whatever the proxy settings say, also when
// the request verifies another host name; the request's cookie never reaches the proxy.
TEST_F(CurlHttpClientTest, ALoopbackOrPlainHttpServerIsNeverReachedThroughAProxy) {
    RecordingProxy proxy;
    const std::string proxyUrl = proxy.Url();
    struct Case {
        const char* Name;
        const char* NoProxy;
        const char* VerifyHostName;
    };
    constexpr Case kCases[] = {
        {"no_proxy naming the address, a verified name", "localhost,127.0.0.1", "resource.test"},
        {"no_proxy naming only the verified name", "resource.test", "resource.test"},
        {"no no_proxy, a verified name", nullptr, "resource.test"},
        {"no no_proxy", nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // Lives for one pass of the loop, so each case starts from the real environment and not
        // from the settings of the case before.
        ProxyVariables variables({{"http_proxy", proxyUrl.c_str()}, {"HTTP_PROXY", proxyUrl.c_str()},
                                  {"https_proxy", proxyUrl.c_str()}, {"all_proxy", proxyUrl.c_str()},
                                  {"no_proxy", c.NoProxy}});
        HttpRequestMessage message = HttpRequestMessage::Post(server.Url("/echo"), RawBody{"{}", "application/json"});
        message.Headers = {{"Host", "resource.test"}, {"Cookie", "access_token=abc"}};
        if (c.VerifyHostName) message.VerifyHostName = c.VerifyHostName;
        HttpResult result = Run(message);

        EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::Success)) << result.Error;
        EXPECT_EQ(result.Body, "posted");
        // A connection alone would already leave an entry, so an empty list shows that the proxy
        // was not even dialled.
        EXPECT_EQ(proxy.Heads(), std::vector<std::string>{}) << "the request went to the proxy";
        const SeenRequest seen = Seen();
        EXPECT_EQ(seen.Headers.count("Cookie"), 1u);
        // EXPECT does not stop the test, and find() on a missing header returns the end iterator,
        // which must not be dereferenced.
        if (seen.Headers.count("Cookie")) {
            EXPECT_EQ(seen.Headers.find("Cookie")->second, "access_token=abc");
        }
    }
}

TEST_F(CurlHttpClientTest, AnUnwritableDownloadTargetFailsAtOnce) {
    HttpRequestMessage message = HttpRequestMessage::Get(server.Url("/hello"));
    message.BodyFilePath = (dir / "no-such-dir" / "file").string();
    auto request = client->Send(message);
    // Done without a single wait: the target cannot be opened, so Send() itself ends the request.
    // The failure still arrives as an ordinary result and not as a null pointer.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result().Outcome, HttpOutcome::DataProcessingError);
    EXPECT_NE(request->Result().Error.find("no-such-dir"), std::string::npos) << request->Result().Error;
}

TEST_F(CurlHttpClientTest, AbortEndsARunningRequestAtOnce) {
    // /block does not answer before TearDown, so nothing but Abort() can end this request during
    // the test.
    auto request = client->Send(HttpRequestMessage::Get(server.Url("/block")));
    EXPECT_FALSE(request->IsDone());
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result().Outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(request->Result().Error, kRequestAborted);
    EXPECT_EQ(client->PendingCount(), 0u);
    request->Abort();  // a finished request stays as it is
    EXPECT_EQ(request->Result().Error, kRequestAborted);
}

TEST_F(CurlHttpClientTest, DroppingARunningRequestReleasesIt) {
    HttpRequestMessage message = HttpRequestMessage::Get(server.Url("/block"));
    message.BodyFilePath = (dir / "target").string();
    auto request = client->Send(message);
    EXPECT_FALSE(request->IsDone());
    // This is the last reference: the client does not keep a request alive by itself, so letting
    // go of it cancels the transfer and removes it from the pending ones.
    request.reset();
    EXPECT_EQ(client->PendingCount(), 0u);
    // The target is missing as well, since it appears only after a whole body has arrived.
    EXPECT_TRUE(fs::is_empty(dir)) << "the partial download file was left";
    client->Poll();  // the client goes on without it
}

TEST_F(CurlHttpClientTest, DestroyingTheClientEndsItsRunningRequests) {
    auto running = client->Send(HttpRequestMessage::Get(server.Url("/block")));
    auto finished = client->Send(HttpRequestMessage::Get(server.Url("/hello")));
    ASSERT_TRUE(WaitDone(*client, *finished));
    // The test still holds both requests, so their results can be read after the client is gone.
    // Only the running one is ended; a finished one keeps its result.
    client.reset();

    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(running->Result().Outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(running->Result().Error, CurlHttpClient::kClientClosed);
    EXPECT_EQ(finished->Result().Outcome, HttpOutcome::Success);
}

// Certificates are made once per run: a test authority, and server certificates for
// "resource.test" and "other.test" signed by it.
class CurlHttpsTest : public ::testing::Test {
protected:
    // googletest calls this once before the first test of the suite, so the certificates are made
    // when they are needed and not at program start. Certs() may be used only between this and
    // TearDownTestSuite().
    static void SetUpTestSuite() {
        _certs = new QvnTest::TestCertificates({"resource.test", "other.test"});
        ASSERT_TRUE(_certs->Made()) << _certs->Output();
    }
    static void TearDownTestSuite() {
        delete _certs;
        _certs = nullptr;
    }
    static const QvnTest::TestCertificates& Certs() { return *_certs; }

private:
    static QvnTest::TestCertificates* _certs;
};
QvnTest::TestCertificates* CurlHttpsTest::_certs = nullptr;

TEST_F(CurlHttpsTest, TheCertificateIsVerifiedAgainstTheNameWhileTheAddressIsDialled) {
    struct Case {
        const char* Name;
        const char* ServerCert;
        bool TrustTestAuthority;
        const char* VerifyHostName;  // null: verify the dialled address itself
        bool Succeeds;
    };
    constexpr Case kCases[] = {
        {"a certificate for the verified name", "resource.test", true, "resource.test", true},
        {"a certificate for another name", "other.test", true, "resource.test", false},
        {"an untrusted authority", "resource.test", false, "resource.test", false},
        {"no verified name, so the address must match", "resource.test", true, nullptr, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        const std::string name = c.ServerCert;
        LocalServer server(std::make_unique<httplib::SSLServer>(Certs().CertPath(name).c_str(), Certs().KeyPath(name).c_str()));
        // is_valid() is a check of the whole server object, which for SSLServer includes loading
        // the certificate and key; a problem with the test files thus shows here and not as a
        // failed handshake later.
        ASSERT_TRUE(static_cast<httplib::SSLServer&>(server.Routes()).is_valid());
        server.Routes().Get("/topic", [](const httplib::Request& req, httplib::Response& res) {
            // Sends the Host header back, so the body shows which name the client presented while
            // it dialled 127.0.0.1.
            res.set_content(req.get_header_value("Host"), "text/plain");
        });
        ASSERT_TRUE(server.Start());

        CurlHttpClientOptions options;
        // Without the bundle the client relies on the system store, which does not know the test
        // authority.
        if (c.TrustTestAuthority) options.CaBundlePath = Certs().CaPath();
        // A new client for each case, since the trusted authorities are fixed at construction and
        // a connection from an earlier case must not be reused. Declared after the server, it is
        // destroyed first, which closes its connection before the server stops.
        CurlHttpClient client(options);
        HttpRequestMessage message = HttpRequestMessage::Get(server.Url("/topic", "https"));
        if (c.VerifyHostName) message.VerifyHostName = c.VerifyHostName;
        auto request = client.Send(message);
        ASSERT_TRUE(WaitDone(client, *request));

        const HttpResult& result = request->Result();
        if (c.Succeeds) {
            EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
            // The verified name also becomes the Host header, followed by the port because it is
            // not the default for https: port 8443 would give "resource.test:8443".
            EXPECT_EQ(result.Body, "resource.test:" + std::to_string(server.Port()));
        } else {
            EXPECT_EQ(result.Outcome, HttpOutcome::ConnectionError);
            // The handshake failed before any HTTP was exchanged, so there is no status.
            EXPECT_EQ(result.StatusCode, 0);
            EXPECT_FALSE(result.Error.empty());
            EXPECT_EQ(result.Body, "");
        }
    }
}

// https to a loopback server is dialled directly; https elsewhere goes through the user's proxy
// unless no_proxy names the host as the URL gives it (not the verified name). Through the proxy,
// the tunnel is asked for the configured address and the proxy sees none of the request's headers.
TEST_F(CurlHttpsTest, TheProxyIsChosenByTheConfiguredHostAndNeverForLoopback) {
    LocalServer server(std::make_unique<httplib::SSLServer>(Certs().CertPath("resource.test").c_str(),
                                                            Certs().KeyPath("resource.test").c_str()));
    server.Routes().Get("/topic", [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
    ASSERT_TRUE(server.Start());
    RecordingProxy proxy;
    const std::string proxyUrl = proxy.Url();
    const std::string elsewhere = "https://192.0.2.1:443/topic";  // an address reserved for documentation
    struct Case {
        const char* Name;
        std::string Url;
        const char* NoProxy;
        const char* VerifyHostName;
        bool ThroughProxy;
    };
    const Case kCases[] = {
        {"loopback, no no_proxy", server.Url("/topic", "https"), nullptr, "resource.test", false},
        {"elsewhere, no_proxy naming only the verified name", elsewhere, "resource.test", "resource.test", true},
        {"elsewhere, no no_proxy", elsewhere, nullptr, nullptr, true},
        {"elsewhere, no_proxy naming the address's network", elsewhere, "localhost, 192.0.2.0/24", "resource.test", false},
    };
    CurlHttpClientOptions options;
    options.CaBundlePath = Certs().CaPath();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        ProxyVariables variables({{"http_proxy", proxyUrl.c_str()}, {"https_proxy", proxyUrl.c_str()},
                                  {"HTTPS_PROXY", proxyUrl.c_str()}, {"no_proxy", c.NoProxy}});
        CurlHttpClient client(options);
        HttpRequestMessage message = HttpRequestMessage::Get(c.Url);
        message.Headers = {{"Host", "resource.test"}, {"Cookie", "access_token=abc"}};
        if (c.VerifyHostName) message.VerifyHostName = c.VerifyHostName;
        // The documentation address answers nothing when dialled directly.
        message.ConnectTimeoutMs = 1000;
        // One proxy serves all cases and its list only grows, so each case compares with the count
        // from before its own request.
        const size_t before = proxy.Heads().size();
        auto request = client.Send(message);
        ASSERT_TRUE(WaitDone(client, *request, kNoDeadline));
        const HttpResult& result = request->Result();
        const auto heads = proxy.Heads();

        if (!c.ThroughProxy) {
            EXPECT_EQ(heads.size(), before) << "the request went to the proxy";
            // Dialled directly, the documentation address gives no answer, so for that case it is
            // only checked that the proxy was left out.
            if (c.Url != elsewhere) {
                EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::Success)) << result.Error;
                EXPECT_EQ(result.Body, "direct");
            }
            continue;
        }
        // An ASSERT, because the lines below read heads.back(), which is undefined on an empty
        // list.
        ASSERT_EQ(heads.size(), before + 1) << "the request did not go to the proxy";
        EXPECT_EQ(heads.back().substr(0, heads.back().find("\r\n")), "CONNECT 192.0.2.1:443 HTTP/1.1") << heads.back();
        EXPECT_EQ(heads.back().find("access_token"), std::string::npos) << heads.back();
        // The 502 comes from the proxy and not from the server asked for, so it counts as a failed
        // connection and not as a ProtocolError.
        EXPECT_EQ(ToString(result.Outcome), ToString(HttpOutcome::ConnectionError));
    }
}

}  // namespace
}  // namespace Platform::Http
