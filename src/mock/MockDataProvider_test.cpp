// The provider against a real HTTPS resource server on 127.0.0.1 whose certificate, for the
// test host name "resource.test", is issued by a test authority that the client trusts through
// the ResourceCaBundle setting.
#include "support/LocalSockets.h"
#include "mock/MockDataProvider.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/http/FakeHttpClient.h"
#include "support/BridgeFixture.h"
#include "support/TestCertificates.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::LogLevel;

// The server is reached by its loopback address, so this name reaches the client through the
// settings alone. It has to match the certificate made in SetUpTestSuite and is expected back in
// the Host header.
constexpr const char* kHost = "resource.test";
// TearDown searches the console for this exact text after each test. It consists of letters,
// digits and "=" only, so the test of other spellings brings a token of its own that also holds
// "/" and "+".
constexpr const char* kToken = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWY=";

// The text with every character written as a JSON \\u escape.
std::string UEscaped(std::string_view text) {
    std::string out;
    char escape[8];
    for (const char c : text) {
        // Without the cast to unsigned char a byte above 0x7F could be negative and print as eight
        // hex digits. The escape is made per byte, not per character, so the result stands for the
        // same text only while the input is ASCII.
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
        out += escape;
    }
    return out;
}

struct Reply {
    int Status = 200;
    std::string Body;
};

// A copy of the request fields the tests look at, since httplib's request object does not outlive
// its handler. The handler fills it by position, so the order of the fields here must match the
// list it writes.
struct SeenRequest {
    std::string Method;
    std::string Path;
    std::string Target;  // path and query as sent
    std::string Body;
    httplib::Headers Headers;
    httplib::Params Params;
};

// An HTTPS server on 127.0.0.1 serving the three endpoints with scripted replies and keeping
// every request it receives.
class ResourceServer {
public:
    using Script = std::function<Reply(const httplib::Request&)>;

    ResourceServer(const std::string& certPath, const std::string& keyPath)
        : _server(certPath.c_str(), keyPath.c_str()) {
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            // A path without a script is answered 404 with an empty body, so a test that forgets
            // to script an endpoint sees an error status and not a hang.
            Reply reply{404, ""};
            {
                // Handlers run on httplib's threads while the test thread scripts and reads. The
                // script itself runs under this lock as well, so it must not call On, Seen or
                // Count: the mutex is not recursive and the call would deadlock.
                std::lock_guard lock(_mutex);
                // The request is kept before its script is looked up, so Seen and Count also
                // include requests answered with the default 404.
                _seen.push_back({req.method, req.path, req.target, req.body, req.headers, req.params});
                if (auto it = _scripts.find(req.path); it != _scripts.end()) reply = it->second(req);
            }
            res.status = reply.Status;
            res.set_content(reply.Body, "application/json");
        };
        _server.Post(MockDataProvider::kTopicResourcePath, handle);
        _server.Get(MockDataProvider::kWordRootsPath, handle);
        _server.Get(MockDataProvider::kMeanExamPagePath, handle);
    }
    // A std::thread that is still joinable ends the process when it is destroyed. Stopping here
    // covers servers that a test creates itself and tests that leave early through an ASSERT.
    ~ResourceServer() { Stop(); }

    // Returns false when the certificate or key could not be loaded or no port could be bound. Url
    // is meaningful only after this has succeeded, because the port is chosen by the system during
    // the bind.
    bool Start() {
        if (!_server.is_valid()) return false;
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0) return false;
        // The socket is already bound here, so the thread only runs the accept loop. The wait that
        // follows keeps a Stop right after Start from coming before that loop has begun, when
        // there would be nothing to stop and the join would not return.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::yield();
        return true;
    }
    void Stop() {
        // Makes a second Stop, or a Stop without a successful Start, do nothing. The fixture
        // relies on this: TearDown stops the server and the destructor stops it again.
        if (!_thread.joinable()) return;
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(_port); }

    // Replaces the script of the path and may be called while the server runs. The next request to
    // the path uses the new script; requests already kept stay in the list.
    void On(const std::string& path, Script script) {
        std::lock_guard lock(_mutex);
        _scripts[path] = std::move(script);
    }
    void OnAll(Reply reply) {
        for (const char* path : {MockDataProvider::kTopicResourcePath, MockDataProvider::kWordRootsPath,
                                 MockDataProvider::kMeanExamPagePath})
            On(path, [reply](const httplib::Request&) { return reply; });
    }
    // Hands out a copy, so the caller can index and compare it without the lock while further
    // requests arrive. The list is never emptied, which is why tests that loop over cases take its
    // size beforehand and compare differences.
    std::vector<SeenRequest> Seen() const {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    size_t Count(const std::string& path) const {
        std::lock_guard lock(_mutex);
        return std::count_if(_seen.begin(), _seen.end(), [&](const SeenRequest& r) { return r.Path == path; });
    }

private:
    // The handlers use the members below, which are destroyed before the server is. That order
    // holds only because the destructor first stops the server and joins its thread.
    httplib::SSLServer _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::map<std::string, Script> _scripts;
    std::vector<SeenRequest> _seen;
};

// A TLS server on 127.0.0.1 speaking raw bytes, for what httplib hides or cannot do: the header
// order on the wire (httplib sorts headers by name), and replies that stall, trickle or run on.
// It serves one connection after another until destroyed: it reads the request, keeps its head
// and hands the connection to the responder (by default: `replyBody` whole).
class RawTlsRecorder {
public:
    // What a responder gets to write its reply with. It borrows the TLS session and the descriptor
    // from Serve, which frees both once the responder returns, so a responder must not keep a
    // reference to it.
    class Connection {
    public:
        Connection(SSL* ssl, int fd, const RawTlsRecorder& owner) : _ssl(ssl), _fd(fd), _owner(owner) {}
        // False once the write failed (the client is gone).
        bool Write(std::string_view bytes) {
            // The socket blocks and partial writes are not enabled, so SSL_write reports either
            // the whole length or an error. An empty text returns false without touching the
            // connection, which a loop such as `while (c.Write(...))` would take for a client that
            // has gone.
            return !bytes.empty() && SSL_write(_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
        }
        // Paces the reply; false, early, once the client closed the connection or the server stops.
        bool Pause(std::chrono::milliseconds gap) {
            const auto until = std::chrono::steady_clock::now() + gap;
            while (std::chrono::steady_clock::now() < until) {
                // Looked at once per turn, and the poll below waits at most 10 ms. A responder in
                // a ten-second pause therefore lets go about 10 ms after the destructor sets the
                // flag, and the join there does not wait out the pause.
                if (_owner.Stopping()) return false;
                pollfd p{_fd, POLLIN | POLLRDHUP, 0};
                if (poll(&p, 1, 10) > 0) return false;  // the client sends nothing more but its close
            }
            return true;
        }

    private:
        SSL* _ssl;
        int _fd;
        const RawTlsRecorder& _owner;
    };
    using Responder = std::function<void(Connection&)>;

    // Delegates to the other constructor with a responder that owns a copy of the body.
    // Content-Length counts the bytes of that body, and "Connection: close" fits a server that
    // handles one request per connection.
    RawTlsRecorder(const std::string& certPath, const std::string& keyPath, std::string replyBody)
        : RawTlsRecorder(certPath, keyPath, [replyBody](Connection& c) {
              c.Write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(replyBody.size()) + "\r\nConnection: close\r\n\r\n" + replyBody);
          }) {}
    RawTlsRecorder(const std::string& certPath, const std::string& keyPath, Responder responder)
        : _ctx(SSL_CTX_new(TLS_server_method())), _fd(QvnTest::LoopbackSocket(true, &_port)), _responder(std::move(responder)) {
        // A constructor cannot use ASSERT, which returns a value from its function, so the failure
        // is only recorded. The thread is still started afterwards, because the destructor joins
        // it without asking.
        if (SSL_CTX_use_certificate_chain_file(_ctx, certPath.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(_ctx, keyPath.c_str(), SSL_FILETYPE_PEM) != 1)
            ADD_FAILURE() << "cannot load the test certificate";
        // Started in the body and not in the initializer list: Serve uses the mutex and the head,
        // which are declared after the thread and would not exist yet.
        _thread = std::thread([this] { Serve(); });
    }
    ~RawTlsRecorder() {
        // The flag comes first, so that a responder inside Pause gives up, then the shutdown wakes
        // a waiting accept. Descriptor and context are released only after the join, since Serve
        // uses both until it returns. A responder blocked in Write is freed only by its client
        // leaving, so tests drop the provider's client before this runs.
        _stopping = true;
        shutdown(_fd, SHUT_RDWR);  // ends an accept still waiting
        _thread.join();
        close(_fd);
        SSL_CTX_free(_ctx);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(_port); }
    bool Stopping() const { return _stopping; }
    // The head of the last request.
    std::string Head() const {
        std::lock_guard lock(_mutex);
        return _head;
    }
    // The header lines in wire order, without the request line.
    std::vector<std::string> HeaderLines() const {
        // Splitting at line feeds leaves a carriage return at the end of each line. It is cut off
        // before the line is stored, and a line holding nothing else is the blank one that ends
        // the head.
        std::vector<std::string> lines;
        std::istringstream in(Head());
        std::string line;
        // Reads the request line and lets the loop overwrite it, so the result starts with the
        // first header.
        std::getline(in, line);
        while (std::getline(in, line) && line != "\r") lines.push_back(line.substr(0, line.size() - 1));
        return lines;
    }

private:
    void Serve() {
        // A reply written to a client that has gone fails with EPIPE instead of killing the test.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The mask belongs to the calling thread, and SIGPIPE is raised in the thread that writes.
        // It therefore has to be set here, inside the server thread, and leaves the test's other
        // threads as they are.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        // Connections are served strictly in turn, so the next client waits until the responder of
        // this one has returned. The loop ends when accept fails, which the destructor brings
        // about by shutting the socket down.
        for (int client; (client = accept(_fd, nullptr, nullptr)) >= 0;) {
            SSL* ssl = SSL_new(_ctx);
            SSL_set_fd(ssl, client);
            // A client that refuses the certificate breaks off here. Its connection is closed
            // without running the responder, and the head of the previous request stays in place.
            if (SSL_accept(ssl) == 1) {
                std::string data;
                char buffer[4096];
                size_t end;
                // The head may arrive in pieces of any size, so the whole buffer is searched again
                // after each read. If the client leaves early, `end` still holds npos from the
                // last search and what has arrived is taken as the head.
                while ((end = data.find("\r\n\r\n")) == std::string::npos) {
                    int n = SSL_read(ssl, buffer, sizeof buffer);
                    if (n <= 0) break;
                    data.append(buffer, static_cast<size_t>(n));
                }
                // The head includes the blank line, four bytes past the position found. For "GET /
                // HTTP/1.1" and a blank line, `end` is 14 and the head is 18 bytes long; anything
                // beyond that already belongs to the body.
                std::string head = data.substr(0, end == std::string::npos ? data.size() : end + 4);
                size_t at = head.find("Content-Length: ");
                // "Content-Length: " has 16 characters, so the number starts there, and stoul
                // stops at the carriage return. The search is case-sensitive. A request without
                // the header, such as a GET, wants nothing beyond its head.
                size_t want = head.size() + (at == std::string::npos ? 0 : std::stoul(head.substr(at + 16)));
                // The body is read to its end before the responder runs. Pause takes incoming data
                // as a sign that the client has left, so request bytes still in the socket would
                // end the first pause at once.
                while (data.size() < want) {
                    int n = SSL_read(ssl, buffer, sizeof buffer);
                    if (n <= 0) break;
                    data.append(buffer, static_cast<size_t>(n));
                }
                {
                    // Stored before the reply is written, so a test that has received its answer
                    // finds the head of that very request.
                    std::lock_guard lock(_mutex);
                    _head = head;
                }
                Connection connection(ssl, client, *this);
                _responder(connection);
                SSL_shutdown(ssl);
            }
            // SSL_set_fd does not hand over the descriptor, so freeing the session leaves the
            // socket open and it is closed separately.
            SSL_free(ssl);
            close(client);
        }
    }

    SSL_CTX* _ctx;
    // Must stay declared before the descriptor. Members are initialized in declaration order, and
    // LoopbackSocket writes the chosen port here while the descriptor is initialized; declared
    // later, the default of 0 would overwrite that port.
    int _port = 0;
    int _fd;
    Responder _responder;
    std::atomic<bool> _stopping = false;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::string _head;
};

// The content is pasted between quotes as it stands, so it must already be valid inside a JSON
// string: a quote or backslash in it would break the reply.
std::string Item(int bookId, int topicId, const std::string& content) {
    return R"({"bookId":)" + std::to_string(bookId) + R"(,"topicId":)" + std::to_string(topicId) +
           R"(,"content":")" + content + R"(","wordPack":null})";
}
// Joins the items with commas under a success code of 1, and an empty list gives `"data":[]`. The
// items are raw JSON and are not checked, which lets tests slip in a null or an array as a broken
// entry.
std::string Envelope(const std::vector<std::string>& items) {
    std::string body = R"({"message":"ok","code":1,"data":[)";
    for (size_t i = 0; i < items.size(); ++i) body += (i ? "," : "") + items[i];
    return body + "]}";
}

// The provider's settings, client and caches are static and outlive a single test, so SetUp puts
// each of them into a known state. Tests script the server, call the provider through Finish,
// which drives the frames, and then compare the requests seen and the lines logged.
class MockDataProviderTest : public QvnTest::EngineFixture {
protected:
    static void SetUpTestSuite() {
        // One set of certificates serves the whole suite. The second host name exists for the test
        // in which a server presents a certificate from the same authority for the wrong host.
        _certs = new QvnTest::TestCertificates({kHost, "other.test"});
        ASSERT_TRUE(_certs->Made()) << _certs->Output();
    }
    static void TearDownTestSuite() {
        delete _certs;
        _certs = nullptr;
    }
    static const QvnTest::TestCertificates& Certs() { return *_certs; }

    void SetUp() override {
        EngineFixture::SetUp();
        // The server has to run before its URL is put into the settings, because the port is
        // unknown until then.
        ASSERT_TRUE(server.Start());
        MockDataProvider::ClearCaches();
        // Goes back to the default client, so that a fake one set by an earlier test cannot answer
        // in place of the server.
        MockDataProvider::SetHttpClient(nullptr);
        MockDataProvider::SetSettings(SettingsFor(server.Url()));
    }
    void TearDown() override {
        // Runs after each test and looks at the lines of all levels, not only the provider's own,
        // so each test here is also a check that the token stays out of the log.
        for (const auto& line : console.Lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        // Drops the client and its kept-alive connections, which the server would wait out.
        MockDataProvider::SetSettings(ResourceServerSettings{});
        server.Stop();
        EngineFixture::TearDown();
    }

    static ResourceServerSettings SettingsFor(const std::string& url) {
        // Filled by position: URL, host, token, path of the authority's certificate. The four
        // limits stay unset and take their defaults.
        return {url, std::string(kHost), std::string(kToken), Certs().CaPath()};
    }
    // Small limits, so that a stalled or run-on reply ends within a fraction of a second. The
    // lowest rate is small too: the default asks more than a short reply brings in 300 ms.
    static ResourceServerSettings LimitedSettingsFor(const std::string& url) {
        ResourceServerSettings settings = SettingsFor(url);
        settings.ResourceConnectTimeoutMs = "300";
        settings.ResourceNoProgressTimeoutMs = "300";
        settings.ResourceMaxBodyBytes = "4096";
        settings.ResourceLowSpeedBytesPerSecond = "100";
        return settings;
    }

    // Runs frames until the task ends; the transfers advance once per frame.
    template <class T>
    T Finish(const Platform::Task<T>& task) {
        // A fetch that never ends turns into a test failure after ten seconds. The limits under
        // test lie far below that, so reaching the deadline means that no limit took effect.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            Pump();
            std::this_thread::yield();
        }
        EXPECT_TRUE(task.IsCompleted()) << "the fetch did not end";
        if (!task.IsCompleted()) return T{};  // go on with the next check instead of waiting on
        // The provider promises that its tasks do not fail, so this is checked for each call the
        // tests make, including those that expect an empty answer.
        EXPECT_FALSE(task.IsFaulted()) << "a provider task failed: " << Platform::MessageOf(task.Exception());
        return task.GetResult();
    }

    // The provider's lines at a level, without the bridge's "[UBridge] [MockDataProvider] " prefix.
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        const std::string prefix = "[UBridge] [MockDataProvider] ";
        for (const auto& line : console.Lines(level)) {
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix. Lines of other parts of the program are skipped.
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        }
        return out;
    }
    // Compares whole lines at the Log level. A line that merely contains the text does not count,
    // nor does one logged as an error.
    bool Logged(const std::string& text) const {
        const auto lines = Lines(LogLevel::Log);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    static std::vector<int32_t> Keys(const MockDataProvider::TopicResourceMap& map) { return map.Keys(); }

    // Built together with the fixture object, which happens after SetUpTestSuite, so the
    // certificates already exist. It does not listen until SetUp starts it.
    ResourceServer server{Certs().CertPath(kHost), Certs().KeyPath(kHost)};

private:
    static QvnTest::TestCertificates* _certs;
};
QvnTest::TestCertificates* MockDataProviderTest::_certs = nullptr;

TEST_F(MockDataProviderTest, OnePostCarriesTheMissingTopicsAndCachedOnesComeFirst) {
    server.On(MockDataProvider::kTopicResourcePath, [](const httplib::Request& req) {
        // The exact body tells the two fetches apart. If the second request also carried the
        // cached 101, the body comparison further down would show it.
        if (req.body == R"({"bookId":5,"topicIds":[101]})") return Reply{200, Envelope({Item(5, 101, "a")})};
        return Reply{200, Envelope({Item(5, 103, "c"), Item(5, 102, "b")})};  // the server's own order
    });
    auto first = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{101}));
    ASSERT_EQ(Keys(first), (std::vector<int32_t>{101}));
    console.Clear();

    auto all = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{101, 102, 103}));

    // 101 comes from the cache and leads. The other two follow in the order of the server's reply,
    // 103 before 102, and not in the order requested.
    EXPECT_EQ(Keys(all), (std::vector<int32_t>{101, 103, 102}));
    EXPECT_EQ(all.Find(102)->Content, "b");
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Method, "POST");
    EXPECT_EQ(seen[1].Body, R"({"bookId":5,"topicIds":[102,103]})");
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{
                                        "Found 1 cached resources, need to fetch 2 from network",
                                        "FetchTopicResourceFromNetwork: Requesting bookId=5, topicIds=[102,103]",
                                        R"(Request body: {"bookId":5,"topicIds":[102,103]})",
                                        "API Response: " + Envelope({Item(5, 103, "c"), Item(5, 102, "b")}),
                                        "Successfully fetched 2 resources out of 2 requested",
                                    }));

    // Cached by topic alone: another book is answered without a request.
    auto otherBook = Finish(MockDataProvider::GetTopicResourceData(6, std::vector<int32_t>{103, 101}));
    // Both topics are cached now, so the order is that of this request: 103, then 101.
    EXPECT_EQ(Keys(otherBook), (std::vector<int32_t>{103, 101}));
    EXPECT_EQ(server.Seen().size(), 2u);
    // The overloads for a single topic take the topic first and the book second, the list
    // overloads the other way round. Both are integers, so swapped arguments would compile.
    EXPECT_EQ(Finish(MockDataProvider::GetTopicResource(102, 9)), "b");
    EXPECT_EQ(server.Seen().size(), 2u);
}

TEST_F(MockDataProviderTest, RequestsCarryTheJsonTypeTheHostAndTheTokenCookieOverVerifiedTls) {
    // The raw server stands in for the fixture's own, because the order of the headers on the wire
    // is part of what is checked.
    RawTlsRecorder raw(Certs().CertPath(kHost), Certs().KeyPath(kHost), Envelope({Item(5, 7, "x")}));
    MockDataProvider::SetSettings(SettingsFor(raw.Url()));

    auto found = Finish(MockDataProvider::GetTopicResourceData(7, 5));

    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(raw.Head().substr(0, raw.Head().find("\r\n")), "POST /api/resource/all_in_one_v3 HTTP/1.1");
    // Curl writes Host right after the request line; the others keep the order they were set in.
    std::vector<std::string> ours;
    // Curl adds headers of its own, so the comparison keeps just the three that matter, in the
    // order they arrived. A second Host or Cookie line would also show up here.
    for (const auto& line : raw.HeaderLines()) {
        const std::string name = line.substr(0, line.find(':'));
        if (name == "Content-Type" || name == "Host" || name == "Cookie") ours.push_back(line);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"Host: resource.test", "Content-Type: application/json",
                                              std::string("Cookie: access_token=") + kToken}))
        << raw.Head();
}

TEST_F(MockDataProviderTest, ItemsOfAnotherBookOrWithoutContentAreDroppedAndNotCached) {
    server.On(MockDataProvider::kTopicResourcePath, [](const httplib::Request&) {
        return Reply{200, Envelope({Item(5, 201, "first"), Item(6, 202, "other book"), Item(5, 203, ""),
                                    Item(5, 201, "second")})};
    });

    auto found = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{201, 202, 203}));

    ASSERT_EQ(Keys(found), (std::vector<int32_t>{201}));
    EXPECT_EQ(found.Find(201)->Content, "second");  // a later item replaces the earlier one
    // Counts topics, not items. The server sent two items for 201, one of another book and one
    // without content, which leaves one topic out of the three requested.
    EXPECT_TRUE(Logged("Successfully fetched 1 resources out of 3 requested"));
    Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{201, 202, 203}));
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    // 201 is missing from this body because it was cached. 202 and 203 are asked for again, since
    // their dropped items left no trace in the cache.
    EXPECT_EQ(seen[1].Body, R"({"bookId":5,"topicIds":[202,203]})");
    auto contents = Finish(MockDataProvider::GetTopicResource(5, std::vector<int32_t>{201, 202}));
    EXPECT_EQ(contents, (MockDataProvider::TopicContentMap{{201, "second"}}));
}

TEST_F(MockDataProviderTest, NoIdsMeansNoRequestAndNoLine) {
    // An absent list and an empty one must behave alike, both through the cached path and when the
    // network fetch is called directly.
    for (const auto& ids : {std::optional<std::vector<int32_t>>(), std::optional<std::vector<int32_t>>(std::vector<int32_t>{})}) {
        EXPECT_TRUE(Finish(MockDataProvider::GetTopicResourceData(5, ids)).empty());
        EXPECT_TRUE(Finish(MockDataProvider::FetchTopicResourceFromNetwork(5, ids)).empty());
    }
    EXPECT_TRUE(server.Seen().empty());
    EXPECT_TRUE(Lines(LogLevel::Log).empty());
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

// Each failure, for each of the three endpoints: the answer is empty or none, the task does not
// fail, the lines say what went wrong, and nothing is cached (so a second call asks again).
TEST_F(MockDataProviderTest, FailuresAnswerNothingLogTheirLinesAndCacheNothing) {
    QvnTest::RefusingPort refusing;
    const std::vector<std::string> kException = {"Exception in ", "StackTrace: "};
    struct Case {
        const char* Name;
        bool Refused;
        Reply ServerReply;
        // Expected error lines, each compared as a prefix.
        std::vector<std::string> TopicLines;
        // An empty list, as in the case without data, means that the call logs no error although
        // its answer is still none.
        std::vector<std::string> RootLines;
        std::vector<std::string> PageLines;
    };
    const Case kCases[] = {
        {"a refused connection", true, {},
         {"HTTP request failed: ", "Response code: 0"},
         {"WordRoots HTTP request failed: ", "Response code: 0"},
         {"MeanExamPage HTTP request failed: ", "Response code: 0"}},
        {"an error status", false, {500, "down"},
         {"HTTP request failed: HTTP/1.1 500 Internal Server Error", "Response code: 500"},
         {"WordRoots HTTP request failed: HTTP/1.1 500", "Response code: 500"},
         {"MeanExamPage HTTP request failed: HTTP/1.1 500", "Response code: 500"}},
        {"a body that is not JSON", false, {200, "<html>busy</html>"},
         {"Exception in FetchTopicResourceFromNetwork: $", "StackTrace: "},
         {"Exception in FetchWordRootsFromNetwork: $", "StackTrace: "},
         {"Exception in GetMeanExamPage: $", "StackTrace: "}},
        {"code 1 without data", false, {200, R"({"message":"ok","code":1})"},
         {"API returned error code: 1, message: ok"},
         {},  // word roots take the absent data as the answer
         {"MeanExamPage API returned error code: 1, message: ok"}},
        {"an error code", false, {200, R"({"message":"denied","code":0,"data":null})"},
         {"API returned error code: 0, message: denied"},
         {"WordRoots API returned error code: 0, message: denied"},
         {"MeanExamPage API returned error code: 0, message: denied"}},
        {"a null body", false, {200, "null"},
         {"API returned error code: , message: "},
         {"WordRoots API returned error code: , message: "},
         {"MeanExamPage API returned error code: , message: "}},
        {"a null item", false, {200, R"({"message":"ok","code":1,"data":[null]})"},
         {"Exception in FetchTopicResourceFromNetwork: $.data[0]", "StackTrace: "},
         {"Exception in FetchWordRootsFromNetwork: $.data", "StackTrace: "},
         {"Exception in GetMeanExamPage: $.data", "StackTrace: "}},
    };
    // The ASSERT leaves only this lambda, not the test. It is needed because the loop below
    // indexes both lists up to the expected size and would run past the end of a shorter log.
    const auto expectLines = [&](const std::vector<std::string>& expected) {
        const auto actual = Lines(LogLevel::Error);
        ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i].rfind(expected[i], 0), 0u) << actual[i] << "\n  expected to start with " << expected[i];
    };

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // In the refused case the provider is pointed at a port that takes no connection, while
        // the fixture's server keeps running and must not see a request.
        MockDataProvider::SetSettings(SettingsFor(c.Refused ? ("https://127.0.0.1:" + std::to_string(refusing.Port())) : server.Url()));
        server.OnAll(c.ServerReply);
        // The server keeps requests across cases, so each case is measured from the count at its
        // start.
        const size_t before = server.Seen().size();
        MeanExamPageReq page;
        page.ChnMeanId = 1;
        // The second round would be answered from a cache if the first had left anything there.
        // Its expected lines are the same, so a silent cached answer fails the comparison as well
        // as the count below.
        for (int attempt = 0; attempt < 2; ++attempt) {
            console.Clear();
            EXPECT_TRUE(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7, 8})).empty());
            expectLines(c.TopicLines);
            console.Clear();
            EXPECT_FALSE(Finish(MockDataProvider::GetWordRootsByTopicId(7)).has_value());
            expectLines(c.RootLines);
            console.Clear();
            EXPECT_FALSE(Finish(MockDataProvider::GetMeanExamPage(page)).has_value());
            expectLines(c.PageLines);
        }
        // Three endpoints in two rounds make six requests. The two topics of the first call travel
        // in a single POST and count once.
        EXPECT_EQ(server.Seen().size() - before, c.Refused ? 0u : 6u);
    }
}

// A redirect is a transport failure whatever its body holds: a success envelope behind it is
// neither answered nor cached, so a good server is asked again and its content is what is served.
TEST_F(MockDataProviderTest, ARedirectIsATransportFailureAndItsBodyIsNeverCached) {
    struct Case {
        int Status;
        const char* StatusLine;
    };
    constexpr Case kCases[] = {
        {301, "HTTP/1.1 301 Moved Permanently"},
        {302, "HTTP/1.1 302 Found"},
        {307, "HTTP/1.1 307 Temporary Redirect"},
        {308, "HTTP/1.1 308 Permanent Redirect"},
    };
    // Builds a complete, readable success envelope whose root name tells which status it was sent
    // under. A provider that ignored the status would accept it.
    const auto roots = [](const char* name) {
        return std::string(R"({"message":"ok","code":1,"data":{"roots":[{"rootId":1,"rootEn":")") + name +
               R"("}],"wordPackList":[]}})";
    };
    const auto page = [](int count) {
        return R"({"message":"ok","code":1,"data":{"count":)" + std::to_string(count) + R"(,"sections":[]}})";
    };
    MeanExamPageReq pageReq;
    pageReq.ChnMeanId = 1;
    // Every endpoint answers a success envelope under the status of the moment: "good" content
    // under 200, "moved" content under a redirect.
    std::atomic<int> status = 200;  // read on the server's thread
    // Read separately from the status in the reply, but the test changes the status only between
    // finished fetches, so code and content always agree. The scripts refer to this test's locals,
    // so no request may reach them once the test body has ended.
    const auto moved = [&status] { return status != 200; };
    server.On(MockDataProvider::kTopicResourcePath, [&](const httplib::Request&) {
        return Reply{status, Envelope({Item(5, 7, moved() ? "moved" : "good")})};
    });
    server.On(MockDataProvider::kWordRootsPath,
              [&](const httplib::Request&) { return Reply{status, roots(moved() ? "moved" : "good")}; });
    server.On(MockDataProvider::kMeanExamPagePath, [&](const httplib::Request&) { return Reply{status, page(moved() ? 9 : 3)}; });

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Status);
        // The end of the previous case cached good content for topic 7. Without this the topics
        // and word roots would be answered without a request, and the redirect would go unseen.
        MockDataProvider::ClearCaches();
        status = c.Status;
        // Topic fetches log the two lines without a prefix, the other endpoints put their name in
        // front, hence the empty text in the first use.
        const auto failed = [&c](const std::string& what) {
            return std::vector<std::string>{what + "HTTP request failed: " + c.StatusLine,
                                            "Response code: " + std::to_string(c.Status)};
        };
        console.Clear();
        EXPECT_TRUE(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7})).empty());
        EXPECT_EQ(Lines(LogLevel::Error), failed(""));
        console.Clear();
        EXPECT_FALSE(Finish(MockDataProvider::GetWordRootsByTopicId(7)).has_value());
        EXPECT_EQ(Lines(LogLevel::Error), failed("WordRoots "));
        console.Clear();
        EXPECT_FALSE(Finish(MockDataProvider::GetMeanExamPage(pageReq)).has_value());
        EXPECT_EQ(Lines(LogLevel::Error), failed("MeanExamPage "));

        // The caches are deliberately left alone here. Had a redirected body been stored, the
        // calls below would answer "moved" and send fewer requests.
        status = 200;
        const size_t before = server.Seen().size();
        auto topics = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}));
        ASSERT_EQ(Keys(topics), (std::vector<int32_t>{7}));
        EXPECT_EQ(topics.Find(7)->Content, "good");
        auto found = Finish(MockDataProvider::GetWordRootsByTopicId(7));
        ASSERT_TRUE(found && found->Roots && found->Roots->size() == 1u);
        EXPECT_EQ(found->Roots->front().RootEn, "good");
        auto exam = Finish(MockDataProvider::GetMeanExamPage(pageReq));
        ASSERT_TRUE(exam.has_value());
        EXPECT_EQ(exam->Count, 3);
        // One request per endpoint. Exam pages are not cached at all, so a lower number points at
        // topics or word roots.
        EXPECT_EQ(server.Seen().size() - before, 3u) << "a redirected reply was cached";
    }
}

// A bad item ends the walk: the topics listed before it are answered, with the exception lines.
TEST_F(MockDataProviderTest, ABadItemKeepsTheTopicsListedBeforeIt) {
    struct Case {
        const char* Name;
        std::string BadItem;
        std::string ExceptionLine;
    };
    const Case kCases[] = {
        {"a null item", "null", "Exception in FetchTopicResourceFromNetwork: $.data[1]: a list item that is none"},
        {"an item of the wrong kind", "[]", "Exception in FetchTopicResourceFromNetwork: $.data[1]: expected an object, got array"},
        {"an item with a field of the wrong kind", R"({"bookId":"5","topicId":2})",
         "Exception in FetchTopicResourceFromNetwork: $.data[1].bookId: expected an integer, got string"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // Drops whatever an earlier case may have stored, so that each case asks for all three
        // topics and meets its bad item.
        MockDataProvider::ClearCaches();
        // The bad item stands second, which is why the expected paths read `$.data[1]`. The valid
        // third item shows that the walk does not resume after the error.
        const std::string body = Envelope({Item(5, 1, "one"), c.BadItem, Item(5, 3, "three")});
        server.On(MockDataProvider::kTopicResourcePath, [body](const httplib::Request&) { return Reply{200, body}; });
        console.Clear();

        auto found = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{1, 2, 3}));

        ASSERT_EQ(Keys(found), (std::vector<int32_t>{1}));
        EXPECT_EQ(found.Find(1)->Content, "one");
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{c.ExceptionLine, "StackTrace: "}));
        // The summary line is written only when the walk reaches its end, so it must be absent
        // although one topic is answered.
        EXPECT_FALSE(Logged("Successfully fetched 1 resources out of 3 requested"));
    }
}

// Each reply that stalls or runs on, for each of the three endpoints: a transport failure with
// its two lines once a limit is reached, and nothing cached (the next call goes to the server).
TEST_F(MockDataProviderTest, RepliesThatStallOrRunOnFailAsTransportFailuresWithinTheLimits) {
    using Connection = RawTlsRecorder::Connection;
    using namespace std::chrono_literals;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const std::string stalled = "The transfer made no progress for 300 milliseconds";
    const std::string tooLarge = "The response body exceeds the limit of 4096 bytes";
    struct Case {
        const char* Name;
        RawTlsRecorder::Responder Responder;  // none: the TLS handshake is never answered
        std::string Error;
        int Status;
    };
    const Case kCases[] = {
        {"silent after the handshake", [](Connection& c) { c.Pause(10s); }, stalled, 0},
        {"one header byte every 100 ms",
         [head](Connection& c) {
             // The status line has 17 bytes and takes about 1.7 s at this pace, so no header line
             // completes within the 300 ms limit. Bytes keep arriving every 100 ms, yet the
             // transfer has to count as stalled, and the status is still 0.
             for (char byte : head + "Content-Length: 2\r\n\r\n{}")
                 if (!c.Write(std::string_view(&byte, 1)) || !c.Pause(100ms)) return;
         },
         stalled, 0},
        {"one body byte every 700 ms",
         [head](Connection& c) {
             // The head is complete, hence status 200 in the expected lines. The 700 ms gap then
             // exceeds the 300 ms limit before the second body byte is sent.
             if (!c.Write(head + "Content-Length: 50\r\n\r\n{")) return;
             while (c.Pause(700ms) && c.Write(" ")) {}
         },
         stalled, 200},
        {"a declared length of 2 GB",
         [head](Connection& c) {
             // The declared length alone must trigger the refusal, as no body byte follows. The
             // long pause keeps the connection open: a client that ignored the length would end
             // with the no-progress error instead, and the comparison would fail.
             if (c.Write(head + "Content-Length: 2147483648\r\n\r\n")) c.Pause(10s);
         },
         tooLarge, 200},
        {"a body that never ends",
         [head](Connection& c) {
             // Without a length the body lasts until the connection closes, so its size shows only
             // as it arrives. At 1024 bytes a write, the fifth one passes the cap of 4096, and the
             // loop ends once the client has gone and the write fails.
             if (!c.Write(head + "Connection: close\r\n\r\n")) return;
             while (c.Write(std::string(1024, ' '))) {}
         },
         tooLarge, 200},
        {"a whole chunked body, then a trailer that never ends",
         [head](Connection& c) {
             // The body is just the two bytes "{}", far below the cap, and the zero chunk ends it.
             // What must run into the limit is the trailer that follows.
             if (!c.Write(head + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n")) return;
             // Bounded, so that a client that takes it all gets an answer instead of a hang.
             const std::string line = "X-Trailer: " + std::string(1000, 't') + "\r\n";
             // Each line has 1013 bytes, so the loop stops after 16562 of them, just past 16 MiB.
             // The blank line afterwards completes the reply for a client that has swallowed them
             // all.
             for (size_t sent = 0; sent < (size_t{16} << 20); sent += line.size())
                 if (!c.Write(line)) return;
             c.Write("\r\n");
         },
         tooLarge, 200},
        {"a TLS handshake that is never answered", nullptr, "SSL connection timeout", 0},
    };
    // The fixture's server gives good answers for the second half of each case, where the provider
    // is asked again after the failure.
    server.On(MockDataProvider::kTopicResourcePath, [](const httplib::Request&) { return Reply{200, Envelope({Item(5, 7, "x")})}; });
    server.On(MockDataProvider::kWordRootsPath, [](const httplib::Request&) {
        return Reply{200, R"({"message":"ok","code":1,"data":{"roots":[],"wordPackList":[]}})"};
    });
    MeanExamPageReq page;
    page.ChnMeanId = 1;

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        MockDataProvider::ClearCaches();
        // Lives for one case. It serves one connection at a time, so the second and third
        // endpoints are reached only because a failed transfer closes its connection and thereby
        // ends the responder.
        std::optional<RawTlsRecorder> raw;
        int mute = -1;  // accepts TCP connections (the kernel does) and nothing more
        std::string url;
        if (c.Responder) {
            raw.emplace(Certs().CertPath(kHost), Certs().KeyPath(kHost), c.Responder);
            url = raw->Url();
        } else {
            int port = 0;
            mute = QvnTest::LoopbackSocket(true, &port);
            url = "https://127.0.0.1:" + std::to_string(port);
        }
        MockDataProvider::SetSettings(LimitedSettingsFor(url));
        const std::string code = "Response code: " + std::to_string(c.Status);

        console.Clear();
        EXPECT_TRUE(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7})).empty());
        // Compared as whole lines, so the limit that ended the transfer is checked too, and not
        // merely that it failed. The status tells whether the head had been received by then.
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"HTTP request failed: " + c.Error, code}));
        console.Clear();
        EXPECT_FALSE(Finish(MockDataProvider::GetWordRootsByTopicId(7)).has_value());
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"WordRoots HTTP request failed: " + c.Error, code}));
        console.Clear();
        EXPECT_FALSE(Finish(MockDataProvider::GetMeanExamPage(page)).has_value());
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"MeanExamPage HTTP request failed: " + c.Error, code}));

        MockDataProvider::SetSettings(SettingsFor(server.Url()));  // also drops the client, before the server goes
        const size_t before = server.Seen().size();
        EXPECT_EQ(Keys(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}))), (std::vector<int32_t>{7}));
        EXPECT_TRUE(Finish(MockDataProvider::GetWordRootsByTopicId(7)).has_value());
        // One request for the topics and one for the word roots. Exam pages are left out, since
        // they are fetched anew in any case and would prove nothing.
        EXPECT_EQ(server.Seen().size() - before, 2u) << "a failed fetch left something in a cache";
        if (mute >= 0) close(mute);
    }
}

TEST_F(MockDataProviderTest, ASlowServerThatKeepsSendingWithinTheLimitsIsAnswered) {
    using namespace std::chrono_literals;
    const std::string body = Envelope({Item(5, 7, "slow but steady")});
    // Ten pieces 100 ms apart: longer in all than the no-progress limit, never silent as long.
    RawTlsRecorder raw(Certs().CertPath(kHost), Certs().KeyPath(kHost), [body](RawTlsRecorder::Connection& c) {
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // Rounded up so that there are at most ten pieces. The reply has 194 bytes, which gives
        // pieces of 20 and nine gaps, 900 ms in all. That is about 200 bytes per second, twice the
        // lowest rate set.
        const size_t piece = reply.size() / 10 + 1;
        for (size_t at = 0; at < reply.size(); at += piece)
            if ((at > 0 && !c.Pause(100ms)) || !c.Write(std::string_view(reply).substr(at, piece))) return;
    });
    ResourceServerSettings settings = LimitedSettingsFor(raw.Url());
    // Raised from 300 ms: well above the 100 ms gaps, yet below the 900 ms the whole reply takes.
    // A limit on the total time, as opposed to the time without progress, would fail here.
    settings.ResourceNoProgressTimeoutMs = "600";
    MockDataProvider::SetSettings(settings);

    auto found = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}));

    ASSERT_EQ(Keys(found), (std::vector<int32_t>{7}));
    EXPECT_EQ(found.Find(7)->Content, "slow but steady");
    EXPECT_TRUE(Lines(LogLevel::Error).empty()) << ::testing::PrintToString(Lines(LogLevel::Error));
    EXPECT_TRUE(Logged("API Response: " + body));
    MockDataProvider::SetSettings(ResourceServerSettings{});  // before the server goes
}

// Each stretch of the no-progress limit must average the lowest rate. Here the server sends one
// header byte every 200 ms in lines short enough ("a:" and CR LF) that each completes within the
// limit, so the no-progress watch alone would wait for as long as the server likes.
TEST_F(MockDataProviderTest, AReplyDripFedBelowTheLowestRateFailsAndASteadyOneIsAnswered) {
    using Connection = RawTlsRecorder::Connection;
    using namespace std::chrono_literals;
    // The 400 characters make the reply long enough to be sent for more than one stretch of 1000
    // ms while staying above 100 bytes per second.
    const std::string body = Envelope({Item(5, 7, std::string(400, 's'))});
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    struct Case {
        const char* Name;
        RawTlsRecorder::Responder Responder;
        bool Answered;
    };
    const Case kCases[] = {
        {"one header byte every 200 ms",
         [](Connection& c) {
             // Sent in one piece, so the status is known and the expected line reports 200
             // although the head never ends.
             if (!c.Write("HTTP/1.1 200 OK\r\n")) return;
             // Four bytes at 200 ms each complete a header line every 800 ms, inside the 1000 ms
             // limit. That is 5 bytes per second against the 100 demanded, so the rate is what
             // must end the transfer.
             for (;;)
                 for (char byte : std::string("a:\r\n"))
                     if (!c.Pause(200ms) || !c.Write(std::string_view(&byte, 1))) return;
         },
         false},
        // Twenty pieces of about 30 bytes, 100 ms apart: longer than a stretch, above the rate in each.
        {"pieces 100 ms apart",
         [reply](Connection& c) {
             // The reply has 579 bytes, so a piece is 579 / 20 + 1 = 29 bytes and twenty of them
             // are sent. The nineteen gaps last 1.9 s, at roughly 290 bytes per second.
             const size_t piece = reply.size() / 20 + 1;
             for (size_t at = 0; at < reply.size(); at += piece)
                 if ((at > 0 && !c.Pause(100ms)) || !c.Write(std::string_view(reply).substr(at, piece))) return;
         },
         true},
    };
    server.On(MockDataProvider::kTopicResourcePath, [body](const httplib::Request&) { return Reply{200, body}; });

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        MockDataProvider::ClearCaches();
        RawTlsRecorder raw(Certs().CertPath(kHost), Certs().KeyPath(kHost), c.Responder);
        ResourceServerSettings settings = SettingsFor(raw.Url());
        // Also the length of the stretch over which the rate is averaged, as the expected error
        // line shows with its "over 1000 milliseconds".
        settings.ResourceNoProgressTimeoutMs = "1000";
        settings.ResourceLowSpeedBytesPerSecond = "100";
        MockDataProvider::SetSettings(settings);
        console.Clear();

        const auto started = std::chrono::steady_clock::now();
        auto found = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}));
        const auto took = std::chrono::steady_clock::now() - started;

        if (c.Answered) {
            ASSERT_EQ(Keys(found), (std::vector<int32_t>{7}));
            EXPECT_EQ(found.Find(7)->Content, std::string(400, 's'));
            EXPECT_TRUE(Lines(LogLevel::Error).empty()) << ::testing::PrintToString(Lines(LogLevel::Error));
            EXPECT_GT(took, 1s) << "the reply ended before a stretch was judged";
            MockDataProvider::SetSettings(ResourceServerSettings{});  // before the server goes
            // Skips the check for an empty cache, because a reply that was answered is meant to be
            // stored.
            continue;
        }
        EXPECT_TRUE(found.empty());
        EXPECT_EQ(Lines(LogLevel::Error),
                  (std::vector<std::string>{
                      "HTTP request failed: The transfer was slower than 100 bytes per second over 1000 milliseconds",
                      "Response code: 200"}));
        // The rate cannot be judged before a full stretch has passed, hence the lower bound. The
        // upper bound leaves room for a second stretch but not for a third.
        EXPECT_GE(took, 1s);
        EXPECT_LT(took, 2500ms);

        MockDataProvider::SetSettings(SettingsFor(server.Url()));  // also drops the client, before the server goes
        const size_t before = server.Seen().size();
        EXPECT_EQ(Keys(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}))), (std::vector<int32_t>{7}));
        EXPECT_EQ(server.Seen().size() - before, 1u) << "the failed fetch left something in the cache";
    }
}

// The largest value of each limit, and of all of them together, takes a good reply as it comes.
TEST_F(MockDataProviderTest, TheLargestLimitsLetAGoodReplyThrough) {
    using Member = std::optional<std::string> ResourceServerSettings::*;
    // The limits are named by pointers to members, so one loop can set a single limit or several
    // of them; those not listed keep their defaults.
    struct Case {
        const char* Name;
        std::vector<Member> AtTheirLargest;
    };
    const Case kCases[] = {
        {"the connect time-out", {&ResourceServerSettings::ResourceConnectTimeoutMs}},
        {"the no-progress limit", {&ResourceServerSettings::ResourceNoProgressTimeoutMs}},
        {"the body cap", {&ResourceServerSettings::ResourceMaxBodyBytes}},
        {"the lowest rate", {&ResourceServerSettings::ResourceLowSpeedBytesPerSecond}},
        {"all four", {&ResourceServerSettings::ResourceConnectTimeoutMs, &ResourceServerSettings::ResourceNoProgressTimeoutMs,
                      &ResourceServerSettings::ResourceMaxBodyBytes, &ResourceServerSettings::ResourceLowSpeedBytesPerSecond}},
    };
    server.On(MockDataProvider::kTopicResourcePath, [](const httplib::Request&) { return Reply{200, Envelope({Item(5, 7, "x")})}; });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        MockDataProvider::ClearCaches();
        ResourceServerSettings settings = SettingsFor(server.Url());
        // The largest value the settings accept; one more is refused, as a later test shows. A sum
        // or product of such values in 32 bits would overflow, for instance a rate multiplied by a
        // duration.
        for (Member member : c.AtTheirLargest) settings.*member = "2147483647";
        // Makes sure that the settings are valid before the fetch, so a failure below is about the
        // transfer and not about a refused value. For the rate, a small reply is over before the
        // first stretch ends and is not measured against it.
        ASSERT_EQ(settings.Problem(), std::nullopt);
        MockDataProvider::SetSettings(settings);
        console.Clear();

        EXPECT_EQ(Keys(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}))), (std::vector<int32_t>{7}));
        EXPECT_TRUE(Lines(LogLevel::Error).empty()) << ::testing::PrintToString(Lines(LogLevel::Error));
    }
}

// What the settings ask for reaches every request: the four limits, as set or by default.
TEST_F(MockDataProviderTest, EveryRequestCarriesTheLimitsOfTheSettings) {
    auto http = std::make_shared<Platform::Http::FakeHttpClient>();
    // Each scripted reply is a failure, so nothing is cached and each of the three calls really
    // builds and sends a request whose limits can be read.
    http->SetResponder([](const Platform::Http::HttpRequestMessage&) {
        return Platform::Http::FakeReply::Fail(Platform::Http::HttpOutcome::ConnectionError, "scripted");
    });
    MockDataProvider::SetHttpClient(http);
    ResourceServerSettings limited = SettingsFor(server.Url());
    limited.ResourceConnectTimeoutMs = "700";
    limited.ResourceNoProgressTimeoutMs = "800";
    limited.ResourceMaxBodyBytes = "900";
    limited.ResourceLowSpeedBytesPerSecond = "2147483647";
    struct Case {
        const char* Name;
        ResourceServerSettings Settings;
        int64_t ConnectTimeoutMs;
        int64_t NoProgressTimeoutMs;
        uint64_t MaxBodyBytes;
        int64_t LowSpeedBytesPerSecond;
    };
    // The first row pins the defaults: 15 s to connect, 30 s without progress, a body of 64 MiB
    // and 1024 bytes per second. The second uses different numbers throughout, so that two limits
    // swapped on their way would be noticed.
    const Case kCases[] = {
        {"the defaults", SettingsFor(server.Url()), 15000, 30000, 64 * 1024 * 1024, 1024},
        {"each one set", limited, 700, 800, 900, 2147483647},
    };
    MeanExamPageReq page;
    page.ChnMeanId = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        MockDataProvider::ClearCaches();
        // Changing the settings must leave an injected client in place. Otherwise the fake one
        // would receive nothing and the count of three below would fail.
        MockDataProvider::SetSettings(c.Settings);
        // The fake client keeps the requests of earlier cases, so this count is also the index of
        // the first request of this case.
        const size_t before = http->Requests().size();
        Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}));
        Finish(MockDataProvider::GetWordRootsByTopicId(7));
        Finish(MockDataProvider::GetMeanExamPage(page));
        ASSERT_EQ(http->Requests().size() - before, 3u);
        for (size_t i = before; i < http->Requests().size(); ++i) {
            const auto& message = http->Requests()[i]->Message();
            SCOPED_TRACE(message.Url);
            EXPECT_EQ(message.ConnectTimeoutMs, c.ConnectTimeoutMs);
            EXPECT_EQ(message.NoProgressTimeoutMs, c.NoProgressTimeoutMs);
            EXPECT_EQ(message.MaxBodyBytes, c.MaxBodyBytes);
            EXPECT_EQ(message.LowSpeedBytesPerSecond, c.LowSpeedBytesPerSecond);
        }
    }
    // Gives up the fake client, so that the provider's static state does not carry it beyond this
    // test.
    MockDataProvider::SetHttpClient(nullptr);
}

// The reply is used whole; only its log line is cut, at 64 KiB, never inside a character or the
// token, and says how many bytes it left out.
TEST_F(MockDataProviderTest, AReplyBodyOverTheLogLimitIsCutInItsLine) {
    constexpr size_t kLimit = 64 * 1024;
    // A valid success reply with an additional "pad" member that the reader passes over. The body
    // can thus grow to any size without changing the answer.
    const std::string prefix = R"({"message":"ok","code":1,"data":{"roots":[],"wordPackList":[]},"pad":")";
    const std::string suffix = R"("})";
    // Size is the length of the whole body and Kept the number of its bytes expected in the log
    // line. The two are equal when nothing is cut.
    struct Case {
        const char* Name;
        size_t Size;
        std::string Insert;  // placed at InsertAt in the padding
        size_t InsertAt;
        size_t Kept;
    };
    // The Chinese character has three bytes and starts on the last byte that fits, so the cut
    // moves back by one, to 65535. The token starts ten bytes before the limit, and the cut moves
    // to its start. Fully escaped it takes 264 bytes, so that body is made longer to hold it.
    const Case kCases[] = {
        {"a body of exactly the limit", kLimit, "", 0, kLimit},
        {"one byte over", kLimit + 1, "", 0, kLimit},
        {"a long body", 3 * kLimit, "", 0, kLimit},
        {"a character across the limit", kLimit + 100, "阅", kLimit - 1, kLimit - 1},
        {"the token across the limit", kLimit + 100, kToken, kLimit - 10, kLimit - 10},
        {"the token across the limit, every character a JSON escape", kLimit + 400, UEscaped(kToken), kLimit - 10,
         kLimit - 10},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.Name);
        std::string body = prefix + std::string(c.Size - prefix.size() - suffix.size(), 'a') + suffix;
        // Overwrites as many padding bytes as it inserts, so the total size stays as asked for.
        // With an empty insert nothing changes.
        body.replace(c.InsertAt, c.Insert.size(), c.Insert);
        ASSERT_EQ(body.size(), c.Size);
        server.On(MockDataProvider::kWordRootsPath, [body](const httplib::Request&) { return Reply{200, body}; });
        console.Clear();

        // Successful word roots are cached by topic, so each case needs an id of its own; with a
        // repeated one the new body would never be requested.
        const int32_t topic = static_cast<int32_t>(100 + i);
        EXPECT_TRUE(Finish(MockDataProvider::GetWordRootsByTopicId(topic)).has_value());

        std::string expected = "WordRoots API Response: " + body.substr(0, c.Kept);
        // The number counts body bytes and not characters. One byte over gives "... (1 bytes left
        // out)", and the case with the split character leaves out 101.
        if (c.Kept < c.Size) expected += "... (" + std::to_string(c.Size - c.Kept) + " bytes left out)";
        const auto lines = Lines(LogLevel::Log);
        // A fetch logs five lines in a fixed order: the need to fetch, the request, its URL, the
        // response and the success. The response is therefore at index 3.
        ASSERT_EQ(lines.size(), 5u);
        // A plain comparison and not EXPECT_EQ, which would print both texts of 64 KiB on failure.
        // The message shows the length and at most the last 60 bytes.
        EXPECT_TRUE(lines[3] == expected) << "the line has " << lines[3].size() << " bytes, ends with "
                                          << lines[3].substr(lines[3].size() - std::min<size_t>(60, lines[3].size()));
        // A cut exactly at the limit would leave ten characters of the plain token in the line, so
        // looking for its first eight is enough to find such a remainder.
        EXPECT_EQ(lines[3].find(std::string(kToken).substr(0, 8)), std::string::npos);
        EXPECT_EQ(lines[3].find(UEscaped(kToken).substr(0, 12)), std::string::npos);
        EXPECT_EQ(lines[4], "Successfully fetched WordRoot for topicId=" + std::to_string(topic));
    }
}

TEST_F(MockDataProviderTest, WordRootsAreFetchedOnceAndThenServedFromTheCache) {
    server.On(MockDataProvider::kWordRootsPath, [](const httplib::Request&) {
        return Reply{200, R"({"message":"ok","code":1,"data":{"roots":[],"wordPackList":[]}})"};
    });

    auto fetched = Finish(MockDataProvider::GetWordRootsByTopicId(42));
    auto again = Finish(MockDataProvider::GetWordRootsByTopicId(42));

    ASSERT_TRUE(fetched.has_value());
    ASSERT_TRUE(again.has_value());
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "GET");
    EXPECT_EQ(seen[0].Target, "/api/resource/word/getWordRootsByTopicId?topicId=42");
    // The last line is the only one from the second call. The logged URL holds just the topic, as
    // the token travels in the Cookie header.
    EXPECT_EQ(Lines(LogLevel::Log), (std::vector<std::string>{
                                        "Need to fetch WordRoot for topicId=42 from network",
                                        "FetchWordRootsFromNetwork: Requesting topicId=42",
                                        "Request URL: " + server.Url() + "/api/resource/word/getWordRootsByTopicId?topicId=42",
                                        R"(WordRoots API Response: {"message":"ok","code":1,"data":{"roots":[],"wordPackList":[]}})",
                                        "Successfully fetched WordRoot for topicId=42",
                                        "Found cached WordRoot for topicId=42",
                                    }));
}

TEST_F(MockDataProviderTest, MeanExamPagesEscapeTheSectionAndAreNotCached) {
    server.On(MockDataProvider::kMeanExamPagePath, [](const httplib::Request&) {
        return Reply{200, R"({"message":"ok","code":1,"data":{"count":3,"sections":[]}})"};
    });
    struct Case {
        const char* Name;
        std::optional<std::string> Section;
        const char* Query;
    };
    // An unescaped ampersand would end the section and start another parameter. Text beyond ASCII
    // is escaped byte by byte in UTF-8. An absent section is still sent, with an empty value.
    const Case kCases[] = {
        {"blanks and an ampersand", "reading & writing", "section=reading%20%26%20writing"},
        {"text beyond ASCII", "阅读", "section=%E9%98%85%E8%AF%BB"},
        {"no section", std::nullopt, "section="},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        console.Clear();
        MeanExamPageReq req;
        // This is 2 to the power of 53, plus 1. Passed through a double it would come out ending
        // in 992, so both the query and the log line show whether the id stayed an integer all the
        // way.
        req.ChnMeanId = 9007199254740993;  // beyond a double's exact integers
        req.ExamId = 2;
        req.Page = 3;
        req.PageSize = 20;
        req.Section = c.Section;

        auto page = Finish(MockDataProvider::GetMeanExamPage(req));

        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->Count, 3);
        // Compares the target as sent, which fixes the escaping and the order of the parameters.
        // The check after it uses the decoded value and shows that the server gets the original
        // text back.
        EXPECT_EQ(server.Seen().back().Target,
                  std::string("/api/resource/meanExamPage?chnMeanId=9007199254740993&examId=2&page=3&pageSize=20&") + c.Query);
        EXPECT_EQ(server.Seen().back().Params.find("section")->second, c.Section.value_or(""));
        EXPECT_TRUE(Logged("GetMeanExamPage: chnMeanId=9007199254740993, examId=2, page=3"));
        EXPECT_TRUE(Logged("Successfully fetched MeanExamPage: count=3"));
    }
    EXPECT_EQ(server.Count(MockDataProvider::kMeanExamPagePath), 3u);
}

TEST_F(MockDataProviderTest, ACertificateForAnotherHostNameIsATransportFailure) {
    // The certificate comes from the same authority the client accepts, so the chain verifies and
    // the host name is the only thing wrong with it.
    ResourceServer impostor(Certs().CertPath("other.test"), Certs().KeyPath("other.test"));
    // A perfectly good reply, so a client that skipped the name check would return topic 7 and
    // fail the test visibly.
    impostor.OnAll({200, Envelope({Item(5, 7, "x")})});
    ASSERT_TRUE(impostor.Start());
    MockDataProvider::SetSettings(SettingsFor(impostor.Url()));

    auto found = Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7}));

    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(impostor.Seen().empty()) << "the request went out over an unverified connection";
    const auto errors = Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("HTTP request failed: ", 0), 0u);
    EXPECT_NE(errors[0].find(kHost), std::string::npos) << errors[0];  // curl names the name it verified
    EXPECT_EQ(errors[1], "Response code: 0");
    MockDataProvider::SetSettings(ResourceServerSettings{});  // before the impostor stops
}

TEST_F(MockDataProviderTest, UnusableSettingsSendNothing) {
    using Member = std::optional<std::string> ResourceServerSettings::*;
    // Starts from settings that work and changes a single member, so the reason expected in the
    // log can come from that member alone.
    const auto With = [this](Member member, const char* text) {
        ResourceServerSettings settings = SettingsFor(server.Url());
        settings.*member = text;
        return settings;
    };
    // One more than the largest accepted value of 2147483647.
    const auto Above = [&](Member member) { return With(member, "2147483648"); };
    struct Case {
        const char* Name;
        ResourceServerSettings Settings;
        const char* Reason;
    };
    const Case kCases[] = {
        {"a clear-text URL off this machine", {"http://203.0.113.7", std::string(kHost), std::string(kToken), std::nullopt},
         "ResourceServerUrl must use https unless its host is a loopback address"},
        {"a host holding a line break", {server.Url(), std::string("resource.test\r\nX-Evil: 1"), std::string(kToken), std::nullopt},
         "ResourceServerHost holds a line break or another control character"},
        {"no token", {server.Url(), std::string(kHost), std::nullopt, std::nullopt}, "ResourceAccessToken is not set"},
        {"a connect time-out above the bound", Above(&ResourceServerSettings::ResourceConnectTimeoutMs),
         "ResourceConnectTimeoutMs must be at most 2147483647"},
        {"a no-progress limit above the bound", Above(&ResourceServerSettings::ResourceNoProgressTimeoutMs),
         "ResourceNoProgressTimeoutMs must be at most 2147483647"},
        {"a body cap above the bound", Above(&ResourceServerSettings::ResourceMaxBodyBytes),
         "ResourceMaxBodyBytes must be at most 2147483647"},
        {"a lowest rate above the bound", Above(&ResourceServerSettings::ResourceLowSpeedBytesPerSecond),
         "ResourceLowSpeedBytesPerSecond must be at most 2147483647"},
        {"a lowest rate of zero", With(&ResourceServerSettings::ResourceLowSpeedBytesPerSecond, "0"),
         "ResourceLowSpeedBytesPerSecond must be a whole number above 0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        console.Clear();
        MockDataProvider::SetSettings(c.Settings);
        EXPECT_TRUE(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{7})).empty());
        // Refused settings are reported in the same two lines as a transport failure, with code 0
        // because there was no reply. The reason names the setting but not its value.
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{
                                              std::string("HTTP request failed: resource server settings refused: ") + c.Reason,
                                              "Response code: 0"}));
    }
    // All cases but the first point at this running server, so an empty list means that the
    // settings were refused before anything was sent.
    EXPECT_TRUE(server.Seen().empty());
}

TEST_F(MockDataProviderTest, TheTokenIsMaskedWhereTheServerEchoesIt) {
    server.On(MockDataProvider::kWordRootsPath, [](const httplib::Request& req) {
        // Returns the request's own Cookie header as the error message. This leads the token into
        // the error line, and through the response body into the Log lines too.
        return Reply{200, R"({"message":")" + req.get_header_value("Cookie") + R"(","code":9})"};
    });

    EXPECT_FALSE(Finish(MockDataProvider::GetWordRootsByTopicId(5)).has_value());

    EXPECT_EQ(Lines(LogLevel::Error),
              (std::vector<std::string>{"WordRoots API returned error code: 9, message: access_token=***"}));
    // TearDown checks that no line holds the token.
}

// Servers write the token back as their JSON or URL writers spell it; none of those spellings
// reaches a line.
TEST_F(MockDataProviderTest, TheTokenIsMaskedInEverySpellingTheServerWritesItBackIn) {
    // Holds a slash, a plus and an equals sign, the characters that JSON and URL writers may spell
    // differently. The token used elsewhere lacks the first two.
    const std::string token = "QUJD/REVG+R0hJ=SktMTU5PUFFSU1RVVldYWVphYmNkZ";
    ResourceServerSettings settings = SettingsFor(server.Url());
    settings.ResourceAccessToken = token;
    MockDataProvider::SetSettings(settings);
    // Spells the token by applying the given function to each character and joining the results.
    const auto each = [&](const std::function<std::string(char)>& spell) {
        std::string out;
        for (const char c : token) out += spell(c);
        return out;
    };
    const auto url = [](char c) {
        // Room for the percent sign, two hex digits and the terminating null. The digits are lower
        // case, while the escapes made by UEscaped are upper case, so both forms are covered.
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02x", static_cast<unsigned char>(c));
        return std::string(escape);
    };
    struct Case {
        const char* Name;
        std::string Spelled;
    };
    const Case kCases[] = {
        {"slashes as \\/", each([](char c) { return c == '/' ? std::string("\\/") : std::string(1, c); })},
        {"plus as \\u002B", each([](char c) { return c == '+' ? std::string("\\u002B") : std::string(1, c); })},
        {"every character a \\u escape", UEscaped(token)},
        {"URL-escaped, lower-case hex", each(url)},
        {"plain, JSON- and URL-escaped in turn", [&] {
             std::string out;
             // The spelling changes with the position: plain, JSON escape, URL escape, then plain
             // again. No long stretch matches a single spelling, so the mask has to recognize the
             // token character by character.
             for (size_t i = 0; i < token.size(); ++i)
                 out += i % 3 == 0 ? std::string(1, token[i]) : i % 3 == 1 ? UEscaped(token.substr(i, 1)) : url(token[i]);
             return out;
         }()},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.Name);
        const std::string body = R"({"code":9,"message":")" + c.Spelled + R"("})";
        server.On(MockDataProvider::kTopicResourcePath, [body](const httplib::Request&) { return Reply{200, body}; });
        console.Clear();

        EXPECT_TRUE(Finish(MockDataProvider::GetTopicResourceData(5, std::vector<int32_t>{static_cast<int32_t>(300 + i)})).Keys().empty());

        const auto lines = Lines(LogLevel::Log);
        // The whole spelling shrinks to one "***" and the text around it stays, so the logged body
        // still reads as the server's reply.
        EXPECT_NE(std::find(lines.begin(), lines.end(), R"(API Response: {"code":9,"message":"***"})"), lines.end());
        EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"API returned error code: 9, message: ***"}));
        // TearDown looks for the usual token only, so this one is searched for here. The first 12
        // characters of the spelling amount to two JSON escapes or four URL escapes, which also
        // finds a token that was masked only in part.
        for (const auto& line : console.Lines()) {
            EXPECT_EQ(line.find(c.Spelled.substr(0, 12)), std::string::npos) << line;
            EXPECT_EQ(line.find(token.substr(0, 8)), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace Quovina::App::UBridge
