#pragma once
// What one HTTP request sends: method, URL, headers in order, a body, and transport settings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform::Http {

enum class HttpMethod : int32_t { Get = 0, Post = 1 };

// "GET" or "POST".
std::string_view ToString(HttpMethod method);

struct HttpHeader {
    std::string Name;
    std::string Value;
    bool operator==(const HttpHeader&) const = default;
};

// Raw bytes (JSON, text, ...). ContentType is sent as Content-Type unless the headers name one.
struct RawBody {
    std::string Bytes;
    std::string ContentType;
    bool operator==(const RawBody&) const = default;
};

// One part of a multipart/form-data body; a part without FileName is a plain form field.
struct FormPart {
    std::string Name;
    std::optional<std::string> FileName;
    std::string ContentType;  // empty: the part carries no Content-Type of its own
    std::string Bytes;
    bool operator==(const FormPart&) const = default;
};

struct MultipartBody {
    std::vector<FormPart> Parts;
    bool operator==(const MultipartBody&) const = default;
};

// No body, raw bytes, or a multipart form.
using HttpBody = std::variant<std::monostate, RawBody, MultipartBody>;

struct HttpRequestMessage {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;  // http://, https:// or file://
    // Sent in this order. A Host header replaces the one derived from the URL.
    std::vector<HttpHeader> Headers;
    HttpBody Body;
    // Limit for the whole exchange in milliseconds; 0 means none.
    int64_t TimeoutMs = 0;
    // Limit for connecting (name lookup, TCP and TLS handshakes) in milliseconds; 0 leaves the
    // transport's own default.
    int64_t ConnectTimeoutMs = 0;
    // Once connected, the longest stretch in milliseconds without progress (a byte sent, a whole
    // header line or a body byte received); 0 means none. A reply that keeps coming, however
    // slowly, is not ended by it.
    int64_t NoProgressTimeoutMs = 0;
    // Once connected, the lowest average rate in bytes per second (request body sent, whole header
    // lines and body bytes received), judged at the end of each stretch of NoProgressTimeoutMs;
    // 0, or no NoProgressTimeoutMs, means none. A stretch that moved nothing ends by the
    // no-progress limit instead.
    int64_t LowSpeedBytesPerSecond = 0;
    // When set, the request dials the URL's host and port, while the TLS certificate is verified
    // against this name, which is also sent as SNI and as the default Host.
    std::optional<std::string> VerifyHostName;
    // When set, a successful response body is streamed into this file (replacing it only once the
    // whole body has arrived) and Body stays empty. The body of any status outside 200 to 299
    // still goes to Body.
    std::optional<std::string> BodyFilePath;
    // The most reply bytes accepted after the status line: header lines, body and trailer lines;
    // 0 means no limit. More ends the request with DataProcessingError. Header and trailer lines
    // are capped on their own as well, whatever this says.
    uint64_t MaxBodyBytes = 0;

    static HttpRequestMessage Get(std::string url);
    static HttpRequestMessage Post(std::string url, HttpBody body);

    // The value of the first header named `name` (compared without regard to case), if any.
    std::optional<std::string> HeaderValue(std::string_view name) const;
};

}  // namespace Platform::Http
