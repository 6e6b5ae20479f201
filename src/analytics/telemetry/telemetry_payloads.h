#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/core/analytics_event.h"
#include "analytics/core/analytics_logging.h"
#include "platform/sdk/online_services.h"

// How an analytics event becomes what the online-services SDK takes.
namespace kinfolds::analytics {

namespace online = platform::online;

struct EventPayloadExtensions {
    using Text = std::optional<std::string>;

    // A payload entry as Text, bool, int32_t, uint32_t, int64_t, double, or an optional bool or int32_t. A number of
    // another width is converted when it fits. Any other mismatch, and a missing entry that is not optional, is logged
    // and gives the type's default.
    template <class T>
    static T GetPayload(const AnalyticsEvent& event, const char* fieldName, bool isOptional = false);

    static online::SubtitlesActivation ToVelmSubtitlesActivation(std::optional<bool> enabled) {
        return enabled.value_or(true) ? online::SubtitlesActivation::Enabled : online::SubtitlesActivation::Disabled;
    }
};

// A typed record for the standard events that have one; for any other, a custom event that carries the payload.
online::EventInfo ConstructEvent(const AnalyticsEvent& event, const std::string& telemetryName, const Logger& log);
online::Attributes ConstructSignalAttributes(const AnalyticsEvent& event, const std::string& telemetryName,
                                             const Logger& log);

// Both are empty where there is nothing to write.
std::string CreatePayloadJson(const OptionalPayload& payload);
std::string CreateSubPayloadJson(const Payload& map, const std::vector<std::string>& keys);

// Uses the setter for the value's type and answers that type's name. A type without a setter is set as text, and the
// answer is then null.
const char* SetTypedAttribute(online::Attributes& target, const std::string& name, const AttributeValue& value);

}  // namespace kinfolds::analytics
