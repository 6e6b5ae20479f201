#pragma once

#include "foundation/services/service_locator.h"

namespace kinfolds::presentation {

// For objects that can be in a scene before the services are installed, or after they have gone: null, without the
// locator's complaint, when T is not registered.
template <class T>
std::shared_ptr<T> FindService() {
    const auto& locator = foundation::ServiceLocator::Instance();
    return locator.IsRegistered<T>() ? locator.Get<T>() : nullptr;
}

}  // namespace kinfolds::presentation
