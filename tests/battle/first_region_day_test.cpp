// The first region is where a catch-up does the most per second of play: every wave falls at one blow, so nearly every
// step is a kill and every other one a change of wave, and changes to how a wave changes show there first. This holds
// a day of it to a record that the runner wrote before a wave's enemies were made in the memory of the last: each
// hour's step digest, kill count and random states, and every hero of the loop field by field, at every third hour.
//
// With KINFOLDS_RECORD_FIRST_REGION=FILE set, the test writes the record to FILE instead of comparing.

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/files.h"
#include "base/format.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_model.h"
#include "battle/main_loop/main_loop_enemies_generator.h"
#include "battle/main_loop/main_loop_rewards_provider.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_controllers.h"
#include "foundation/kernel/random_md5.h"
#include "support/battle/replay_record.h"
#include "support/content/test_content.h"

namespace kinfolds::battle {
namespace {

constexpr double Hour = 3600;
constexpr int HeroesEvery = 3;

struct Team {
    std::string name;
    int level;
    int rank;
};

LoopRawState FirstRegion(const Team& team) {
    LoopRawState state{.waveCount = 1, .regionIndex = 1};
    for (const char* sku : {"hero_ironvale", "hero_valkyrie", "hero_volt", "hero_stalwarth", "hero_hydro"}) {
        state.alliesMembers.push_back(
            {Count(state.alliesMembers) + 1,
             {.heroModel = {.instanceId = sku, .sku = sku, .level = team.level, .rank = team.rank}}});
    }
    return state;
}

using Digest = test::ActionDigest;

// One line for a hero: its saved record with the layout's blanks taken out.
std::string HeroLine(std::string_view side, const LoopMemberRawData& member) {
    LoopRawState alone;
    alone.alliesMembers.push_back(member);
    std::string json;
    for (const char c : LoopDataParser::LoopRawToJson(alone)) {
        if (c != '\n' && c != ' ') json += c;
    }
    return Format("  {0} {1} {2}: {3}\n", side, member.battleSlot, member.heroBattleDTO.heroModel.sku, json);
}

std::string RandomStates(const MainLoopControllerStandalone& loop) {
    auto& health = dynamic_cast<LoopHealthProcessor&>(*loop.damageProcessor());
    auto& rewards = dynamic_cast<MainLoopRewardsProvider&>(*loop.rewardProvider());
    return Format("critical {0:X16}, rewards {1:X16}, enemies {2:X16}",
                  static_cast<std::uint64_t>(health.randomizer().GetSeed()),
                  static_cast<std::uint64_t>(rewards.randomizer().GetSeed()),
                  static_cast<std::uint64_t>(loop.enemyProvider().randomizer().GetSeed()));
}

std::string Record(const Team& team) {
    const SteppedClock clock;
    const auto loop = MainLoopControllerStandalone::FromInput(LoopDataParser::LoopRawToJson(FirstRegion(team)),
                                                              *test::ShippedContent(), 3, 4);
    const LongReplayDraws draws(*loop, 24 * Hour);
    std::string record = Format("{0}\n", team.name);
    Digest digest;
    std::int64_t steps = 0;
    for (int hour = 1; hour <= 24; ++hour) {
        for (; loop->timestamp() < hour * Hour; ++steps) {
            digest.Add(loop->ExecuteNextActionAndUpdate());
        }
        record += Format("hour {0}: {1} steps, {2} kills, wave {3}, digest {4:X16}, {5}\n", hour, steps,
                         loop->GetLoopModel()->GetKillCount(), loop->GetLoopModel()->currentWaveCount, digest.value(),
                         RandomStates(*loop));
        if (hour % HeroesEvery != 0) continue;
        const LoopRawState now = LoopDataParser::LoopModelToLoopRawState(*loop);
        for (const auto& ally : now.alliesMembers) {
            record += HeroLine("ally", ally);
        }
        for (const auto& enemy : now.enemiesMembers) {
            record += HeroLine("enemy", enemy);
        }
    }
    return record + Format("rewards {0}\n\n", loop->GetLoopModel()->GetRewardsInLoop());
}

// Level 80 clears each wave at one blow; level 10 trades blows, so heroes fall, come back and carry effects.
TEST(FirstRegionDay, TheRunnerRepeatsTheRecordedDayHeroByHero) {
    std::string replayed;
    for (const Team& team : {Team{"level 80", 80, 5}, Team{"level 10", 10, 5}}) {
        replayed += Record(team);
    }
    if (const auto target = test::RecordInstead("KINFOLDS_RECORD_FIRST_REGION", replayed)) {
        GTEST_SKIP() << "Recorded to " << *target;
    }
    EXPECT_TRUE(test::RepeatsRecord(replayed, ShareFolder() / "tests/battle/first_region_day.txt",
                                    "after a change to the tables, run scripts/record-replays"));
}

}  // namespace
}  // namespace kinfolds::battle
