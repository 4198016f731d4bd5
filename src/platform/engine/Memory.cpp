/*
 * Reports the bytes the C allocator has in use, or the figure of an installed probe, which is read
 * and swapped under one mutex.
 */
#include "platform/engine/Memory.h"

#include <malloc.h>

#include <mutex>

namespace Platform::Engine {
namespace {
struct MemoryState {
    std::mutex mutex;
    Memory::Probe probe;
};
MemoryState& S() {
    static auto* s = new MemoryState();
    return *s;
}

int64_t AllocatorBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    struct mallinfo2 info = mallinfo2();
#else
    struct mallinfo info = mallinfo();
#endif
    return static_cast<int64_t>(info.uordblks) + static_cast<int64_t>(info.hblkhd);
}
}  // namespace

int64_t Memory::ManagedHeapBytes() {
    Probe probe;
    {
        // The probe is copied out and runs without the lock held; otherwise a probe that calls
        // SetProbe would deadlock.
        std::lock_guard lock(S().mutex);
        probe = S().probe;
    }
    return probe ? probe() : AllocatorBytes();
}

Memory::Probe Memory::SetProbe(Probe probe) {
    std::lock_guard lock(S().mutex);
    auto previous = std::move(S().probe);
    S().probe = std::move(probe);
    return previous;
}

}  // namespace Platform::Engine
