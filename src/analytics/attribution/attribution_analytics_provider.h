#pragma once

#include "analytics/core/analytics_configuration.h"
#include "analytics/core/analytics_provider.h"
#include "engine/scene/component.h"
#include "platform/sdk/attribution_sdk.h"

namespace kinfolds::analytics {

// How the game came to be installed.
struct AttributionConversionData {
    std::string ToString() const;

    bool IsOrganicInstall = true;
    std::string Campaign;
    std::string MediaSource;
    float CostCentsUSD = 0;
    float CostOriginal = 0;
    // All that the SDK said.
    Payload Data;
};

// The link through which the game was opened.
struct AttributionDeepLinkData {
    std::string ToString() const;

    std::string FullDeepLink;
    std::string FallbackUrl;
    std::string DeepLinkValue;
    std::string ShortUrl;
    Payload Data;
};

// Reads the SDK's callbacks and raises the provider's events. A text that it cannot read is raised as a failure and
// leaves the stored data alone.
class AttributionCallbackReceiver : public engine::Component, public platform::AttributionSdk::IReceiver {
public:
    void onConversionDataSuccess(const std::string& text) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& text) override;
    void onAppOpenAttributionFailure(const std::string& error) override;
    // False when ConversionDataString cannot be read.
    bool UpdateConversionInfo();

    std::optional<std::string> ConversionDataString;
    std::optional<AttributionConversionData> ConversionDataObject;
    std::optional<AttributionDeepLinkData> DeepLinkDataObject;

private:
    void Start() override;
};

// Asks the SDK for an invite link. Only the latest request is answered.
class AttributionLinkGenerator : public engine::Component, public platform::AttributionSdk::ILinkReceiver {
public:
    using OnDeepLinkGenerated = std::function<void(bool success, const std::string& link)>;

    void GenerateLink(platform::AttributionSdk& sdk, const platform::AttributionSdk::Values& customData,
                      OnDeepLinkGenerated callback);
    void onInviteLinkGenerated(const std::string& link) override;
    void onInviteLinkGeneratedFailure(const std::string& error) override;

private:
    OnDeepLinkGenerated m_storedCallback;
};

// Reports installs and a few chosen events to the attribution SDK, every value as text, once tracking has started.
// Event names and callbacks are shared by the whole process.
class AttributionAnalyticsProvider : public AnalyticsProviderBase {
public:
    // The data is null on failure.
    static inline Event<bool, const AttributionConversionData*> OnConversionDataReceived;
    static inline Event<bool, const AttributionDeepLinkData*> OnDeepLinkDataReceived;

    // True until the SDK says otherwise.
    static bool IsOrganicInstall();
    static const AttributionConversionData* ConversionData();
    static const AttributionDeepLinkData* DeepLinkData();
    static void TriggerCallbackConversion(bool success, const AttributionConversionData* data);
    static void TriggerCallbackDeepLink(bool success, const AttributionDeepLinkData* data);

    AttributionAnalyticsProvider(std::string sdkKey, std::string appId, bool shouldWaitForTrackingPermission,
                                 int waitForTrackingPermissionTimeoutInSeconds);

    void Configure(const std::string& playerId, std::shared_ptr<IAnalyticsGameDataBroker> broker) override;
    void TrackInstall() override;
    void StartTracking() override;
    void UpdatePrivacy(bool userOptedInToAnalytics) override;
    void SendEvent(const AnalyticsEvent& ev) override;
    bool IsInitialized() const override { return m_isConfigured; }
    bool IsTrackingEnabled() const override { return m_trackingStarted; }
    std::string GetAnalyticsID() const override { return m_sdk.DeviceId(); }

    void AddSupportedEvent(AnalyticsId eventId, std::string name);
    void GenerateInviteLink(const platform::AttributionSdk::Values& customPayload,
                            AttributionLinkGenerator::OnDeepLinkGenerated callback);
    // Its two objects outlast scene loads, so whoever is done with the provider removes them.
    void DestroyComponents();

    // For platforms that ask for permission to track.
    const bool shouldWaitForAtt;
    const int waitForAttTimeout;

private:
    platform::AttributionSdk m_sdk;
    std::string m_appSdkKey;
    std::string m_applicationId;
    engine::Ref<AttributionCallbackReceiver> m_callbacks;
    engine::Ref<AttributionLinkGenerator> m_generator;
    bool m_isConfigured = false;
    bool m_appLaunchAndInstallTracked = false;
    bool m_trackingStarted = false;
};

}  // namespace kinfolds::analytics
