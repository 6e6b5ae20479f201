/*
 * Drives the phone's notification manager: it is created and permission is settled at
 * construction, and schedule requests then pass to it with the payload in the platform's form. On
 * other platforms the manager stays null, and the schedule and pause methods take that as the sign
 * to do nothing. A notification that arrives is recorded by a static callback in static members,
 * which the getters read.
 */
#include "device/notifications/push_notification_service.h"

#include "base/exceptions.h"
#include "device/prefs/player_prefs.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {

using Kind = platform::NotificationsPlatform::Kind;

MiravelPushNotificationService::MiravelPushNotificationService(
    std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
    std::shared_ptr<IQsPlayerPrefs> localPlayerPrefs, foundation::QsLogger& logger,
    const platform::NotificationsPlatform& platform)
    : m_engineEventsService(
          NotNull(std::move(engineEventsService),
                  "Attempting to initialize MiravelPushNotificationService, however engine events service is null.")),
      m_localPlayerPrefs(
          NotNull(std::move(localPlayerPrefs),
                  "Attempting to initialize MiravelPushNotificationService, however player prefs service is null.")),
      m_platform(platform.kind) {
    // Set first, because the warning below and the static callback both write through s_logger.
    s_logger = &logger.CreateQuastelChannel(LOGGER_CHANNEL_NAME);
    // Subscribed before the platform test, so the handler can run without a manager. The event is
    // given a plain this, which Dispose takes off again; call Dispose before the object goes away.
    m_engineEventsService->ApplicationPause.Add(this, &MiravelPushNotificationService::OnApplicationPause);
    if (m_platform != Kind::Android && m_platform != Kind::IPhonePlayer) {
        s_logger->LogWarningFormat("Notifications not supported for this platform: {0}. Aborting initialization.",
                                   m_platform);
        return;
    }
    m_notificationsManager = platform.createManager();
    m_notificationsManager->SetDebugOutput(true);
    m_notificationsManager->Initialize(NotificationReceivedCallback);
    // Needs the manager created above. The answer is kept for the life of this object, so a
    // permission changed later in the system settings is noticed at the next construction.
    m_notificationsAllowed = NotificationsAllowed();
    m_notificationsManager->ClearAllScheduled();
}

void MiravelPushNotificationService::ScheduleNotificationWithSeconds(const std::string& title,
                                                                     const std::string& message, int64_t delaySeconds,
                                                                     const std::string& payload) {
    // Formatted before the test, so on an unsupported platform the formatter's warning is logged
    // although nothing gets scheduled.
    const std::string formatted = FormatPayload(payload);
    if (m_notificationsAllowed && m_notificationsManager)
        m_notificationsManager->ScheduleWithSeconds(title, message, delaySeconds, formatted);
}

void MiravelPushNotificationService::ScheduleNotificationWithUnixTime(const std::string& title,
                                                                      const std::string& message, int64_t unixSeconds,
                                                                      const std::string& payload) {
    const std::string formatted = FormatPayload(payload);
    if (m_notificationsAllowed && m_notificationsManager)
        m_notificationsManager->ScheduleWithUnixTime(title, message, unixSeconds, formatted);
}

void MiravelPushNotificationService::Dispose() {
    m_engineEventsService->ApplicationPause.RemoveAll(this);
    m_notificationsManager.reset();
}

void MiravelPushNotificationService::NotificationReceivedCallback(const std::string& payload, bool isRemote) {
    s_logger->LogWarningFormat("NotificationReceivedCallback: payload -> \"{0}\", isRemoteNotification -> \"{1}\"",
                               payload, isRemote);
    // A later notification overwrites an earlier one. The flag is not set back to false, so it
    // holds until the process ends.
    s_openingNotifPayload = payload;
    s_openedThroughNotif = true;
    s_openingNotifIsRemote = isRemote;
}

bool MiravelPushNotificationService::NotificationsAllowed() {
    if (m_notificationsManager->AreNotificationsPermitted()) return true;
    // Reached without permission. On the first run the key reads 0, so the system is asked and 1
    // is stored whatever the answer; on the next run the 1 ends the method here without a prompt.
    // A permission granted meanwhile is caught by the test above.
    if (m_localPlayerPrefs->GetInt(PERMISSION_REQUESTED_KEY) != 0) return false;
    m_notificationsManager->RequestPermission();
    m_localPlayerPrefs->SetInt(PERMISSION_REQUESTED_KEY, 1);
    return m_notificationsManager->AreNotificationsPermitted();
}

std::string MiravelPushNotificationService::FormatPayload(const std::string& payload) const {
    // Doubled braces stand for literal ones, so the payload "abc" becomes "{custom:abc}". Android
    // gets the payload unchanged.
    if (m_platform == Kind::IPhonePlayer) return Format("{{{0}:{1}}}", PAYLOAD_KEY_CUSTOM, payload);
    if (m_platform != Kind::Android) {
        s_logger->LogWarningFormat("No handler available for formatiing payload \"{0}\" in platform \"{1}\"", payload,
                                   m_platform);
    }
    return payload;
}

void MiravelPushNotificationService::OnApplicationPause(bool paused) {
    // Acts on the return and not on the pause, since clearing at the pause would drop what was
    // scheduled for the absence.
    if (!paused && m_notificationsManager) m_notificationsManager->ClearAllScheduled();
}

PushNotificationServiceDummy::PushNotificationServiceDummy(foundation::QsLogger& logger) {
    logger.CreateChannel("PushNotificationDummy");
}

}  // namespace kinfolds::device
