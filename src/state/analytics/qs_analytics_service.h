/*
 * Holds the contract and the state of the game's analytics service. The constructor only takes
 * dependencies; Init fills the provider, manager and reporter pointers, which stay null until
 * then; Dispose ends the service's work. The string keys name entries in the local preferences
 * that one run writes and a later run reads.
 */
#pragma once

#include "analytics/analytics_service.h"

namespace kinfolds::analytics {
// Declarations are enough here: shared_ptr accepts an incomplete type, and Payload appears only as
// the return type of a declared function.
class Payload;
class QsAnalyticsManager;
}  // namespace kinfolds::analytics
namespace kinfolds::device {
class IPushNotificationService;
}
namespace kinfolds::foundation {
class LogChannel;
class QsLogger;
}  // namespace kinfolds::foundation
namespace kinfolds::platform::online {
class Sdk;
}

namespace kinfolds::state {

class GameAnalyticsAttributes;
class GameAttributionAnalyticsProvider;
class GameQvrAnalyticsProvider;

// The game's analytics: Init puts schema, attribute store, both providers, manager and reporter together. Telemetry
// runs from then on; attribution only with both of the player's consents.
class QsAnalyticsService : public analytics::IAnalyticsService {
public:
    // Renaming this key would report the install again for players who already have it.
    static constexpr const char* ANALYTICS_INSTALL_TRACKED_KEY = "analyticsInstallTracked";
    // Both consent keys hold one of the two values below; renaming a key makes stored answers read
    // as denied.
    static constexpr const char* ANALYTICS_CONSENT_KEY = "analyticsOptIn";
    static constexpr const char* MARKETING_CONSENT_KEY = "marketingOptIn";
    static constexpr int CONSENT_GRANTED_VALUE = 1;
    static constexpr int CONSENT_DENIED_VALUE = 0;
    static constexpr const char* DEVICE_SCORE_KEY = "deviceScore";
    // Returned by GetDeviceScore until SetDeviceQuality has stored a score, and sent as it is in
    // the start payload.
    static constexpr float SCORE_UNAVAILABLE = -1;
    static constexpr const char* DEVICE_QUALITY_SETTING_KEY = "qualitySetting";
    static constexpr const char* QUALITY_SETTING_UANAVAILABLE = "not_set";
    static constexpr const char* ATTRIBUTION_ID_KEY = "attributionId";
    static constexpr const char* ATTRIBUTION_ID_NOT_AVAILABLE = "unavailable_id";
    static constexpr const char* LOG_CHANNEL = "QsAnalyticsService";
    static constexpr bool ANALYTICS_MANAGER_LOGS_ENABLED = false;

    // Without `onlineServices`, telemetry goes to the file in the data folder.
    QsAnalyticsService(std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs, foundation::QsLogger& logger,
                       std::shared_ptr<device::IPushNotificationService> pushNotifications,
                       std::shared_ptr<platform::online::Sdk> onlineServices = nullptr);
    // Stores the events that have not gone out, for the next service to send.
    void Dispose() override;

    void Init(std::shared_ptr<device::IQsPlayerPrefs> remotePrefs,
              std::shared_ptr<network::INetworkService> networkService) override;
    // Throws before Init.
    void UpdateConsent(bool analyticsConsent, bool marketingConsent) override;

    // Null until Init has run, so callers have to check it; the service keeps ownership.
    analytics::GameAnalyticsReporter* reporter() const override { return m_reporter.get(); }
    std::string GetQVRTrackingId() const override;
    std::string GetQVRSessionId() const override;
    std::string GetQualitySetting() const override;
    float GetDeviceScore() const override;
    void SetDeviceQuality(float score, const std::string& qualitySetting) override;
    static std::string GetOsVersion();

private:
    // The attributes are not const because GameStart writes the values into the store before
    // pushing them into the payload.
    analytics::Payload BuildGameStartData(GameAnalyticsAttributes& attributes, const std::string& inGameId) const;
    void TrackInsatllIfNeeded();
    void RetrieveAttributionId();
    bool HasStoredConsent() const;

    // A reference, so the logger's channel has to outlive this service.
    foundation::LogChannel& m_logChannel;
    std::shared_ptr<device::IQsPlayerPrefs> m_localPlayerPrefs;
    std::shared_ptr<device::IPushNotificationService> m_pushNotifications;
    // May be null, unlike the two dependencies above, which the constructor checks.
    std::shared_ptr<platform::online::Sdk> m_onlineServices;
    std::shared_ptr<GameQvrAnalyticsProvider> m_qvrProvider;
    std::shared_ptr<GameAttributionAnalyticsProvider> m_attributionProvider;
    std::shared_ptr<analytics::QsAnalyticsManager> m_manager;
    std::shared_ptr<analytics::GameAnalyticsReporter> m_reporter;
    bool m_isDisposed = false;
};

}  // namespace kinfolds::state
