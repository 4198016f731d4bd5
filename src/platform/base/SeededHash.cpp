#include "platform/base/SeededHash.h"

#include <chrono>
#include <random>

namespace Platform::Detail {

namespace {

HashSeed DrawSeed() noexcept {
    HashSeed seed{};
    try {
        std::random_device device;
        auto word = [&] { return (uint64_t(device()) << 32) | device(); };
        seed = {word(), word(), word()};
    } catch (...) {
        // No entropy source: the clock and an address still differ from run to run.
        uint64_t t = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     reinterpret_cast<uintptr_t>(&seed);
        seed = {MixInteger(t, 1), MixInteger(t, 2), MixInteger(t, 3)};
    }
    return seed;
}

}  // namespace

const HashSeed& ProcessHashSeed() noexcept {
    static const HashSeed seed = DrawSeed();
    return seed;
}

}  // namespace Platform::Detail
