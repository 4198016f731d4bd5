/*
 * Builds a task that the current timer service completes after the delay.
 */
#include "platform/tasks/Task.h"

namespace Platform {

Task<void> Delay(int64_t delayMs) {
    TaskCompletionSource<void> tcs;
    Timers::Current().Schedule(delayMs, [tcs]() mutable { tcs.TrySetResult(); });
    return tcs.GetTask();
}

}  // namespace Platform
