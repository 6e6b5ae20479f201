/*
 * Turns console errors, failed network actions and performance heartbeats into analytics events.
 * The crash reporter listens to the console and to two broadcasts, one of which keeps the name of
 * the current screen up to date for later reports. Log lines may come from other threads but are
 * handled on the main one, so the time of the last report needs no lock. The vitals reporter
 * forwards each heartbeat as it comes. Neither sends anything while analytics has no reporter.
 */
#include "app/reporting/game_reporters.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/dispatcher.h"
#include "base/frame_time.h"
#include "foundation/extensions/extension_methods.h"
#include "foundation/messaging/message_data.h"
#include "foundation/vitals/vitals_service.h"
#include "network/network_events.h"
#include "platform/device_info.h"
#include "state/player/player_profile_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::app {
namespace {

namespace MessengerEvents = foundation::MessengerEvents;

constexpr double kSecondsBetweenLogReports = 5;
constexpr int kMaxMessageLength = 500;

// Used in the initialiser list, so a missing service throws before the constructor body has
// subscribed to anything.
template <class Service>
Service Required(Service service, const char* name) {
    if (service) return service;
    throw NullReferenceException(Format("GameCrashReporter is missing the {0} Service reference. Aborting.", name));
}

}  // namespace

GameCrashReporter::GameCrashReporter(std::shared_ptr<analytics::IAnalyticsService> analytics,
                                     std::shared_ptr<state::IPlayerProfileService> playerProfile,
                                     std::shared_ptr<foundation::IMessengerService> messenger)
    : m_analytics(Required(std::move(analytics), "Analytics")),
      m_playerProfile(Required(std::move(playerProfile), "Player Profile")),
      m_messenger(Required(std::move(messenger), "Messenger")) {
    ListenToLog();
    m_messenger->AddListener(MessengerEvents::ScreenChanged, this);
    m_messenger->AddListener(MessengerEvents::NetworkActionError, this);
}

void GameCrashReporter::Dispose() {
    // Also ends both subscriptions, and drops the lines that other threads have handed over.
    m_logListener.reset();
    // Comes before the services are released, because a line still waiting for the main thread
    // would otherwise reach Report without analytics.
    EndLifetime();
    m_analytics.reset();
    m_playerProfile.reset();
    m_messenger.reset();
}

void GameCrashReporter::ListenToLog() {
    // Bound here, because other threads must not touch the owner.
    const std::function<void(LogType, std::string)> handle = Bind(this, &GameCrashReporter::OnLogMessage);
    m_logListener.emplace([handle](LogType type, std::string_view line) {
        if (type != LogType::Error && type != LogType::Exception) return;
        if (Dispatcher::IsMainThread()) return handle(type, std::string(line));
        // The line is only a view, so the posted call carries its own copy of the text.
        Dispatcher::Main()->Post(std::bind_front(handle, type, std::string(line)));
    });
}

void GameCrashReporter::OnLogMessage(LogType type, const std::string& message) {
    const double now = Time::RealtimeSinceStartup();
    // Errors inside the window are dropped, not queued. After a report at 12.0 s, one at 17.0 s is
    // still dropped and one at 17.1 s goes out.
    if (now - m_lastReportAt <= kSecondsBetweenLogReports) return;
    // First, so that an error logged by the report is not reported in turn.
    m_lastReportAt = now;
    Report(type == LogType::Exception, EnumName(type), message);
}

void GameCrashReporter::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == MessengerEvents::ScreenChanged) {
        m_currentScreen = data.As<foundation::ScreenChangedEventData>().screenToName;
        return;
    }
    // Everything but a screen change is read as a network error, which holds as long as the
    // constructor adds no third event.
    const auto& error = data.As<network::NetworkActionErrorData>();
    const network::ResponseStatus& status = error.response;
    if (status.StatusCode == network::StatusCode::Timeout) return;
    // A failure that may be retried counts as not fatal. This path skips the five-second limit,
    // which belongs to log lines.
    Report(!status.IsRetryable(), EnumName(status.StatusCode), error.actionName + ": " + status.ErrorDetail);
}

void GameCrashReporter::Report(bool isFatal, const std::string& errorType, const std::string& message) const {
    if (auto* reporter = m_analytics->reporter()) {
        reporter->SendGeneralCrash(std::to_string(m_playerProfile->GetPlayerLevel()), isFatal, errorType,
                                   foundation::Truncate(message, kMaxMessageLength), m_currentScreen);
    }
}

GameVitalsReporter::GameVitalsReporter(std::shared_ptr<foundation::IVitalsService> vitals,
                                       std::shared_ptr<analytics::IAnalyticsService> analytics,
                                       std::shared_ptr<ui::IUIService> uiService)
    : m_vitals(NotNull(std::move(vitals), "Vitals Service is Null in GameVitalsReporter constructor.")),
      m_analytics(NotNull(std::move(analytics), "Analytics Service is Null in GameVitalsReporter constructor.")),
      m_uiService(NotNull(std::move(uiService), "UI Service is Null in GameVitalsReporter constructor.")) {
    m_vitals->Heartbeat.Add(this, &GameVitalsReporter::OnHeartbeat);
}

// The default constructor leaves the services null, so there may be no heartbeat to leave.
void GameVitalsReporter::Dispose() {
    if (m_vitals) m_vitals->Heartbeat.RemoveAll(this);
}

void GameVitalsReporter::OnHeartbeat(const foundation::Vitals& vitals) {
    auto* reporter = m_analytics->reporter();
    if (!reporter) return;
    const engine::Ref<ui::Screen> screen = m_uiService->GetCurrentScreen();
    const std::string name = screen ? screen->screenId() : "";
    // A missing screen and one with an empty id are sent under the same placeholder. The numbers
    // go by position, with minimum, maximum and average in that order for frame rate, memory and
    // round trip, so keep the order when changing them.
    reporter->SendHeartbeatTech(name.empty() ? "unavailable_screen_data" : name, vitals.minFps, vitals.maxFps,
                                vitals.avgFps, vitals.minRam, vitals.maxRam, vitals.avgRam,
                                platform::DeviceInfo::SystemMemoryMb(), vitals.batteryLevel, vitals.avgTemp,
                                vitals.minRtt, vitals.maxRtt, vitals.avgRtt, vitals.bottomFpsBracket,
                                vitals.lowFpsBracket, vitals.highFpsBracket, vitals.topFpsBracket);
}

}  // namespace kinfolds::app
