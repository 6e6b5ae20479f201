/*
 * The constructor links preferences, configuration, attributes and a recording provider through
 * one manager, which then creates the reporter that tests use. Sent reads back what the provider
 * has stored and turns it into text.
 */
#include "support/analytics/recording_analytics.h"

#include "analytics/schema/configurations.h"
#include "device/prefs/qs_player_prefs.h"

namespace kinfolds::test {
namespace {

using namespace analytics;

// Answers these attributes with constants, so a test can write out the payload it expects whatever
// machine or build it runs on.
class FixedAttributes : public GeneratedConsumerAnalyticsAttributes {
public:
    using GeneratedConsumerAnalyticsAttributes::GeneratedConsumerAnalyticsAttributes;

    std::string GetBuildVersion() const override { return "1.2.3"; }
    std::string GetAppVersion() const override { return "test"; }
    std::optional<std::string> GetInstallVersion() const override { return std::nullopt; }
    std::string GetGameSpecificPlayerId() const override { return "player-1"; }
    bool IsDebugMode() const override { return false; }
    std::string GetManagedHardwareType() const override { return "bench"; }
    std::string GetManagedOsVersion() const override { return "testOS"; }
};

}  // namespace

// Members are built in the order the class declares them. The provider already exists through its
// default initialiser, and attributes needs configuration and persistedPrefs to be built before
// it.
RecordingAnalytics::RecordingAnalytics(AnalyticsProviderID providerId)
    : persistedPrefs(std::make_shared<device::QsPlayerPrefs_Memory>("analytics")),
      configuration(std::make_shared<GameAnalyticsConfiguration>()),
      attributes(std::make_shared<FixedAttributes>(configuration, persistedPrefs)),
      manager(std::make_shared<QsAnalyticsManager>(AnalyticsManager::Providers{provider}, std::vector{providerId})),
      m_reporter(manager->CreateReporter<GameAnalyticsReporter>(configuration, attributes)) {}

// Keeps the order in which events arrived, repeats included; an id that was not sent gives an
// empty vector.
std::vector<std::string> RecordingAnalytics::Sent(AnalyticsId eventId) const {
    std::vector<std::string> payloads;
    for (const AnalyticsEvent& event : provider->events) {
        if (event.ID == eventId) payloads.push_back(AnalyticsUtility::PayloadToString(event.Payload));
    }
    return payloads;
}

}  // namespace kinfolds::test
