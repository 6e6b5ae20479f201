/*
 * Holds suspended coroutines in one list per phase and resumes them when the frame loop finds
 * their waits over. The factories below only build a Wait; awaiting it leads to Schedule, then
 * ResumeWaitingTasks polls it, and await_resume hands any failure or cancellation to the
 * coroutine. No lock guards the lists, so all of this must stay on one thread.
 */
#include "base/waits.h"

#include "base/frame_time.h"

namespace kinfolds {
namespace {

struct WaitingTask {
    // Lives in the suspended coroutine, which `resume` owns.
    Wait* wait;
    LifetimeToken owner;
    Action resume;
};

std::vector<WaitingTask>& Waiting(WaitPhase phase) {
    // Never deleted, so no coroutine is destroyed by static destruction at exit. The phase's value
    // is the index, so another phase needs a longer array.
    static auto* s_lists = new std::vector<WaitingTask>[2];
    return s_lists[static_cast<int>(phase)];
}

Wait WaitOnClock(double (*clock)(), double seconds, CancellationToken cancellation) {
    // Sums of frame lengths carry rounding errors, which would otherwise cost a whole frame.
    constexpr double kSlack = 1e-6;
    return {[clock, end = clock() + seconds - kSlack, frame = Time::FrameCount()] {
                // The frame test makes even a wait of zero seconds last until a later frame. At
                // clock 10 a wait of 0.5 ends from 10.499999 on.
                return Time::FrameCount() > frame && clock() >= end;
            },
            std::move(cancellation)};
}

}  // namespace

bool Wait::Poll() {
    try {
        return cancellation.IsCancellationRequested() || isOver();
    } catch (...) {
        // Counts as over, so that the waiter resumes and await_resume rethrows inside it. Escaping
        // from here, the exception would unwind ResumeWaitingTasks and drop the tasks it had taken
        // out.
        failure = std::current_exception();
        return true;
    }
}

void Wait::await_resume() const {
    if (failure) std::rethrow_exception(failure);
    // Cancellation wins even when the condition has been met as well.
    cancellation.ThrowIfCancellationRequested();
}

void Wait::Schedule(LifetimeToken owner, Action resume) {
    Waiting(phase).push_back({this, std::move(owner), std::move(resume)});
}

Wait NextFrame(CancellationToken cancellation) {
    return WaitForFrames(1, std::move(cancellation));
}

Wait WaitForFrames(int frames, CancellationToken cancellation) {
    // Frames count from the creation of the wait, not from the moment it is awaited.
    return {[frames, start = Time::FrameCount()] { return Time::FrameCount() - start >= frames; },
            std::move(cancellation)};
}

Wait WaitForEndOfFrame(CancellationToken cancellation) {
    // Although always over, it still suspends, because checksAtOnce is false; the next EndOfFrame
    // pass resumes it.
    return {[] { return true; }, std::move(cancellation), WaitPhase::EndOfFrame};
}

Wait WaitForSeconds(double seconds, CancellationToken cancellation) {
    return WaitOnClock(Time::GameTime, seconds, std::move(cancellation));
}

Wait WaitForSecondsRealtime(double seconds, CancellationToken cancellation) {
    return WaitOnClock(Time::RealtimeSinceStartup, seconds, std::move(cancellation));
}

Wait Delay(double milliseconds, CancellationToken cancellation) {
    return WaitForSeconds(milliseconds / 1000, std::move(cancellation));
}

Wait DelayRealtime(double milliseconds, CancellationToken cancellation) {
    return WaitForSecondsRealtime(milliseconds / 1000, std::move(cancellation));
}

Wait WaitUntil(std::function<bool()> condition, CancellationToken cancellation) {
    return {std::move(condition), std::move(cancellation), WaitPhase::Update, true};
}

Wait WaitWhile(std::function<bool()> condition, CancellationToken cancellation) {
    return WaitUntil([condition = std::move(condition)] { return !condition(); }, std::move(cancellation));
}

void ResumeWaitingTasks(WaitPhase phase) {
    std::vector<WaitingTask> unfinished;
    // The list is taken out first because a resumed coroutine may call Schedule, which would
    // otherwise grow the vector under this loop. Its new wait is first polled in the next pass.
    for (WaitingTask& task : std::exchange(Waiting(phase), {})) {
        if (!task.owner.IsAlive() || task.wait->Poll()) {
            task.resume();
        } else {
            unfinished.push_back(std::move(task));
        }
    }
    // Older waits go back in front of those added meanwhile: if B of A, B, C resumes and waits
    // again, the order becomes A, C, B.
    Waiting(phase).insert(Waiting(phase).begin(), std::make_move_iterator(unfinished.begin()),
                          std::make_move_iterator(unfinished.end()));
}

void DropWaitingTasks() {
    for (const WaitPhase phase : {WaitPhase::Update, WaitPhase::EndOfFrame}) {
        const auto dropped = std::exchange(Waiting(phase), {});
    }
}

}  // namespace kinfolds
