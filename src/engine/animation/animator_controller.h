#pragma once

#include "engine/animation/animation_clip.h"

namespace kinfolds::engine {

class Animator;

// Something that happens whenever an animator enters a state. All animators of the controller share it.
class StateBehaviour : public Asset {
public:
    virtual void OnStateEnter(Animator& animator) = 0;
};

// The parameters, layers, states and transitions of an animator, in an ".animator" file or inside the template that
// uses it. docs/animation.md shows the form.
class AnimatorController : public Asset {
public:
    struct Parameter {
        int id;
        float initialValue;
        bool isTrigger;
    };

    struct Condition {
        enum class Test { Equal, NotEqual, Greater, Less };

        bool Holds(float parameterValue) const;

        int parameter;
        Test test;
        float value;
    };

    struct State {
        std::string name;
        int id;
        std::string clipName;
        // The parameter that gives the place in the clip, in seconds; -1 when the clip runs by itself.
        int timeParameter = -1;
        std::vector<std::shared_ptr<StateBehaviour>> behaviours;
    };

    // What deciding whether it is open reads comes first.
    struct Transition {
        // The normalised time that the state must have reached.
        float exitTime;
        std::vector<Condition> conditions;
        // For how many seconds the conditions must have held.
        float hold;
        int to;
        float fade;
    };

    struct Layer {
        // -1 when there is none.
        int FindState(int id) const;

        std::string name;
        // While it plays a clip, nothing of the layers below shows.
        bool exclusive;
        // It starts in the first.
        std::vector<State> states;
        std::vector<Transition> transitions;
        // By state: the transitions that lead out of it, in their order, so that a state looks only at its own.
        std::vector<std::vector<int>> transitionsFrom;
    };

    static void Describe(Fields<AnimatorController>& fields);
    void OnLoaded() override;

    // -1 when there is none.
    int FindParameter(int id) const;
    // Null when there is none.
    AnimationClipPtr FindClip(std::string_view clipName) const;

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

private:
    void ReadParameters(const Node& map);
    void ReadClips(const Node& map);
    Layer ReadLayer(const Node& layer, const Node& states, const Node& transitions) const;
    State ReadState(const Node& node) const;
    // Also gives, by state, whether the transition leads out of it.
    Transition ReadTransition(const Node& node, const Layer& layer, std::vector<bool>& from) const;
    Condition ReadCondition(const Node& node) const;
    int RequireParameter(std::string_view parameterName, const Node& where) const;

    std::vector<std::pair<std::string, AnimationClipPtr>> m_clips;
    Node m_layers;
    Node m_states;
    Node m_transitions;
};

}  // namespace kinfolds::engine
