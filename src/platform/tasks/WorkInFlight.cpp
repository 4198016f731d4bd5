/*
 * Keeps one process-wide atomic count, which any thread can change or read without a lock.
 */
#include "platform/tasks/WorkInFlight.h"

#include <atomic>

namespace Platform {
namespace {
std::atomic<int64_t> g_count{0};
}

void WorkInFlight::Add(int64_t n) { g_count.fetch_add(n); }
void WorkInFlight::Remove(int64_t n) { g_count.fetch_sub(n); }
int64_t WorkInFlight::Count() { return g_count.load(); }

}  // namespace Platform
