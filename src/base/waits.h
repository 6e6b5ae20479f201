#pragma once

#include "base/cancellation.h"
#include "base/task.h"

namespace kinfolds {

enum class WaitPhase { Update, EndOfFrame };

// Something that a Task or a Routine can co_await. The frame loop asks once a frame whether it is over. A cancelled
// wait throws OperationCanceledException in the waiter, at the next such look and never inside Cancel.
struct [[nodiscard]] Wait {
    std::function<bool()> isOver;
    CancellationToken cancellation;
    WaitPhase phase = WaitPhase::Update;
    // Whether the waiter goes straight on when the wait is already over.
    bool checksAtOnce = false;

    bool await_ready() const { return checksAtOnce && (cancellation.IsCancellationRequested() || isOver()); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) {
        Schedule(coroutine.promise().owner, detail::MakeResumer(coroutine, coroutine.promise().owner));
    }
    void await_resume() const;

    // Polls the condition, keeping what it throws for the waiter.
    bool Poll();
    void Schedule(LifetimeToken owner, Action resume);

    std::exception_ptr failure;
};

Wait NextFrame(CancellationToken cancellation = {});
Wait WaitForFrames(int frames, CancellationToken cancellation = {});
// After this frame has been drawn.
Wait WaitForEndOfFrame(CancellationToken cancellation = {});
// Game time, which follows the time scale. Like the next three it lasts at least until the next frame.
Wait WaitForSeconds(double seconds, CancellationToken cancellation = {});
Wait WaitForSecondsRealtime(double seconds, CancellationToken cancellation = {});
Wait Delay(double milliseconds, CancellationToken cancellation = {});
Wait DelayRealtime(double milliseconds, CancellationToken cancellation = {});
// These two do not wait at all when the condition is already met. It is not asked once the waiter's owner has ended.
Wait WaitUntil(std::function<bool()> condition, CancellationToken cancellation = {});
Wait WaitWhile(std::function<bool()> condition, CancellationToken cancellation = {});

// For the frame loop: resumes the tasks whose wait is over, and destroys all waiting tasks.
void ResumeWaitingTasks(WaitPhase phase);
void DropWaitingTasks();

}  // namespace kinfolds
