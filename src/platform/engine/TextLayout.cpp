#include "platform/engine/TextLayout.h"

namespace Platform::Engine {
namespace {

std::shared_ptr<ITextMetrics>& Installed() {
    static auto* metrics = new std::shared_ptr<ITextMetrics>();
    return *metrics;
}

ApproximateTextMetrics& Model() {
    static auto* model = new ApproximateTextMetrics();
    return *model;
}

}  // namespace

std::vector<float> ApproximateTextMetrics::Advances(std::u32string_view text, float pixels) {
    std::vector<float> out;
    out.reserve(text.size());
    for (char32_t c : text) out.push_back(IsWideCharacter(c) ? pixels : pixels / 2);
    return out;
}

std::shared_ptr<ITextMetrics> SetTextMetrics(std::shared_ptr<ITextMetrics> metrics) {
    auto previous = std::move(Installed());
    Installed() = std::move(metrics);
    return previous;
}

ITextMetrics& CurrentTextMetrics() { return Installed() ? *Installed() : Model(); }

bool IsWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::u32string DecodeUtf8(std::string_view text, std::vector<size_t>* offsets) {
    std::u32string out;
    if (offsets) offsets->clear();
    size_t i = 0;
    while (i < text.size()) {
        if (offsets) offsets->push_back(i);
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char b = byte(i);
        size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past the last character are not characters.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        out.push_back(valid ? c : U'\uFFFD');
        i += valid ? length : 1;
    }
    if (offsets) offsets->push_back(text.size());
    return out;
}

std::vector<TextLine> WrapText(std::string_view text, float pixels, float width, ITextMetrics& metrics) {
    std::vector<size_t> at;
    std::u32string chars = DecodeUtf8(text, &at);
    std::vector<float> advance = metrics.Advances(chars, pixels);
    advance.resize(chars.size(), 0);
    std::vector<TextLine> lines;
    const size_t n = chars.size();
    size_t i = 0;
    while (i < n) {
        // One line from i: as many characters as fit, then back to the last place a break is allowed.
        size_t start = i;
        size_t end = i;             // past the last character taken
        float used = 0;
        size_t breakEnd = 0;        // past the last character before an allowed break; 0: none yet
        float breakWidth = 0;
        size_t breakNext = 0;       // where the next line starts after that break
        bool hardBreak = false;
        while (end < n) {
            char32_t c = chars[end];
            if (c == U'\n') {
                hardBreak = true;
                break;
            }
            if (c == U' ') {
                if (end > start) {
                    breakEnd = end;
                    breakWidth = used;
                    breakNext = end + 1;
                }
                used += advance[end];
                ++end;
                continue;
            }
            if (used + advance[end] > width && end > start) break;
            used += advance[end];
            ++end;
            if (IsWideCharacter(c)) {
                breakEnd = end;
                breakWidth = used;
                breakNext = end;
            }
        }
        size_t lineEnd = end, next = end;
        float lineWidth = used;
        if (hardBreak) {
            next = end + 1;
        } else if (end < n && breakEnd > start) {
            lineEnd = breakEnd;
            lineWidth = breakWidth;
            next = breakNext;
        }
        // Spaces at the end of a line take no room, nor do those that start the next one.
        while (lineEnd > start && chars[lineEnd - 1] == U' ') lineWidth -= advance[--lineEnd];
        if (!hardBreak)
            while (next < n && chars[next] == U' ') ++next;
        lines.push_back({at[start], at[lineEnd], lineWidth});
        i = next;
        if (hardBreak && i == n) lines.push_back({at[n], at[n], 0});
    }
    return lines;
}

}  // namespace Platform::Engine
