#pragma once

#include <string>
#include <vector>

namespace kinfolds::content {
class ICampaignLoopStageDefinition;
class IConsumerContentCatalog;
}  // namespace kinfolds::content

// Fights the content's battles with the game's discrete-event runner, as the replay of time away does: the same
// heroes, abilities and damage, without frames or a battlefield.
namespace kinfolds::balance {

using Catalog = content::IConsumerContentCatalog;

struct TeamMember {
    std::string sku;
    int level = 1;
    int rank = 1;
};

// The front line comes first.
using Team = std::vector<TeamMember>;

struct StageOutcome {
    bool won = false;
    double seconds = 0;
};

StageOutcome FightStage(const Catalog& catalog, const content::ICampaignLoopStageDefinition& stage, const Team& team,
                        int seed);
// The wave that the team is on when a run's time is up.
int RunRegularLoop(const Catalog& catalog, const std::string& loopSku, int rank, const Team& team, int seed);
// The wave that the team is on after that long in the region.
int RunMainLoop(const Catalog& catalog, int region, const Team& team, float seconds);

}  // namespace kinfolds::balance
