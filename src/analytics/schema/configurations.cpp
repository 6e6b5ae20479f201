/*
 * Builds the standard and the game analytics configurations from the event and attribute lists.
 * Each list is expanded into a constant table, whose rows are then turned into ids, provider
 * events, signals and attributes. The standard configuration can be joined into another one with
 * all, some or none of its events, and the game configuration does this with all of them after
 * adding its own. The tables and the enumerations must come from the same lists in the same order,
 * since ids are made by counting rows.
 */
#include "analytics/schema/configurations.h"

#include <span>

namespace kinfolds::analytics {
namespace {

struct EventRow {
    AnalyticsProviderID provider;
    std::string_view name;
    bool isSignal;
};

struct AttributeRow {
    std::string_view name;
    bool persisted;
    bool managed;
};

// A row's position is its id's value.
#define EVENT(member, provider, name, signal) {AnalyticsProviderID::provider, name, signal},
// The type column is dropped, as the configuration keeps only name and flags.
#define ATTRIBUTE(member, name, type, persisted, managed) {name, persisted, managed},
constexpr EventRow kQvrEvents[] = {
#include "analytics/schema/qvr_events.inc"
};
constexpr EventRow kVmbEvents[] = {
#include "analytics/schema/vmb_events.inc"
};
constexpr EventRow kGameEvents[] = {
#include "analytics/schema/game_events.inc"
};
constexpr AttributeRow kQvrAttributes[] = {
#include "analytics/schema/qvr_attributes.inc"
};
constexpr AttributeRow kVmbAttributes[] = {
#include "analytics/schema/vmb_attributes.inc"
};
constexpr AttributeRow kGameAttributes[] = {
#include "analytics/schema/game_attributes.inc"
};
#undef EVENT
#undef ATTRIBUTE

// The family must belong to the same list as the rows, because nothing here compares the two.
void AddEvents(AnalyticsConfiguration& configuration, const AnalyticsIdFamily& family, std::span<const EventRow> rows) {
    int value = 0;
    for (const EventRow& row : rows) {
        const AnalyticsId id(family, value++);
        // A row with an empty name is not registered with its provider, yet the counter has
        // already moved on. With the names "a", "" and "c", the events get the values 0 and 2, so
        // later ids stay aligned with the enumeration. The signal flag is still honoured for an
        // unnamed row.
        if (!row.name.empty()) configuration.AddEventsByProviderById(row.provider, {{id, std::string(row.name)}});
        if (row.isSignal) configuration.AddSignals({id});
    }
}

AnalyticsConfiguration::AttributeMap MakeAttributes(const AnalyticsIdFamily& family,
                                                    std::span<const AttributeRow> rows) {
    using Attribute = AnalyticsConfiguration::AttributeConfiguration;
    AnalyticsConfiguration::AttributeMap attributes;
    int value = 0;
    for (const AttributeRow& row : rows) {
        attributes[AnalyticsId(family, value++)] =
            std::make_shared<Attribute>(Attribute{std::string(row.name), row.persisted, row.managed});
    }
    return attributes;
}

// The id must already be in the map. Assigning to an existing key would leave it in its place, so
// the entry is erased and inserted anew.
void MoveToEnd(AnalyticsConfiguration::EventNameMap& events, AnalyticsId id) {
    // A copy, not a reference, because the erase destroys the stored string.
    std::string name = events.at(id);
    events.erase(id);
    events[id] = std::move(name);
}

}  // namespace

StandardAnalyticsConfiguration::StandardAnalyticsConfiguration() {
    AddEvents(*this, FamilyOf(AnalyticsEventID{}), kQvrEvents);
    AddEvents(*this, FamilyOf(VmbAnalyticsEventID{}), kVmbEvents);
    // The map is empty, so this names the provider without giving it any standard events.
    AddEventsByProviderById(AnalyticsProviderID::Attribution, {});
    AddAttributes(MakeAttributes(FamilyOf(QvrAnalyticsAttributeID{}), kQvrAttributes));
    AddAttributes(MakeAttributes(FamilyOf(VmbAnalyticsAttributeID{}), kVmbAttributes));
}

void StandardAnalyticsConfiguration::JoinToConfiguration(AnalyticsConfiguration& configuration,
                                                         bool addEventsByProvider) const {
    // Signals are joined in full, even when the caller goes on to select only some events or none.
    configuration.AddSignals(Signals);
    configuration.AddAttributes(Attributes);
    if (addEventsByProvider) configuration.AddEventsByProvider(EventsByProvider);
}

void StandardAnalyticsConfiguration::JoinToConfigurationWithEvents(AnalyticsConfiguration& configuration,
                                                                   const std::optional<IdSet>& eventIds) const {
    JoinToConfiguration(configuration, false);
    // Without a set no events are added, the same as with an empty set.
    if (eventIds) JoinEvents(configuration, [&](AnalyticsId id) { return eventIds->contains(id); });
}

void StandardAnalyticsConfiguration::JoinToConfigurationExceptEvents(AnalyticsConfiguration& configuration,
                                                                     const std::optional<IdSet>& eventIds) const {
    JoinToConfiguration(configuration, false);
    // The opposite default to JoinToConfigurationWithEvents: without a set, or with an empty one,
    // nothing is excluded and all events are added.
    JoinEvents(configuration, [&](AnalyticsId id) { return !eventIds || !eventIds->contains(id); });
}

void StandardAnalyticsConfiguration::JoinEvents(AnalyticsConfiguration& configuration,
                                                const std::function<bool(AnalyticsId)>& isWanted) const {
    for (const auto& [providerId, events] : EventsByProvider) {
        EventNameMap selection;
        for (const auto& [id, name] : events) {
            if (isWanted(id)) selection[id] = name;
        }
        // Called for each provider, even if no event was wanted and the selection is empty.
        configuration.AddEventsByProviderById(providerId, selection);
    }
}

GameAnalyticsConfiguration::GameAnalyticsConfiguration(
    const std::vector<VmbAnalyticsAttributeID>& vmbAttributeIdsToDisable, const AttributeMap& overridenAttributes) {
    // The game's events go in before the standard ones are joined, so the move to the end below
    // concerns only the game's own events.
    AddEvents(*this, FamilyOf(GameAnalyticsEventID{}), kGameEvents);
    // The telemetry provider registers this one after all other game events.
    MoveToEnd(EventsByProvider[AnalyticsProviderID::Qvr], GameAnalyticsEventID::GameShopRefreshed);
    AddAttributes(MakeAttributes(FamilyOf(GameAnalyticsAttributeID{}), kGameAttributes));

    StandardAnalyticsConfiguration standard;
    standard.JoinToConfiguration(*this, true);
    standard.DisableAttributes(vmbAttributeIdsToDisable);
    AddAttributes(overridenAttributes);
}

}  // namespace kinfolds::analytics
