#pragma once

#include <string>
#include <vector>

namespace kinfolds::content {
class ICampaignLoopStageDefinition;
}

// Fights the shipped battles with the game's discrete-event runner.
namespace kinfolds::test {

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

StageOutcome FightStage(const content::ICampaignLoopStageDefinition& stage, const Team& team, int seed);
// The wave that the team is on when a run's time is up.
int RunRegularLoop(const std::string& loopSku, int rank, const Team& team, int seed);
// The wave that the team is on after that long in the region.
int RunMainLoop(int region, const Team& team, float seconds);

}  // namespace kinfolds::test
