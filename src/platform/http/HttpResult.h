#pragma once
// The outcome of one HTTP request, filled in as the transfer runs and final once Done is set.
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Http {

enum class HttpOutcome : int32_t {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,      // no complete exchange: refused, TLS failure, time-out, stall, abort, ...
    ProtocolError = 3,        // the server's final status was outside 200 to 299 (redirects too)
    DataProcessingError = 4,  // the reply arrived but could not be taken (size limits, file write)
};

// The member's name: "InProgress", "Success", "ConnectionError", ...
std::string_view ToString(HttpOutcome outcome);

// The error text of a request ended by Abort().
inline constexpr std::string_view kRequestAborted = "Request aborted";

struct HttpResult {
    bool Done = false;
    HttpOutcome Outcome = HttpOutcome::InProgress;
    // The last HTTP status received; 0 when there was none (connection failures, file:// URLs).
    int64_t StatusCode = 0;
    // The response body, byte for byte (empty when streamed to BodyFilePath).
    std::string Body;
    // Empty on success. ProtocolError: the status line, e.g. "HTTP/1.1 302 Found".
    // Otherwise the transport's own message, e.g. "Operation timed out after 200 milliseconds
    // with 0 bytes received", or one of ours ("Request aborted", size limit, file errors).
    std::string Error;
    // Response-body bytes received so far.
    uint64_t DownloadedBytes = 0;

    bool Succeeded() const { return Done && Outcome == HttpOutcome::Success; }
};

}  // namespace Platform::Http
