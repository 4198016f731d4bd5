#include "platform/base/TokenMask.h"

#include <array>
#include <bit>
#include <cstdint>

#include "platform/base/TextCodes.h"

namespace Platform {
namespace {

constexpr std::string_view kKey = "token";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool EndsScalar(char c) { return c == ',' || c == '}' || c == ']' || c == '"' || c == '\\' || IsSpace(c); }

// Reads the text the way nested readers would, all at once. Layer 0 is the text itself; layer
// k+1 is what layer k's escapes stand for (a JSON text written into a string of layer k), so a
// quote of layer k is one that layer k reads unescaped. Escapes are decoded everywhere, in or out
// of strings, so a text cut anywhere or not JSON at all is read the same way. On each layer a
// matcher looks for a quoted "token" key (letters in any case, any of them escaped), a colon and
// the value, whose raw extent is then replaced.
//
// Each character is handed only to the layers that are busy (inside an escape or matching); the
// others would pass it on unchanged. An escape takes two or more characters of its layer for one
// of the next, so the characters handed on over all layers number less than twice the text's,
// and the work is linear whatever the depth. A quote k layers down takes at least 2^k characters,
// so 64 layers hold any text.
class Masker {
public:
    explicit Masker(std::string_view text) : _t(text) {}

    std::string Run() {
        for (size_t p = 0; p < _t.size(); ++p) {
            if (_busy == 0) {
                // Nothing is under way: only a quote or an escape starts anything.
                while (p < _t.size() && _t[p] != '"' && _t[p] != '\\') ++p;
                if (p == _t.size()) break;
            }
            Deliver(0, _t[p], p, p + 1);
        }
        if (_valueLayer >= 0) {
            Layer& l = _layers[_valueLayer];
            if (l.M == Match::String) Replace(l.ValueStart, _t.size(), "***");
            if (l.M == Match::Bracket) Replace(l.ValueStart, _t.size(), Masked(_valueLayer));
            if (l.M == Match::Scalar) EndScalar(_valueLayer, _t.size());
        }
        _out.append(_t.substr(_copied));
        return std::move(_out);
    }

private:
    static constexpr int kLayers = 64;

    enum class Event : uint8_t { Quote, Plain, EscapeStart, Decoded };
    enum class Decode : uint8_t { Idle, Backslash, Hex };
    enum class Match : uint8_t { Idle, Key, AfterKey, AfterColon, String, Bracket, Scalar };

    struct Layer {
        Decode D = Decode::Idle;
        int HexCount = 0;
        int HexValue = 0;
        size_t EscapeStart = 0;

        Match M = Match::Idle;
        size_t Letters = 0;     // of the key, in Key
        bool Fresh = false;     // in AfterKey: nothing read since the key's closing quote
        size_t ValueStart = 0;  // String: after the opening quote; Bracket, Scalar: the first character
        int Depth = 0;          // Bracket
        bool InString = false;  // Bracket
        size_t ScalarLength = 0;
        bool NullSoFar = false;
    };

    // The quote that layer j reads, as a writer spells it.
    static std::string Quote(int j) { return std::string((size_t{1} << j) - 1, '\\') + '"'; }
    static std::string Masked(int j) { return Quote(j) + "***" + Quote(j); }

    int NextBusy(int j) const {
        const uint64_t above = j >= kLayers - 1 ? 0 : _busy & (~uint64_t{0} << (j + 1));
        return above ? std::countr_zero(above) : kLayers;
    }
    void Mark(int j) {
        const Layer& l = _layers[j];
        const uint64_t bit = uint64_t{1} << j;
        _busy = l.D != Decode::Idle || l.M != Match::Idle ? _busy | bit : _busy & ~bit;
    }

    void Replace(size_t from, size_t to, std::string_view with) {
        _out.append(_t.substr(_copied, from - _copied));
        _out.append(with);
        _copied = to;
    }

    // Character c, spelled by the text's [s, e), reaches layer j.
    void Deliver(int j, char c, size_t s, size_t e) {
        while (j < kLayers) {
            Layer& l = _layers[j];
            if (l.D == Decode::Idle) {
                if (c == '\\') {
                    l.D = Decode::Backslash;
                    l.EscapeStart = s;
                    On(j, Event::EscapeStart, c, s, e);
                    Mark(j);
                    return;
                }
                if (c == '"') {
                    Closed(j, s);
                    On(j, Event::Quote, c, s, e);
                    Mark(j);
                    return;
                }
                On(j, Event::Plain, c, s, e);
                Mark(j);
                j = NextBusy(j);
                continue;
            }
            int decoded = -1;
            if (l.D == Decode::Backslash) {
                if (c == 'u') {
                    l.D = Decode::Hex;
                    l.HexCount = 0;
                    l.HexValue = 0;
                    return;
                }
                decoded = JsonShortEscape(c);
            } else if (const int d = HexDigit(c); d >= 0) {
                l.HexValue = l.HexValue * 16 + d;
                if (++l.HexCount < 4) return;
                // Beyond ASCII only the fact of a character matters.
                decoded = l.HexValue < 0x80 ? l.HexValue : 0x80;
            }
            l.D = Decode::Idle;
            if (decoded < 0) {
                // No escape after all: c is read afresh on this layer.
                Mark(j);
                continue;
            }
            s = l.EscapeStart;
            c = static_cast<char>(decoded);
            On(j, Event::Decoded, c, s, e);
            Mark(j);
            j = c == '\\' || c == '"' ? j + 1 : NextBusy(j);
        }
    }

    // A quote of layer j ends whatever the layers below it were reading, but for a value being
    // masked: a string or bracket value runs on to its own closing quote or bracket.
    void Closed(int j, size_t at) {
        for (uint64_t above = j >= kLayers - 1 ? 0 : _busy & (~uint64_t{0} << (j + 1)); above; above &= above - 1) {
            const int b = std::countr_zero(above);
            Layer& l = _layers[b];
            l.D = Decode::Idle;
            if (l.M == Match::Scalar) EndScalar(b, at);
            if (l.M != Match::String && l.M != Match::Bracket) l.M = Match::Idle;
            Mark(b);
        }
    }

    void TakeValue(int j) {
        _valueLayer = j;
        for (uint64_t busy = _busy; busy; busy &= busy - 1) {
            const int b = std::countr_zero(busy);
            if (b == j) continue;
            _layers[b].M = Match::Idle;
            Mark(b);
        }
    }

    void EndScalar(int j, size_t end) {
        Layer& l = _layers[j];
        if (!(l.NullSoFar && l.ScalarLength == 4)) Replace(l.ValueStart, end, Masked(j));
        l.M = Match::Idle;
        _valueLayer = -1;
    }

    void On(int j, Event ev, char c, size_t s, size_t e) {
        if (_valueLayer >= 0 && _valueLayer != j) return;
        Layer& l = _layers[j];
        const bool plain = ev == Event::Plain;
        switch (l.M) {
            case Match::Idle:
                if (ev == Event::Quote) {
                    l.M = Match::Key;
                    l.Letters = 0;
                }
                return;
            case Match::Key:
                if (ev == Event::EscapeStart) return;
                if (ev == Event::Quote) {
                    if (l.Letters == kKey.size()) {
                        l.M = Match::AfterKey;
                        l.Fresh = true;
                    } else {
                        l.Letters = 0;  // a quote that ends a string may open the key
                    }
                    return;
                }
                if (l.Letters < kKey.size() && Lower(c) == kKey[l.Letters]) {
                    ++l.Letters;
                } else {
                    l.M = Match::Idle;
                }
                return;
            case Match::AfterKey:
                if (plain && (IsSpace(c) || c == ':')) {
                    l.M = c == ':' ? Match::AfterColon : Match::AfterKey;
                    l.Fresh = false;
                    return;
                }
                if (l.Fresh) {
                    // The key's closing quote may be the opening quote of another.
                    l.M = Match::Key;
                    l.Letters = 0;
                    On(j, ev, c, s, e);
                    return;
                }
                l.M = ev == Event::Quote ? Match::Key : Match::Idle;
                l.Letters = 0;
                return;
            case Match::AfterColon:
                if (plain && IsSpace(c)) return;
                if (ev == Event::Quote) {
                    l.M = Match::String;
                    l.ValueStart = e;
                } else if (plain && (c == '{' || c == '[')) {
                    l.M = Match::Bracket;
                    l.ValueStart = s;
                    l.Depth = 1;
                    l.InString = false;
                } else if (plain && !EndsScalar(c)) {
                    l.M = Match::Scalar;
                    l.ValueStart = s;
                    l.ScalarLength = 1;
                    l.NullSoFar = c == 'n';
                } else {
                    l.M = Match::Idle;
                    return;
                }
                TakeValue(j);
                return;
            case Match::String:
                if (ev != Event::Quote) return;
                Replace(l.ValueStart, s, "***");
                _valueLayer = -1;
                l.M = Match::Key;  // as any quote that ends a string
                l.Letters = 0;
                return;
            case Match::Bracket:
                if (ev == Event::Quote) {
                    l.InString = !l.InString;
                    return;
                }
                if (!plain || l.InString) return;
                if (c == '{' || c == '[') {
                    ++l.Depth;
                } else if ((c == '}' || c == ']') && --l.Depth == 0) {
                    Replace(l.ValueStart, e, Masked(j));
                    _valueLayer = -1;
                    l.M = Match::Idle;
                }
                return;
            case Match::Scalar:
                if (plain && !EndsScalar(c)) {
                    l.NullSoFar = l.NullSoFar && l.ScalarLength < 4 && c == "null"[l.ScalarLength];
                    ++l.ScalarLength;
                    return;
                }
                EndScalar(j, s);
                On(j, ev, c, s, e);
                return;
        }
    }

    std::string_view _t;
    std::string _out;
    size_t _copied = 0;
    std::array<Layer, kLayers> _layers{};
    uint64_t _busy = 0;
    int _valueLayer = -1;
};

// Whether the key may begin at k + 1: a quote's spelling ends at k (in '"', or in '2' when it was
// written \u0022, at any depth), and each of the key's first three letters stands there or an
// escape begins in its place. Needs three bytes after k. Bytes, not branches, so that a loop over
// it can be taken many bytes at a time.
unsigned char MayStartKey(const unsigned char* t, size_t k) {
    const unsigned char quote = static_cast<unsigned char>((t[k] == '"') | (t[k] == '2'));
    const unsigned char e1 = t[k + 1] == '\\', l1 = (t[k + 1] | 0x20) == 't';
    const unsigned char e2 = t[k + 2] == '\\', l2 = (t[k + 2] | 0x20) == 'o';
    const unsigned char e3 = t[k + 3] == '\\', l3 = (t[k + 3] | 0x20) == 'k';
    return static_cast<unsigned char>(quote & (e1 | (l1 & (e2 | (l2 & (e3 | l3))))));
}

// The closer look: the key's letters as they stand from i, up to the first escape, which may
// stand for the rest at any depth.
bool KeyMayFollow(std::string_view t, size_t i) {
    for (const char want : kKey) {
        if (i >= t.size()) return false;
        if (t[i] == '\\') return true;
        if (Lower(t[i]) != want) return false;
        ++i;
    }
    return true;
}

bool MayStartKeyAt(std::string_view t, size_t k) { return (t[k] == '"' || t[k] == '2') && KeyMayFollow(t, k + 1); }

}  // namespace

bool MayHoldToken(std::string_view text) noexcept {
    // Masking starts only after a quote followed by the key. A stretch is tested whole with no
    // branch per byte (the compiler can take it many bytes at a time), and only a stretch where
    // the key may start is read further: keys that merely begin with a 't' ("TopicId") go by.
    constexpr size_t kStretch = 64;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    for (; i + kStretch + 3 <= n; i += kStretch) {
        unsigned char found = 0;
        for (size_t k = i; k < i + kStretch; ++k) found |= MayStartKey(t, k);
        if (!found) continue;
        for (size_t k = i; k < i + kStretch; ++k)
            if (MayStartKeyAt(text, k)) return true;
    }
    for (; i < n; ++i)
        if (MayStartKeyAt(text, i)) return true;
    return false;
}

std::string MaskTokens(std::string_view text) { return Masker(text).Run(); }

}  // namespace Platform
