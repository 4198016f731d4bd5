#include "platform/archive/StreamingAssetRead.h"

#include <filesystem>
#include <string_view>

#include "platform/archive/ZipReader.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"

namespace Platform::Archive {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

}  // namespace

StreamingAssetRead::StreamingAssetRead(std::string path) : _path(std::move(path)) {
    // With an error code the check reports false for a URL or missing path instead of throwing.
    std::error_code ec;
    _isFile = std::filesystem::is_regular_file(_path, ec);
    if (_isFile) return;
    _url = _path;
    if (!StartsWith(_url, "http://") && !StartsWith(_url, "https://") && !StartsWith(_url, "jar:") &&
        !StartsWith(_url, "file://"))
        _url = "file://" + _url;
}

void StreamingAssetRead::Start(Http::IHttpClient& http) {
    if (_started) throw InvalidOperationException("The read of " + _path + " has already started");
    _started = true;
    if (_isFile) {
        Bytes bytes;
        switch (ReadWholeFile(_path, bytes)) {
            case FileReadStatus::Ok: _bytes = std::move(bytes); return;
            case FileReadStatus::CannotOpen: throw InvalidOperationException("Cannot open " + _path);
            case FileReadStatus::CannotRead: break;
        }
        throw InvalidOperationException("Cannot read " + _path);
    }
    if (StartsWith(_url, "jar:")) {
        // A packaged archive's entry; the HTTP client has no such scheme.
        try {
            _bytes = ReadJarUrl(_url);
        } catch (const std::exception& e) {
            _error = e.what();
        }
        return;
    }
    _request = http.Send(Http::HttpRequestMessage::Get(_url));
}

bool StreamingAssetRead::IsDone() {
    if (!_started) return false;
    // No request is left once a read finished in Start or an earlier poll took the result.
    if (!_request) return true;
    if (!_request->IsDone()) return false;
    const auto& result = _request->Result();
    if (result.Succeeded())
        _bytes.emplace(result.Body.begin(), result.Body.end());
    else
        _error = result.Error;
    // Released last, because result refers into the request.
    _request.reset();
    return true;
}

}  // namespace Platform::Archive
