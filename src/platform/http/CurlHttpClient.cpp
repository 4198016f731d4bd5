#include "platform/http/CurlHttpClient.h"

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/http/ProxyEnvironment.h"

namespace Platform::Http {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Transfer failures that mean the reply came but could not be taken; any other failure is a
// connection error.
struct CurlOutcome {
    CURLcode Code;
    HttpOutcome Outcome;
};
constexpr CurlOutcome kCurlOutcomes[] = {
    {CURLE_BAD_CONTENT_ENCODING, HttpOutcome::DataProcessingError},
    {CURLE_FILESIZE_EXCEEDED,    HttpOutcome::DataProcessingError},
    {CURLE_WRITE_ERROR,          HttpOutcome::DataProcessingError},
};

HttpOutcome OutcomeOf(CURLcode code) {
    for (const auto& row : kCurlOutcomes)
        if (row.Code == code) return row.Outcome;
    return HttpOutcome::ConnectionError;
}

std::string LimitExceeded(uint64_t limit) {
    return "The response body exceeds the limit of " + std::to_string(limit) + " bytes";
}

std::string HeadersExceeded() {
    return "The response headers exceed the limit of " + std::to_string(CurlHttpClient::kMaxHeaderBytes) + " bytes";
}

// Only a final status of 200 to 299 is a reply; anything else, redirects included (they are not
// followed), is the server's refusal.
bool IsSuccessStatus(long status) { return status >= 200 && status <= 299; }

std::string NoProgress(int64_t limitMs) {
    return "The transfer made no progress for " + std::to_string(limitMs) + " milliseconds";
}

std::string TooSlow(int64_t bytesPerSecond, int64_t windowMs) {
    return "The transfer was slower than " + std::to_string(bytesPerSecond) + " bytes per second over " +
           std::to_string(windowMs) + " milliseconds";
}

// a * b for values of 0 and up, held at INT64_MAX instead of overflowing.
int64_t SaturatedProduct(int64_t a, int64_t b) {
    int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

// Whole milliseconds, so that no limit is ever scaled up to the clock's nanoseconds.
int64_t MillisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

std::string FileError(std::string_view what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlHandle {
    CURLU* P = curl_url();
    ~UrlHandle() { curl_url_cleanup(P); }
};
struct CurlText {
    char* P = nullptr;
    ~CurlText() { curl_free(P); }
};

}  // namespace

class CurlHttpRequest;

class CurlHttpClient::Core {
public:
    explicit Core(CurlHttpClientOptions options) : Options(std::move(options)) {
        EnsureCurlInitialised();
        Multi = curl_multi_init();
    }
    ~Core() { Close(); }

    void Perform();
    // Ends the pending requests that have stalled for longer than they allow.
    void EndStalled();
    // Ends every pending request and releases the multi handle.
    void Close();

    const CurlHttpClientOptions Options;
    CURLM* Multi = nullptr;
    std::unordered_set<CurlHttpRequest*> Pending;
};

class CurlHttpRequest final : public IHttpRequest {
public:
    CurlHttpRequest(std::shared_ptr<CurlHttpClient::Core> core, HttpRequestMessage message)
        : _core(std::move(core)), _message(std::move(message)) {}
    ~CurlHttpRequest() override {
        if (!_result.Done) End(HttpOutcome::ConnectionError, std::string(kRequestAborted));
    }
    CurlHttpRequest(const CurlHttpRequest&) = delete;
    CurlHttpRequest& operator=(const CurlHttpRequest&) = delete;

    bool IsDone() override {
        if (!_result.Done) _core->Perform();
        return _result.Done;
    }
    const HttpResult& Result() const override { return _result; }
    void Abort() override {
        if (!_result.Done) End(HttpOutcome::ConnectionError, std::string(kRequestAborted));
    }

    void Start();
    void OnTransferDone(CURLcode code);
    // Ends the request when it has been connected and made no progress for its NoProgressTimeoutMs,
    // or moved fewer bytes than its LowSpeedBytesPerSecond asks over such a stretch.
    void EndIfStalled(SteadyClock::time_point now);
    // Releases everything the request holds and publishes the final result.
    void End(HttpOutcome outcome, std::string error);

private:
    bool Configure(std::string& error);
    bool BuildHeaders();
    bool BuildMultipart(const MultipartBody& body);
    bool OpenBodyFile(std::string& error);
    bool CommitBodyFile(std::string& error);
    size_t TakeBody(const char* data, size_t size);
    size_t TakeHeaderLine(std::string_view line);
    // Counts `size` more bytes toward MaxBodyBytes; false (with the failure noted) past it.
    bool CountTowardLimit(size_t size);

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        return static_cast<CurlHttpRequest*>(self)->TakeBody(data, size * count);
    }
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        return static_cast<CurlHttpRequest*>(self)->TakeHeaderLine(std::string_view(data, size * count));
    }

    std::shared_ptr<CurlHttpClient::Core> _core;
    HttpRequestMessage _message;
    HttpResult _result;
    CURL* _easy = nullptr;
    bool _added = false;
    curl_slist* _headers = nullptr;
    curl_slist* _connectTo = nullptr;
    curl_mime* _mime = nullptr;
    std::FILE* _file = nullptr;
    std::string _partPath;  // the body file while it is written; renamed on success
    std::string _url;       // as handed to curl (rewritten for VerifyHostName)
    std::string _statusLine;
    bool _http = false;          // an http or https URL, whose replies carry a status
    uint64_t _headerBytes = 0;   // header and trailer lines, status lines included
    uint64_t _replyBytes = 0;    // everything after the status lines, toward MaxBodyBytes
    std::optional<std::pair<HttpOutcome, std::string>> _failure;  // raised inside a callback
    // The stall watch: it starts once the connection is up and restarts with every byte sent,
    // header line received or body byte received.
    SteadyClock::time_point _startedAt;
    SteadyClock::time_point _lastProgress;
    bool _connected = false;
    curl_off_t _sentBytes = 0;
    // The rate watch: bytes moved since the start, and where the current stretch began.
    int64_t _movedBytes = 0;
    int64_t _windowBytes = 0;
    SteadyClock::time_point _windowStart;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
};

void CurlHttpClient::Core::Perform() {
    if (!Multi) return;
    int running = 0;
    curl_multi_perform(Multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message dies with the handle's removal, so copy what is needed first.
        CURLcode code = msg->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner) static_cast<CurlHttpRequest*>(static_cast<void*>(owner))->OnTransferDone(code);
    }
    // After the perform, so that bytes that came in while nobody polled count as progress.
    EndStalled();
}

void CurlHttpClient::Core::EndStalled() {
    const auto now = SteadyClock::now();
    auto pending = Pending;  // End() erases from Pending
    for (CurlHttpRequest* request : pending) request->EndIfStalled(now);
}

void CurlHttpClient::Core::Close() {
    auto pending = Pending;  // End() erases from Pending
    for (CurlHttpRequest* request : pending) request->End(HttpOutcome::ConnectionError, CurlHttpClient::kClientClosed);
    if (Multi) curl_multi_cleanup(Multi);
    Multi = nullptr;
}

void CurlHttpRequest::Start() {
    std::string error;
    if (!_core->Multi || !(_easy = curl_easy_init())) return End(HttpOutcome::ConnectionError, "Cannot create a transfer handle");
    if (!Configure(error)) return End(HttpOutcome::ConnectionError, std::move(error));
    if (_message.BodyFilePath && !OpenBodyFile(error)) return End(HttpOutcome::DataProcessingError, std::move(error));
    CURLMcode added = curl_multi_add_handle(_core->Multi, _easy);
    if (added != CURLM_OK) return End(HttpOutcome::ConnectionError, curl_multi_strerror(added));
    _added = true;
    _startedAt = _lastProgress = SteadyClock::now();
    _core->Pending.insert(this);
}

void CurlHttpRequest::EndIfStalled(SteadyClock::time_point now) {
    if (_message.NoProgressTimeoutMs <= 0 || !_easy) return;
    if (!_connected) {
        // Until the connection is up, the connect time-out rules.
        curl_off_t untilReady = 0;
        curl_easy_getinfo(_easy, CURLINFO_PRETRANSFER_TIME_T, &untilReady);
        if (untilReady <= 0) return;
        _connected = true;
        _lastProgress = std::max(_lastProgress, _startedAt + std::chrono::microseconds(untilReady));
        // The rate's stretches start no earlier than the no-progress watch, so a stretch that
        // moved nothing is the watch's to end.
        _windowStart = now;
    }
    curl_off_t sent = 0;
    curl_easy_getinfo(_easy, CURLINFO_SIZE_UPLOAD_T, &sent);
    if (sent != _sentBytes) {
        if (sent > _sentBytes) _movedBytes += sent - _sentBytes;
        _sentBytes = sent;
        _lastProgress = now;
    }
    const int64_t windowMs = _message.NoProgressTimeoutMs;
    if (MillisecondsBetween(_lastProgress, now) >= windowMs)
        return End(HttpOutcome::ConnectionError, NoProgress(windowMs));

    const int64_t rate = _message.LowSpeedBytesPerSecond;
    const int64_t elapsedMs = MillisecondsBetween(_windowStart, now);
    if (rate <= 0 || elapsedMs < windowMs) return;
    // moved / elapsed < rate, in whole numbers.
    if (SaturatedProduct(_movedBytes - _windowBytes, 1000) < SaturatedProduct(rate, elapsedMs))
        return End(HttpOutcome::ConnectionError, TooSlow(rate, windowMs));
    _windowStart = now;
    _windowBytes = _movedBytes;
}

bool CurlHttpRequest::Configure(std::string& error) {
    _url = _message.Url;
    UrlHandle url;
    CurlText scheme, host;
    const bool parsed = url.P && curl_url_set(url.P, CURLUPART_URL, _message.Url.c_str(), 0) == CURLUE_OK;
    if (parsed && curl_url_get(url.P, CURLUPART_SCHEME, &scheme.P, 0) == CURLUE_OK)
        _http = std::string_view(scheme.P) == "http" || std::string_view(scheme.P) == "https";
    const bool hasHost = parsed && curl_url_get(url.P, CURLUPART_HOST, &host.P, 0) == CURLUE_OK;
    // The URL as the caller wrote it decides the proxy, before the rewriting below. A URL curl
    // cannot take apart goes nowhere near a proxy; curl reports what is wrong with it.
    std::string proxy;
    if (hasHost && scheme.P) proxy = ProxyEnvironment::FromProcess().ProxyFor(scheme.P, host.P);
    if (_message.VerifyHostName && !_message.VerifyHostName->empty()) {
        // Put the verified name into the URL (curl then sends it as SNI and Host and checks the
        // certificate against it) and dial the original host with CONNECT_TO.
        const std::string& name = *_message.VerifyHostName;
        CurlText port, rewritten;
        if (!hasHost || curl_url_get(url.P, CURLUPART_PORT, &port.P, CURLU_DEFAULT_PORT) != CURLUE_OK ||
            curl_url_set(url.P, CURLUPART_HOST, name.c_str(), 0) != CURLUE_OK ||
            curl_url_get(url.P, CURLUPART_URL, &rewritten.P, 0) != CURLUE_OK) {
            error = "Malformed URL or host name: " + _message.Url + " as " + name;
            return false;
        }
        _url = rewritten.P;
        std::string entry = name + ":" + port.P + ":" + host.P + ":" + port.P;
        _connectTo = curl_slist_append(nullptr, entry.c_str());
    }

    CURLcode rc = CURLE_OK;
    auto check = [&rc](CURLcode c) {
        if (rc == CURLE_OK) rc = c;
    };
    check(curl_easy_setopt(_easy, CURLOPT_URL, _url.c_str()));
    check(curl_easy_setopt(_easy, CURLOPT_PRIVATE, static_cast<void*>(this)));
    check(curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer));
    check(curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L));
    check(curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https,file"));
    check(curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, 0L));
    check(curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L));
    if (_core->Options.CaBundlePath) check(curl_easy_setopt(_easy, CURLOPT_CAINFO, _core->Options.CaBundlePath->c_str()));
    if (_message.TimeoutMs > 0) check(curl_easy_setopt(_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_message.TimeoutMs)));
    if (_message.ConnectTimeoutMs > 0)
        check(curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_message.ConnectTimeoutMs)));
    // A cap beyond what curl's sizes hold is left to TakeBody alone.
    if (_message.MaxBodyBytes > 0 && _message.MaxBodyBytes <= static_cast<uint64_t>(INT64_MAX))
        check(curl_easy_setopt(_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_message.MaxBodyBytes)));
    if (_connectTo) check(curl_easy_setopt(_easy, CURLOPT_CONNECT_TO, _connectTo));
    // Set either way, so that curl's own reading of the environment, which would match no_proxy
    // against the rewritten name, never applies. Through a proxy, https is tunnelled to the
    // CONNECT_TO address and the request's own headers stay out of the CONNECT.
    check(curl_easy_setopt(_easy, CURLOPT_PROXY, proxy.c_str()));
    if (!proxy.empty()) check(curl_easy_setopt(_easy, CURLOPT_NOPROXY, ""));
    check(curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &CurlHttpRequest::OnBody));
    check(curl_easy_setopt(_easy, CURLOPT_WRITEDATA, static_cast<void*>(this)));
    check(curl_easy_setopt(_easy, CURLOPT_HEADERFUNCTION, &CurlHttpRequest::OnHeader));
    check(curl_easy_setopt(_easy, CURLOPT_HEADERDATA, static_cast<void*>(this)));

    const bool get = _message.Method == HttpMethod::Get;
    if (const auto* raw = std::get_if<RawBody>(&_message.Body)) {
        check(curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(raw->Bytes.size())));
        check(curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, raw->Bytes.data()));
        if (get) check(curl_easy_setopt(_easy, CURLOPT_CUSTOMREQUEST, "GET"));
    } else if (const auto* form = std::get_if<MultipartBody>(&_message.Body)) {
        if (!BuildMultipart(*form)) {
            error = "Cannot build the multipart body";
            return false;
        }
        check(curl_easy_setopt(_easy, CURLOPT_MIMEPOST, _mime));
        if (get) check(curl_easy_setopt(_easy, CURLOPT_CUSTOMREQUEST, "GET"));
    } else if (get) {
        check(curl_easy_setopt(_easy, CURLOPT_HTTPGET, 1L));
    } else {
        check(curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE, 0L));
        check(curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, ""));
    }
    if (!BuildHeaders()) {
        error = "Cannot build the request headers";
        return false;
    }
    check(curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers));
    if (rc != CURLE_OK) {
        error = curl_easy_strerror(rc);
        return false;
    }
    return true;
}

bool CurlHttpRequest::BuildHeaders() {
    bool ok = true;
    auto add = [this, &ok](const std::string& line) {
        curl_slist* grown = curl_slist_append(_headers, line.c_str());
        if (!grown) ok = false;
        else _headers = grown;
    };
    // "Name;" is curl's way to send a header with an empty value ("Name:" would remove it).
    for (const auto& h : _message.Headers) add(h.Value.empty() ? h.Name + ";" : h.Name + ": " + h.Value);

    const bool hasBody = !std::holds_alternative<std::monostate>(_message.Body) || _message.Method == HttpMethod::Post;
    if (hasBody && !_message.HeaderValue("Expect")) add("Expect:");  // no 100-continue round trip
    if (!std::holds_alternative<MultipartBody>(_message.Body) && hasBody && !_message.HeaderValue("Content-Type")) {
        const auto* raw = std::get_if<RawBody>(&_message.Body);
        // Without a type of our own, "Content-Type:" stops curl's form-urlencoded default.
        add(raw && !raw->ContentType.empty() ? "Content-Type: " + raw->ContentType : std::string("Content-Type:"));
    }
    return ok;
}

bool CurlHttpRequest::BuildMultipart(const MultipartBody& body) {
    _mime = curl_mime_init(_easy);
    if (!_mime) return false;
    for (const auto& part : body.Parts) {
        curl_mimepart* p = curl_mime_addpart(_mime);
        if (!p || curl_mime_name(p, part.Name.c_str()) != CURLE_OK ||
            curl_mime_data(p, part.Bytes.data(), part.Bytes.size()) != CURLE_OK)
            return false;
        if (part.FileName && curl_mime_filename(p, part.FileName->c_str()) != CURLE_OK) return false;
        if (!part.ContentType.empty() && curl_mime_type(p, part.ContentType.c_str()) != CURLE_OK) return false;
    }
    return true;
}

bool CurlHttpRequest::OpenBodyFile(std::string& error) {
    // Written beside the target and renamed over it on success, so a failed download leaves a
    // former file as it was.
    std::string pattern = *_message.BodyFilePath + ".partXXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = FileError("Cannot create", pattern, errno);
        return false;
    }
    _partPath = pattern;
    _file = fdopen(fd, "wb");
    if (!_file) {
        error = FileError("Cannot open", pattern, errno);
        close(fd);
        return false;
    }
    return true;
}

bool CurlHttpRequest::CommitBodyFile(std::string& error) {
    if (!_file) return true;
    bool written = std::fflush(_file) == 0;
    int flushError = errno;
    bool closed = std::fclose(_file) == 0;
    int closeError = errno;
    _file = nullptr;
    if (!written || !closed) {
        error = FileError("Cannot write", *_message.BodyFilePath, written ? closeError : flushError);
        return false;
    }
    if (std::rename(_partPath.c_str(), _message.BodyFilePath->c_str()) != 0) {
        error = FileError("Cannot replace", *_message.BodyFilePath, errno);
        return false;
    }
    _partPath.clear();
    return true;
}

bool CurlHttpRequest::CountTowardLimit(size_t size) {
    if (_message.MaxBodyBytes > 0 && size > _message.MaxBodyBytes - _replyBytes) {
        _failure.emplace(HttpOutcome::DataProcessingError, LimitExceeded(_message.MaxBodyBytes));
        return false;
    }
    _replyBytes += size;
    return true;
}

size_t CurlHttpRequest::TakeHeaderLine(std::string_view line) {
    const size_t size = line.size();
    _lastProgress = SteadyClock::now();
    _movedBytes += static_cast<int64_t>(size);
    // Curl's own cap on the header block leaves out the trailer lines after a chunked body, and
    // curl keeps each line it hands over: without this cap an endless trailer grows for ever.
    if (size > CurlHttpClient::kMaxHeaderBytes - _headerBytes) {
        _failure.emplace(HttpOutcome::DataProcessingError, HeadersExceeded());
        return 0;
    }
    _headerBytes += size;
    // The last status line wins: interim 1xx answers come before the final one.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        _statusLine = line;
        return size;
    }
    return CountTowardLimit(size) ? size : 0;
}

size_t CurlHttpRequest::TakeBody(const char* data, size_t size) {
    if (size == 0) return 0;
    _lastProgress = SteadyClock::now();
    _movedBytes += static_cast<int64_t>(size);
    if (!CountTowardLimit(size)) return CURL_WRITEFUNC_ERROR;
    _result.DownloadedBytes += size;
    long status = 0;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
    if (_file && (!_http || IsSuccessStatus(status))) {
        if (std::fwrite(data, 1, size, _file) != size) {
            _failure.emplace(HttpOutcome::DataProcessingError, FileError("Cannot write", *_message.BodyFilePath, errno));
            return CURL_WRITEFUNC_ERROR;
        }
    } else {
        _result.Body.append(data, size);
    }
    return size;
}

void CurlHttpRequest::OnTransferDone(CURLcode code) {
    long status = 0;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
    _result.StatusCode = status;
    if (_failure) return End(_failure->first, std::move(_failure->second));
    // A declared length over the limit stops the transfer before any body byte.
    if (code == CURLE_FILESIZE_EXCEEDED) return End(HttpOutcome::DataProcessingError, LimitExceeded(_message.MaxBodyBytes));
    if (code != CURLE_OK) return End(OutcomeOf(code), _errorBuffer[0] ? _errorBuffer : curl_easy_strerror(code));
    if (_http && !IsSuccessStatus(status))
        return End(HttpOutcome::ProtocolError, _statusLine.empty() ? "HTTP " + std::to_string(status) : _statusLine);
    std::string error;
    if (!CommitBodyFile(error)) return End(HttpOutcome::DataProcessingError, std::move(error));
    End(HttpOutcome::Success, {});
}

void CurlHttpRequest::End(HttpOutcome outcome, std::string error) {
    if (_easy) {
        // A request ended mid-reply (stalled, aborted) still tells the status that came.
        long status = 0;
        curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 0) _result.StatusCode = status;
        if (_added) curl_multi_remove_handle(_core->Multi, _easy);
        curl_easy_cleanup(_easy);
        _easy = nullptr;
    }
    _added = false;
    _core->Pending.erase(this);
    // The handle is gone, so nothing refers to the lists and the form any more.
    curl_slist_free_all(_headers);
    curl_slist_free_all(_connectTo);
    curl_mime_free(_mime);
    _headers = _connectTo = nullptr;
    _mime = nullptr;
    if (_file) std::fclose(_file);
    _file = nullptr;
    if (!_partPath.empty()) std::remove(_partPath.c_str());
    _partPath.clear();
    _result.Done = true;
    _result.Outcome = outcome;
    _result.Error = std::move(error);
}

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options)
    : _core(std::make_shared<Core>(std::move(options))) {}

CurlHttpClient::~CurlHttpClient() { _core->Close(); }

std::shared_ptr<IHttpRequest> CurlHttpClient::Send(HttpRequestMessage message) {
    auto request = std::make_shared<CurlHttpRequest>(_core, std::move(message));
    request->Start();
    return request;
}

void CurlHttpClient::Poll() { _core->Perform(); }

size_t CurlHttpClient::PendingCount() const { return _core->Pending.size(); }

void CurlHttpClient::WaitForActivity(int timeoutMs) {
    if (_core->Multi) curl_multi_poll(_core->Multi, nullptr, 0, timeoutMs, nullptr);
    Poll();
}

}  // namespace Platform::Http
