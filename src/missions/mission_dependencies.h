#pragma once

#include <memory>

#include "state/state_fwd.h"

namespace kinfolds::missions {

// The services that missions, their contexts and their milestones are all built on.
struct MissionDependencies {
    // Takes each from the service locator.
    static MissionDependencies FromLocator();

    // Throws, naming it, when one is missing.
    const MissionDependencies& Checked() const;

    std::shared_ptr<state::IProgressRecorderService> progressRecorder;
    std::shared_ptr<state::IContentService> content;
    std::shared_ptr<state::RandomService> random;
    std::shared_ptr<state::RewardsService> rewards;
    std::shared_ptr<foundation::IMessengerService> messenger;
    std::shared_ptr<state::ICurrencyService> currency;
    std::shared_ptr<network::INetworkService> network;
    std::shared_ptr<analytics::IAnalyticsService> analytics;
    std::shared_ptr<state::IPlayerProfileService> playerProfile;
};

}  // namespace kinfolds::missions
