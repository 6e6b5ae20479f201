/*
 * Keeps services in order of registration, each under one exact type, and logs failed lookups. The
 * public templates pass typeid(T) to the private untyped methods and cast the result back. Clear
 * disposes and then releases the services, and Destroy does so before it deletes the registry.
 */
#include "foundation/services/service_locator.h"

#include <algorithm>

#include "base/exceptions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {
namespace {

// Not a smart pointer: services still registered at exit must not be destroyed after the engine.
ServiceLocator* s_instance = nullptr;

const LogChannel& Log() {
    static const LogChannel& channel = QsLogger::Instance().CreateChannel("ServiceLocator", "#9370DB");
    return channel;
}

}  // namespace

ServiceLocator& ServiceLocator::Instance() {
    if (!s_instance) s_instance = new ServiceLocator;
    return *s_instance;
}

std::shared_ptr<IService> ServiceLocator::Register(std::shared_ptr<IService> service) {
    // The reference is taken before service is moved away, and typeid on it gives the object's
    // actual class, not IService. The service must not be null.
    const IService& object = *service;
    return Add(std::move(service), typeid(object), true);
}

std::shared_ptr<IService> ServiceLocator::Add(std::shared_ptr<IService> service, const std::type_info& type,
                                              bool isInstance) {
    // This check comes first, so for a taken type the caller gets the earlier service even if the
    // new one would not fit.
    if (const auto entry = Find(type); entry != m_services.end()) {
        Log().LogErrorFormat("Service of type {0} already registered. Returning current one.", SimpleTypeName(type));
        return entry->service;
    }
    if (!isInstance) {
        const IService& object = *service;
        Log().LogErrorFormat(
            "Service of type {0} cannot be registered as type {1}, since conversion cannot be done. Skipping.",
            SimpleTypeName(typeid(object)), SimpleTypeName(type));
        return nullptr;
    }
    Log().LogInformationFormat("Service of type {0} registered!", SimpleTypeName(type));
    m_services.push_back({&type, service});
    return service;
}

std::shared_ptr<IService> ServiceLocator::Get(const std::type_info& type) const {
    if (const auto entry = Find(type); entry != m_services.end()) return entry->service;
    Log().LogErrorFormat("Service of type {0} not registered. Returning null.", SimpleTypeName(type));
    return nullptr;
}

// Logs nothing on a miss, unlike Get, so it suits a service that may be absent.
bool ServiceLocator::IsRegistered(const std::type_info& type) const {
    return Find(type) != m_services.end();
}

std::shared_ptr<IService> ServiceLocator::Unregister(const std::type_info& type) {
    const auto entry = Find(type);
    if (entry == m_services.end()) {
        Log().LogWarningFormat("Service of type {0} is not registered and thus cannot be unregistered. Skipping.",
                               SimpleTypeName(type));
        return nullptr;
    }
    // Copied out first, because erase destroys the entry and its share of the service.
    auto service = entry->service;
    m_services.erase(entry);
    return service;
}

void ServiceLocator::Clear() {
    // A copy, because a service may use the registry while it is disposed or destroyed.
    std::vector<Entry> services = m_services;
    // With A, B and C registered in that order, Dispose runs on C, B, A. A std::exception from one
    // is logged and the rest still follow.
    for (auto entry = services.rbegin(); entry != services.rend(); ++entry) {
        try {
            entry->service->Dispose();
        } catch (const std::exception& exception) {
            LogChannels::LogException(Log(), exception);
        }
    }
    // Emptied only after the Dispose calls, so services can still find each other during them. The
    // copy keeps the objects alive past this line.
    m_services.clear();
    // Popped one by one, because a vector does not promise the order in which its destructor
    // destroys elements.
    while (!services.empty()) {
        services.pop_back();
    }
}

void ServiceLocator::Destroy() {
    Clear();
    // The pointer is cleared before the delete, and no member may be touched after it.
    if (s_instance == this) delete std::exchange(s_instance, nullptr);
}

// A type has one description in the program, so the first look compares only addresses, and the second, by names, is
// left for the rare type described twice and for one that is not registered.
std::vector<ServiceLocator::Entry>::const_iterator ServiceLocator::Find(const std::type_info& type) const {
    const auto same = std::ranges::find(m_services, &type, &Entry::type);
    if (same != m_services.end()) return same;
    return std::ranges::find_if(m_services, [&](const Entry& entry) { return *entry.type == type; });
}

// ServiceWrapper gets here after Get has logged the miss, so a missing service gives both a log
// line and an exception.
void ThrowMissingService(const std::type_info& type) {
    throw InvalidOperationException(Format("Service of type {0} is needed but not registered.", SimpleTypeName(type)));
}

}  // namespace kinfolds::foundation
