#pragma once

#include <optional>

#include "base/console.h"
#include "foundation/messaging/messenger_service.h"

namespace kinfolds::analytics {
class IAnalyticsService;
}
namespace kinfolds::foundation {
class IVitalsService;
struct Vitals;
}  // namespace kinfolds::foundation
namespace kinfolds::state {
class IPlayerProfileService;
}
namespace kinfolds::ui {
class IUIService;
}

namespace kinfolds::app {

// Reports logged errors, at most one in five seconds, and failed network actions to analytics, with the screen that the
// player was on. Errors of other threads are reported on the main thread.
class GameCrashReporter : public virtual foundation::IService, public foundation::IMessageListener {
public:
    GameCrashReporter(std::shared_ptr<analytics::IAnalyticsService> analytics,
                      std::shared_ptr<state::IPlayerProfileService> playerProfile,
                      std::shared_ptr<foundation::IMessengerService> messenger);
    void Dispose() override;

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void ListenToLog();
    void OnLogMessage(LogType type, const std::string& message);
    void Report(bool isFatal, const std::string& errorType, const std::string& message) const;

    std::shared_ptr<analytics::IAnalyticsService> m_analytics;
    std::shared_ptr<state::IPlayerProfileService> m_playerProfile;
    std::shared_ptr<foundation::IMessengerService> m_messenger;
    std::string m_currentScreen = "NOT_SET";
    double m_lastReportAt = 0;
    std::optional<ConsoleListener> m_logListener;
};

// Passes each performance heartbeat on to analytics, with the current screen.
class GameVitalsReporter : public virtual foundation::IService {
public:
    GameVitalsReporter() = default;
    GameVitalsReporter(std::shared_ptr<foundation::IVitalsService> vitals,
                       std::shared_ptr<analytics::IAnalyticsService> analytics,
                       std::shared_ptr<ui::IUIService> uiService);
    void Dispose() override;

private:
    void OnHeartbeat(const foundation::Vitals& vitals);

    std::shared_ptr<foundation::IVitalsService> m_vitals;
    std::shared_ptr<analytics::IAnalyticsService> m_analytics;
    std::shared_ptr<ui::IUIService> m_uiService;
};

}  // namespace kinfolds::app
