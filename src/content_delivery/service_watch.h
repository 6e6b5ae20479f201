#pragma once

#include "network/core/abstract_service.h"

namespace kinfolds::content_delivery {

// The keys of the services in the service manager.
struct Constants {
    static constexpr char ServiceIdContent[] = "CONTENT";
    static constexpr char ServiceIdCustomizer[] = "CRM";
    static constexpr char ServiceIdGame[] = "GAME";
};

// Milliseconds of game time between two looks at an exchange that is under way.
inline constexpr double kPollPeriod = 2000;

// A service that stops drops its requests without telling their senders. This notices, so that nobody waits for ever.
class ServiceWatch {
public:
    // Call it before each request.
    void Begin(const std::shared_ptr<network::AbstractService>& service) {
        End();
        m_service = service;
        service->ServiceStopped.Add(&m_listener, [this](const std::string&) { m_stopped = true; });
        service->ServiceDown.Add(&m_listener, [this](const std::string&) { m_stopped = true; });
    }

    // Call it when the reply has come.
    void End() {
        m_listener.RenewLifetime();
        m_service = nullptr;
        m_stopped = false;
    }

    // `current` is the service that is in use now.
    bool IsRequestLost(const network::AbstractService* current) const {
        return m_service && (m_stopped || m_service.get() != current);
    }

private:
    Owner m_listener;
    std::shared_ptr<network::AbstractService> m_service;
    bool m_stopped = false;
};

}  // namespace kinfolds::content_delivery
