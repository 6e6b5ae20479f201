#pragma once

#include "engine/scene/component.h"

namespace kinfolds::foundation {

// The game's host of routines and delayed calls for objects that are not components. It survives
// scene loads. A call whose wait is 0 runs its action before it returns.
//
// Pass the owner first, and the call is dropped when the owner ends:
//     CoroutineManager::DelayedCall(this, [this] { Close(); }, 2);
// The forms without an owner are for actions that are already bound or capture nothing.
class CoroutineManager : public engine::Component {
public:
    static CoroutineManager& instance();
    // Every routine on the host ends with it, at the end of the frame.
    static void DestroyInstance();

    static engine::RoutineHandle DelayedCall(const Owner* owner, Action action, float delaySecs,
                                             bool ignoreTimescale = false);
    static engine::RoutineHandle DelayedCall(Action action, float delaySecs, bool ignoreTimescale = false);

    // With 1 the action runs at the end of this frame.
    static engine::RoutineHandle DelayedCallByFrames(const Owner* owner, Action action, int delayFrames);
    static engine::RoutineHandle DelayedCallByFrames(Action action, int delayFrames);

    // Calls the action `loops` times, at least once; for a negative count, until it is stopped.
    static engine::RoutineHandle InvokeRepeating(const Owner* owner, Action action, float delaySecs, float loopTime,
                                                 int loops = -1);
    static engine::RoutineHandle InvokeRepeating(Action action, float delaySecs, float loopTime, int loops = -1);

    static engine::RoutineHandle StartExternalCoroutine(engine::Routine routine);
    static void Stop(const engine::RoutineHandle& handle) { handle.Stop(); }

private:
    void Awake() override;

    static inline engine::Ref<CoroutineManager> s_instance;
};

}  // namespace kinfolds::foundation
