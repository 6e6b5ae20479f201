/*
 * Feeds the game's own values into the analytics library. The attribute class answers questions
 * about the build and the player and fills the game-start payload; the two provider classes pass
 * keys and fixed settings to their base constructors and register the events they are given.
 * Telemetry starts tracking inside Configure, whereas nothing here starts attribution.
 */
#include "state/analytics/game_analytics_providers.h"

#include "analytics/core/outside_services.h"
#include "network/network_service.h"
#include "platform/device_info.h"
#include "state/content/device_language.h"

namespace kinfolds::state {

using analytics::OutsideServices;
using EventNameMap = analytics::AnalyticsConfiguration::EventNameMap;

std::string GameAnalyticsAttributes::GetBuildVersion() const {
    return platform::ApplicationInfo::Version();
}

// Answers "not_set" both when no network service is registered and when the cached id is still
// empty, so callers never get an empty string.
std::string GameAnalyticsAttributes::GetGameSpecificPlayerId() const {
    const auto network = foundation::ServiceLocator::Instance().Get<network::INetworkService>();
    const std::string id = network ? network->GetCachedUUID() : "";
    return id.empty() ? "not_set" : id;
}

void GameAnalyticsAttributes::GameStart(const std::string& attributionId, const std::string& qualitySetting,
                                        bool openedByNotif, const std::string& notificationType,
                                        const std::string& notificationPayload, const std::string& inGameId,
                                        const std::string& osVersion, float deviceScore,
                                        analytics::OptionalPayload& payload) {
    // With an empty optional, neither the game's attributes nor the standard ones are written.
    if (!payload) return;
    using Id = analytics::GameAnalyticsAttributeID;
    // An attribute that FindOrLog does not find is left out, and the rest still go in. T is
    // deduced, so deviceScore takes the float branch and the other values the string branch.
    const auto fill = [&]<class T>(analytics::AnalyticsId id, const T& value) {
        if (!FindOrLog(id)) return;
        if constexpr (std::is_same_v<T, float>) {
            SetAttributeFloat(id, value);
        } else {
            SetAttributeString(id, value);
        }
        PushAttribute(id, payload);
    };
    fill(Id::Language, EnumName(DeviceLanguage()));
    fill(Id::DeviceQualityScore, deviceScore);
    fill(Id::PayloadNotif, notificationPayload);
    fill(Id::InGameId, inGameId);
    fill(analytics::QvrAnalyticsAttributeID::OsVersion, osVersion);
    // The game's attributes are in the payload before the inherited overload adds its part. The
    // argument list picks that overload, so this does not call itself.
    GameStart(attributionId, qualitySetting, "undefined", "silentLogin", openedByNotif, notificationType, payload);
}

GameQvrAnalyticsProvider::GameQvrAnalyticsProvider(analytics::Payload customGameStartData,
                                                   const EventNameMap& supportedEvents,
                                                   std::shared_ptr<platform::online::Sdk> sdk)
    : QvrAnalyticsProvider({.AppKey = OutsideServices::Load().telemetryAppKey,
                            .GameSku = GAME_SKU,
                            .Region = ACCESS_REGION,
                            .CustomGameStartData = std::move(customGameStartData),
                            .DebugLogs = DEBUG_LOGS,
                            .ForceSignals = FORCE_SIGNALS,
                            .Sdk = std::move(sdk)}) {
    for (const auto& [id, name] : supportedEvents) {
        AddSupportedEvent(id, name);
    }
}

void GameQvrAnalyticsProvider::Configure(const std::string& playerID,
                                         std::shared_ptr<analytics::IAnalyticsGameDataBroker> broker) {
    // The base gets the player id and the broker first, so tracking does not begin without them.
    QvrAnalyticsProvider::Configure(playerID, std::move(broker));
    StartTracking();
}

GameAttributionAnalyticsProvider::GameAttributionAnalyticsProvider(const EventNameMap& supportedEvents)
    : AttributionAnalyticsProvider(OutsideServices::Load().attributionSdkKey, APP_ID, true, 60) {
    for (const auto& [id, name] : supportedEvents) {
        AddSupportedEvent(id, name);
    }
}

}  // namespace kinfolds::state
