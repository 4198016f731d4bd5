#pragma once
// The libcurl backend of IHttpClient, on curl's multi interface: every IsDone() of a pending
// request (and every Poll()) runs one non-blocking curl_multi_perform for all requests of the
// client, so polling once per frame advances every transfer. Name resolution runs on curl's
// resolver thread; file:// reads happen inside that perform. The no-progress and low-speed limits
// are checked on the same polls, right after the perform, so a stall or a stretch too slow is
// noticed on the first poll past it.
//
// TLS peers and host names are always verified. Only http, https and file URLs are accepted;
// redirects are not followed, and a final status outside 200 to 299 ends the request as
// ProtocolError. Curl's "Expect: 100-continue" is not sent unless the headers ask.
//
// A reply's header and trailer lines together get kMaxHeaderBytes, and every byte after the
// status line counts toward the request's MaxBodyBytes; either cap ends the request as
// DataProcessingError.
//
// Proxies: ProxyEnvironment decides from the URL as given (never from the verified host name),
// so loopback and plain-http requests are always direct; curl's own reading of the proxy
// variables is switched off.
//
// Threading: main-thread only, as IHttpClient says. Requests may outlive their client: the
// client's destruction ends every pending request as ConnectionError.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/IHttpClient.h"

namespace Platform::Http {

struct CurlHttpClientOptions {
    // PEM file of the certificate authorities to trust instead of the system store.
    std::optional<std::string> CaBundlePath;
};

class CurlHttpClient final : public IHttpClient {
public:
    explicit CurlHttpClient(CurlHttpClientOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<IHttpRequest> Send(HttpRequestMessage message) override;

    // Advances every pending transfer without blocking.
    void Poll();
    // Requests started and not yet done.
    size_t PendingCount() const;
    // Blocks up to timeoutMs until a transfer has work to do, then polls. For tests and tools
    // that own their thread; never call it on the main thread.
    void WaitForActivity(int timeoutMs);

    // The most bytes of header lines (status lines and trailers included) a reply may bring.
    static constexpr uint64_t kMaxHeaderBytes = 1048576;

    // The error text of requests ended by the client's destruction.
    static constexpr const char* kClientClosed = "The HTTP client was closed";

    class Core;

private:
    std::shared_ptr<Core> _core;
};

}  // namespace Platform::Http
