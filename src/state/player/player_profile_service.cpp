/*
 * Follows the player's level, sessions and play time, and keeps their lasting parts in the player
 * prefs. A change of the XP currency may raise the level, which is sent to the server; the reply
 * then leads to level timestamps and analytics reports. Pausing the app adds up play time, while
 * resuming arms a check, run later from Update, of whether the analytics session has changed. The
 * constructor loads the stored state before it subscribes to the events that drive all this.
 */
#include "state/player/player_profile_service.h"

#include <algorithm>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/frame_time.h"
#include "base/numbers.h"
#include "cheats/cheats.pb.h"
#include "content/currency/currency_table.h"
#include "device/prefs/player_prefs.h"
#include "device/time_tracking/app_time_tracker_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "network/network_service.h"
#include "player/playerActions.pb.h"
#include "state/content/content_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {

using foundation::LogChannels;
using foundation::PlayerXPData;
using network::ResponseStatus;
namespace Events = foundation::MessengerEvents;

PlayerProfileService::PlayerProfileService(std::shared_ptr<ICurrencyService> currencyService,
                                           const std::shared_ptr<IContentService>& contentService,
                                           std::shared_ptr<foundation::IMessengerService> messengerService,
                                           std::shared_ptr<network::INetworkService> networkService,
                                           std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                                           const std::shared_ptr<foundation::IEngineEventsService>& engineEventsService,
                                           std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
                                           std::shared_ptr<device::IAppTimeTrackerService> appTimeTrackerService,
                                           foundation::QsLogger& logger)
    : m_currencyService(NotNull(std::move(currencyService), "currencyService")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_networkService(NotNull(std::move(networkService), "networkService")),
      m_analyticsService(NotNull(std::move(analyticsService), "analyticsService")),
      m_prefs(NotNull(std::move(localPlayerPrefs), "localPlayerPrefs")),
      m_appTimeTrackerService(NotNull(std::move(appTimeTrackerService), "appTimeTrackerService")),
      m_log(logger.CreateChannel(LoggerChannel, "#0096FF")),
      m_curve(PlayerLevelCurve::FromContent(*NotNull(contentService, "contentService")->catalog())),
      m_levelUpTimestamps(m_log),
      m_lastResumeTimestamp(DateTime::UtcNow()) {
    // Each construction counts as a new session: a stored 4 becomes 5.
    SetSessionCount(m_prefs->GetInt(PrefKeys::SessionCount) + 1);
    ArmSessionEvaluation();
    LoadOrCreateLevelUpTimestamps();
    // The value is read before the key is created, so a stored true survives, and afterwards the
    // key exists in either case.
    m_mainLoopStarted = m_prefs->GetBool(PrefKeys::MainLoopStarted);
    if (!m_prefs->HasKey(PrefKeys::MainLoopStarted)) m_prefs->SetBool(PrefKeys::MainLoopStarted, false);

    // Subscribed only after the prefs are read, so that a handler finds the counters and
    // timestamps loaded.
    m_messengerService->AddListener(Events::CurrencyChanged, this);
    m_messengerService->AddListener(Events::ScreenChanged, this);
    NotNull(engineEventsService, "engineEventsService")
        ->ApplicationPause.Add(this, &PlayerProfileService::OnApplicationPause);
    engineEventsService->ApplicationUpdate.Add(this, &PlayerProfileService::Update);
}

void PlayerProfileService::Dispose() {
    EndLifetime();
    // These removals mirror the AddListener calls in the constructor; an event added there needs
    // its pair here.
    m_messengerService->RemoveListener(Events::CurrencyChanged, this);
    m_messengerService->RemoveListener(Events::ScreenChanged, this);
}

void PlayerProfileService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::ScreenChanged) {
        // The event name decides the payload type, so it has to be checked before As is called.
        // The screen name is kept for the report sent on pause.
        m_currentScreen = data.As<foundation::ScreenChangedEventData>().screenToName;
    } else if (eventName == Events::CurrencyChanged) {
        const int playerXpId = m_currencyService->currencyTable()->GetIdFromSku(CurrencySkus::PlayerXp);
        // Messages about other currencies are ignored.
        if (data.As<foundation::CurrencyMessageData>().currencyContentId == playerXpId) OnPlayerXpChanged();
    }
}

uint64_t PlayerProfileService::GetPlayerXp() const {
    return m_currencyService->GetAmount(CurrencySkus::PlayerXp);
}

void PlayerProfileService::SetPlayerLevel(int level) {
    // Levels start at 1, so 0 or a negative level becomes 1. Changes memory only: no request,
    // broadcast or timestamp follows.
    m_playerLevel = std::max(1, level);
}

int PlayerProfileService::GetPlayerLevel() const {
    return m_playerLevel;
}

int PlayerProfileService::GetSessionCount() const {
    return m_sessionCount;
}

uint64_t PlayerProfileService::GetLevelBaseXp(int level) const {
    return m_curve.GetLevelBaseXp(level);
}

int PlayerProfileService::GetLevelForXp(uint64_t xp) const {
    return m_curve.GetLevelForXp(xp);
}

bool PlayerProfileService::GetMainLoopStarted() const {
    return m_mainLoopStarted;
}

void PlayerProfileService::SetMainLoopStarted(bool started) {
    m_mainLoopStarted = started;
    m_prefs->SetBool(PrefKeys::MainLoopStarted, started);
}

void PlayerProfileService::OnPlayerXpChanged() {
    const uint64_t xp = GetPlayerXp();
    // The level only rises here; XP that falls back below the current level's base leaves it
    // alone. LevelUp runs first so that the broadcast below, sent on every XP change, carries the
    // new level and its bounds.
    if (GetLevelForXp(xp) > m_playerLevel) LevelUp(xp);
    m_messengerService->Broadcast(
        Events::PlayerXPChanged,
        PlayerXPData{xp, m_playerLevel, GetLevelBaseXp(m_playerLevel), GetLevelBaseXp(m_playerLevel + 1)});
}

void PlayerProfileService::LevelUp(uint64_t playerXp) {
    const int newLevel = GetLevelForXp(playerXp);
    // Raised before the reply arrives, so another XP change in the meantime is compared with the
    // new level and does not send the same one again. A jump from 2 to 5 sends a single request,
    // for level 5.
    const int oldLevel = std::exchange(m_playerLevel, newLevel);
    m_log.LogInformationFormat("LevelUp(playerXp : {0}, oldLevel : {1}), New Level: {2}", playerXp, oldLevel, newLevel);

    rpc::player::LevelUpRequest request;
    request.set_level(newLevel);
    request.set_playerxp(playerXp);
    // Both levels are captured by value, as m_playerLevel may have moved on when the reply comes.
    // An error is only logged: the raised level stays and no timestamp is recorded. That is also
    // the outcome with NetworkServiceMock, which has no route for this action.
    m_networkService->SendGameAction(NetworkActionsNames::Player::LevelUp, request,
                                     Bind(this,
                                          [=, this](const rpc::player::LevelUpResponse& response) {
                                              OnLevelUpResponse(oldLevel, newLevel, response.level());
                                          }),
                                     Bind(this, [this](const ResponseStatus& status) {
                                         m_log.LogErrorFormat("Player LevelUp Response. Error {0} + {1}",
                                                              status.StatusCode, status.ErrorDetail);
                                     }));
    // Goes out without waiting for the server. The two bounds are the bases of the old and the new
    // level, whereas PlayerXPChanged carries those of the current and the next.
    m_messengerService->Broadcast(Events::PlayerLevelUp,
                                  PlayerXPData{playerXp, newLevel, GetLevelBaseXp(oldLevel), GetLevelBaseXp(newLevel)});
}

// The reply is held against its own request: the player may have gone up another level since.
void PlayerProfileService::OnLevelUpResponse(int oldLevel, int sentLevel, int receivedLevel) {
    if (receivedLevel != sentLevel) {
        m_log.LogErrorFormat(
            "Player Level Up response returned an unexpected level. Expected Level: {0} Received Level: {1}", sentLevel,
            receivedLevel);
        // The server's level wins. It is read back because SetPlayerLevel raises anything below 1:
        // a reply of 0 continues as 1.
        SetPlayerLevel(receivedLevel);
        receivedLevel = m_playerLevel;
    }
    if (receivedLevel == oldLevel) {
        m_log.LogWarningFormat("Player Level Up response returned the same level we were in initially: {0}", oldLevel);
        return;
    }
    // Read once, so all levels gained in one jump share a time. With level 2 at 310, a jump to 4
    // at 900 seconds reports 9 minutes for level 3 and 0 for level 4.
    const int played = m_appTimeTrackerService->played();
    for (int level = oldLevel + 1; level <= receivedLevel; ++level) {
        // Recorded even without a reporter, and in ascending order, because the next pass looks up
        // this level as its previous one. A level recorded earlier keeps its time.
        m_levelUpTimestamps.Record(level, played);
        if (auto* reporter = m_analyticsService->reporter()) {
            reporter->SendTempPlayerProgressionPlayerLevel(
                ToText(level), m_levelUpTimestamps.GetMinutesSincePreviousLevel(level, played),
                m_levelUpTimestamps.GetMinutesSinceFirstLevel(played));
        }
    }
    SaveLevelUpTimestamps();
}

void PlayerProfileService::LoadOrCreateLevelUpTimestamps() {
    // An existing key is parsed whatever it holds; the current level is recorded as a starting
    // point only when there is no key.
    if (m_prefs->HasKey(PrefKeys::LevelUpTimestamps)) {
        m_levelUpTimestamps.Parse(m_prefs->GetString(PrefKeys::LevelUpTimestamps));
    } else {
        m_levelUpTimestamps.Record(m_playerLevel, m_appTimeTrackerService->played());
        SaveLevelUpTimestamps();
    }
}

void PlayerProfileService::SaveLevelUpTimestamps() {
    // Returns before writing, so the stored text stays as it was. An empty text would be refused
    // by Parse on the next start.
    if (m_levelUpTimestamps.IsEmpty()) {
        m_log.LogError("Attempting to serialize level up data but collection is empty. Aborting.");
        return;
    }
    const std::string text = m_levelUpTimestamps.ToText();
    m_prefs->SetString(PrefKeys::LevelUpTimestamps, text);
    foundation::QsLogger::Instance().LogInformationFormat("Level up timestamps: {0}", text);
}

int PlayerProfileService::GetTotalPlaytime() const {
    if (!m_prefs->HasKey(PrefKeys::TotalPlaytime)) return m_currentSessionTime;
    return SaturatingAdd(m_prefs->GetInt(PrefKeys::TotalPlaytime), GetSecondsSinceResume());
}

int PlayerProfileService::GetSecondsSinceResume() const {
    // Measured on the device's clock, so setting it back can make this negative; AddPlaytime
    // refuses such a value. Rounded to the nearest second: 59.6 counts as 60.
    return RoundToInt(static_cast<float>((DateTime::UtcNow() - m_lastResumeTimestamp).TotalSeconds()));
}

void PlayerProfileService::OnApplicationPause(bool paused) {
    if (!paused) {
        // The analytics session may have changed while the app was away, so it is checked again.
        ArmSessionEvaluation();
        // Restarts the measurement, which keeps time spent in the background out of the play time.
        m_lastResumeTimestamp = DateTime::UtcNow();
        return;
    }
    // Added before the report, so that the session time sent includes the stretch just ended.
    AddPlaytime(GetSecondsSinceResume());
    if (auto* reporter = m_analyticsService->reporter()) {
        reporter->SendGeneralAppStopped(false, ToText(m_playerLevel), "app_paused", GetTotalPlaytime(),
                                        m_currentSessionTime, m_currentScreen);
    }
}

void PlayerProfileService::AddPlaytime(int seconds) {
    // Leaves both counters unchanged; zero is accepted.
    if (seconds < 0) {
        m_log.LogError("Attempting to add playtime to the player profile, however elapsed time is negative. Aborting");
        return;
    }
    // The session's time lives in memory only, while the total is written to the prefs. Both stop
    // at the largest int instead of wrapping round.
    m_currentSessionTime = SaturatingAdd(m_currentSessionTime, seconds);
    m_prefs->SetInt(PrefKeys::TotalPlaytime, SaturatingAdd(m_prefs->GetInt(PrefKeys::TotalPlaytime), seconds));
}

void PlayerProfileService::SetSessionCount(int count) {
    m_sessionCount = count;
    m_prefs->SetInt(PrefKeys::SessionCount, count);
}

void PlayerProfileService::ArmSessionEvaluation() {
    // Resuming again before the check has run restarts the wait.
    m_lastSessionEvaluationTime = Time::RealtimeSinceStartup();
    m_needsToEvaluateSession = true;
}

void PlayerProfileService::Update() {
    // The flag allows one evaluation for each arming, although this runs on every application
    // update.
    if (m_needsToEvaluateSession &&
        Time::RealtimeSinceStartup() - m_lastSessionEvaluationTime > SessionEvaluationInterval)
        EvaluateSession();
}

void PlayerProfileService::EvaluateSession() {
    // Cleared before the ID is read, so an empty ID is not retried on the next update but waits
    // for the next resume.
    m_needsToEvaluateSession = false;
    const std::string sessionId = m_analyticsService->GetQVRSessionId();
    if (sessionId.empty()) return;
    // The first ID seen is only remembered, as the constructor has already counted that session.
    // With a count of 5, a first ID "a" leaves 5; a later "b" makes it 6 and restarts the session
    // time. The total play time is not touched.
    if (!m_sessionId.empty() && sessionId != m_sessionId) {
        SetSessionCount(m_sessionCount + 1);
        m_currentSessionTime = 0;
    }
    m_sessionId = sessionId;
}

// Changes nothing in this object, neither level nor prefs. onResponseReceived runs on success
// only; an error is just logged.
void PlayerProfileService::SendCheatResetProgressionRequest(std::function<void()> onResponseReceived) {
    m_networkService->SendGameAction(
        NetworkActionsCheatNames::Cheat::Player::Reset, {},
        [onResponseReceived](const pb::Empty&) { InvokeIfSet(onResponseReceived); },
        [](const ResponseStatus& status) {
            LogChannels::ServerActions().LogErrorFormat("Cheat Reset progression error: {0}", status.ErrorDetail);
        });
}

void PlayerProfileService::SendCheatSetLastSessionTimeRequest(DateTime date, std::function<void()> onResponseReceived) {
    rpc::cheats::SetLastSessionTimeRequest request;
    *request.mutable_lastsessiontimestamp() = protocol::ToTimestamp(date);
    // Handled like the reset above: a failure is logged and onResponseReceived is not called.
    m_networkService->SendGameAction(
        NetworkActionsCheatNames::Cheat::Player::SetLastSessionTime, request,
        [onResponseReceived](const pb::Empty&) { InvokeIfSet(onResponseReceived); },
        [](const ResponseStatus& status) {
            LogChannels::ServerActions().LogErrorFormat("Cheat Set last session time: {0}", status.ErrorDetail);
        });
}

}  // namespace kinfolds::state
