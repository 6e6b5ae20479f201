/*
 * Gives the rest of the game one interface for the player's level, experience, session count and
 * play time, and declares the class that answers it. The level has a field of its own but
 * experience has none, so SetPlayerLevel can move the level while the wallet stays as it is. The
 * class is also a message listener, and what it hears comes in through OnBroadcastMessage. The two
 * cheat requests give their result through a callback and not a return value, so a caller must
 * wait for that callback before it reads the new state.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/messaging/messenger_service.h"
#include "state/player/level_up_timestamps.h"
#include "state/rules/player_level_curve.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// The player's level, sessions and play time. Experience is the wallet's "playerXp": each change of
// it broadcasts "PlayerXPChanged", after "PlayerLevelUp" when it crosses a level.
class IPlayerProfileService : public virtual foundation::IService {
public:
    virtual uint64_t GetPlayerXp() const = 0;
    // Takes the server's word, silently. A level below 1 counts as 1.
    virtual void SetPlayerLevel(int level) = 0;
    virtual int GetPlayerLevel() const = 0;
    virtual int GetSessionCount() const = 0;
    // Throws for a level below 1.
    virtual uint64_t GetLevelBaseXp(int level) const = 0;
    // Experience is 64 bits wide and must stay so on the way in: cut to 32 bits, 4294967296 would
    // become 0 and give the lowest level.
    virtual int GetLevelForXp(uint64_t xp) const = 0;
    // In seconds.
    virtual int GetTotalPlaytime() const = 0;
    virtual bool GetMainLoopStarted() const = 0;
    virtual void SetMainLoopStarted(bool started) = 0;

    virtual void SendCheatResetProgressionRequest(std::function<void()> onResponseReceived) = 0;
    virtual void SendCheatSetLastSessionTimeRequest(DateTime date, std::function<void()> onResponseReceived) = 0;
};

class PlayerProfileService : public IPlayerProfileService, public foundation::IMessageListener {
public:
    // Stored values are found again by these exact strings. Changing one leaves what players
    // already have under the old key unread.
    struct PrefKeys {
        static constexpr const char* LevelUpTimestamps = "levelUpTimestamps";
        static constexpr const char* TotalPlaytime = "totalPlaytime";
        static constexpr const char* SessionCount = "sessionCount";
        static constexpr const char* MainLoopStarted = "mainLoopStarted";
    };

    static constexpr const char* LoggerChannel = "PlayerProfile";
    // Telemetry needs a moment after a resume to decide whether its session is a new one.
    static constexpr float SessionEvaluationInterval = 15.0f;

    // The services taken by value are kept in members. The content and engine events services come
    // by const reference and have no member, so nothing here keeps them alive. The logger is not
    // owned either: m_log is a reference, so the channel behind it must outlive this object.
    PlayerProfileService(std::shared_ptr<ICurrencyService> currencyService,
                         const std::shared_ptr<IContentService>& contentService,
                         std::shared_ptr<foundation::IMessengerService> messengerService,
                         std::shared_ptr<network::INetworkService> networkService,
                         std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                         const std::shared_ptr<foundation::IEngineEventsService>& engineEventsService,
                         std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
                         std::shared_ptr<device::IAppTimeTrackerService> appTimeTrackerService,
                         foundation::QsLogger& logger);

    void Dispose() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    uint64_t GetPlayerXp() const override;
    void SetPlayerLevel(int level) override;
    int GetPlayerLevel() const override;
    int GetSessionCount() const override;
    uint64_t GetLevelBaseXp(int level) const override;
    int GetLevelForXp(uint64_t xp) const override;
    int GetTotalPlaytime() const override;
    bool GetMainLoopStarted() const override;
    void SetMainLoopStarted(bool started) override;
    void SendCheatResetProgressionRequest(std::function<void()> onResponseReceived) override;
    void SendCheatSetLastSessionTimeRequest(DateTime date, std::function<void()> onResponseReceived) override;

private:
    void OnPlayerXpChanged();
    void LevelUp(uint64_t playerXp);
    // The old and the sent level come as arguments because m_playerLevel may have changed by the
    // time a reply arrives.
    void OnLevelUpResponse(int oldLevel, int sentLevel, int receivedLevel);
    void LoadOrCreateLevelUpTimestamps();
    void SaveLevelUpTimestamps();

    void OnApplicationPause(bool paused);
    void AddPlaytime(int seconds);
    int GetSecondsSinceResume() const;

    void SetSessionCount(int count);
    void ArmSessionEvaluation();
    void Update();
    void EvaluateSession();

    std::shared_ptr<ICurrencyService> m_currencyService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    std::shared_ptr<device::IQsPlayerPrefs> m_prefs;
    std::shared_ptr<device::IAppTimeTrackerService> m_appTimeTrackerService;
    const foundation::LogChannel& m_log;
    PlayerLevelCurve m_curve;

    // Starts at the lowest level there is, the same floor that SetPlayerLevel applies.
    int m_playerLevel = 1;
    LevelUpTimestamps m_levelUpTimestamps;
    DateTime m_lastResumeTimestamp;
    int m_currentSessionTime = 0;
    std::string m_currentScreen = "not_set";
    // No real count can be -1, so a count that is not set yet stays distinct from 0 sessions.
    int m_sessionCount = -1;
    std::string m_sessionId;
    double m_lastSessionEvaluationTime = 0;
    bool m_needsToEvaluateSession = false;
    bool m_mainLoopStarted = false;
};

}  // namespace kinfolds::state
