/*
 * Links the attribution SDK to the analytics system. The provider creates two scene objects that
 * survive scene loads: one receives install and deep-link answers, the other invite links. Answers
 * arrive as text, are parsed and stored in the receiver, and then go out through the provider's
 * static events; the static getters read the receiver of the latest provider. For outgoing events,
 * Configure sets up the SDK, StartTracking opens the gate, and SendEvent passes on events that
 * have a name in the shared map.
 */
#include "analytics/attribution/attribution_analytics_provider.h"

#include "analytics/core/analytics_event_serializer.h"
#include "analytics/core/analytics_logging.h"
#include "base/format.h"
#include "base/text.h"

namespace kinfolds::analytics {
namespace {

using platform::AttributionSdk;

const Logger s_providerLog("Velmora.Miravel.AnalyticsCore.Attribution.AttributionAnalyticsProvider");
const Logger s_receiverLog("Velmora.Miravel.AnalyticsCore.Attribution.AttributionCallbackReceiver");
const Logger s_generatorLog("Velmora.Miravel.AnalyticsCore.Attribution.AttributionLinkGenerator");

// Filled by AddSupportedEvent on any provider and read by SendEvent on all of them. An event
// without an entry here is not sent.
AnalyticsConfiguration::EventNameMap s_eventNameMap;
// That of the latest provider.
engine::Ref<AttributionCallbackReceiver> s_callbacks;

// A missing field and a field that holds something other than text both give no value, because
// get_if returns null for either.
std::optional<std::string> FindText(const Payload& data, std::string_view name) {
    const auto* text = std::get_if<std::string>(data.Find(name));
    return text ? std::optional(*text) : std::nullopt;
}

std::string TextOf(const Payload& data, std::string_view name) {
    return FindText(data, name).value_or("");
}

template <class T>
engine::Ref<T> CreateKeptObject(const char* name) {
    const auto object = engine::SceneObject::Create(name);
    // At once, because start-up may load a scene before the component's first frame.
    engine::KeepAcrossScenes(*object);
    return object->AddComponent<T>();
}

}  // namespace

std::string AttributionConversionData::ToString() const {
    return Format("IsOrganicInstall: {0}, Campaign: {1}, MediaSource: {2}, CostCentsUSD: {3}, CostOriginal: {4}",
                  IsOrganicInstall, Campaign, MediaSource, CostCentsUSD, CostOriginal);
}

std::string AttributionDeepLinkData::ToString() const {
    return Format("FullLink: {0}, FallbackUrl: {1}, DeepLinkValue: {2}, ShortURL: {3}", FullDeepLink, FallbackUrl,
                  DeepLinkValue, ShortUrl);
}

// Nothing is left to do here but log: CreateKeptObject has already marked the object to outlast
// scene loads.
void AttributionCallbackReceiver::Start() {
    s_receiverLog.Info("Setting to no-destroy");
}

void AttributionCallbackReceiver::onConversionDataSuccess(const std::string& text) {
    s_receiverLog.Info("didReceiveConversionData " + text);
    // Stored first, because UpdateConversionInfo takes its input from this field.
    ConversionDataString = text;
    const bool isRead = UpdateConversionInfo();
    // On failure listeners get null, even if ConversionDataObject still holds an earlier answer.
    // On success the pointer leads into this receiver, so a later answer overwrites what it shows;
    // copy the data to keep it.
    AttributionAnalyticsProvider::TriggerCallbackConversion(isRead, isRead ? &*ConversionDataObject : nullptr);
}

void AttributionCallbackReceiver::onConversionDataFail(const std::string& error) {
    s_receiverLog.Warn("onConversionDataFail: " + error);
    AttributionAnalyticsProvider::TriggerCallbackConversion(false, nullptr);
}

bool AttributionCallbackReceiver::UpdateConversionInfo() {
    // Having no text counts as a successful read of nothing, so older data is cleared.
    if (!ConversionDataString) {
        ConversionDataObject.reset();
        return true;
    }
    try {
        // A text that parses to nothing is treated as an empty payload and still succeeds: the
        // install counts as organic, the texts are empty and both costs are 0.
        const Payload data = ParsePayload(*ConversionDataString).value_or(Payload());
        s_receiverLog.Info("ConversionInfo successfully parsed");
        // Assigned after the parse, so an exception above leaves the previous object in place. The
        // status is compared exactly: a missing one counts as "Organic", while "organic" in lower
        // case would give false. A cost text of "1.25" gives 1.25, and one that is absent or not a
        // number gives 0.
        ConversionDataObject = {
            .IsOrganicInstall = FindText(data, AttributionSdk::kInstallStatus).value_or("Organic") == "Organic",
            .Campaign = TextOf(data, "campaign"),
            .MediaSource = TextOf(data, "media_source"),
            .CostCentsUSD = TryParse<float>(TextOf(data, "cost_cents_USD")).value_or(0),
            .CostOriginal = TryParse<float>(TextOf(data, "orig_cost")).value_or(0),
            .Data = data};
        s_receiverLog.Info(ConversionDataObject->ToString());
        return true;
    } catch (const FormatException& failure) {
        s_receiverLog.Warn(failure.what());
        return false;
    }
}

void AttributionCallbackReceiver::onAppOpenAttribution(const std::string& text) {
    s_receiverLog.Info("onAppOpenAttribution called. " + text);
    OptionalPayload data;
    try {
        data = ParsePayload(text);
        if (!data) s_receiverLog.Warn("Attribution data was received, but its payload parsed to nothing.");
    } catch (const FormatException& failure) {
        s_receiverLog.Error(std::string("Conversion data threw exception: ") + failure.what());
    }
    // A parse that threw and one that gave nothing both end here. Unlike conversion data, an empty
    // result is a failure for a deep link.
    if (!data) return AttributionAnalyticsProvider::TriggerCallbackDeepLink(false, nullptr);
    // Stored before the event is raised, so a listener that calls DeepLinkData() sees the new
    // link, provided this is the latest provider's receiver.
    DeepLinkDataObject = {TextOf(*data, "link"), TextOf(*data, AttributionSdk::kDeepLinkPath),
                          TextOf(*data, "deep_link_value"), TextOf(*data, "shortlink"), *data};
    AttributionAnalyticsProvider::TriggerCallbackDeepLink(true, &*DeepLinkDataObject);
}

void AttributionCallbackReceiver::onAppOpenAttributionFailure(const std::string& error) {
    s_receiverLog.Warn("onAppOpenAttributionFailure: " + error);
    AttributionAnalyticsProvider::TriggerCallbackDeepLink(false, nullptr);
}

void AttributionLinkGenerator::GenerateLink(AttributionSdk& sdk, const AttributionSdk::Values& customData,
                                            OnDeepLinkGenerated callback) {
    // Replaces a callback that is still waiting, which is then not called. It is stored before the
    // SDK is asked, so that an answer given during the call finds it.
    m_storedCallback = std::move(callback);
    sdk.GenerateUserInviteLink(customData, *this);
}

void AttributionLinkGenerator::onInviteLinkGenerated(const std::string& link) {
    s_generatorLog.Info("Invite link generated: " + link);
    // The slot is emptied before the callback runs. A callback that asks for another link can
    // therefore store a new one without losing it, and a repeated answer does not reach the old
    // one.
    InvokeIfSet(std::exchange(m_storedCallback, nullptr), true, link);
}

void AttributionLinkGenerator::onInviteLinkGeneratedFailure(const std::string& error) {
    s_generatorLog.Warn("No invite link was generated: " + error);
    InvokeIfSet(std::exchange(m_storedCallback, nullptr), false, "");
}

bool AttributionAnalyticsProvider::IsOrganicInstall() {
    return !ConversionData() || ConversionData()->IsOrganicInstall;
}

// Null until a provider exists and its receiver has read an answer. The pointer leads into that
// receiver, so use it at once rather than keeping it.
const AttributionConversionData* AttributionAnalyticsProvider::ConversionData() {
    return s_callbacks && s_callbacks->ConversionDataObject ? &*s_callbacks->ConversionDataObject : nullptr;
}

const AttributionDeepLinkData* AttributionAnalyticsProvider::DeepLinkData() {
    return s_callbacks && s_callbacks->DeepLinkDataObject ? &*s_callbacks->DeepLinkDataObject : nullptr;
}

void AttributionAnalyticsProvider::TriggerCallbackConversion(bool success, const AttributionConversionData* data) {
    OnConversionDataReceived.Invoke(success, data);
}

void AttributionAnalyticsProvider::TriggerCallbackDeepLink(bool success, const AttributionDeepLinkData* data) {
    OnDeepLinkDataReceived.Invoke(success, data);
}

AttributionAnalyticsProvider::AttributionAnalyticsProvider(std::string sdkKey, std::string appId,
                                                           bool shouldWaitForTrackingPermission,
                                                           int waitForTrackingPermissionTimeoutInSeconds)
    : shouldWaitForAtt(shouldWaitForTrackingPermission),
      waitForAttTimeout(waitForTrackingPermissionTimeoutInSeconds),
      m_appSdkKey(std::move(sdkKey)),
      m_applicationId(std::move(appId)),
      m_callbacks(CreateKeptObject<AttributionCallbackReceiver>("AttributionCallbackReceiver")),
      m_generator(CreateKeptObject<AttributionLinkGenerator>("AttributionLinkGenerator")) {
    // From here on the static getters read this provider's receiver. It starts empty, so
    // ConversionData() is null again, and IsOrganicInstall() true, until a new answer arrives.
    s_callbacks = m_callbacks;
}

// The broker must not be null. Debug mode and the user id are handed over before Initialize, and a
// blank player id is left out.
void AttributionAnalyticsProvider::Configure(const std::string& playerId,
                                             std::shared_ptr<IAnalyticsGameDataBroker> broker) {
    s_providerLog.Info("Configuring the attribution SDK.");
    m_sdk.SetDebugMode(broker->IsDebugMode());
    if (!IsBlank(playerId)) m_sdk.SetCustomerUserId(playerId);
    m_sdk.Initialize(m_appSdkKey, m_applicationId, *m_callbacks);
    m_isConfigured = true;
}

// Does not open the gate for events: after this call alone, SendEvent still skips them until
// StartTracking.
void AttributionAnalyticsProvider::TrackInstall() {
    s_providerLog.Info("StartSDK + Track install");
    m_sdk.Start();
    m_appLaunchAndInstallTracked = true;
}

void AttributionAnalyticsProvider::StartTracking() {
    s_providerLog.Info("Start tracking called. Ready to send events.");
    // An install tracked earlier by a direct call is not tracked again.
    if (!m_appLaunchAndInstallTracked) TrackInstall();
    m_trackingStarted = true;
}

void AttributionAnalyticsProvider::UpdatePrivacy(bool userOptedInToAnalytics) {
    s_providerLog.Info(Format("Privacy policy updated: opt-in = {0}.", userOptedInToAnalytics));
    // The SDK's switch is the reverse of consent: opting in calls Stop(false), opting out
    // Stop(true). The provider's own flags stay as they are.
    m_sdk.Stop(!userOptedInToAnalytics);
}

void AttributionAnalyticsProvider::SendEvent(const AnalyticsEvent& ev) {
    if (!IsTrackingEnabled()) {
        s_providerLog.Warn("Sending event is skipped because StartTracking() call has not been made.");
        return;
    }
    const std::string* name = FindValue(s_eventNameMap, ev.ID);
    // Dropped without a log line, since most providers' events need not concern this one.
    if (!name) return;
    s_providerLog.Info("Sending event " + ev.ID.Name());
    AttributionSdk::Values values;
    // An event without a payload is still sent, with an empty list of values.
    for (const auto& [key, value] : ev.Payload.value_or(Payload())) {
        values.emplace_back(key, ValueToString(value));
    }
    m_sdk.SendEvent(*name, values);
}

void AttributionAnalyticsProvider::AddSupportedEvent(AnalyticsId eventId, std::string name) {
    s_eventNameMap[eventId] = std::move(name);
}

void AttributionAnalyticsProvider::GenerateInviteLink(const AttributionSdk::Values& customPayload,
                                                      AttributionLinkGenerator::OnDeepLinkGenerated callback) {
    m_generator->GenerateLink(m_sdk, customPayload, std::move(callback));
}

void AttributionAnalyticsProvider::DestroyComponents() {
    // Destroys the whole scene object that was created for the component, not just the component.
    if (m_callbacks) engine::Destroy(&m_callbacks->GetSceneObject());
    if (m_generator) engine::Destroy(&m_generator->GetSceneObject());
}

}  // namespace kinfolds::analytics
