/*
 * Declares how the game plugs into the analytics library: an attribute store whose overrides
 * answer questions about the game, and two providers that fix the app's settings as constants. The
 * start payload goes into the telemetry provider's constructor, so the attributes must exist and
 * be filled before that provider. The using-declaration for GameStart keeps the inherited overload
 * visible next to the game's longer one, which would otherwise hide it.
 */
#pragma once

#include "analytics/attributes/schema_attributes.h"
#include "analytics/attribution/attribution_analytics_provider.h"
#include "analytics/telemetry/qvr_analytics_provider.h"

// The game's attribute store and its two providers. Their keys come from analytics::OutsideServices.
namespace kinfolds::state {

// Also answers what providers ask about the game.
class GameAnalyticsAttributes : public analytics::GeneratedConsumerAnalyticsAttributes {
public:
    using GeneratedConsumerAnalyticsAttributes::GeneratedConsumerAnalyticsAttributes;

    std::string GetBuildVersion() const override;
    std::string GetAppVersion() const override { return "LiveTest"; }
    std::optional<std::string> GetInstallVersion() const override { return std::nullopt; }
    std::string GetGameSpecificPlayerId() const override;
    bool IsDebugMode() const override { return false; }

    // Accepts only enums that satisfy NamedEnum. The text is the enumerator's name, so renaming an
    // enumerator changes what is returned.
    template <NamedEnum CurrencyType>
    static std::string Type_CurrencyTypeToString(CurrencyType value) {
        return EnumName(value);
    }

    using GeneratedConsumerAnalyticsAttributes::GameStart;
    // The game's own game-start attributes, then the standard ones.
    void GameStart(const std::string& attributionId, const std::string& qualitySetting, bool openedByNotif,
                   const std::string& notificationType, const std::string& notificationPayload,
                   const std::string& inGameId, const std::string& osVersion, float deviceScore,
                   analytics::OptionalPayload& payload);
};

// Tracks from Configure on.
class GameQvrAnalyticsProvider : public analytics::QvrAnalyticsProvider {
public:
    static constexpr const char* GAME_SKU = "Mobile_Kinfolds";
    static constexpr analytics::AccessRegion ACCESS_REGION = analytics::AccessRegion::Worldwide;
    static constexpr bool DEBUG_LOGS = false;
    static constexpr bool FORCE_SIGNALS = false;

    // The entries of supportedEvents are registered during construction; the payload is taken by
    // value and moved on to the base.
    GameQvrAnalyticsProvider(analytics::Payload customGameStartData,
                             const analytics::AnalyticsConfiguration::EventNameMap& supportedEvents,
                             std::shared_ptr<platform::online::Sdk> sdk);

    void Configure(const std::string& playerID, std::shared_ptr<analytics::IAnalyticsGameDataBroker> broker) override;
};

// Construction does not start tracking; the analytics service does so once both consents are
// there.
class GameAttributionAnalyticsProvider : public analytics::AttributionAnalyticsProvider {
public:
    static constexpr const char* APP_ID = "com.copperwick.kinfolds";

    explicit GameAttributionAnalyticsProvider(const analytics::AnalyticsConfiguration::EventNameMap& supportedEvents);
};

}  // namespace kinfolds::state
