#pragma once

#include "base/task.h"
#include "foundation/application/application_service.h"

namespace kinfolds::app {

// Restarts the game in place: saves, leaves every scene, ends the services and loads the first scene again. The restart
// outlives the service that began it, and a second request while one is under way is ignored.
class ApplicationService : public foundation::IApplicationService {
public:
    static constexpr const char* kFirstScene = "SC_Init";
    static constexpr const char* kEmptyScene = "SC_Empty";

    void RestartApp() override;
    void Dispose() override {}

    // The services that own scene objects go first, a frame apart, so that those objects end while the rest still
    // exist.
    static Task<> SafelyClearServiceLocatorAsync();
};

}  // namespace kinfolds::app
