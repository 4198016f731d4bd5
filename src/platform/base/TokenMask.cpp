#include "platform/base/TokenMask.h"

#include <cstdint>

namespace Platform {
namespace {

constexpr std::string_view kKey = "token";
constexpr int kMaxLevel = 16;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The length of the key "token" written at i (any letter case, letters may be \uXXXX escapes, as
// readers decode them), or 0.
size_t KeyAt(std::string_view t, size_t i) {
    size_t p = i;
    for (char want : kKey) {
        if (p < t.size() && Lower(t[p]) == want) {
            ++p;
            continue;
        }
        if (p + 6 <= t.size() && t[p] == '\\' && t[p + 1] == 'u') {
            int v = 0;
            for (size_t k = p + 2; k < p + 6; ++k) {
                int d = HexDigit(t[k]);
                if (d < 0) return 0;
                v = v * 16 + d;
            }
            if (v < 128 && Lower(static_cast<char>(v)) == want) {
                p += 6;
                continue;
            }
        }
        return 0;
    }
    return p - i;
}

// Backslashes right before pos, not counting any before `from`.
size_t BackslashesBefore(std::string_view t, size_t pos, size_t from = 0) {
    size_t n = 0;
    while (pos > from + n && t[pos - n - 1] == '\\') ++n;
    return n;
}

size_t BackslashesAt(std::string_view t, size_t pos) {
    size_t n = 0;
    while (pos + n < t.size() && t[pos + n] == '\\') ++n;
    return n;
}

// A quote preceded by b backslashes belongs to the JSON nested `level` times inside strings,
// where level is the number of trailing one bits of b: "  \"  \\\"  ...  (0, 1, 3, 7 backslashes).
int Level(size_t b) {
    int level = 0;
    while ((b & 1) && level < kMaxLevel) {
        ++level;
        b >>= 1;
    }
    return level;
}

bool ClosesAt(size_t backslashes, int level) {
    size_t width = (size_t{1} << level) - 1;
    return backslashes % (size_t{2} << level) == width;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && IsSpace(t[i])) ++i;
    return i;
}

bool EndsScalar(char c) { return c == ',' || c == '}' || c == ']' || c == '"' || c == '\\' || IsSpace(c); }

// Index of the closing quote of a string at `level` whose content starts at `start`, or npos.
size_t ClosingQuote(std::string_view t, size_t start, int level) {
    for (size_t p = start; p < t.size(); ++p)
        if (t[p] == '"' && ClosesAt(BackslashesBefore(t, p, start), level)) return p;
    return std::string_view::npos;
}

// One past the bracket that closes the one at `open`, or the end of the text.
size_t ClosingBracket(std::string_view t, size_t open, int level) {
    int depth = 0;
    bool inString = false;
    for (size_t p = open; p < t.size(); ++p) {
        char c = t[p];
        if (c == '"') {
            if (ClosesAt(BackslashesBefore(t, p, open), level)) inString = !inString;
        } else if (!inString && (c == '{' || c == '[')) {
            ++depth;
        } else if (!inString && (c == '}' || c == ']')) {
            if (--depth == 0) return p + 1;
        }
    }
    return t.size();
}

}  // namespace

// Whether the key may start right after the quote at k: its first three letters, each of which
// may instead begin an escape. Needs three bytes after k. Bytes, not branches, so that a loop
// over it can be taken many bytes at a time.
static unsigned char MayStartKey(const unsigned char* t, size_t k) {
    const unsigned char quote = t[k] == '"';
    const unsigned char e1 = t[k + 1] == '\\', l1 = (t[k + 1] | 0x20) == 't';
    const unsigned char e2 = t[k + 2] == '\\', l2 = (t[k + 2] | 0x20) == 'o';
    const unsigned char e3 = t[k + 3] == '\\', l3 = (t[k + 3] | 0x20) == 'k';
    return static_cast<unsigned char>(quote & (e1 | (l1 & (e2 | (l2 & (e3 | l3))))));
}

bool MayHoldToken(std::string_view text) noexcept {
    // Masking starts only at a quote followed by the key. A stretch is tested whole with no branch
    // per byte (the compiler can take it many bytes at a time), and only a stretch where the key
    // may start is read further: keys that merely begin with a 't' ("TopicId") go by.
    constexpr size_t kStretch = 64;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    for (; i + kStretch + 3 <= n; i += kStretch) {
        unsigned char found = 0;
        for (size_t k = i; k < i + kStretch; ++k) found |= MayStartKey(t, k);
        if (!found) continue;
        for (size_t k = i; k < i + kStretch; ++k)
            if (t[k] == '"' && KeyAt(text, k + 1) != 0) return true;
    }
    for (; i < n; ++i)
        if (t[i] == '"' && KeyAt(text, i + 1) != 0) return true;
    return false;
}

std::string MaskTokens(std::string_view text) {
    std::string out;
    size_t copied = 0;
    auto replace = [&](size_t from, size_t to, std::string_view with) {
        out.append(text.substr(copied, from - copied));
        out.append(with);
        copied = to;
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t keyLength = i == 0 || text[i - 1] != '"' ? 0 : KeyAt(text, i);
        if (keyLength == 0) {
            ++i;
            continue;
        }
        const int level = Level(BackslashesBefore(text, i - 1));
        const size_t width = (size_t{1} << level) - 1;  // backslashes in front of a quote at this level
        size_t j = i + keyLength;
        if (BackslashesAt(text, j) != width || j + width >= text.size() || text[j + width] != '"') {
            ++i;
            continue;
        }
        j = SkipSpace(text, j + width + 1);
        if (j >= text.size() || text[j] != ':') {
            ++i;
            continue;
        }
        j = SkipSpace(text, j + 1);
        if (j >= text.size()) break;
        const std::string quote = std::string(width, '\\') + '"';
        if (BackslashesAt(text, j) == width && j + width < text.size() && text[j + width] == '"') {
            size_t start = j + width + 1;
            size_t close = ClosingQuote(text, start, level);
            if (close == std::string_view::npos) {
                replace(start, text.size(), "***");
                break;
            }
            replace(start, close - width, "***");
            i = close + 1;
        } else if (text[j] == '{' || text[j] == '[') {
            size_t end = ClosingBracket(text, j, level);
            replace(j, end, quote + "***" + quote);
            i = end;
        } else if (text.substr(j, 4) == "null" && (j + 4 == text.size() || EndsScalar(text[j + 4]))) {
            i = j + 4;
        } else {
            size_t end = j;
            while (end < text.size() && !EndsScalar(text[end])) ++end;
            if (end > j) replace(j, end, quote + "***" + quote);
            i = end > j ? end : j + 1;
        }
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace Platform
