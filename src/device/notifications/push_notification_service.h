/*
 * Declares the notification contract, an implementation for phones and an inert substitute, so
 * that callers need not know which they hold. The phone version does its setup in the constructor,
 * takes schedule requests until Dispose, and keeps what opened the game in static members common
 * to its instances.
 */
#pragma once

#include <cstdint>
#include <string>

#include "foundation/services/service_locator.h"
#include "platform/notifications.h"

namespace kinfolds::foundation {
// Forward declarations are enough, as this header uses these types just through pointers,
// references and shared_ptr; the source file includes what it calls.
class IEngineEventsService;
class LogChannel;
class QsLogger;
}  // namespace kinfolds::foundation

namespace kinfolds::device {

class IQsPlayerPrefs;

// Schedules local notifications for the time that the player is away, and remembers whether one opened the game.
class IPushNotificationService : public virtual foundation::IService {
public:
    virtual bool AppOpenedThroughNotification() const = 0;
    // Test AppOpenedThroughNotification first: without an opening, the phone version gives an
    // empty string but the substitute gives a fixed text.
    virtual std::string OpeningNotificationPayload() const = 0;
    virtual bool IsOpeningNotificationRemote() const = 0;
    // The delay counts in seconds from now, while the method below takes a point in time as
    // seconds of Unix time.
    virtual void ScheduleNotificationWithSeconds(const std::string& title, const std::string& message,
                                                 int64_t delaySeconds, const std::string& payload) = 0;
    virtual void ScheduleNotificationWithUnixTime(const std::string& title, const std::string& message,
                                                  int64_t unixSeconds, const std::string& payload) = 0;
};

// Works through the phone's notifications; elsewhere it schedules nothing. It asks for permission
// once for each installation, and clears what is scheduled at start-up and on each return.
class MiravelPushNotificationService : public IPushNotificationService {
public:
    static constexpr const char* LOGGER_CHANNEL_NAME = "PushNotificationService";
    // Holds 1 once permission has been requested. Changing this name would make existing
    // installations ask again.
    static constexpr const char* PERMISSION_REQUESTED_KEY = "PushNotificationsPermissionRequested";
    static constexpr const char* PAYLOAD_KEY_CUSTOM = "custom";

    // Both shared services are required and checked for null. The constructor may show the
    // system's permission prompt.
    MiravelPushNotificationService(std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                                   std::shared_ptr<IQsPlayerPrefs> localPlayerPrefs, foundation::QsLogger& logger,
                                   const platform::NotificationsPlatform& platform = {});

    bool AppOpenedThroughNotification() const override { return s_openedThroughNotif; }
    std::string OpeningNotificationPayload() const override { return s_openingNotifPayload; }
    bool IsOpeningNotificationRemote() const override { return s_openingNotifIsRemote; }
    void ScheduleNotificationWithSeconds(const std::string& title, const std::string& message, int64_t delaySeconds,
                                         const std::string& payload) override;
    void ScheduleNotificationWithUnixTime(const std::string& title, const std::string& message, int64_t unixSeconds,
                                          const std::string& payload) override;
    // Schedule calls made after this find no manager and schedule nothing.
    void Dispose() override;

private:
    // Static, and writes to static members alone, so it does not depend on a live instance of the
    // service.
    static void NotificationReceivedCallback(const std::string& payload, bool isRemote);

    // Must run with the manager set, as it calls it without a null test. It can prompt the player
    // and writes the preference that stops a second request.
    bool NotificationsAllowed();
    std::string FormatPayload(const std::string& payload) const;
    void OnApplicationPause(bool paused);

    // These outlive a restart of the services.
    static inline const foundation::LogChannel* s_logger = nullptr;
    static inline bool s_openedThroughNotif = false;
    static inline bool s_openingNotifIsRemote = false;
    // Stored just as received: the wrapping that FormatPayload adds on an iPhone is not taken off
    // here.
    static inline std::string s_openingNotifPayload;

    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    std::shared_ptr<IQsPlayerPrefs> m_localPlayerPrefs;
    // Kept from the constructor, because the form of the payload depends on it.
    platform::NotificationsPlatform::Kind m_platform;
    // Null on a platform without support and after Dispose, so test it before use outside the
    // setup.
    std::shared_ptr<platform::INotificationsManager> m_notificationsManager;
    // Stays false when the constructor returns early for an unsupported platform.
    bool m_notificationsAllowed = false;
};

// A substitute that schedules nothing.
class PushNotificationServiceDummy : public IPushNotificationService {
public:
    explicit PushNotificationServiceDummy(foundation::QsLogger& logger);

    bool AppOpenedThroughNotification() const override { return false; }
    std::string OpeningNotificationPayload() const override { return "Dummy Payload"; }
    bool IsOpeningNotificationRemote() const override { return false; }
    void ScheduleNotificationWithSeconds(const std::string&, const std::string&, int64_t, const std::string&) override {
    }
    void ScheduleNotificationWithUnixTime(const std::string&, const std::string&, int64_t,
                                          const std::string&) override {}
    void Dispose() override {}
};

}  // namespace kinfolds::device
