#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/collections.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::state {

// The named random streams, so that each kind of outcome draws from a sequence of its own. All
// users of a name share one generator.
class RandomService : public virtual foundation::IService {
public:
    static constexpr const char* MainLoopRewardsKey = "MAIN_LOOP_REWARDS";
    static constexpr const char* MainLoopEnemiesKey = "MAIN_LOOP_ENEMIES";
    static constexpr const char* SecLoopRewardsKey = "SECONDARY_LOOP_REWARDS";
    static constexpr const char* SecLoopEnemiesKey = "SECONDARY_LOOP_ENEMIES";
    static constexpr const char* CampaignLoopRewardsKey = "CAMPAIGN_LOOP_REWARDS";
    static constexpr const char* CampaignLoopEnemiesKey = "CAMPAIGN_LOOP_ENEMIES";
    static constexpr const char* GearKey = "GEAR";
    static constexpr const char* MissionsKey = "MISSIONS_REWARDS";

    void Dispose() override { m_rngInstances.clear(); }

    // Never null: a stream that nobody seeded is logged as an error and seeded from the clock.
    std::shared_ptr<foundation::RandomMD5> Item(const std::string& name);
    std::shared_ptr<foundation::RandomMD5> operator[](const std::string& name) { return Item(name); }

    // Replaces all streams with the server's. Those that the server does not replay are then seeded from the clock; so
    // is the campaign's rewards stream when the server sent none.
    void InitializeSeeds(const OrderedMap<std::string, int64_t>& seeds);
    void InitializeSeed(const std::string& name, int64_t seed);

private:
    OrderedMap<std::string, std::shared_ptr<foundation::RandomMD5>> m_rngInstances;
};

}  // namespace kinfolds::state
