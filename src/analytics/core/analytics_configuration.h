#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/schema/analytics_ids.h"
#include "base/collections.h"

namespace kinfolds::analytics {

enum class AnalyticsProviderID { Attribution = 0, Qvr = 1, PlatformAnalytics = 2 };

// What may be sent, and to whom. Adding replaces what is already there under the same id.
class AnalyticsConfiguration {
public:
    // Shared between the configurations that take it over, so disabling it in one disables it in all.
    struct AttributeConfiguration {
        // Its key in payloads.
        std::string Name;
        bool NeedsToPersist = false;
        // Whether the framework computes the value itself.
        bool IsManagedByQuastel = false;
        bool IsEnabled = true;
    };

    // Event id to the provider's name for it.
    using EventNameMap = OrderedMap<AnalyticsId, std::string>;
    using ProviderEvents = OrderedMap<AnalyticsProviderID, EventNameMap>;
    using AttributeMap = OrderedMap<AnalyticsId, std::shared_ptr<AttributeConfiguration>>;
    using IdSet = OrderedSet<AnalyticsId>;

    virtual ~AnalyticsConfiguration() = default;

    void AddEventsByProvider(const ProviderEvents& events);
    void AddEventsByProviderById(AnalyticsProviderID providerId, const EventNameMap& events);
    const ProviderEvents& GetEventsByProvider() const { return EventsByProvider; }
    const EventNameMap* GetEventsByProviderById(AnalyticsProviderID providerId) const {
        return FindValue(EventsByProvider, providerId);
    }
    bool IsEventIdSupportedByProviderId(AnalyticsId eventId, AnalyticsProviderID providerId) const;

    void AddSignals(const IdSet& signals) { Signals.insert(signals.begin(), signals.end()); }
    bool ContainsSignal(AnalyticsId id) const { return Signals.contains(id); }

    void AddAttributes(const AttributeMap& attributes);
    std::shared_ptr<AttributeConfiguration> GetAttributeConfiguration(AnalyticsId id) const {
        return ValueOr(Attributes, id);
    }
    void DisableAttributes(const std::vector<VmbAnalyticsAttributeID>& ids);

protected:
    ProviderEvents EventsByProvider;
    IdSet Signals;
    AttributeMap Attributes;
};

}  // namespace kinfolds::analytics
