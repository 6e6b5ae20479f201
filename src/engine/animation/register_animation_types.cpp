/*
 * Makes animation, behaviour and sound assets loadable by registering their types and then binding
 * file extensions to the loaders that read them.
 */
#include "engine/animation/register_animation_types.h"

#include "engine/animation/animator.h"
#include "engine/animation/timeline.h"
#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "engine/audio/audio_controller.h"
#include "engine/behaviour/behavior_tree.h"
#include "engine/behaviour/composite_tasks.h"
#include "engine/behaviour/navigation_agent.h"

namespace kinfolds::engine {

namespace {

// A file whose extension stands for its `type`.
template <class T>
void RegisterFileType(const std::string& extension) {
    RegisterTypes<T>();
    // The extension alone picks T, which reaches ReadAsset as its type info. The file's stem goes
    // along as the last argument, such as `walk` for `walk.clip`.
    Assets::RegisterLoader(extension, [](const std::string& address, const Path& file) {
        return ReadAsset(Assets::Document(address), {}, &typeid(T), file.stem());
    });
}

}  // namespace

void RegisterAnimationTypes() {
    RegisterTypes<TweenAnimation, Animator, TimelinePlayer, SignalReceiver, GroupTrack, AnimationTrack, Marker,
                  MarkerTrack, SignalTrack, BehaviorTree, NavigationAgent, NavigationObstacle, AudioController>();
    RegisterFileType<AnimationClip>(".clip");
    RegisterFileType<AnimatorController>(".animator");
    RegisterFileType<Timeline>(".timeline");
    RegisterBasicTasks();
    // Trees and sound banks have a Load function of their own, so they bypass RegisterFileType and
    // its generic ReadAsset loader.
    Assets::RegisterLoader(".tree", ExternalBehaviorTree::Load);
    Assets::RegisterLoader(".sounds", SoundBank::Load);
}

}  // namespace kinfolds::engine
