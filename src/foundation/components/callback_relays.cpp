/*
 * Registers the events and hooks of two relay components under fixed names, by which they are
 * bound and called.
 */
#include "foundation/components/callback_relays.h"

namespace kinfolds::foundation {

void ComponentMessageDispatcher::Describe(engine::Fields<ComponentMessageDispatcher>& fields) {
    using Self = ComponentMessageDispatcher;
    // The strings are names in their own right: "m_onCreated" stands for the member onCreated.
    // Renaming a member leaves them valid, but changing a string breaks whatever refers to it.
    fields.Bindable("m_onCreated", &Self::onCreated);
    fields.Bindable("m_onFirstFrame", &Self::onFirstFrame);
    fields.Bindable("m_onEnabled", &Self::onEnabled);
    fields.Bindable("m_onFrame", &Self::onFrame);
    fields.Bindable("m_onLateFrame", &Self::onLateFrame);
    fields.Bindable("m_onPhysicsStep", &Self::onPhysicsStep);
    fields.Bindable("m_onDisabled", &Self::onDisabled);
    fields.Bindable("m_onDestroyed", &Self::onDestroyed);
    fields.Bindable("m_onDrawEditorGuides", &Self::onDrawEditorGuides);
    fields.Bindable("m_onDrawEditorGuidesSelected", &Self::onDrawEditorGuidesSelected);
    fields.Bindable("m_onEditorValidate", &Self::onEditorValidate);
    fields.Bindable("m_onImmediateGui", &Self::onImmediateGui);
    // Just the four editor hooks are listed as operations. The other events are raised from
    // overrides of the component's own hooks.
    fields.Operation("OnDrawEditorGuides", &Self::OnDrawEditorGuides);
    fields.Operation("OnDrawEditorGuidesSelected", &Self::OnDrawEditorGuidesSelected);
    fields.Operation("OnEditorValidate", &Self::OnEditorValidate);
    fields.Operation("OnImmediateGui", &Self::OnImmediateGui);
}

void ParticleSystemStoppedEvent::Describe(engine::Fields<ParticleSystemStoppedEvent>& fields) {
    fields.Bindable("onParticleSystemStopped", &ParticleSystemStoppedEvent::onParticleSystemStopped);
    // Must keep this exact name, by which the particle system calls it.
    fields.Operation("OnParticleSystemStopped", &ParticleSystemStoppedEvent::OnParticleSystemStopped);
}

}  // namespace kinfolds::foundation
