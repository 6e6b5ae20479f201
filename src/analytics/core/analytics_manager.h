#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/core/analytics_configuration.h"
#include "analytics/core/analytics_logging.h"
#include "analytics/core/analytics_provider.h"
#include "foundation/routines/singleton_holder.h"

namespace kinfolds::analytics {

class AnalyticsFrameComponent;

// Hands every call to each provider in turn. A provider's failure stops the walk and reaches the caller.
class AnalyticsManager : public IGameStateChangeSupport, public std::enable_shared_from_this<AnalyticsManager> {
public:
    using Providers = std::vector<std::shared_ptr<AnalyticsProviderBase>>;

    explicit AnalyticsManager(Providers providers) : m_providers(std::move(providers)) {}

    void ChangeGameState(GameStateChangeType changeType) override;
    virtual void Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> gameDataBroker);
    virtual void TrackInstall();
    virtual void StartTracking();
    virtual void SendEvent(const AnalyticsEvent& evt);
    virtual void SetAttribute(const std::string& name, const AttributeValue& value);
    virtual void UpdatePrivacy(bool userOptedInToAnalytics);
    // The first provider's id; empty before Configure.
    virtual std::string GetUserID() const;

    template <class Provider>
    std::string GetUserID() const {
        for (const auto& provider : m_providers) {
            if (dynamic_cast<const Provider*>(provider.get())) return provider->GetAnalyticsID();
        }
        return {};
    }

    template <class Reporter>
    std::shared_ptr<Reporter> CreateReporter() {
        return std::make_shared<Reporter>(shared_from_this());
    }

    void Update();
    void StoreUnsentEvents();
    void StoreUnsentEventsOnQuit();
    void StoreUnsentEventsOnPause();

protected:
    bool isConfigured() const { return m_isConfigured; }

private:
    Providers m_providers;
    bool m_isConfigured = false;
    bool m_isInstallTracked = false;
};

// The manager that knows its providers' ids, so that reporters can tell which events anyone wants. Configure
// joins it to the frame loop.
class QsAnalyticsManager : public AnalyticsManager, public foundation::QsSingletonHolder::IConsumer {
public:
    QsAnalyticsManager(Providers providerList, std::vector<AnalyticsProviderID> providerIds,
                       foundation::LogChannel* logger = nullptr, bool isVerbose = false);

    void Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> broker) override;
    void SendEvent(const AnalyticsEvent& evt) override;
    void DestroySingleton(const engine::Ref<engine::Component>& component) override;
    // Frames, pauses and quitting no longer reach it; direct calls still do.
    void LeaveFrameLoop();
    void LogEvent(EventType eventType, AnalyticsId eventId, const OptionalPayload& payload) const;

    template <class Reporter, class Attributes>
    std::shared_ptr<Reporter> CreateReporter(std::shared_ptr<AnalyticsConfiguration> configuration,
                                             std::shared_ptr<Attributes> attributes) {
        return std::make_shared<Reporter>(std::static_pointer_cast<QsAnalyticsManager>(shared_from_this()),
                                          std::move(configuration), std::move(attributes));
    }

    // One for each provider, in the same order.
    const std::vector<AnalyticsProviderID> ProviderIds;
    foundation::LogChannel& Logger;
    bool IsVerbose;

private:
    engine::Ref<AnalyticsFrameComponent> m_frameComponent;
};

}  // namespace kinfolds::analytics
