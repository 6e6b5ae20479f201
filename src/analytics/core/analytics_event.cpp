/*
 * Builds events and the ordered attribute list they carry, where adding and looking up share a
 * linear search by name, so each name occurs once.
 */
#include "analytics/core/analytics_event.h"

#include <algorithm>

#include "base/format.h"

namespace kinfolds::analytics {

std::string ValueToString(const AttributeValue& value) {
    return std::visit(
        []<class T>(const T& held) -> std::string {
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else {
                return ToText(held);
            }
        },
        value);
}

void Payload::Set(std::string_view name, AttributeValue value) {
    const auto found = std::ranges::find(m_entries, name, &Entry::first);
    if (found == m_entries.end()) {
        m_entries.emplace_back(name, std::move(value));
    } else {
        found->second = std::move(value);
    }
}

const AttributeValue* Payload::Find(std::string_view name) const {
    const auto found = std::ranges::find(m_entries, name, &Entry::first);
    // The pointer leads into the vector, so a later Set that appends a new name can leave it
    // dangling.
    return found == m_entries.end() ? nullptr : &found->second;
}

// The type is qualified because the member called Payload hides it here. The event gets a payload
// that is present but empty, which the serializer writes as "{}" and not as "null".
AnalyticsEvent::AnalyticsEvent(AnalyticsId id, EventType type) : AnalyticsEvent(id, analytics::Payload(), type) {}

AnalyticsEvent::AnalyticsEvent(AnalyticsId id, OptionalPayload payload, EventType type)
    : ID(id), Type(type), Payload(std::move(payload)), RaiseTimeUtc(DateTime::UtcNow()) {}

std::string AnalyticsEvent::ToString() const {
    return Format("AnalyticsEvent: {0}", ID.Name());
}

}  // namespace kinfolds::analytics
