#pragma once
#include <string>
#include <string_view>

#include <simdjson.h>

namespace Platform::Json {

// A text to read. One held by a std::string with SIMDJSON_PADDING bytes of capacity to spare is
// parsed where it lies; any other is copied first, as the parser reads a little past the end.
class JsonText {
public:
    JsonText(std::string_view text) noexcept : _view(text) {}  // NOLINT: implicit by design
    JsonText(const char* text) noexcept : _view(text) {}       // NOLINT
    JsonText(const std::string& text) noexcept                  // NOLINT
        : _view(text), _padded(text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING) {}

    std::string_view View() const noexcept { return _view; }
    bool Padded() const noexcept { return _padded; }

private:
    std::string_view _view;
    bool _padded = false;
};

}  // namespace Platform::Json
