#pragma once
// One read of a file below the streaming-assets path, whatever form that path takes: a plain
// path, a "file://" or "http(s)://" URL, or "jar:file://<package>!/assets" inside the package
// archive. A plain path naming a regular file is read as it is. Anything else is taken as a URL:
// one that begins with none of "http://", "https://", "jar:" and "file://" (case-sensitive) gets
// "file://" in front; a jar: entry is read from its archive at once, any other URL is sent as a
// GET through the HTTP client and polled until done.
//
// Threading: like the HTTP client, one thread (the main thread in the game).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/IHttpClient.h"

namespace Platform::Archive {

class StreamingAssetRead {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit StreamingAssetRead(std::string path);

    const std::string& Path() const { return _path; }
    // The path names a regular file, which Start() reads directly.
    bool IsFile() const { return _isFile; }
    // The URL read when the path names no file; empty otherwise.
    const std::string& Url() const { return _url; }

    // Reads a file or a jar: entry at once; sends any other URL through http. A file that cannot
    // be read throws InvalidOperationException ("Cannot open <path>", "Cannot read <path>").
    void Start(Http::IHttpClient& http);
    // True once the read has ended; advances a request in flight and releases it at its end.
    bool IsDone();
    // After the end: the bytes read, or none (then Error() says why).
    std::optional<Bytes>& Result() { return _bytes; }
    const std::string& Error() const { return _error; }

private:
    std::string _path;
    bool _isFile = false;
    std::string _url;
    bool _started = false;
    std::shared_ptr<Http::IHttpRequest> _request;
    std::optional<Bytes> _bytes;
    std::string _error;
};

}  // namespace Platform::Archive
