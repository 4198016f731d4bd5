#pragma once
// Work that another thread or a timer will still hand on: posted to a thread pool and not yet run
// to its end, or a timer scheduled and neither fired to its end nor cancelled. Whoever hands work
// on counts the new item before it lets go of its own, so the count is zero only when none of it
// can still post anything anywhere. The player reads it to tell waiting from being done.
#include <cstdint>

namespace Platform {

class WorkInFlight {
public:
    static void Add(int64_t n = 1);
    static void Remove(int64_t n = 1);
    static int64_t Count();
};

}  // namespace Platform
