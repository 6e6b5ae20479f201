#pragma once

#include <map>

#include "engine/animation/animator_controller.h"
#include "engine/scene/names.h"

namespace kinfolds::engine {

// A state or parameter, by its name or by the id that NameToId gives that name.
struct AnimatorId {
    constexpr AnimatorId(int id) : value(id) {}
    constexpr AnimatorId(std::string_view name) : value(NameToId(name)) {}
    constexpr AnimatorId(const char* name) : value(NameToId(name)) {}
    AnimatorId(const std::string& name) : value(NameToId(name)) {}

    int value;
};

struct AnimatorStateInfo {
    bool IsName(AnimatorId state) const { return id == state.value; }

    int id = 0;
    // Plays of the clip since the state was entered; it keeps growing after a clip that does not loop has ended.
    float normalizedTime = 0;
    // Null for a state without one.
    const AnimationClip* clip = nullptr;
};

// Plays a controller's state machine on the objects below it, once a frame, after every Update. States change at once;
// a transition's fade only smooths what is seen. It starts afresh whenever its object has been switched off.
class Animator : public Component {
public:
    static void Describe(Fields<Animator>& fields);

    const std::shared_ptr<AnimatorController>& Controller() const { return m_controller; }
    void SetController(std::shared_ptr<AnimatorController> controller);

    // An unknown parameter is ignored, and reads as 0.
    void SetFloat(AnimatorId parameter, float value);
    void SetInteger(AnimatorId parameter, int value) { SetFloat(parameter, static_cast<float>(value)); }
    void SetBool(AnimatorId parameter, bool value) { SetFloat(parameter, value ? 1 : 0); }
    // Stays set until a transition has used it.
    void SetTrigger(AnimatorId parameter) { SetFloat(parameter, 1); }
    float GetFloat(AnimatorId parameter) const;
    bool GetBool(AnimatorId parameter) const { return GetFloat(parameter) != 0; }
    // Where the controller keeps a parameter, -1 for an unknown one, for code that sets the same parameters every frame
    // and would rather not look each one up by its id. A place holds as long as the controller stays the same.
    int ParameterIndex(AnimatorId parameter) const;
    void SetFloatAt(int index, float value) {
        if (index >= 0) m_parameters[index] = value;
    }

    // Enters the state now, on the first layer that has it unless one is given, and keeps it through the next update.
    // An unknown state is logged.
    void Play(AnimatorId state, int layer = -1, float normalizedTime = 0);
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;

    // The clip that plays for the controller's clip of this name; null when there is none.
    AnimationClipPtr GetClip(std::string_view originalName) const;
    // For this animator only. Null puts the controller's own clip back.
    void OverrideClip(const std::string& originalName, AnimationClipPtr clip);

    // Steps it by hand.
    void Advance(float seconds);

    float speed = 1;
    bool unscaledTime = false;

private:
    // What the frame asks of a layer, in a few plain values: the state's place, id and clip, and how far it has played.
    struct LayerState {
        int state = 0;
        int id = 0;
        // The parameter that gives the place in the clip, or -1.
        int timeParameter = -1;
        // Of the clip, or 1 without one.
        float length = 1;
        // Seconds since the state was entered, and up to where its events have been fired.
        float time = 0;
        float firedUntil = -1;
        float heldFor = 0;
        int heldTransition = -1;
        bool forced = false;
        bool announced = false;
        AnimationClipPtr clip;
    };

    // What writing a channel reads and writes every frame, on one cache line: what it shows, what it shows at rest,
    // and how to write it. The channel's binding, which the pose needs only when it binds a clip or a target is
    // destroyed, is kept apart.
    struct alignas(64) Channel {
        Vector4 shown;
        Vector4 rest;
        PropertyWriter writer;
    };
    static_assert(sizeof(Channel) == 64);

    void OnEnable() override;
    void OnDisable() override;
    void Tick();
    void Reset();
    void PlayByName(std::string state) { Play(state); }
    void SetTriggerByName(std::string trigger) { SetTrigger(trigger); }

    void Enter(int layer, int state, float fade);
    void TakeTransition(int layer, float seconds);
    bool IsOpen(const AnimatorController::Transition& transition, const LayerState& layer) const;
    void Notify(int layer);
    void BindChannels(int layer);
    // Takes away the targets of the channels that have been destroyed since it last looked.
    void ForgetDestroyedTargets();
    void ShowPose(float seconds);

    // In the order that a frame reads them.
    float m_fadeLength = 0;
    float m_fadeTime = 0;
    std::shared_ptr<AnimatorController> m_controller;
    std::vector<LayerState> m_layers;
    std::vector<float> m_parameters;
    // The world's count of destructions when the channels' targets were last looked at.
    std::uint64_t m_targetsCheckedAt = 0;
    std::vector<Channel> m_channels;
    // By layer, and by track of its clip, the clip's channel; filled when the clip is first shown.
    std::vector<std::vector<int>> m_layerChannels;
    // Channels that a clip has just taken over, which are written whatever they show; most frames have none.
    std::vector<int> m_takenOver;
    // By channel, what it showed when the fade began.
    std::vector<Vector4> m_fadeFrom;
    std::vector<BoundProperty> m_bindings;
    std::map<std::string, AnimationClipPtr, std::less<>> m_overrides;
    ListenerId m_tick = 0;
};

}  // namespace kinfolds::engine
