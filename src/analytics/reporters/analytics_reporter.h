#pragma once

#include <memory>
#include <string>

#include "analytics/core/analytics_configuration.h"
#include "analytics/core/analytics_event.h"

namespace kinfolds::analytics {

class AnalyticsAttributes;
class AnalyticsManager;
class QsAnalyticsManager;

// Hands events and attributes to a manager, for as long as that exists.
class AnalyticsReporter {
public:
    explicit AnalyticsReporter(std::weak_ptr<AnalyticsManager> manager) : m_manager(std::move(manager)) {}
    virtual ~AnalyticsReporter() = default;

    // An event without a payload leaves with an empty one.
    virtual void Send(AnalyticsEvent evt);
    // Refuses a blank name.
    virtual void SetAttribute(const std::string& name, AttributeValue value);
    virtual void AddDefaultPayloads(AnalyticsEvent&) {}

private:
    std::weak_ptr<AnalyticsManager> m_manager;
};

// Sends only the events that one of the manager's providers is configured for.
class QsAnalyticsReporter : public AnalyticsReporter {
public:
    // Supports no event.
    QsAnalyticsReporter();
    QsAnalyticsReporter(const std::shared_ptr<QsAnalyticsManager>& manager,
                        std::shared_ptr<AnalyticsConfiguration> configuration,
                        std::shared_ptr<AnalyticsAttributes> attributes);

    // The empty configuration while the reporter is disabled.
    const AnalyticsConfiguration& Configuration() const {
        return IsEnabled ? *m_enabledConfiguration : m_disabledConfiguration;
    }
    bool IsEventSupportedByManager(AnalyticsId eventId) const;
    bool IsEventSupported(AnalyticsId eventId) const { return IsEventSupportedByManager(eventId); }
    bool IsASignal(AnalyticsId eventId) const { return Configuration().ContainsSignal(eventId); }
    // None for a signal and for an unsupported event.
    OptionalPayload BuildEventPayload(AnalyticsId eventId) const;

    using AnalyticsReporter::Send;
    using AnalyticsReporter::SetAttribute;
    // Into the payload when there is one, else to the providers.
    void SetAttribute(const std::string& attributeName, AttributeValue value, OptionalPayload& payload);
    void Send(AnalyticsId eventId, OptionalPayload payload);

    bool IsEnabled = true;

protected:
    // Throws for a reporter that was made without a store.
    AnalyticsAttributes& Attributes() const;

    // Sends a supported event after `fill` has pushed its attributes, into the given payload or a new one.
    template <class Fill>
    void Report(AnalyticsId eventId, OptionalPayload payload, Fill fill) {
        if (!IsEventSupported(eventId)) return;
        if (!payload) payload = BuildEventPayload(eventId);
        fill(payload);
        Send(eventId, std::move(payload));
    }

private:
    std::weak_ptr<QsAnalyticsManager> m_manager;
    std::shared_ptr<AnalyticsConfiguration> m_enabledConfiguration;
    AnalyticsConfiguration m_disabledConfiguration;
    std::shared_ptr<AnalyticsAttributes> m_attributes;
};

}  // namespace kinfolds::analytics
