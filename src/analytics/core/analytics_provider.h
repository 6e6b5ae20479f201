#pragma once

#include <memory>
#include <optional>
#include <string>

#include "analytics/core/analytics_event.h"

namespace kinfolds::analytics {

// What a provider may ask of the game while it configures itself.
class IAnalyticsGameDataBroker {
public:
    virtual ~IAnalyticsGameDataBroker() = default;

    virtual std::string GetBuildVersion() const = 0;
    virtual std::string GetAppVersion() const = 0;
    virtual std::optional<std::string> GetInstallVersion() const = 0;
    virtual std::string GetGameSpecificPlayerId() const = 0;
    virtual bool IsDebugMode() const = 0;
};

// One destination of analytics events. Each decides for itself which events it knows.
class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;

    virtual void Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> gameDataBroker) = 0;
    virtual void TrackInstall() = 0;
    virtual void StartTracking() = 0;
    virtual void UpdatePrivacy(bool userOptedInToAnalytics) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsTrackingEnabled() const = 0;
    virtual void Update() = 0;
    virtual void SendEvent(const AnalyticsEvent& evt) = 0;
    virtual void SetAttribute(const std::string& name, const AttributeValue& value) = 0;
};

// The base of providers: attributes, frame updates and forgetting the id are optional for them.
class AnalyticsProviderBase : public IAnalyticsProvider {
public:
    virtual std::string GetAnalyticsID() const = 0;
    void SetAttribute(const std::string&, const AttributeValue&) override {}
    void Update() override {}
    virtual void ClearAnalyticsID() {}
};

// Capabilities that a provider may have as well; the manager tests for them on each call.
class ICacheSupport {
public:
    virtual ~ICacheSupport() = default;
    virtual void StoreUnsavedEvents() = 0;
};

class ICacheSupportV2 {
public:
    virtual ~ICacheSupportV2() = default;
    virtual void StoreUnsentEvents() = 0;
    virtual void StoreUnsentEventsEndOfGame() = 0;
    virtual void StoreUnsentEventsOnPause() = 0;
};

class IGameStateChangeSupport {
public:
    virtual ~IGameStateChangeSupport() = default;
    virtual void ChangeGameState(GameStateChangeType changeType) = 0;
};

}  // namespace kinfolds::analytics
