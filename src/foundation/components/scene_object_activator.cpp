/*
 * Switches two lists of objects on and off, by default in opposition to each other. Awake applies
 * the initial state; enabling and disabling the component then apply the flag that m_mode selects.
 */
#include "foundation/components/scene_object_activator.h"

namespace kinfolds::foundation {

void SceneObjectActivator::Describe(engine::Fields<SceneObjectActivator>& fields) {
    fields.Optional("m_targets", &SceneObjectActivator::m_targets);
    fields.Optional("m_inverseTargets", &SceneObjectActivator::m_inverseTargets);
    fields.Optional("m_mode", &SceneObjectActivator::m_mode);
    fields.Optional("m_initialState", &SceneObjectActivator::m_initialState);
    // The cast picks the overload with one argument out of the three.
    fields.Operation("Apply", static_cast<void (SceneObjectActivator::*)(bool)>(&SceneObjectActivator::Apply));
}

void SceneObjectActivator::Apply(bool regularTargetsValue, bool inverseTargetsValue) {
    for (const auto& target : m_targets) {
        // Empty entries in the lists are skipped.
        if (target) target->SetActive(regularTargetsValue);
    }
    for (const auto& target : m_inverseTargets) {
        if (target) target->SetActive(inverseTargetsValue);
    }
}

void SceneObjectActivator::Awake() {
    // On and Off bypass the flag; Default reads it.
    Apply(m_initialState == State::Default ? ReadFlag() : m_initialState == State::On);
}

bool SceneObjectActivator::ReadFlag() const {
    switch (m_mode) {
        case Mode::ComponentEnabled: return IsEnabled();
        // Ignores the parents: an active object under an inactive parent gives true here and false
        // in the next case.
        case Mode::SceneObjectActiveSelf: return GetSceneObject().ActiveSelf();
        case Mode::SceneObjectActiveInHierarchy: return GetSceneObject().ActiveInHierarchy();
        case Mode::ComponentActiveAndEnabled: break;
    }
    return IsEnabled() && GetSceneObject().ActiveInHierarchy();
}

void Note::Describe(engine::Fields<Note>& fields) {
    fields.Optional("m_note", &Note::m_note);
}

}  // namespace kinfolds::foundation
