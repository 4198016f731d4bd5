#include "mock/TokenRedaction.h"

#include <algorithm>

#include "platform/base/TextCodes.h"

namespace Quovina::App::UBridge {
namespace {

constexpr size_t npos = std::string_view::npos;

// The value of `digits` hex digits at `at` (any letter case), or -1.
int32_t HexAt(std::string_view text, size_t at, size_t digits) {
    if (at + digits > text.size()) return -1;
    int32_t value = 0;
    for (size_t k = at; k < at + digits; ++k) {
        const int d = Platform::HexDigit(text[k]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

// The code point of the valid UTF-8 sequence at `at` and its length, or -1 and 1.
int32_t DecodeUtf8(std::string_view s, size_t at, size_t& length) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[at + k]); };
    length = 1;
    const unsigned char lead = b(0);
    if (lead < 0x80) return lead;
    size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (n == 0 || at + n > s.size()) return -1;
    int32_t cp = lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    const int32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return -1;
    length = n;
    return cp;
}

// The code point of the JSON \u escape (or surrogate pair) at `at` and the escape's length, or -1.
int32_t JsonUnicodeAt(std::string_view text, size_t at, size_t& length) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    const int32_t high = HexAt(text, at + 2, 4);
    length = 6;
    if (high < 0xD800 || high >= 0xDC00) return high;
    if (at + 12 > text.size() || text[at + 6] != '\\' || text[at + 7] != 'u') return -1;
    const int32_t low = HexAt(text, at + 8, 4);
    if (low < 0xDC00 || low >= 0xE000) return -1;
    length = 12;
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

TokenRedaction::TokenRedaction(std::string_view token) : _token(token) {
    const std::string_view t = _token;
    for (size_t at = 0; at < t.size();) {
        size_t length = 1;
        const int32_t cp = DecodeUtf8(t, at, length);
        _units.push_back({t.substr(at, length), cp});
        at += length;
    }
}

size_t TokenRedaction::MatchAt(std::string_view text, size_t at, std::vector<size_t>& frontier,
                               std::vector<size_t>& next, size_t* steps) const {
    // The places in the text where a spelling of the token's first i characters can end. One
    // place, unless the token holds '%' or '\' and the text could read either way.
    frontier.assign(1, at);
    for (const Unit& unit : _units) {
        next.clear();
        for (const size_t p : frontier) {
            if (steps) ++*steps;
            if (p >= text.size()) continue;
            // Byte by byte, plain or URL-escaped. Only a one-byte character can be '%' and so
            // read both ways; the bytes of a longer one are all above 0x7F.
            const auto url = [&](size_t q, char byte) {
                return text[q] == '%' && HexAt(text, q + 1, 2) == static_cast<unsigned char>(byte);
            };
            if (unit.Bytes.size() == 1) {
                if (text[p] == unit.Bytes[0]) next.push_back(p + 1);
                if (url(p, unit.Bytes[0])) next.push_back(p + 3);
            } else {
                size_t q = p;
                for (const char byte : unit.Bytes) {
                    if (q < text.size() && text[q] == byte) {
                        ++q;
                    } else if (q < text.size() && url(q, byte)) {
                        q += 3;
                    } else {
                        q = npos;
                        break;
                    }
                }
                if (q != npos) next.push_back(q);
            }
            // The whole character as one JSON escape.
            if (unit.CodePoint >= 0 && text[p] == '\\' && p + 1 < text.size()) {
                size_t length = 0;
                if (Platform::JsonShortEscape(text[p + 1]) == unit.CodePoint) next.push_back(p + 2);
                if (JsonUnicodeAt(text, p, length) == unit.CodePoint) next.push_back(p + length);
            }
        }
        if (next.empty()) return npos;
        if (next.size() > 1) {
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
        }
        frontier.swap(next);
    }
    return frontier.back();
}

size_t TokenRedaction::Find(std::string_view text, size_t from, size_t until, size_t& end,
                            std::vector<size_t>& frontier, std::vector<size_t>& next, size_t* steps) const {
    const char first = _token.front();
    for (size_t at = from; at < until; ++at) {
        if (steps) ++*steps;
        const char c = text[at];
        if (c != first && c != '%' && c != '\\') continue;
        end = MatchAt(text, at, frontier, next, steps);
        if (end != npos) return at;
    }
    return npos;
}

std::string TokenRedaction::Redact(std::string_view text, size_t* steps) const {
    if (_units.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::vector<size_t> frontier, next;
    size_t copied = 0;
    for (size_t end = 0;;) {
        const size_t at = Find(text, copied, text.size(), end, frontier, next, steps);
        if (at == npos) break;
        out.append(text.substr(copied, at - copied));
        out.append("***");
        copied = end;
    }
    out.append(text.substr(copied));
    if (steps) *steps += out.size();
    return out;
}

size_t TokenRedaction::SafeCut(std::string_view text, size_t cut) const {
    if (_units.empty()) return cut;
    std::vector<size_t> frontier, next;
    for (size_t from = 0, end = 0;;) {
        const size_t at = Find(text, from, std::min(cut, text.size()), end, frontier, next, nullptr);
        if (at == npos) return cut;
        if (end > cut) return at;
        from = end;
    }
}

}  // namespace Quovina::App::UBridge
