#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "base/owner.h"

namespace kinfolds::foundation {

// What the locator holds. Dispose ends the service's work; the object lives on, and stays safe to
// call, until its last holder drops it. Dispose may run twice. Inherit virtually:
// class IHeroesService : public virtual IService.
class IService : public virtual Owner {
public:
    virtual void Dispose() = 0;
};

// The process-wide registry through which services find each other. Lookups are exact: a service
// registered under its interface is not found under its class. Main thread only.
class ServiceLocator {
public:
    static ServiceLocator& Instance();

    // Returns the service now registered as T, which is the earlier one if there was one, or null
    // if the service is not a T.
    template <class T>
    std::shared_ptr<T> Register(std::shared_ptr<IService> service) {
        const bool isInstance = dynamic_cast<T*>(service.get()) != nullptr;
        return std::dynamic_pointer_cast<T>(Add(std::move(service), typeid(T), isInstance));
    }

    template <class T>
    std::shared_ptr<T> RegisterAs(std::shared_ptr<IService> service) {
        return Register<T>(std::move(service));
    }

    // Registers the service under its own class.
    std::shared_ptr<IService> Register(std::shared_ptr<IService> service);

    // Null, with an error line, when T is not registered.
    template <class T>
    std::shared_ptr<T> Get() const {
        return std::dynamic_pointer_cast<T>(Get(typeid(T)));
    }

    template <class T>
    bool IsRegistered() const {
        return IsRegistered(typeid(T));
    }
    bool IsRegistered(const std::type_info& type) const;

    // Hands the service over without disposing it.
    template <class T>
    std::shared_ptr<T> Unregister() {
        return std::dynamic_pointer_cast<T>(Unregister(typeid(T)));
    }

    // Disposes every service, last registered first, so each goes before those it was built on.
    void Clear();

    // Clears the registry and drops it; references to it must not be kept.
    void Destroy();

private:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<IService> service;
    };

    std::shared_ptr<IService> Add(std::shared_ptr<IService> service, const std::type_info& type, bool isInstance);
    std::shared_ptr<IService> Get(const std::type_info& type) const;
    std::shared_ptr<IService> Unregister(const std::type_info& type);
    std::vector<Entry>::const_iterator Find(const std::type_info& type) const;

    std::vector<Entry> m_services;
};

[[noreturn]] void ThrowMissingService(const std::type_info& type);

// Asks the locator for a service on first use and keeps the answer. It is not told about a restart:
// a holder that outlives one calls ClearService.
template <class T>
class ServiceWrapper {
public:
    const std::shared_ptr<T>& service() const {
        if (!m_service) InitService();
        return m_service;
    }
    void SetService(std::shared_ptr<T> service) { m_service = std::move(service); }

    // Throws when the service is not registered.
    T* operator->() const {
        if (!service()) ThrowMissingService(typeid(T));
        return m_service.get();
    }

    void InitService() const { m_service = ServiceLocator::Instance().Get<T>(); }
    void ClearService() { m_service.reset(); }

private:
    mutable std::shared_ptr<T> m_service;
};

}  // namespace kinfolds::foundation
