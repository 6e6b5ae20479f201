#include "state/rewards/random_service.h"

#include "base/date_time.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::state {

using foundation::LogChannels;

std::shared_ptr<foundation::RandomMD5> RandomService::Item(const std::string& name) {
    if (!m_rngInstances.contains(name)) {
        LogChannels::Default().LogError("The seed '" + name + "' is not registered in the randomService");
        InitializeSeed(name, DateTime::Now().Ticks());
    }
    return m_rngInstances.at(name);
}

void RandomService::InitializeSeeds(const OrderedMap<std::string, int64_t>& seeds) {
    m_rngInstances.clear();
    for (const auto& [name, seed] : seeds) {
        InitializeSeed(name, seed);
    }
    LogChannels::ToDo().LogInformation("[RandomService] Get seed from server");
    for (const char* name : {MissionsKey, MainLoopEnemiesKey, SecLoopEnemiesKey, CampaignLoopEnemiesKey}) {
        InitializeSeed(name, DateTime::Now().Ticks());
    }
    // The server draws a won stage's reward from this stream as well, draw for draw, so that it pays the gear that the
    // victory shows. Only a server that does not follow it leaves it to the clock.
    if (!seeds.contains(CampaignLoopRewardsKey)) InitializeSeed(CampaignLoopRewardsKey, DateTime::Now().Ticks());
}

void RandomService::InitializeSeed(const std::string& name, int64_t seed) {
    m_rngInstances[name] = std::make_shared<foundation::RandomMD5>(seed);
}

}  // namespace kinfolds::state
