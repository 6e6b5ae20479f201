#pragma once

#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

class IApplicationService : public virtual IService {
public:
    // Saves, tears the services down and starts the game again from its first scene.
    virtual void RestartApp() = 0;
};

}  // namespace kinfolds::foundation
