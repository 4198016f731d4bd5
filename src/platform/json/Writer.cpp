#include "platform/json/Writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/json/JsonException.h"

namespace Platform::Json {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u, kLows = 0x7f7f7f7f7f7f7f7fu;

uint64_t Load8(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The high bit of every byte of x equal to v, exactly (no borrow runs into the next byte).
uint64_t BytesEqual(uint64_t x, unsigned char v) {
    const uint64_t t = x ^ (kOnes * v);
    return ~(((t & kLows) + kLows) | t) & kHighs;
}

uint64_t QuoteOrBackslash(uint64_t x) { return BytesEqual(x, '"') | BytesEqual(x, '\\'); }

// The high bit of every byte of x below 0x20.
uint64_t Control(uint64_t x) { return ~(((x & kLows) + kOnes * 0x60) | x) & kHighs; }

// How many bytes a mask of high bits marks, without a population-count instruction the target
// may lack: the marks as ones, summed into the top byte.
size_t Marked(uint64_t mask) { return static_cast<size_t>(((mask >> 7) * kOnes) >> 56); }

// Bytes an escape adds, at most: a control character may need all of \u00XX.
size_t ExtraBytes(unsigned char c) { return c == '"' || c == '\\' ? 1 : c < 0x20 ? 5 : 0; }

char* PutByte(char* at, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char* shortForm = nullptr;
    switch (c) {
        case '"': shortForm = "\\\""; break;
        case '\\': shortForm = "\\\\"; break;
        case '\b': shortForm = "\\b"; break;
        case '\f': shortForm = "\\f"; break;
        case '\n': shortForm = "\\n"; break;
        case '\r': shortForm = "\\r"; break;
        case '\t': shortForm = "\\t"; break;
        default:
            if (c >= 0x20) {
                *at = static_cast<char>(c);
                return at + 1;
            }
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            std::memcpy(at, escape, sizeof escape);
            return at + sizeof escape;
    }
    std::memcpy(at, shortForm, 2);
    return at + 2;
}

}  // namespace

template <class F>
void Writer::PutFloating(F v) {
    if (!std::isfinite(v)) throw JsonException("", "NaN and infinities cannot be written as JSON");
    char* at = Room(64);
    auto [end, ec] = std::to_chars(at, at + 62, v);
    std::string_view s(at, static_cast<size_t>(end - at));
    if (s.find_first_of(".eE") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    _len = static_cast<size_t>(end - _out.data());
}

void Writer::Float(float v) {
    BeforeValue();
    PutFloating(v);
}

void Writer::Double(double v) {
    BeforeValue();
    PutFloating(v);
}

void Writer::Grow(size_t n) {
    const size_t need = _len + n;
    // Doubling keeps the many small tokens cheap; one long token (a text carried in a frame) gets
    // its own size and a little more rather than twice the buffer.
    size_t size = std::max({_out.size() * 2, need + need / 16, size_t(256)});
    // Within a reserved buffer nothing moves; the part past twice the text is not yet touched.
    if (need <= _out.capacity()) size = std::min(size, _out.capacity());
    _out.resize(size);
}

void Writer::ThrowTooDeep() {
    throw JsonException("", "nesting deeper than " + std::to_string(MaxDepth) +
                                " levels (does the value refer back to itself?)");
}

void Writer::PutEscaped(std::string_view s) {
    const size_t n = s.size();
    // Counted first, so that a long text (a snapshot carried in a frame) takes one allocation.
    size_t extra = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t x = Load8(s.data() + i);
        extra += Marked(QuoteOrBackslash(x)) + 5 * Marked(Control(x));
    }
    for (; i < n; ++i) extra += ExtraBytes(static_cast<unsigned char>(s[i]));
    // One byte over: a quoted byte is written as two whatever it needs.
    char* at = Room(n + extra + 3);
    *at++ = '"';
    for (i = 0; i + 8 <= n; i += 8) {
        const char* block = s.data() + i;
        const uint64_t x = Load8(block);
        if (Control(x)) {
            for (size_t k = 0; k < 8; ++k) at = PutByte(at, static_cast<unsigned char>(block[k]));
        } else if (uint64_t marks = QuoteOrBackslash(x)) {
            if constexpr (std::endian::native == std::endian::little) {
                // Byte k of the block is bits 8k..8k+7: each marked byte is found directly and
                // the bytes between are stored eight at a time. Reading and writing past the
                // stretch stays inside the text and the room for what follows.
                if (i + 16 <= n) {
                    size_t from = 0;
                    for (; marks != 0; marks &= marks - 1) {
                        const size_t k = static_cast<size_t>(std::countr_zero(marks)) >> 3;
                        std::memcpy(at, block + from, 8);
                        at += k - from;
                        at[0] = '\\';
                        at[1] = block[k];
                        at += 2;
                        from = k + 1;
                    }
                    std::memcpy(at, block + from, 8);
                    at += 8 - from;
                    continue;
                }
            }
            // No branch per byte: quotes come every few bytes in nested JSON.
            for (size_t k = 0; k < 8; ++k) {
                const char c = block[k];
                const bool quoted = c == '"' || c == '\\';
                at[0] = quoted ? '\\' : c;
                at[1] = c;
                at += 1 + size_t(quoted);
            }
        } else {
            std::memcpy(at, block, 8);
            at += 8;
        }
    }
    for (; i < n; ++i) at = PutByte(at, static_cast<unsigned char>(s[i]));
    *at++ = '"';
    _len = static_cast<size_t>(at - _out.data());
}

}  // namespace Platform::Json
