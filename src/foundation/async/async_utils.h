#pragma once

#include <functional>
#include <optional>

#include "base/date_time.h"
#include "base/waits.h"

namespace kinfolds::foundation {

struct TimeoutException : Exception {
    TimeoutException() : Exception("The operation has timed out.") {}
};

// Waits for a condition that nothing announces, by asking it from the frame loop every `frequency`
// milliseconds of real time. A negative time-out is none; one that passes throws TimeoutException.
// The condition outlives the call, so Bind it, or pass the owner: the wait is dropped when that ends.
namespace AsyncUtils {

Task<> WaitUntil(std::function<bool()> condition, int frequency = 25, int timeout = -1, const Owner* owner = nullptr);
Task<> WaitWhile(std::function<bool()> condition, int frequency = 25, int timeout = -1, const Owner* owner = nullptr);

// Passes on how the task ended, unless the time-out comes first; then it cancels the source.
Task<> WaitWithTimeout(Task<> waitTask, int timeout, std::optional<CancellationSource> waitTaskCts = {});

}  // namespace AsyncUtils

// A step for routines: over when the predicate holds or the wall clock has passed the limit.
// Keep it in a local, co_await its AsWait(), then read hasTimedOut.
class WaitUntilOrTimeout {
public:
    WaitUntilOrTimeout(std::function<bool()> predicate, float seconds);

    bool keepWaiting();
    Wait AsWait();

    // Changing it does not move the deadline.
    float timeoutSeconds;
    bool hasTimedOut = false;

private:
    std::function<bool()> m_predicate;
    DateTime m_timeoutTimestamp;
};

}  // namespace kinfolds::foundation
