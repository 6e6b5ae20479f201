/*
 * Merges events and attributes into the configuration and answers which provider takes which
 * event. Additions overwrite entry by entry, so whatever the new maps do not mention stays.
 */
#include "analytics/core/analytics_configuration.h"

namespace kinfolds::analytics {

void AnalyticsConfiguration::AddEventsByProvider(const ProviderEvents& events) {
    for (const auto& [providerId, names] : events) {
        AddEventsByProviderById(providerId, names);
    }
}

void AnalyticsConfiguration::AddEventsByProviderById(AnalyticsProviderID providerId, const EventNameMap& events) {
    // Creates the provider's entry if there is none, even when the given map is empty.
    EventNameMap& names = EventsByProvider[providerId];
    for (const auto& [id, name] : events) {
        names[id] = name;
    }
}

// False both for a provider without an entry and for an event that its map lacks.
bool AnalyticsConfiguration::IsEventIdSupportedByProviderId(AnalyticsId eventId, AnalyticsProviderID providerId) const {
    const EventNameMap* names = GetEventsByProviderById(providerId);
    return names && names->contains(eventId);
}

void AnalyticsConfiguration::AddAttributes(const AttributeMap& attributes) {
    for (const auto& [id, attribute] : attributes) {
        Attributes[id] = attribute;
    }
}

void AnalyticsConfiguration::DisableAttributes(const std::vector<VmbAnalyticsAttributeID>& ids) {
    for (const VmbAnalyticsAttributeID id : ids) {
        // Ids without a configuration are skipped silently.
        if (const auto attribute = GetAttributeConfiguration(id)) attribute->IsEnabled = false;
    }
}

}  // namespace kinfolds::analytics
