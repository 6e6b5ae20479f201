#pragma once

#include "foundation/services/service_locator.h"

namespace kinfolds::app {

// Opens and closes the developers' cheats menu from outside it. No start-up stage registers one, so code that asks for
// it must go on without it.
class ICheatsService : public virtual foundation::IService {
public:
    virtual void OpenCheatsMenu() = 0;
    virtual void CloseCheatsMenu() = 0;
};

}  // namespace kinfolds::app
