/*
 * Chooses, stores and applies the graphics quality of the device, and switches scene objects to
 * match. On construction the service reads or computes a device score, turns it into a profile
 * unless one is already stored, reports both to analytics and applies the profile. The engine's
 * quality level is the only live copy of the current profile; the player prefs carry it from one
 * run to the next. Each real change is broadcast, and QualitySettingsEnabler reacts to that
 * broadcast after first applying the profile it finds when the services appear.
 */
#include "presentation/config/quality_settings_service.h"

#include "analytics/analytics_service.h"
#include "base/collections.h"
#include "device/prefs/player_prefs.h"
#include "engine/assets/fields.h"
#include "engine/render/material.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/messaging/messenger_events.h"
#include "platform/device_info.h"
#include "presentation/loop/environment_service.h"

namespace kinfolds::presentation {

using foundation::ServiceLocator;
namespace Events = foundation::MessengerEvents;

namespace {

// These keys name values saved on players' devices. Renaming this one or kProfileKey makes an
// existing install look like a first run for that value, which is then worked out again.
constexpr char kDeviceScoreKey[] = "DeviceScore";
constexpr char kProfileKey[] = "QualityProfile";
// Written only when a profile is assigned from the score, whereas kProfileKey follows each later
// change of profile.
constexpr char kOriginalProfileKey[] = "OriginalQualityProfile";
constexpr int kTargetFrameRate = 30;
// By the number of the profile.
constexpr std::array kKeywords{"MATERIAL_QUALITY_LOW", "MATERIAL_QUALITY_MEDIUM", "MATERIAL_QUALITY_HIGH"};

// Takes a bool so that shared and raw pointers can both be tested. A missing first argument reads
// "Received null player prefs while constructing QualitySettingsService."
void Require(bool present, const char* what) {
    if (!present)
        throw ArgumentNullException(Format("Received null {0} while constructing QualitySettingsService.", what));
}

}  // namespace

void GameQualitySettings::Describe(engine::Fields<GameQualitySettings>& fields) {
    fields.Optional("maxScenesLoaded", &GameQualitySettings::maxScenesLoaded);
    fields.Optional("m_bloodProbability", &GameQualitySettings::bloodProbability);
}

// Pushes only the scene limit, and does nothing when no environment service is available. The
// blood probability is not pushed; it stays here to be read.
void GameQualitySettings::Apply() const {
    if (const auto environments = ServiceLocator::Instance().Get<IEnvironmentService>())
        environments->SetMaxScenesLoaded(maxScenesLoaded);
}

void GameQualityDatabase::Describe(engine::Fields<GameQualityDatabase>& fields) {
    fields.Optional("m_settingsPerProfile", &GameQualityDatabase::m_settingsPerProfile);
}

std::shared_ptr<GameQualitySettings> GameQualityDatabase::GetQualitySettings(QualityProfile profile) const {
    return ValueOr(m_settingsPerProfile, profile);
}

QualitySettingsService::QualitySettingsService(std::shared_ptr<device::IQsPlayerPrefs> playerPrefs,
                                               std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                                               std::shared_ptr<GameQualityDatabase> qualityDatabase,
                                               foundation::QsLogger* logger,
                                               std::shared_ptr<foundation::IMessengerService> messengerService)
    : m_playerPrefs(std::move(playerPrefs)),
      m_qualityDatabase(std::move(qualityDatabase)),
      m_messengerService(std::move(messengerService)) {
    // The members are tested, not the parameters, because the initializer list has already moved
    // those three pointers out. The analytics service and the logger were not moved, so they are
    // tested directly.
    Require(m_playerPrefs != nullptr, "player prefs");
    Require(analyticsService != nullptr, "analytics service");
    Require(logger != nullptr, "logger service");
    Require(m_messengerService != nullptr, "messenger service");
    Require(m_qualityDatabase != nullptr, "GameQualityDatabase");
    m_logChannel = &logger->CreateChannel("QualitySettings");
    engine::Engine::Get().targetFrameRate = kTargetFrameRate;

    const float score = RetrieveOrCreateDeviceScore();
    const QualityProfile profile = RetrieveOrCreateQualityProfile(score);
    analyticsService->SetDeviceQuality(score, EnumName(profile));
    // Comes last, because it uses the database, the prefs and the messenger that were checked
    // above.
    SetQualityProfile(static_cast<int>(profile));
}

// Adds up to 2 points for graphics memory, 2 for system memory and 1 for processors. For example,
// 800 MB of graphics memory, 3000 MB of system memory and 8 processors give 1 + 2 + 0 = 3, which
// becomes the Mid profile.
float QualitySettingsService::CalculateDeviceScore(int graphicsMemoryMb, int systemMemoryMb, int processorCount) {
    // Both limits are exclusive: exactly 1024 MB scores 1 and exactly 512 MB scores 0. The system
    // memory limit below is inclusive, so 2048 MB earns its points.
    float score = graphicsMemoryMb > 1024 ? 2 : graphicsMemoryMb > 512 ? 1 : 0;
    if (systemMemoryMb >= 2048) score += 2;
    if (processorCount > 8) score += 1;
    return score;
}

float QualitySettingsService::RetrieveOrCreateDeviceScore() {
    // A stored score is final, so a change to the formula reaches only installs that have none
    // yet.
    if (m_playerPrefs->HasKey(kDeviceScoreKey)) return m_playerPrefs->GetFloat(kDeviceScoreKey);
    using platform::DeviceInfo;
    const float score = CalculateDeviceScore(DeviceInfo::GraphicsMemoryMb(), DeviceInfo::SystemMemoryMb(),
                                             DeviceInfo::ProcessorCount());
    m_playerPrefs->SetFloat(kDeviceScoreKey, score);
    m_playerPrefs->Save();
    return score;
}

QualityProfile QualitySettingsService::RetrieveOrCreateQualityProfile(float score) {
    // A stored profile wins over the score. The number is cast as it is; SetQualityProfile does
    // the clamping.
    if (m_playerPrefs->HasKey(kProfileKey)) return static_cast<QualityProfile>(m_playerPrefs->GetInt(kProfileKey));
    const QualityProfile profile = AssignQualityProfile(score);
    Store(kProfileKey, profile);
    return profile;
}

QualityProfile QualitySettingsService::AssignQualityProfile(float score) {
    // Scores are whole numbers, so 4 and 5 give High, only 3 gives Mid, and 2 or less gives Low.
    const QualityProfile profile = score >= 4  ? QualityProfile::High
                                   : score > 2 ? QualityProfile::Mid
                                               : QualityProfile::Low;
    // Recorded apart from the current profile, so GetOriginalQualityProfile still answers after
    // the player picks another one.
    Store(kOriginalProfileKey, profile);
    return profile;
}

// Saves the enum's number, so renumbering QualityProfile would change the meaning of values
// already stored.
void QualitySettingsService::Store(const char* key, QualityProfile profile) {
    m_playerPrefs->SetInt(key, static_cast<int>(profile));
    m_playerPrefs->Save();
}

void QualitySettingsService::SetQualityProfile(int profileId) {
    // Keeps the level a valid index into kKeywords: with three keywords, 7 becomes 2 and -1
    // becomes 0.
    const int level = std::clamp(profileId, 0, Count(kKeywords) - 1);
    auto& graphics = engine::GraphicsSettings::Get();
    // The exchange writes the new level and yields the old one; when they are equal, the rest is
    // skipped. The write has to come before the next step, because GetCurrentGameQualitySettings
    // reads the level back from the engine.
    if (std::exchange(graphics.qualityLevel, level) == level) return;

    if (const auto settings = GetCurrentGameQualitySettings()) settings->Apply();
    // All three are switched off first, so that exactly one of them is on afterwards, whichever
    // was on before.
    for (const char* keyword : kKeywords) {
        graphics.DisableKeyword(keyword);
    }
    graphics.EnableKeyword(kKeywords[level]);
    const auto profile = static_cast<QualityProfile>(level);
    Store(kProfileKey, profile);
    // Sent last, so a listener that asks the service finds the new level already applied and
    // stored.
    m_messengerService->Broadcast(Events::QualitySettingChanged, profile);
}

int QualitySettingsService::GetQualityProfile() const {
    return engine::GraphicsSettings::Get().qualityLevel;
}

std::shared_ptr<GameQualitySettings> QualitySettingsService::GetCurrentGameQualitySettings() const {
    return m_qualityDatabase->GetQualitySettings(static_cast<QualityProfile>(GetQualityProfile()));
}

int QualitySettingsService::GetOriginalQualityProfile() const {
    // A missing key is logged but does not stop the read, so the caller then gets whatever the
    // prefs return for an absent integer.
    if (!m_playerPrefs->HasKey(kOriginalProfileKey))
        m_logChannel->LogError(
            "Attempting to retrieve original quality profile from PlayerPrefs however the key doesn't exist. Returning "
            "default value.");
    return m_playerPrefs->GetInt(kOriginalProfileKey);
}

void QualitySettingsEnabler::Describe(engine::Fields<QualitySettingsEnabler>& fields) {
    fields.Optional("m_gameObjects", &QualitySettingsEnabler::m_gameObjects);
    fields.Optional("m_isEnabledOnLowQuality", &QualitySettingsEnabler::m_isEnabledOnLowQuality);
    fields.Optional("m_isEnabledOnMidQuality", &QualitySettingsEnabler::m_isEnabledOnMidQuality);
    fields.Optional("m_isEnabledOnHighQuality", &QualitySettingsEnabler::m_isEnabledOnHighQuality);
}

void QualitySettingsEnabler::Update() {
    // Once the services are found, polling has no more use and the component turns itself off;
    // later changes arrive through OnBroadcastMessage.
    if (!m_pendingToRegisterServices) return SetEnabled(false);
    // Tries on every third update: the counter passes at 0, 3 and 6 and skips the values between.
    if (m_frameCounter++ % 3 == 0) TryToListen();
}

// Both must be present, since TryToListen uses the two pointers without testing them.
bool QualitySettingsEnabler::IsServicesRegistered() {
    const auto& locator = ServiceLocator::Instance();
    return locator.IsRegistered<QualitySettingsService>() && locator.IsRegistered<foundation::IMessengerService>();
}

void QualitySettingsEnabler::GetServices() {
    m_qualitySettingsService = ServiceLocator::Instance().Get<QualitySettingsService>();
    m_messengerService = ServiceLocator::Instance().Get<foundation::IMessengerService>();
}

void QualitySettingsEnabler::TryToListen() {
    if (!IsServicesRegistered()) return;
    GetServices();
    // Makes Update stop polling, so the listener is added only once.
    m_pendingToRegisterServices = false;
    m_messengerService->AddListener(Events::QualitySettingChanged, this);
    // Broadcasts sent before the listener was added, such as one from the service's constructor,
    // were missed, so the current profile is applied by hand.
    ApplyBehaviour(static_cast<QualityProfile>(m_qualitySettingsService->GetQualityProfileId()));
}

void QualitySettingsEnabler::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // The name is checked before the payload is read, because only this event is known to carry a
    // QualityProfile.
    if (eventName == Events::QualitySettingChanged) ApplyBehaviour(data.As<QualityProfile>());
}

void QualitySettingsEnabler::ApplyBehaviour(QualityProfile profile) {
    // There is no default case, so a value outside the three leaves the objects as they are.
    switch (profile) {
        case QualityProfile::Low: return EnableOrDisableObjects(m_isEnabledOnLowQuality);
        case QualityProfile::Mid: return EnableOrDisableObjects(m_isEnabledOnMidQuality);
        case QualityProfile::High: return EnableOrDisableObjects(m_isEnabledOnHighQuality);
    }
}

void QualitySettingsEnabler::EnableOrDisableObjects(bool isEnabled) {
    for (const auto& object : m_gameObjects) {
        // Empty references in the list are skipped.
        if (object) object->SetActive(isEnabled);
    }
}

}  // namespace kinfolds::presentation
