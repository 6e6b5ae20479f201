#pragma once

#include "base/event.h"
#include "engine/scene/component.h"

namespace kinfolds::foundation {

// Turns the hooks of its object into events, for code that is not a component on that object.
class ComponentMessageDispatcher : public engine::Component {
public:
    static void Describe(engine::Fields<ComponentMessageDispatcher>& fields);

    // An editor calls these by name.
    void OnDrawEditorGuides() { onDrawEditorGuides.Invoke(); }
    void OnDrawEditorGuidesSelected() { onDrawEditorGuidesSelected.Invoke(); }
    void OnEditorValidate() { onEditorValidate.Invoke(); }
    void OnImmediateGui() { onImmediateGui.Invoke(); }

    Event<> onCreated;
    Event<> onFirstFrame;
    Event<> onEnabled;
    Event<> onFrame;
    Event<> onLateFrame;
    Event<> onPhysicsStep;
    Event<> onDisabled;
    Event<> onDestroyed;
    Event<> onDrawEditorGuides;
    Event<> onDrawEditorGuidesSelected;
    Event<> onEditorValidate;
    Event<> onImmediateGui;

private:
    void Awake() override { onCreated.Invoke(); }
    void Start() override { onFirstFrame.Invoke(); }
    void OnEnable() override { onEnabled.Invoke(); }
    void Update() override { onFrame.Invoke(); }
    void LateUpdate() override { onLateFrame.Invoke(); }
    void FixedUpdate() override { onPhysicsStep.Invoke(); }
    void OnDisable() override { onDisabled.Invoke(); }
    void OnDestroy() override { onDestroyed.Invoke(); }
};

// Relays the notice that the particle system on its object has stopped.
class ParticleSystemStoppedEvent : public engine::Component {
public:
    static void Describe(engine::Fields<ParticleSystemStoppedEvent>& fields);

    // The particle system calls this by name, when its stop action asks for the notice.
    void OnParticleSystemStopped() { onParticleSystemStopped.Invoke(); }

    Event<> onParticleSystemStopped;
};

}  // namespace kinfolds::foundation
