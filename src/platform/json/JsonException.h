#pragma once
// The one failure of JSON reading and writing. The message starts with the key path of the
// offending value ("$.data[3].gameId: expected an integer, got string").
#include <string>
#include <string_view>

#include "platform/base/Exception.h"

namespace Platform::Json {

class JsonException : public FormatException {
public:
    // path is relative to the document root ("" for the root, ".data[3]" below it).
    JsonException(std::string path, std::string reason, std::exception_ptr inner = nullptr)
        : FormatException("$" + path + ": " + reason, std::move(inner)),
          _path(std::move(path)),
          _reason(std::move(reason)) {}

    const char* TypeName() const noexcept override { return "Platform.Json.JsonException"; }
    const std::string& Path() const noexcept { return _path; }
    const std::string& Reason() const noexcept { return _reason; }

    // The same failure seen from the container that holds it.
    JsonException WithPrefix(std::string_view segment) const {
        return JsonException(std::string(segment) + _path, _reason, InnerException());
    }

private:
    std::string _path;
    std::string _reason;
};

}  // namespace Platform::Json
