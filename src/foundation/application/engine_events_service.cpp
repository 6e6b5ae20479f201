/*
 * Forwards the engine's frame, pause and quit hooks to the service's events, through a component
 * on an object that outlives scene loads. The relay holds a plain reference to the service, so it
 * asks the lifetime token before each use.
 */
#include "foundation/application/engine_events_service.h"

#include "engine/scene/component.h"

namespace kinfolds::foundation {

// The scene owns components and the locator owns services, so the two halves are separate objects.
class EngineEventsService::Relay : public engine::Component {
public:
    explicit Relay(EngineEventsService& service) : m_service(service), m_token(service.Token()) {}

private:
    void Update() override {
        if (m_token.IsAlive()) m_service.ApplicationUpdate.InvokeGuarded();
    }

    void OnApplicationPause(bool paused) override {
        if (m_token.IsAlive()) m_service.ApplicationPause.InvokeGuarded(paused);
        // Asked again, because a pause handler may have ended the service.
        if (m_token.IsAlive() && paused) m_service.ApplicationSuspended.InvokeGuarded();
    }

    void OnApplicationQuit() override {
        if (!m_token.IsAlive()) return;
        // Set before the event, so that a Dispose called by a quit handler leaves the object to
        // the engine.
        m_service.m_isQuitting = true;
        m_service.ApplicationQuit.InvokeGuarded();
        if (m_token.IsAlive()) m_service.ApplicationSuspended.InvokeGuarded();
    }

    EngineEventsService& m_service;
    LifetimeToken m_token;
};

EngineEventsService::EngineEventsService() {
    const auto object = engine::SceneObject::Create(InstanceName);
    engine::KeepAcrossScenes(*object);
    m_relay = object->AddComponent<Relay>(*this);
}

void EngineEventsService::Dispose() {
    if (m_relay && !m_isQuitting) engine::Destroy(m_relay->GetSceneObject());
}

}  // namespace kinfolds::foundation
