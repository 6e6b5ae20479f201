#pragma once

#include <functional>
#include <optional>

#include "analytics/core/analytics_configuration.h"

namespace kinfolds::analytics {

// The vocabulary that all games on the framework share. Joining it into another configuration always
// adds its attributes, and as many of its events as asked for.
class StandardAnalyticsConfiguration : public AnalyticsConfiguration {
public:
    StandardAnalyticsConfiguration();

    void JoinToConfiguration(AnalyticsConfiguration& configuration, bool addEventsByProvider) const;
    void JoinToConfigurationWithEvents(AnalyticsConfiguration& configuration,
                                       const std::optional<IdSet>& eventIds) const;
    void JoinToConfigurationExceptEvents(AnalyticsConfiguration& configuration,
                                         const std::optional<IdSet>& eventIds) const;

private:
    void JoinEvents(AnalyticsConfiguration& configuration, const std::function<bool(AnalyticsId)>& isWanted) const;
};

// The game's own vocabulary with the standard one joined into it.
class GameAnalyticsConfiguration : public AnalyticsConfiguration {
public:
    // The game switches no standard attribute off and overrides none.
    explicit GameAnalyticsConfiguration(const std::vector<VmbAnalyticsAttributeID>& vmbAttributeIdsToDisable = {},
                                        const AttributeMap& overridenAttributes = {});
};

}  // namespace kinfolds::analytics
