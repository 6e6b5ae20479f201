#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "analytics/core/analytics_id.h"
#include "base/date_time.h"

namespace kinfolds::analytics {

enum class EventType { Event = 0, Signal = 1 };
enum class GameStateChangeType { SentToForeground = 0, SentToBackground = 1 };

// An attribute's value, tagged with its type; the first alternative is "no value".
using AttributeValue = std::variant<std::monostate, bool, int32_t, uint32_t, int64_t, float, double, std::string>;

// "True" or "False", numbers in their shortest exact form, and the empty text for no value.
std::string ValueToString(const AttributeValue& value);

// Attribute names with their values. The order in which they were added reaches the backend.
class Payload {
public:
    using Entry = std::pair<std::string, AttributeValue>;

    // A name that is already there keeps its place and takes the new value.
    void Set(std::string_view name, AttributeValue value);
    const AttributeValue* Find(std::string_view name) const;

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    bool operator==(const Payload&) const = default;

private:
    std::vector<Entry> m_entries;
};

// Signals and unsupported events have no payload, which differs from an empty one.
using OptionalPayload = std::optional<Payload>;

// What every analytics call produces, and what providers receive.
struct AnalyticsEvent {
    AnalyticsEvent() = default;
    AnalyticsEvent(AnalyticsId id, EventType type);
    AnalyticsEvent(AnalyticsId id, OptionalPayload payload, EventType type);

    std::string ToString() const;

    AnalyticsId ID;
    EventType Type = EventType::Event;
    OptionalPayload Payload;
    OptionalPayload CustomAttributes;
    DateTime RaiseTimeUtc;
};

}  // namespace kinfolds::analytics
