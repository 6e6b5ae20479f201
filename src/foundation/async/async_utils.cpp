/*
 * Builds waits on polling: a coroutine asks the condition at intervals, and WaitWithTimeout races
 * it against a deadline. WaitUntilOrTimeout does the like for routines, by the wall clock.
 */
#include "foundation/async/async_utils.h"

#include "base/frame_time.h"

namespace kinfolds::foundation {
namespace {

// The first argument binds the coroutine to its owner.
Task<> Poll(const Owner&, std::function<bool()> condition, int frequency, CancellationToken cancellation) {
    // Asked before the first delay, so a condition that already holds costs no wait.
    while (!condition()) {
        co_await DelayRealtime(frequency, cancellation);
    }
}

}  // namespace

Task<> AsyncUtils::WaitUntil(std::function<bool()> condition, int frequency, int timeout, const Owner* owner) {
    // Stands in when no owner is given; it lives as long as the process, so such a wait is not
    // dropped early.
    static const Owner s_process;
    const CancellationSource cancellation;
    return WaitWithTimeout(Poll(owner ? *owner : s_process, std::move(condition), frequency, cancellation.Token()),
                           timeout, cancellation);
}

Task<> AsyncUtils::WaitWhile(std::function<bool()> condition, int frequency, int timeout, const Owner* owner) {
    return WaitUntil(std::not_fn(std::move(condition)), frequency, timeout, owner);
}

Task<> AsyncUtils::WaitWithTimeout(Task<> waitTask, int timeout, std::optional<CancellationSource> waitTaskCts) {
    if (timeout >= 0) {
        const double deadline = Time::RealtimeSinceStartup() + timeout / 1000.0;
        // Qualified, since the plain name would find the AsyncUtils function.
        co_await kinfolds::WaitUntil(
            [&] { return waitTask.IsCompleted() || Time::RealtimeSinceStartup() >= deadline; });
        if (!waitTask.IsCompleted()) {
            if (waitTaskCts) waitTaskCts->Cancel();
            throw TimeoutException();
        }
    }
    // The task may have failed; awaiting it passes that on.
    co_await waitTask;
}

WaitUntilOrTimeout::WaitUntilOrTimeout(std::function<bool()> predicate, float seconds)
    : timeoutSeconds(seconds),
      m_predicate(std::move(predicate)),
      m_timeoutTimestamp(DateTime::Now().AddSeconds(seconds)) {}

bool WaitUntilOrTimeout::keepWaiting() {
    // The clock is read first, so a predicate that comes true only after the deadline still leaves
    // hasTimedOut set.
    if (DateTime::Now() > m_timeoutTimestamp) hasTimedOut = true;
    return !m_predicate() && !hasTimedOut;
}

Wait WaitUntilOrTimeout::AsWait() {
    // Holds a bare pointer to this object, which must outlive the wait.
    return WaitWhile([this] { return keepWaiting(); });
}

}  // namespace kinfolds::foundation
