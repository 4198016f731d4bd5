#pragma once
// The hash of containers whose keys come from outside (the host, a server, a file). Its seed is
// drawn once per process, so nobody choosing the keys can choose keys that share slots.
//
// Integers and enumerations: the standard hash (the value itself) mixed with the seed by a
// multiply-xorshift finaliser, which spreads every input bit over the low bits a table keeps.
// Texts: SipHash-1-3 over the bytes, keyed by the seed. A seeded mix over the standard text hash
// would not do: that hash is unseeded, and texts whose whole 64-bit value is the same are easy to
// make, and no mixing after it can tell them apart.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

namespace Detail {

struct HashSeed {
    uint64_t Integer;
    uint64_t Text0;
    uint64_t Text1;
};

// Drawn on the first call, the same for the whole process (every library shares this one).
const HashSeed& ProcessHashSeed() noexcept;

constexpr uint64_t Rotl(uint64_t x, int bits) noexcept { return (x << bits) | (x >> (64 - bits)); }

constexpr uint64_t MixInteger(uint64_t x, uint64_t seed) noexcept {
    x ^= seed;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// SipHash with C compression and D finalisation rounds, the bytes read as little-endian words.
template <int C, int D>
uint64_t SipHash(uint64_t k0, uint64_t k1, std::string_view bytes) noexcept {
    uint64_t v0 = k0 ^ 0x736f6d6570736575ULL;
    uint64_t v1 = k1 ^ 0x646f72616e646f6dULL;
    uint64_t v2 = k0 ^ 0x6c7967656e657261ULL;
    uint64_t v3 = k1 ^ 0x7465646279746573ULL;
    auto rounds = [&](int n) {
        for (int i = 0; i < n; ++i) {
            v0 += v1;
            v1 = Rotl(v1, 13) ^ v0;
            v0 = Rotl(v0, 32);
            v2 += v3;
            v3 = Rotl(v3, 16) ^ v2;
            v0 += v3;
            v3 = Rotl(v3, 21) ^ v0;
            v2 += v1;
            v1 = Rotl(v1, 17) ^ v2;
            v2 = Rotl(v2, 32);
        }
    };
    auto compress = [&](uint64_t m) {
        v3 ^= m;
        rounds(C);
        v0 ^= m;
    };
    static_assert(std::endian::native == std::endian::little, "words are read little-endian");
    const char* p = bytes.data();
    const size_t whole = bytes.size() & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m;
        std::memcpy(&m, p + i, 8);
        compress(m);
    }
    uint64_t last = uint64_t(bytes.size() & 0xff) << 56;
    for (size_t i = whole; i < bytes.size(); ++i) last |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * (i - whole));
    compress(last);
    v2 ^= 0xff;
    rounds(D);
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace Detail

template <class K>
struct SeededHash {
    static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "seeded hashes take integers, enumerations and texts");
    size_t operator()(const K& key) const noexcept {
        return Detail::MixInteger(std::hash<K>{}(key), Detail::ProcessHashSeed().Integer);
    }
};

// Texts hash alike as std::string and std::string_view, so a map of strings finds views.
struct SeededTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept {
        const Detail::HashSeed& seed = Detail::ProcessHashSeed();
        return Detail::SipHash<1, 3>(seed.Text0, seed.Text1, text);
    }
};
template <> struct SeededHash<std::string> : SeededTextHash {};
template <> struct SeededHash<std::string_view> : SeededTextHash {};

}  // namespace Platform
