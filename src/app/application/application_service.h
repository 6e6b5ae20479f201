#pragma once

#include "base/task.h"
#include "foundation/application/application_service.h"

namespace kinfolds::app {

// Restarts the game in place: waits for the answers to the game actions on their way, saves, leaves every scene, ends
// the services and loads the first scene again. The restart outlives the service that began it, and a second request
// while one is under way is ignored.
class ApplicationService : public foundation::IApplicationService {
public:
    static constexpr const char* kFirstScene = "SC_Init";
    static constexpr const char* kEmptyScene = "SC_Empty";
    // The longest that a restart waits for the server to answer what was sent before it.
    static constexpr double kMostSecondsForAnswers = 5;

    void RestartApp() override;
    void Dispose() override {}

    // The services that own scene objects go first, a frame apart, so that those objects end while the rest still
    // exist.
    static Task<> SafelyClearServiceLocatorAsync();
};

}  // namespace kinfolds::app
