#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/core/analytics_event.h"
#include "base/json_fwd.h"

namespace kinfolds::analytics {

Json ToJson(const AttributeValue& value);
// An object with the payload's entries in their order.
Json ToJson(const Payload& payload);
// The way back, with nested values as their text. Nothing for "null"; throws FormatException for what is no object.
OptionalPayload ParsePayload(std::string_view text);

// Events as the cache files hold them. Custom attributes and fractions of a second are left out, and numbers come back
// as int64_t or double. A failure gives nothing; a list skips the events that fail.
struct AnalyticsEventSerializer {
    static std::optional<std::string> Serialize(const AnalyticsEvent& evt);
    static std::string SerializeList(const std::vector<AnalyticsEvent>& events);
    static std::optional<AnalyticsEvent> Deserialize(std::string_view json);
    static std::optional<std::vector<AnalyticsEvent>> DeserializeList(std::string_view json);
};

// Whole seconds since 1970, cut toward zero.
struct DateTimeHelper {
    static DateTime Epoch() { return DateTime::UnixEpoch(); }
    // The ticks are taken as UTC whatever their kind.
    static int64_t GetUnixTimestamp(DateTime dateTime = DateTime::UtcNow()) {
        return (dateTime - Epoch()).Ticks() / TimeSpan::TicksPerSecond;
    }
    static DateTime GetDateFromUnixTimestamp(int32_t timestamp) { return DateTime::FromUnixSeconds(timestamp); }
};

}  // namespace kinfolds::analytics
