/*
 * Builds the channels listed below at construction, through one factory and one
 * QsPlayerPrefsService that share a log channel. A channel that fails to build is logged and the
 * loop goes on, so the others still get their turn.
 */
#include "device/prefs/player_prefs_service.h"

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {
namespace {

// The channels behind the accessors of IPlayerPrefsService, in the order of creation.
constexpr const char* kChannelNames[] = {
    "playerprefs_notifications_local",
    "playerprefs_analytics_remote",
    "playerprefs_analytics_local",
    "playerprefs_networking_local",
    "playerprefs_audio_local",
    "playerprefs_cheats_local",
    "playerprefs_shop_remote",
    "playerprefs_player_profile_local",
    "playerprefs_quality_settings_local",
    "playerprefs_battle_simulator_local",
    "playerprefs_tutorial_remote",
    "playerprefs_time_tracking_remote",
};

}  // namespace

PlayerPrefsService::PlayerPrefsService(foundation::QsLogger& logger) {
    foundation::LogChannel& log = logger.CreateChannel(LoggerChannel);
    const auto factory = std::make_shared<QsPlayerPrefsFactory>(&log);
    m_playerPrefsService = std::make_unique<QsPlayerPrefsService>(factory);
    for (const char* name : kChannelNames) {
        // The configuration must be added first, since Create looks it up by this name and builds
        // nothing without it. ImplementationId keeps its default, EnginePlayerPrefs.
        factory->AddConfig(std::make_shared<QsPlayerPrefsConfig>(QsPlayerPrefsConfig{.Channel = name, .Logger = &log}));
        m_playerPrefsService->CreatePlayerPrefs(
            name, [&](const std::string& channel, QsPlayerPrefsService::EError error, const ChannelPtr&) {
                // The callback also runs on success, with None. It may capture locals by reference
                // because it runs before CreatePlayerPrefs returns.
                if (error == QsPlayerPrefsService::EError::None) return;
                log.LogErrorFormat("Error detected on player prefs channel creation -> Channel: {0} Error: {1}",
                                   channel, error);
            });
    }
}

}  // namespace kinfolds::device
