#pragma once
// Keys that someone who knows the standard hash would send to make a table slow: integers that
// share their low bits, and texts whose standard hash is one and the same value; beside them the
// plain keys they are compared with.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QvnTest {

// step, 2 * step, ..., count * step.
inline std::vector<int64_t> Multiples(int64_t step, size_t count) {
    std::vector<int64_t> keys;
    keys.reserve(count);
    for (size_t i = 1; i <= count; ++i) keys.push_back(int64_t(i) * step);
    return keys;
}

namespace Detail {

// The 64-bit standard text hash starts from Seed ^ (length * Mul) and takes the text eight bytes at
// a time as h = (h ^ Word(w)) * Mul; the state after the last word is only scrambled further.
constexpr uint64_t Seed = 0xc70f6907ULL;
constexpr uint64_t Mul = 0xc6a4a7935bd1e995ULL;
constexpr uint64_t ShiftMix(uint64_t v) { return v ^ (v >> 47); }  // its own inverse
constexpr uint64_t Word(uint64_t w) { return ShiftMix(w * Mul) * Mul; }
constexpr uint64_t MulInverse() {
    uint64_t inverse = Mul;
    for (int i = 0; i < 6; ++i) inverse *= 2 - Mul * inverse;
    return inverse;
}
constexpr uint64_t UnWord(uint64_t v) { return ShiftMix(v * MulInverse()) * MulInverse(); }
static_assert(UnWord(Word(0x0123456789abcdefULL)) == 0x0123456789abcdefULL);

inline bool Alphanumeric(uint64_t w) {
    for (int i = 0; i < 8; ++i) {
        char c = static_cast<char>(w >> (8 * i));
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

inline std::string WordText(uint64_t w) {
    std::string text(8, '\0');
    for (int i = 0; i < 8; ++i) text[size_t(i)] = static_cast<char>(w >> (8 * i));
    return text;
}

// The n-th alphanumeric word in counting order.
inline uint64_t NthWord(uint64_t n) {
    static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i, n /= 62) w |= uint64_t(uint8_t(Digits[n % 62])) << (8 * i);
    return w;
}

// Two different alphanumeric 16-byte blocks that take the hash's state from h to one same state,
// and that state: the first words are any two, the second word of one block is any, and the
// second word of the other is what makes the states meet, kept when it is alphanumeric.
inline std::pair<std::string, std::string> MeetingBlocks(uint64_t& h) {
    const uint64_t a = NthWord(1), a2 = NthWord(2);
    const uint64_t after = (h ^ Word(a)) * Mul, after2 = (h ^ Word(a2)) * Mul;
    for (uint64_t n = 0;; ++n) {
        const uint64_t b = NthWord(n);
        const uint64_t b2 = UnWord(after ^ Word(b) ^ after2);
        if (Alphanumeric(b2)) {
            h = (after ^ Word(b)) * Mul;
            return {WordText(a) + WordText(b), WordText(a2) + WordText(b2)};
        }
    }
}

// Blocks of 16 bytes enough for count texts.
inline size_t BlocksFor(size_t count) {
    size_t blocks = 1;
    while ((size_t(1) << blocks) < count) ++blocks;
    return blocks;
}

}  // namespace Detail

// count distinct alphanumeric texts of one length that the standard text hash (of this build's
// library) maps to one value: n blocks of 16 bytes, each either of two that lead from the state
// before them to one same state, give 2^n texts.
inline std::vector<std::string> CollidingTexts(size_t count) {
    const size_t blocks = Detail::BlocksFor(count);
    uint64_t h = Detail::Seed ^ (16 * blocks * Detail::Mul);
    std::vector<std::pair<std::string, std::string>> choices;
    for (size_t j = 0; j < blocks; ++j) choices.push_back(Detail::MeetingBlocks(h));
    std::vector<std::string> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::string text;
        for (size_t j = 0; j < blocks; ++j) text += (i >> j) & 1 ? choices[j].second : choices[j].first;
        texts.push_back(std::move(text));
    }
    return texts;
}

// Whether the standard text hash of this build gives every text the same value.
inline bool StandardHashCollides(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        if (std::hash<std::string>{}(text) != std::hash<std::string>{}(texts.front())) return false;
    }
    return true;
}

// count distinct texts of the length that CollidingTexts(count) gives, in counting order.
inline std::vector<std::string> ConsecutiveTexts(size_t count) {
    const size_t length = 16 * Detail::BlocksFor(count);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::string digits = std::to_string(i);
        texts.push_back(std::string(length - digits.size(), '0') + digits);
    }
    return texts;
}

// The decimal texts of keys.
inline std::vector<std::string> Decimal(const std::vector<int64_t>& keys) {
    std::vector<std::string> texts;
    texts.reserve(keys.size());
    for (int64_t key : keys) texts.push_back(std::to_string(key));
    return texts;
}

// A JSON object with one member per key (texts that need no escaping), each holding value.
inline std::string ObjectText(const std::vector<std::string>& keys, const std::string& value) {
    std::string json = "{";
    for (const auto& key : keys) {
        if (json.size() > 1) json += ',';
        json += '"' + key + "\":" + value;
    }
    return json + "}";
}

}  // namespace QvnTest
