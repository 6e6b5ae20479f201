#pragma once

#include "base/event.h"
#include "engine/scene/ref.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

// The engine's frame, pause and quit notices, for services that are not components.
class IEngineEventsService : public virtual IService {
public:
    // Already true inside the quit handlers.
    virtual bool isQuitting() const = 0;

    // True when the application goes to the background, false when it comes back.
    Event<bool> ApplicationPause;
    Event<> ApplicationUpdate;
    Event<> ApplicationQuit;

    // Raised once the handlers of a quit, or of going to the background, have made their last changes.
    Event<> ApplicationSuspended;
};

// Relays the notices of the running engine through a scene object of its own, which survives scene
// loads. A failing handler is logged and the others still run.
class EngineEventsService : public IEngineEventsService {
public:
    static constexpr const char* InstanceName = "EngineEventsService";

    EngineEventsService();

    bool isQuitting() const override { return m_isQuitting; }
    // Destroys the object, unless the application is quitting and the engine is about to.
    void Dispose() override;

private:
    class Relay;

    engine::Ref<Relay> m_relay;
    bool m_isQuitting = false;
};

// Never raises anything by itself, for mock set-ups; tests invoke its events directly.
class EngineEventsServiceDummy : public IEngineEventsService {
public:
    bool isQuitting() const override { return false; }
    void Dispose() override {}
};

}  // namespace kinfolds::foundation
