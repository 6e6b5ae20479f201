/*
 * Lets a test run the analytics reporter and look at what comes out at the far end.
 * RecordingAnalytics owns the whole chain and hands out its reporter, while RecordingProvider sits
 * at the end and stores events in memory. Provider, configuration and manager are public, so a
 * test can inspect or drive each stage directly.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_service.h"
#include "analytics/attributes/schema_attributes.h"
#include "analytics/core/analytics_manager.h"
#include "analytics/reporters/game_analytics_reporter.h"

namespace kinfolds::test {

// A provider that keeps what it is given.
class RecordingProvider : public analytics::AnalyticsProviderBase {
public:
    // Only the number of calls is kept; both arguments are dropped. IsInitialized is derived from
    // that count, so it turns true with the first call.
    void Configure(const std::string&, std::shared_ptr<analytics::IAnalyticsGameDataBroker>) override {
        ++timesConfigured;
    }
    void TrackInstall() override { ++installs; }
    void StartTracking() override {}
    // Consent is ignored here and IsTrackingEnabled stays true, so this provider goes on recording
    // after a privacy change.
    void UpdatePrivacy(bool) override {}
    bool IsInitialized() const override { return timesConfigured > 0; }
    bool IsTrackingEnabled() const override { return true; }
    void SendEvent(const analytics::AnalyticsEvent& evt) override { events.push_back(evt); }
    void SetAttribute(const std::string& name, const analytics::AttributeValue& value) override {
        attributes.Set(name, value);
    }
    std::string GetAnalyticsID() const override { return "recorder"; }

    int timesConfigured = 0;
    int installs = 0;
    std::vector<analytics::AnalyticsEvent> events;
    analytics::Payload attributes;
};

// An analytics service with the real schema and reporter, whose events stay here.
class RecordingAnalytics : public analytics::AnalyticsServiceDummy {
public:
    explicit RecordingAnalytics(analytics::AnalyticsProviderID providerId = analytics::AnalyticsProviderID::Qvr);

    analytics::GameAnalyticsReporter* reporter() const override { return m_reporter.get(); }
    std::string GetQVRSessionId() const override { return sessionId; }

    // The payloads of the events of this id, as "{name:value, name:value}".
    std::vector<std::string> Sent(analytics::AnalyticsId eventId) const;

    // Empty until the test assigns it; GetQVRSessionId returns the value of the moment.
    std::string sessionId;
    // Must stay declared above manager, whose construction takes this pointer.
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
    std::shared_ptr<device::IQsPlayerPrefs> persistedPrefs;
    std::shared_ptr<analytics::AnalyticsConfiguration> configuration;
    std::shared_ptr<analytics::GeneratedConsumerAnalyticsAttributes> attributes;
    std::shared_ptr<analytics::QsAnalyticsManager> manager;

private:
    std::shared_ptr<analytics::GameAnalyticsReporter> m_reporter;
};

}  // namespace kinfolds::test
