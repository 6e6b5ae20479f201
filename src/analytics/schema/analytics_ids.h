#pragma once

#include <string_view>

#include "analytics/core/analytics_id.h"

// The id enumerations come from the lists beside this file; so do their names, records and accessors.
namespace kinfolds::analytics {

#define EVENT(member, ...) member,
#define ATTRIBUTE(member, ...) member,
enum class AnalyticsEventID {
#include "analytics/schema/qvr_events.inc"
};
enum class VmbAnalyticsEventID {
#include "analytics/schema/vmb_events.inc"
};
enum class GameAnalyticsEventID {
#include "analytics/schema/game_events.inc"
};
enum class QvrAnalyticsAttributeID {
#include "analytics/schema/qvr_attributes.inc"
};
enum class VmbAnalyticsAttributeID {
#include "analytics/schema/vmb_attributes.inc"
};
enum class GameAnalyticsAttributeID {
#include "analytics/schema/game_attributes.inc"
};
#undef EVENT
#undef ATTRIBUTE

const AnalyticsIdFamily& FamilyOf(AnalyticsEventID);
const AnalyticsIdFamily& FamilyOf(VmbAnalyticsEventID);
const AnalyticsIdFamily& FamilyOf(GameAnalyticsEventID);
const AnalyticsIdFamily& FamilyOf(QvrAnalyticsAttributeID);
const AnalyticsIdFamily& FamilyOf(VmbAnalyticsAttributeID);
const AnalyticsIdFamily& FamilyOf(GameAnalyticsAttributeID);

// The enumeration of that name, or null.
const AnalyticsIdFamily* FindAnalyticsIdFamily(std::string_view name);

}  // namespace kinfolds::analytics
