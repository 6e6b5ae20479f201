/*
 * Runs actions after a delay, after some frames or repeatedly, as routines on one lazily made host
 * component. The calls that take an owner wrap the action in a private coroutine and start it
 * through StartExternalCoroutine; those without one pass the host as owner. An owner is
 * dereferenced at once, so it must not be null.
 */
#include "foundation/routines/coroutine_manager.h"

namespace kinfolds::foundation {
namespace {

// In all three the first argument binds the routine to its owner.
engine::Routine DelayedCoroutine(const Owner&, Action action, float delay, bool ignoreTimescale) {
    // A zero or negative delay never suspends. The action is a by-value parameter, so the
    // routine's frame owns it through the wait.
    if (delay > 0) co_await (ignoreTimescale ? WaitForSecondsRealtime(delay) : WaitForSeconds(delay));
    InvokeIfSet(action);
}

engine::Routine DelayedCoroutineByFrames(const Owner&, Action action, int delayFrames) {
    for (; delayFrames > 0; --delayFrames) {
        co_await WaitForEndOfFrame();
    }
    InvokeIfSet(action);
}

engine::Routine InvokeRepeatingCoroutine(const Owner&, Action action, float delaySecs, float loopTimeSecs, int loops) {
    if (delaySecs > 0) co_await WaitForSeconds(delaySecs);
    const bool infinite = loops < 0;
    // With delaySecs 1, loopTimeSecs 2 and loops 3 the action runs at about 1, 3 and 5 seconds.
    // The routine ends at about 7, since the wait also follows the last run.
    do {
        InvokeIfSet(action);
        co_await WaitForSeconds(loopTimeSecs);
    } while (infinite || --loops > 0);
}

}  // namespace

CoroutineManager& CoroutineManager::instance() {
    // AddComponent has to run Awake before it returns, since Awake sets s_instance for the line
    // below.
    if (!s_instance) engine::SceneObject::Create("Coroutine Manager")->AddComponent<CoroutineManager>();
    return *s_instance;
}

void CoroutineManager::DestroyInstance() {
    if (s_instance) engine::Destroy(s_instance->GetSceneObject());
    // The object lives until the end of the frame; clearing the pointer now makes a later
    // instance() call build a new host instead of using the doomed one.
    s_instance = nullptr;
}

void CoroutineManager::Awake() {
    // A second host removes its whole object and leaves the first in charge.
    if (s_instance) return engine::Destroy(GetSceneObject());
    s_instance = this;
    engine::KeepAcrossScenes(GetSceneObject());
}

engine::RoutineHandle CoroutineManager::DelayedCall(const Owner* owner, Action action, float delaySecs,
                                                    bool ignoreTimescale) {
    return StartExternalCoroutine(DelayedCoroutine(*owner, std::move(action), delaySecs, ignoreTimescale));
}

engine::RoutineHandle CoroutineManager::DelayedCall(Action action, float delaySecs, bool ignoreTimescale) {
    return DelayedCall(&instance(), std::move(action), delaySecs, ignoreTimescale);
}

engine::RoutineHandle CoroutineManager::DelayedCallByFrames(const Owner* owner, Action action, int delayFrames) {
    return StartExternalCoroutine(DelayedCoroutineByFrames(*owner, std::move(action), delayFrames));
}

engine::RoutineHandle CoroutineManager::DelayedCallByFrames(Action action, int delayFrames) {
    return DelayedCallByFrames(&instance(), std::move(action), delayFrames);
}

engine::RoutineHandle CoroutineManager::InvokeRepeating(const Owner* owner, Action action, float delaySecs,
                                                        float loopTime, int loops) {
    return StartExternalCoroutine(InvokeRepeatingCoroutine(*owner, std::move(action), delaySecs, loopTime, loops));
}

engine::RoutineHandle CoroutineManager::InvokeRepeating(Action action, float delaySecs, float loopTime, int loops) {
    return InvokeRepeating(&instance(), std::move(action), delaySecs, loopTime, loops);
}

engine::RoutineHandle CoroutineManager::StartExternalCoroutine(engine::Routine routine) {
    return instance().StartRoutine(std::move(routine));
}

}  // namespace kinfolds::foundation
