#pragma once

#include "foundation/persistence/persistence_service.h"
#include "foundation/services/service_locator.h"

// Shorthand for the install stages.
namespace kinfolds::app {

// Makes a service and registers it as `Registered`.
template <class Registered, class Made = Registered, class... Args>
std::shared_ptr<Made> Install(Args&&... args) {
    auto service = std::make_shared<Made>(std::forward<Args>(args)...);
    foundation::ServiceLocator::Instance().Register<Registered>(service);
    return service;
}

// A service of an earlier line. Throws when there is none.
template <class T>
std::shared_ptr<T> Installed() {
    auto service = foundation::ServiceLocator::Instance().Get<T>();
    if (!service) foundation::ThrowMissingService(typeid(T));
    return service;
}

template <class T>
std::shared_ptr<T> Record() {
    return Installed<foundation::IPersistenceService>()->GetPersistence<T>();
}

}  // namespace kinfolds::app
