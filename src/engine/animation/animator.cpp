/*
 * Every layer steps its own state machine, then a single pose is put together from the layers and
 * written to the scene, and only after that do enter behaviours and clip events run. Properties
 * are written through channels that all layers share: m_channels, m_bindings and m_fadeFrom run
 * parallel by channel index, and m_layerChannels leads from a clip's track to its channel.
 * Channels are added when a clip is first shown and stay for the animator's life. There is one
 * fade for the whole animator, not one per layer.
 */
#include "engine/animation/animator.h"

#include "base/console.h"
#include "base/format.h"
#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/scene/engine.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {
namespace {

// What the clips want shown, by channel, in one buffer that every animator uses in turn, so that it stays in the
// cache. It is taken while in use, so that a pose shown from inside the writes of another gets one of its own.
std::vector<Vector4> s_wanted;

}  // namespace

void Animator::Describe(Fields<Animator>& fields) {
    // Listed ahead of the controller, whose setter already looks up clips among the overrides.
    fields.Optional("overrides", &Animator::m_overrides);
    fields.Property("controller", &Animator::Controller, &Animator::SetController);
    fields.Optional("speed", &Animator::speed);
    fields.Optional("unscaledTime", &Animator::unscaledTime);
    fields.Operation("Play", &Animator::PlayByName);
    fields.Operation("SetTrigger", &Animator::SetTriggerByName);
}

// Setting the same controller again also starts everything afresh: parameters return to their
// initial values and each layer to its first state.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    Reset();
}

// Channels outlive this, so a property that only the old clips moved still gets its rest value
// back from the next pose.
void Animator::Reset() {
    m_parameters.clear();
    m_layers.assign(m_controller ? m_controller->layers.size() : 0, {});
    m_layerChannels.resize(m_layers.size());
    m_fadeLength = 0;
    if (!m_controller) return;
    for (const auto& parameter : m_controller->parameters) {
        m_parameters.push_back(parameter.initialValue);
    }
    for (int layer = 0; layer < LayerCount(); ++layer) {
        Enter(layer, 0, 0);
    }
}

void Animator::OnEnable() {
    m_tick = Engine::Get().On(Phase::Animation).Add(this, &Animator::Tick);
}

void Animator::OnDisable() {
    Engine::Get().On(Phase::Animation).Remove(m_tick);
    // Disabling just this component keeps states and parameters, and it goes on from there when
    // enabled again.
    if (!GetSceneObject().ActiveInHierarchy()) Reset();
}

void Animator::Tick() {
    Advance(speed * (unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()));
}

int Animator::ParameterIndex(AnimatorId parameter) const {
    return m_controller ? m_controller->FindParameter(parameter.value) : -1;
}

void Animator::SetFloat(AnimatorId parameter, float value) {
    SetFloatAt(ParameterIndex(parameter), value);
}

float Animator::GetFloat(AnimatorId parameter) const {
    const int index = m_controller ? m_controller->FindParameter(parameter.value) : -1;
    return index >= 0 ? m_parameters[index] : 0;
}

void Animator::Play(AnimatorId state, int layer, float normalizedTime) {
    for (int each = 0; each < LayerCount(); ++each) {
        const int index = m_controller->layers[each].FindState(state.value);
        if (index < 0 || (layer >= 0 && layer != each)) continue;
        // This starts no fade, but one already running goes on, now towards the new state's pose.
        Enter(each, index, 0);
        LayerState& entered = m_layers[each];
        // Makes the next TakeTransition return early, so that an open transition cannot leave the
        // state before it has been shown.
        entered.forced = true;
        entered.time = normalizedTime * entered.length;
        // Events up to the starting point count as fired. Starting at 0.5 in a clip of 2 seconds
        // sets both times to 1, so an event at 0.8 stays silent; starting at 0 leaves firedUntil
        // at -1, so an event at 0 still fires.
        if (normalizedTime > 0) entered.firedUntil = entered.time;
        return;
    }
    Console::Warning(Format("The animator of '{0}' has no state with the id {1}", Name(), state.value));
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerState& current = m_layers[layer];
    // 3 seconds into a clip of 2 seconds gives 1.5.
    return {current.id, current.time / current.length, current.clip.get()};
}

AnimationClipPtr Animator::GetClip(std::string_view originalName) const {
    // An entry that holds null counts as no override.
    if (const auto found = m_overrides.find(originalName); found != m_overrides.end() && found->second)
        return found->second;
    return m_controller ? m_controller->FindClip(originalName) : nullptr;
}

void Animator::OverrideClip(const std::string& originalName, AnimationClipPtr clip) {
    m_overrides[originalName] = std::move(clip);
    for (int each = 0; each < LayerCount(); ++each) {
        LayerState& layer = m_layers[each];
        if (m_controller->layers[each].states[layer.state].clipName != originalName) continue;
        // The time is kept in seconds, not as a share of the clip: 1 second into the old clip
        // becomes 1 second into the new one.
        layer.clip = GetClip(originalName);
        layer.length = layer.clip ? layer.clip->length : 1;
        // The list is by track of the old clip; once empty, BindChannels fills it for the new one.
        m_layerChannels[each].clear();
    }
}

void Animator::Advance(float seconds) {
    for (int layer = 0; layer < LayerCount(); ++layer) {
        // Layers share the parameters, so a trigger used up here is already 0 for the layers after
        // this one.
        TakeTransition(layer, seconds);
        LayerState& current = m_layers[layer];
        current.time = current.timeParameter >= 0 ? m_parameters[current.timeParameter] : current.time + seconds;
    }
    // Shown before anything is notified, so that behaviours and events find the objects in this
    // frame's pose.
    ShowPose(seconds);
    // Last, since a listener may do anything to this animator.
    for (int layer = 0; layer < LayerCount() && !IsDestroyed(); ++layer) {
        Notify(layer);
    }
}

// Replaces the layer's whole state, so time, hold and the record of fired events start over.
// Without a clip the length is 1, and normalised time then counts seconds.
void Animator::Enter(int layer, int state, float fade) {
    const AnimatorController::State& entered = m_controller->layers[layer].states[state];
    AnimationClipPtr clip = GetClip(entered.clipName);
    const float length = clip ? clip->length : 1;
    m_layers[layer] = {.state = state,
                       .id = entered.id,
                       .timeParameter = entered.timeParameter,
                       .length = length,
                       .clip = std::move(clip)};
    m_layerChannels[layer].clear();
    if (fade <= 0) return;
    // Fading from what is seen, and not from the old clip, lets one fade cut into another without a jump.
    for (std::size_t channel = 0; channel < m_channels.size(); ++channel) {
        // All channels are recorded, those of other layers too, because the fade covers the whole
        // pose.
        m_fadeFrom[channel] = m_channels[channel].shown;
    }
    m_fadeLength = fade;
    m_fadeTime = 0;
}

// Asked only of the transitions that lead out of the layer's state.
bool Animator::IsOpen(const AnimatorController::Transition& transition, const LayerState& layer) const {
    // The exit time is a share of the clip: 0.9 of 2 seconds opens at 1.8. The time is still that
    // of the previous step, as Advance adds to it afterwards. With no conditions, the exit time
    // alone decides.
    if (layer.time < transition.exitTime * layer.length) return false;
    return std::ranges::all_of(transition.conditions, [&](const auto& condition) {
        return condition.Holds(m_parameters[condition.parameter]);
    });
}

// The first open transition decides. One that leads to the current state keeps it playing, unless a trigger opened it.
void Animator::TakeTransition(int layer, float seconds) {
    LayerState& current = m_layers[layer];
    if (std::exchange(current.forced, false)) return;
    const AnimatorController::Layer& definition = m_controller->layers[layer];
    const auto& transitions = definition.transitions;
    const auto& leaving = definition.transitionsFrom[current.state];
    const auto open = std::ranges::find_if(leaving, [&](int each) { return IsOpen(transitions[each], current); });
    // The number of transitions stands for none.
    const int index = open == leaving.end() ? static_cast<int>(transitions.size()) : *open;
    // The count goes on only while the same transition is the first open one, and restarts when
    // another takes its place. With a hold of 0.25 and steps of 0.1 it reaches 0.1, 0.2, then 0.3,
    // and the transition is taken on the third step.
    current.heldFor = (std::exchange(current.heldTransition, index) == index ? current.heldFor : 0) + seconds;
    if (open == leaving.end() || current.heldFor < transitions[index].hold) return;

    bool triggered = false;
    // Triggers are used up only now, so one survives while its transition is still being held. All
    // of the transition's triggers are cleared, but only one that was set counts as having opened
    // it, not one tested with "not".
    for (const auto& condition : transitions[index].conditions) {
        if (m_controller->parameters[condition.parameter].isTrigger)
            triggered |= std::exchange(m_parameters[condition.parameter], 0) != 0;
    }
    const AnimatorController::Transition& taken = transitions[index];
    if (triggered || taken.to != current.state) Enter(layer, taken.to, taken.fade);
}

void Animator::Notify(int layer) {
    // Held here, as the clip is below, because a listener may swap the controller or the clip
    // while they are in use.
    const auto controller = m_controller;
    LayerState& current = m_layers[layer];
    const auto& state = controller->layers[layer].states[current.state];
    const AnimationClipPtr clip = current.clip;
    const float until = current.time;
    // Moved on before any listener runs, so that an Advance from inside one does not fire the same
    // events again.
    const float from = std::exchange(current.firedUntil, until);

    // A state that was replaced before its layer got here is never announced.
    if (!std::exchange(current.announced, true)) {
        for (const auto& behaviour : state.behaviours) {
            Guarded([&] { behaviour->OnStateEnter(*this); });
        }
    }
    if (clip) clip->FireEvents(GetTransform(), from, until);
}

void Animator::BindChannels(int layer) {
    const AnimationClip* clip = m_layers[layer].clip.get();
    std::vector<int>& channels = m_layerChannels[layer];
    if (!clip || !channels.empty()) return;
    for (const AnimationClip::Track& track : clip->tracks) {
        // Clips that animate the same property share its channel, which is how a higher layer can
        // replace the value of a lower one.
        auto binding = std::ranges::find(m_bindings, track.property, &BoundProperty::Property);
        const auto index = static_cast<int>(binding - m_bindings.begin());
        if (binding == m_bindings.end()) {
            const BoundProperty& added = m_bindings.emplace_back(track.property, GetTransform());
            m_channels.push_back({added.Rest(), added.Rest(), added.Writer()});
            // Enter recorded the fade's start before this channel existed, so the channel fades
            // from its rest value.
            m_fadeFrom.push_back(added.Rest());
        }
        // Whatever else has changed the value meanwhile, the clip now takes over.
        m_takenOver.push_back(index);
        channels.push_back(index);
    }
}

void Animator::ForgetDestroyedTargets() {
    m_targetsCheckedAt = World::Get().Destructions();
    for (std::size_t channel = 0; channel < m_channels.size(); ++channel) {
        // The channel's writer is a copy, so its target has to be fetched from the binding again.
        m_channels[channel].writer.target = m_bindings[channel].Writer().target;
    }
}

// Only values that change are written, so code may alter an object that a finished clip has left alone.
void Animator::ShowPose(float seconds) {
    // Goes down from the top to the nearest exclusive layer that has a clip. With layers 0 to 2
    // and such a layer at 1, only 1 and 2 are shown; layer 0 still advances and fires its events.
    int lowest = std::max(LayerCount() - 1, 0);
    while (lowest > 0 && !(m_controller->layers[lowest].exclusive && m_layers[lowest].clip)) {
        --lowest;
    }
    for (int each = lowest; each < LayerCount(); ++each) {
        BindChannels(each);
    }
    std::vector<Vector4> wanted = std::move(s_wanted);
    // Sized after binding, which may have added channels.
    wanted.resize(m_channels.size());
    for (std::size_t each = 0; each < m_channels.size(); ++each) {
        // A channel that no shown clip animates falls back to rest.
        wanted[each] = m_channels[each].rest;
    }
    // From the bottom up, so that the highest layer with a track for a channel decides its value.
    for (int each = lowest; each < LayerCount(); ++each) {
        const AnimationClip* clip = m_layers[each].clip.get();
        if (!clip) continue;
        const std::vector<int>& channels = m_layerChannels[each];
        clip->Evaluate(clip->TimeAt(m_layers[each].time),
                       [&](std::size_t track, Vector4 value) { wanted[channels[track]] = value; });
    }

    // The fade runs on the same seconds as the clips, so speed stretches it too.
    m_fadeTime += seconds;
    const bool fading = m_fadeTime < m_fadeLength;
    const float share = fading ? EvaluateEase(Ease::OutSine, m_fadeTime / m_fadeLength) : 1;
    // A write can switch an object off, and its hooks can destroy anything.
    const World& world = World::Get();
    for (std::size_t each = 0; each < m_channels.size(); ++each) {
        Channel& channel = m_channels[each];
        const Vector4 value = fading ? channel.writer.Blend(m_fadeFrom[each], wanted[each], share) : wanted[each];
        const bool changed = std::exchange(channel.shown, value) != value;
        if (!changed && std::ranges::find(m_takenOver, static_cast<int>(each)) == m_takenOver.end()) continue;
        // Looked at before each write, since the one before may have destroyed this target;
        // comparing counts avoids going through all channels when nothing was destroyed.
        if (world.Destructions() != m_targetsCheckedAt) ForgetDestroyedTargets();
        channel.writer.Set(value);
    }
    m_takenOver.clear();
    s_wanted = std::move(wanted);
}

}  // namespace kinfolds::engine
