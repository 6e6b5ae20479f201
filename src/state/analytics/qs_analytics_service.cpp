/*
 * Runs the game's analytics from start-up to shutdown. Init turns saved preferences, notification
 * state and the cached player id into a game-start payload, builds the telemetry provider from it,
 * then the attribution provider, the manager over both and the reporter. The local preferences
 * carry state from one run to the next: consents, device quality, the install flag and the
 * attribution id. UpdateConsent needs Init to have run, while the getters also work before it.
 */
#include "state/analytics/qs_analytics_service.h"

#include "analytics/core/analytics_manager.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "analytics/schema/configurations.h"
#include "device/notifications/push_notification_service.h"
#include "device/prefs/player_prefs.h"
#include "network/network_service.h"
#include "platform/device_info.h"
#include "state/analytics/game_analytics_providers.h"

namespace kinfolds::state {

using analytics::AnalyticsProviderID;

QsAnalyticsService::QsAnalyticsService(std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
                                       foundation::QsLogger& logger,
                                       std::shared_ptr<device::IPushNotificationService> pushNotifications,
                                       std::shared_ptr<platform::online::Sdk> onlineServices)
    : m_logChannel(logger.CreateChannel(LOG_CHANNEL)),
      m_localPlayerPrefs(
          NotNull(std::move(localPlayerPrefs), "Player Prefs service is null in QsAnalyticsService constructor.")),
      m_pushNotifications(NotNull(std::move(pushNotifications),
                                  "Push Notifications service is null in QsAnalyticsService constructor.")),
      m_onlineServices(std::move(onlineServices)) {
    m_logChannel.LogInformation("Instantiated");
}

// Before Init there is no manager, so the call does nothing and does not mark the service as
// disposed; after Init only the first call acts.
void QsAnalyticsService::Dispose() {
    // A second store would overwrite the files of the service that has taken over.
    if (!m_manager || std::exchange(m_isDisposed, true)) return;
    m_manager->StoreUnsentEventsOnQuit();
    m_manager->LeaveFrameLoop();
    m_attributionProvider->DestroyComponents();
}

void QsAnalyticsService::Init(std::shared_ptr<device::IQsPlayerPrefs> remotePrefs,
                              std::shared_ptr<network::INetworkService> networkService) {
    m_logChannel.LogInformation("Initializing...");
    const auto configuration = std::make_shared<analytics::GameAnalyticsConfiguration>();
    foundation::LogChannel& channel = foundation::QsLogger::Instance().CreateChannel("Analytics", "orange");
    const auto attributes =
        std::make_shared<GameAnalyticsAttributes>(configuration, std::move(remotePrefs), &channel, true);

    m_logChannel.LogInformation("Adding QVR provider.");
    // The payload is built first because the provider takes it in its constructor. It therefore
    // carries the attribution id saved by an earlier run: the first start reports
    // "unavailable_id", and a later one the id that RetrieveAttributionId stored.
    m_qvrProvider = std::make_shared<GameQvrAnalyticsProvider>(
        BuildGameStartData(*attributes, networkService->GetCachedUUID()),
        ValueOr(configuration->GetEventsByProvider(), AnalyticsProviderID::Qvr), m_onlineServices);
    m_logChannel.LogInformation("Adding attribution provider.");
    m_attributionProvider = std::make_shared<GameAttributionAnalyticsProvider>(
        ValueOr(configuration->GetEventsByProvider(), AnalyticsProviderID::Attribution));

    m_manager = std::make_shared<analytics::QsAnalyticsManager>(
        analytics::AnalyticsManager::Providers{m_qvrProvider, m_attributionProvider},
        std::vector{AnalyticsProviderID::Qvr, AnalyticsProviderID::Attribution}, &channel,
        ANALYTICS_MANAGER_LOGS_ENABLED);
    m_reporter = m_manager->CreateReporter<analytics::GameAnalyticsReporter>(configuration, attributes);
    // The player id here is fixed text; the cached UUID travels in the start payload and through
    // GetGameSpecificPlayerId.
    m_manager->Configure("NotDefined", attributes);

    TrackInsatllIfNeeded();
    RetrieveAttributionId();
    // Both consents stored by an earlier run are enough to start at once; otherwise attribution
    // waits for UpdateConsent.
    if (HasStoredConsent()) m_manager->StartTracking();
    m_logChannel.LogInformation("...initialization complete.");
}

void QsAnalyticsService::UpdateConsent(bool analyticsConsent, bool marketingConsent) {
    // Init creates the attribution provider before the manager, so a manager that is set also
    // vouches for the provider used below.
    if (!m_manager)
        throw NullReferenceException("Attempting to Start Tracking in QSAnalyticsService but manager is null.");
    m_localPlayerPrefs->SetInt(ANALYTICS_CONSENT_KEY, analyticsConsent ? CONSENT_GRANTED_VALUE : CONSENT_DENIED_VALUE);
    m_localPlayerPrefs->SetInt(MARKETING_CONSENT_KEY, marketingConsent ? CONSENT_GRANTED_VALUE : CONSENT_DENIED_VALUE);
    // Privacy is set before tracking starts, so the provider knows the choice first. Analytics
    // granted with marketing denied passes false here and does not reach StartTracking.
    m_attributionProvider->UpdatePrivacy(analyticsConsent && marketingConsent);
    if (analyticsConsent && marketingConsent) m_attributionProvider->StartTracking();
}

std::string QsAnalyticsService::GetQVRTrackingId() const {
    return m_qvrProvider ? m_qvrProvider->GetAnalyticsID() : std::string();
}

std::string QsAnalyticsService::GetQVRSessionId() const {
    return m_qvrProvider ? m_qvrProvider->GetSessionID() : std::string();
}

std::string QsAnalyticsService::GetQualitySetting() const {
    return m_localPlayerPrefs->GetString(DEVICE_QUALITY_SETTING_KEY, QUALITY_SETTING_UANAVAILABLE);
}

float QsAnalyticsService::GetDeviceScore() const {
    return m_localPlayerPrefs->GetFloat(DEVICE_SCORE_KEY, SCORE_UNAVAILABLE);
}

// Init reads both values for the start payload, so a change made after Init is reported at the
// next start.
void QsAnalyticsService::SetDeviceQuality(float score, const std::string& qualitySetting) {
    m_localPlayerPrefs->SetFloat(DEVICE_SCORE_KEY, score);
    m_localPlayerPrefs->SetString(DEVICE_QUALITY_SETTING_KEY, qualitySetting);
    m_localPlayerPrefs->Save();
}

std::string QsAnalyticsService::GetOsVersion() {
    return platform::DeviceInfo::OperatingSystem();
}

analytics::Payload QsAnalyticsService::BuildGameStartData(GameAnalyticsAttributes& attributes,
                                                          const std::string& inGameId) const {
    const bool openedByNotif = m_pushNotifications->AppOpenedThroughNotification();
    // Computed either way but used only when a notification opened the app; otherwise the type is
    // sent as an empty string.
    const char* origin = m_pushNotifications->IsOpeningNotificationRemote() ? "remote" : "local";
    // Must hold a value from the outset: GameStart returns at once on an empty optional, and the
    // dereference at the end needs one.
    analytics::OptionalPayload payload = analytics::Payload();
    attributes.GameStart(m_localPlayerPrefs->GetString(ATTRIBUTION_ID_KEY, ATTRIBUTION_ID_NOT_AVAILABLE),
                         GetQualitySetting(), openedByNotif, openedByNotif ? origin : "",
                         m_pushNotifications->OpeningNotificationPayload(), inGameId, GetOsVersion(), GetDeviceScore(),
                         payload);
    return *payload;
}

void QsAnalyticsService::TrackInsatllIfNeeded() {
    // Only the key's presence counts, not its value. The flag is written after TrackInstall, so a
    // crash in between means a second report rather than none.
    if (m_localPlayerPrefs->HasKey(ANALYTICS_INSTALL_TRACKED_KEY)) return;
    m_manager->TrackInstall();
    m_localPlayerPrefs->SetInt(ANALYTICS_INSTALL_TRACKED_KEY, 1);
    m_localPlayerPrefs->Save();
}

// For the game-start event of the next start.
void QsAnalyticsService::RetrieveAttributionId() {
    const std::string id = m_attributionProvider->GetAnalyticsID();
    // An empty id leaves the one from an earlier run in place.
    if (id.empty()) return m_logChannel.LogWarning("The retrieved attribution id was empty.");
    m_localPlayerPrefs->SetString(ATTRIBUTION_ID_KEY, id);
    m_localPlayerPrefs->Save();
}

bool QsAnalyticsService::HasStoredConsent() const {
    // A missing key counts as denied, so a player who was not asked yet has no consent.
    return m_localPlayerPrefs->GetInt(ANALYTICS_CONSENT_KEY, CONSENT_DENIED_VALUE) == CONSENT_GRANTED_VALUE &&
           m_localPlayerPrefs->GetInt(MARKETING_CONSENT_KEY, CONSENT_DENIED_VALUE) == CONSENT_GRANTED_VALUE;
}

}  // namespace kinfolds::state
