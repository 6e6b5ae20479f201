/*
 * Bundles the shared services so that they can be handed over as one value. FromLocator fills the
 * bundle and Checked tests it; these are separate steps, so filling it does not by itself run the
 * check.
 */
#include "missions/mission_dependencies.h"

#include "analytics/analytics_service.h"
#include "base/exceptions.h"
#include "foundation/messaging/messenger_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::missions {

MissionDependencies MissionDependencies::FromLocator() {
    const auto& locator = foundation::ServiceLocator::Instance();
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new service goes in the same place in both.
    return {
        .progressRecorder = locator.Get<state::IProgressRecorderService>(),
        .content = locator.Get<state::IContentService>(),
        .random = locator.Get<state::RandomService>(),
        .rewards = locator.Get<state::RewardsService>(),
        .messenger = locator.Get<foundation::IMessengerService>(),
        .currency = locator.Get<state::ICurrencyService>(),
        .network = locator.Get<network::INetworkService>(),
        .analytics = locator.Get<analytics::IAnalyticsService>(),
        .playerProfile = locator.Get<state::IPlayerProfileService>(),
    };
}

// Stops at the first missing service, so the error names one even if several are absent. Returning
// the struct lets a caller check and copy in one expression; called on a temporary, the reference
// is good only within that expression.
const MissionDependencies& MissionDependencies::Checked() const {
    NotNull(progressRecorder, "progressRecorder");
    NotNull(content, "content");
    NotNull(random, "random");
    NotNull(rewards, "rewards");
    NotNull(messenger, "messenger");
    NotNull(currency, "currency");
    NotNull(network, "network");
    NotNull(analytics, "analytics");
    NotNull(playerProfile, "playerProfile");
    return *this;
}

}  // namespace kinfolds::missions
