/*
 * Times a loading step on the real-time clock between two callbacks; work that throws never
 * reaches the second.
 */
#include "app/startup/loading_step.h"

#include "base/frame_time.h"

namespace kinfolds::app {
namespace {

float SecondsSince(double start) {
    return static_cast<float>(Time::RealtimeSinceStartup() - start);
}

}  // namespace

void LoadingStep::Execute(LoadingStepId id, const Action& action, const StepStartedDelegate& onStarted,
                          const StepCompletedDelegate& onCompleted) {
    onStarted(id);
    const double start = Time::RealtimeSinceStartup();
    action();
    onCompleted(id, SecondsSince(start));
}

// Both delegates are taken by value so that the coroutine's own frame keeps them alive until the
// task is done.
Task<> LoadingStep::Execute(LoadingStepId id, Task<> task, StepStartedDelegate onStarted,
                            StepCompletedDelegate onCompleted) {
    onStarted(id);
    const double start = Time::RealtimeSinceStartup();
    co_await task;
    onCompleted(id, SecondsSince(start));
}

}  // namespace kinfolds::app
