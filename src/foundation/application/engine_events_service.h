#pragma once

#include "base/event.h"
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

// Never raises anything by itself, for mock set-ups; tests invoke its events directly.
class EngineEventsServiceDummy : public IEngineEventsService {
public:
    bool isQuitting() const override { return false; }
    void Dispose() override {}
};

}  // namespace kinfolds::foundation
