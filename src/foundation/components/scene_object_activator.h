#pragma once

#include "engine/scene/component.h"

namespace kinfolds::foundation {

// Keeps two lists of objects in step with a flag of its own: the first is active while the flag
// holds, the second while it does not.
class SceneObjectActivator : public engine::Component {
public:
    enum class State { Default, On, Off };
    enum class Mode {
        ComponentEnabled,
        ComponentActiveAndEnabled,
        SceneObjectActiveSelf,
        SceneObjectActiveInHierarchy
    };

    static void Describe(engine::Fields<SceneObjectActivator>& fields);

    void Apply() { Apply(ReadFlag()); }
    void Apply(bool activate) { Apply(activate, !activate); }
    void Apply(bool regularTargetsValue, bool inverseTargetsValue);

private:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void OnDisable() override { Apply(); }
    bool ReadFlag() const;

    std::vector<engine::Ref<engine::SceneObject>> m_targets;
    std::vector<engine::Ref<engine::SceneObject>> m_inverseTargets;
    Mode m_mode = Mode::ComponentActiveAndEnabled;
    // Lasts only while the component starts disabled.
    State m_initialState = State::Default;
};

// Carries a designer's note, and keeps out of the frame loop.
class Note : public engine::Component {
public:
    static void Describe(engine::Fields<Note>& fields);

private:
    void OnEnable() override { SetEnabled(false); }

    std::string m_note;
};

}  // namespace kinfolds::foundation
