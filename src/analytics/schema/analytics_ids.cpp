/*
 * Gives each id enumeration a family object holding the enumeration's name and the names of its
 * members. The member names are expanded from the same lists as the enumerations, so a name's
 * index equals its id's value. Callers reach a family by overload on the enumeration type, or by
 * its name at run time.
 */
#include "analytics/schema/analytics_ids.h"

namespace kinfolds::analytics {

// The # operator turns the member into a string literal, so an entry for GameShopRefreshed becomes
// "GameShopRefreshed" followed by a comma. The other columns are dropped.
#define EVENT(member, ...) #member,
#define ATTRIBUTE(member, ...) #member,

// The unnamed parameter only selects the overload; its value is ignored. The objects are static,
// so the returned reference stays valid and is the same on each call.
const AnalyticsIdFamily& FamilyOf(AnalyticsEventID) {
    static constexpr std::string_view members[] = {
#include "analytics/schema/qvr_events.inc"
    };
    static constexpr AnalyticsIdFamily family{"AnalyticsEventID", members};
    return family;
}

const AnalyticsIdFamily& FamilyOf(VmbAnalyticsEventID) {
    static constexpr std::string_view members[] = {
#include "analytics/schema/vmb_events.inc"
    };
    static constexpr AnalyticsIdFamily family{"VmbAnalyticsEventID", members};
    return family;
}

const AnalyticsIdFamily& FamilyOf(GameAnalyticsEventID) {
    static constexpr std::string_view members[] = {
#include "analytics/schema/game_events.inc"
    };
    static constexpr AnalyticsIdFamily family{"GameAnalyticsEventID", members};
    return family;
}

const AnalyticsIdFamily& FamilyOf(QvrAnalyticsAttributeID) {
    static constexpr std::string_view members[] = {
#include "analytics/schema/qvr_attributes.inc"
    };
    static constexpr AnalyticsIdFamily family{"QvrAnalyticsAttributeID", members};
    return family;
}

const AnalyticsIdFamily& FamilyOf(VmbAnalyticsAttributeID) {
    static constexpr std::string_view members[] = {
#include "analytics/schema/vmb_attributes.inc"
    };
    static constexpr AnalyticsIdFamily family{"VmbAnalyticsAttributeID", members};
    return family;
}

const AnalyticsIdFamily& FamilyOf(GameAnalyticsAttributeID) {
    static constexpr std::string_view members[] = {
#include "analytics/schema/game_attributes.inc"
    };
    static constexpr AnalyticsIdFamily family{"GameAnalyticsAttributeID", members};
    return family;
}

#undef EVENT
#undef ATTRIBUTE

// The comparison is exact and case-sensitive. A new enumeration must be added to this list by
// hand, or it cannot be found by name.
const AnalyticsIdFamily* FindAnalyticsIdFamily(std::string_view name) {
    for (const AnalyticsIdFamily* family :
         {&FamilyOf(AnalyticsEventID{}), &FamilyOf(VmbAnalyticsEventID{}), &FamilyOf(GameAnalyticsEventID{}),
          &FamilyOf(QvrAnalyticsAttributeID{}), &FamilyOf(VmbAnalyticsAttributeID{}),
          &FamilyOf(GameAnalyticsAttributeID{})}) {
        if (family->name == name) {
            return family;
        }
    }
    return nullptr;
}

}  // namespace kinfolds::analytics
