/*
 * Carries events and attributes from the reporters to the analytics manager. QsAnalyticsReporter
 * first checks that a provider is configured for the event and marks it as signal or event; the
 * base class then completes the payload and hands it over. Both hold the manager weakly, so once
 * it is gone, calls do nothing.
 */
#include "analytics/reporters/analytics_reporter.h"

#include <algorithm>

#include "analytics/core/analytics_manager.h"
#include "base/exceptions.h"
#include "base/text.h"

namespace kinfolds::analytics {

void AnalyticsReporter::Send(AnalyticsEvent evt) {
    // AddDefaultPayloads may be overridden to add attributes, so a payload has to exist before it
    // runs.
    if (!evt.Payload) evt.Payload.emplace();
    AddDefaultPayloads(evt);
    if (const auto manager = m_manager.lock()) manager->SendEvent(evt);
}

void AnalyticsReporter::SetAttribute(const std::string& name, AttributeValue value) {
    static const Logger s_logger("Velmora.Miravel.AnalyticsCore.AnalyticsReporter");
    if (IsBlank(name)) {
        s_logger.Error("Attribute name must not be null or empty! ");
        return;
    }
    // A value without content becomes an empty text rather than being dropped, unlike a blank
    // name.
    if (std::holds_alternative<std::monostate>(value)) {
        s_logger.Warn("Attribute value must not be null! Empty string will be used instead.");
        value = std::string();
    }
    if (const auto manager = m_manager.lock()) manager->SetAttribute(name, value);
}

// With no manager, every support check is false, so events sent by id are dropped.
QsAnalyticsReporter::QsAnalyticsReporter() : QsAnalyticsReporter(nullptr, nullptr, nullptr) {
    AnalyticsUtility::Logger().LogWarning(
        "Analytics disabled. Use QsAnalyticsReporter(QsAnalyticsManager manager, AnalyticsConfiguration configuration, "
        "QsLogger.Channel logger, bool isVerbose) contructor to enable them.");
}

// A null configuration is replaced by an empty one, because Configuration() dereferences it
// unchecked. Null attributes are accepted here and throw only when Attributes() is called.
QsAnalyticsReporter::QsAnalyticsReporter(const std::shared_ptr<QsAnalyticsManager>& manager,
                                         std::shared_ptr<AnalyticsConfiguration> configuration,
                                         std::shared_ptr<AnalyticsAttributes> attributes)
    : AnalyticsReporter(manager),
      m_manager(manager),
      m_enabledConfiguration(configuration ? std::move(configuration) : std::make_shared<AnalyticsConfiguration>()),
      m_attributes(std::move(attributes)) {}

// One matching provider is enough. A disabled reporter asks its empty configuration instead.
bool QsAnalyticsReporter::IsEventSupportedByManager(AnalyticsId eventId) const {
    const auto manager = m_manager.lock();
    return manager && std::ranges::any_of(manager->ProviderIds, [&](AnalyticsProviderID providerId) {
               return Configuration().IsEventIdSupportedByProviderId(eventId, providerId);
           });
}

// An empty result has two meanings, signal or unsupported, so callers test support first.
OptionalPayload QsAnalyticsReporter::BuildEventPayload(AnalyticsId eventId) const {
    if (!IsEventSupported(eventId) || IsASignal(eventId)) return std::nullopt;
    return Payload();
}

void QsAnalyticsReporter::SetAttribute(const std::string& attributeName, AttributeValue value,
                                       OptionalPayload& payload) {
    if (payload) {
        payload->Set(attributeName, std::move(value));
    } else {
        SetAttribute(attributeName, std::move(value));
    }
}

// Checks support itself, so an event sent by id without an earlier check is still filtered.
void QsAnalyticsReporter::Send(AnalyticsId eventId, OptionalPayload payload) {
    if (!IsEventSupported(eventId)) return;
    Send(AnalyticsEvent(eventId, std::move(payload), IsASignal(eventId) ? EventType::Signal : EventType::Event));
}

AnalyticsAttributes& QsAnalyticsReporter::Attributes() const {
    return *NotNull(m_attributes.get(), "attributes");
}

}  // namespace kinfolds::analytics
