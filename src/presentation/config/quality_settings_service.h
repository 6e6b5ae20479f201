#pragma once

#include <map>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "foundation/messaging/messenger_service.h"
#include "state/state_fwd.h"

namespace kinfolds::foundation {
class LogChannel;
class QsLogger;
}  // namespace kinfolds::foundation

namespace kinfolds::presentation {

// Its number is the engine's quality level.
enum class QualityProfile { Low = 0, Mid = 1, High = 2 };

// The game's own values for one profile.
class GameQualitySettings : public engine::Asset {
public:
    static void Describe(engine::Fields<GameQualitySettings>& fields);

    void Apply() const;

    int maxScenesLoaded = 1;
    // In percent.
    int bloodProbability = 100;
};

class GameQualityDatabase : public engine::Asset {
public:
    static constexpr const char* kAddress = "Assets/Settings/GameQualityDatabase.asset";

    static void Describe(engine::Fields<GameQualityDatabase>& fields);

    // Null when the profile has none.
    std::shared_ptr<GameQualitySettings> GetQualitySettings(QualityProfile profile) const;

private:
    std::map<QualityProfile, std::shared_ptr<GameQualitySettings>> m_settingsPerProfile;
};

// Picks a quality profile for the device on the first run, remembers the player's later choice, and applies it.
class QualitySettingsService : public virtual foundation::IService {
public:
    QualitySettingsService(std::shared_ptr<device::IQsPlayerPrefs> playerPrefs,
                           std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                           std::shared_ptr<GameQualityDatabase> qualityDatabase, foundation::QsLogger* logger,
                           std::shared_ptr<foundation::IMessengerService> messengerService);
    void Dispose() override {}

    // From 0 to 5.
    static float CalculateDeviceScore(int graphicsMemoryMb, int systemMemoryMb, int processorCount);

    // Broadcasts "QualitySettingChanged" with the QualityProfile, unless that is the profile in use.
    void SetQualityProfile(int profileId);
    int GetQualityProfile() const;
    int GetQualityProfileId() const { return GetQualityProfile(); }
    // Null when the database has no entry for the profile in use.
    std::shared_ptr<GameQualitySettings> GetCurrentGameQualitySettings() const;
    // The one that the device was given on the first run.
    int GetOriginalQualityProfile() const;

private:
    float RetrieveOrCreateDeviceScore();
    QualityProfile RetrieveOrCreateQualityProfile(float score);
    QualityProfile AssignQualityProfile(float score);
    void Store(const char* key, QualityProfile profile);

    std::shared_ptr<device::IQsPlayerPrefs> m_playerPrefs;
    std::shared_ptr<GameQualityDatabase> m_qualityDatabase;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    const foundation::LogChannel* m_logChannel = nullptr;
};

// Switches objects on or off by the quality profile. It may exist before the services do, and then waits for them.
class QualitySettingsEnabler : public engine::Component, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<QualitySettingsEnabler>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void Start() override { TryToListen(); }
    void Update() override;

    static bool IsServicesRegistered();
    void GetServices();
    void TryToListen();
    void ApplyBehaviour(QualityProfile profile);
    void EnableOrDisableObjects(bool isEnabled);

    std::shared_ptr<QualitySettingsService> m_qualitySettingsService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    bool m_pendingToRegisterServices = true;
    int m_frameCounter = 0;
    std::vector<engine::Ref<engine::SceneObject>> m_gameObjects;
    bool m_isEnabledOnLowQuality = true;
    bool m_isEnabledOnMidQuality = true;
    bool m_isEnabledOnHighQuality = true;
};

}  // namespace kinfolds::presentation
