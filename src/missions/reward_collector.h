#pragma once

#include <functional>
#include <set>
#include <string>

#include "base/owner.h"
#include "battle/rewards/reward_pack_result.h"
#include "missions/mission_dependencies.h"
#include "state/wallet/currency_service_tracker.h"

namespace kinfolds::missions {

// Gets the reward as it was rolled on the device, just before the wallet gets what the server gave.
using RewardCallback = std::function<void(const battle::RewardPackResult&)>;

// Collects rewards through "mission/collect", for missions or for milestones. The request names only
// amounts, so the server cannot tell a second claim from a first; that is watched here.
class RewardCollector : public virtual Owner {
public:
    // Any of these may be empty.
    struct Callbacks {
        Action onRequestSent;
        RewardCallback onResponseReceived;
        Action onFailure;
    };

    // `kind` is "Mission" or "Milestone", for the log.
    RewardCollector(MissionDependencies dependencies, state::CurrencyServiceTracker::Source source, std::string kind);

    // Nothing for an empty expression; throws for one that does not parse.
    battle::RewardPackResult Roll(const std::string& expression) const;
    bool IsCollecting(int id) const { return m_idsInFlight.contains(id); }
    // Queues the request. `onCredited` gets what the wallet obtained.
    void Send(int id, const battle::RewardPackResult& reward, Callbacks callbacks,
              std::function<void(const state::CurrenciesCollection&)> onCredited);

private:
    MissionDependencies m_services;
    state::CurrencyServiceTracker::Source m_source;
    std::string m_kind;
    std::set<int> m_idsInFlight;
};

}  // namespace kinfolds::missions
