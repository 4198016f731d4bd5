#pragma once
// The size of the heap the game's code allocates from, read without forcing any collection or
// trimming: the bytes in use by the allocator (arena and mapped blocks). Tests install a probe.
// Thread-safe.
#include <cstdint>
#include <functional>

namespace Platform::Engine {

class Memory {
public:
    using Probe = std::function<int64_t()>;

    static int64_t ManagedHeapBytes();
    // Installs a probe (null restores the allocator's figures); returns the previous one.
    static Probe SetProbe(Probe probe);
};

}  // namespace Platform::Engine
