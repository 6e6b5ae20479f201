// A replay is part of what client and server agree on, so a change to how the runner works must not move a single
// number of it. This replays fixed days of the shipped content and compares them, step digest by step digest and hero
// by hero, with a record that the runner wrote before. The record holds for the tables it was made from: after a change
// to them, scripts/record-replays builds the runner that made it, kept beside it, over the new tables and writes the
// record again.
//
// With KINFOLDS_RECORD_REPLAYS=FILE set, the test writes the record to FILE instead of comparing.

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include "base/clock.h"
#include "base/files.h"
#include "base/format.h"
#include "battle/loops/loop_model.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_controllers.h"
#include "support/battle/replay_record.h"
#include "support/content/test_content.h"

namespace kinfolds::battle {
namespace {

constexpr double Hour = 3600;

struct Scenario {
    std::string name;
    LoopRawState state;
    int hours;
};

LoopRawState Team(int region, int wave, int level, int rank, const std::vector<std::string>& skus) {
    LoopRawState state{.waveCount = wave, .regionIndex = region};
    for (const std::string& sku : skus) {
        state.alliesMembers.push_back({Count(state.alliesMembers) + 1,
                                       {.heroModel = {.instanceId = sku, .sku = sku, .level = level, .rank = rank}}});
    }
    return state;
}

// The catch-up benchmark's day, a team too weak for its region, so that heroes fall and come back, and every enabled
// hero of the game in teams of five, so that every ability, passive and status effect takes part.
std::vector<Scenario> Scenarios() {
    const std::vector<std::string> strongest{"hero_ironvale", "hero_valkyrie", "hero_volt", "hero_stalwarth",
                                             "hero_hydro"};
    std::vector<Scenario> scenarios{{"strongest", Team(8, 120, 80, 5, strongest), 24},
                                    {"outmatched", Team(8, 100, 12, 2, strongest), 6}};
    std::vector<std::string> team;
    for (const auto* hero : test::ShippedContent()->HeroTable()->GetDefinitions()) {
        if (!hero->Enabled()) continue;
        team.push_back(hero->Sku());
        if (team.size() < 5) continue;
        scenarios.push_back({Format("team {0}", Count(scenarios) - 1), Team(3, 45, 30, 4, team), 3});
        team.clear();
    }
    if (!team.empty()) scenarios.push_back({Format("team {0}", Count(scenarios) - 1), Team(3, 45, 30, 4, team), 3});
    return scenarios;
}

using Digest = test::ActionDigest;

std::string Member(std::string_view side, const LoopMemberRawData& member) {
    LoopRawState alone;
    alone.alliesMembers.push_back(member);
    return Format("{0} {1} {2}: {3}\n", side, member.battleSlot, member.heroBattleDTO.heroModel.sku,
                  LoopDataParser::LoopRawToJson(alone));
}

std::string Record(const Scenario& scenario) {
    const SteppedClock clock;
    const auto loop = MainLoopControllerStandalone::FromInput(LoopDataParser::LoopRawToJson(scenario.state),
                                                              *test::ShippedContent(), 1, 2);
    // As a catch-up replays them: long enough to have the draws worked out ahead, where there is a processor to spare.
    const LongReplayDraws draws(*loop, scenario.hours * Hour);
    EXPECT_EQ(draws.drawsAhead(), LongReplayDraws::ProcessorsToRunOn() > 1);
    std::string record = Format("{0}\n", scenario.name);
    Digest digest;
    std::int64_t steps = 0;
    for (int hour = 1; hour <= scenario.hours; ++hour) {
        for (; loop->timestamp() < hour * Hour; ++steps) {
            digest.Add(loop->ExecuteNextActionAndUpdate());
        }
        record += Format("hour {0}: {1} steps, {2} kills, digest {3:X16}\n", hour, steps,
                         loop->GetLoopModel()->GetKillCount(), digest.value());
    }
    const LoopRawState end = LoopDataParser::LoopModelToLoopRawState(*loop);
    record += Format("wave {0}, rewards {1}\n", end.waveCount, loop->GetLoopModel()->GetRewardsInLoop());
    for (const auto& ally : end.alliesMembers) {
        record += Member("ally", ally);
    }
    for (const auto& enemy : end.enemiesMembers) {
        record += Member("enemy", enemy);
    }
    return record + "\n";
}

TEST(ReplayRecord, TheRunnerRepeatsTheRecordedReplaysToTheLastNumber) {
    std::string replayed;
    for (const Scenario& scenario : Scenarios()) {
        replayed += Record(scenario);
    }
    if (const auto target = test::RecordInstead("KINFOLDS_RECORD_REPLAYS", replayed)) {
        GTEST_SKIP() << "Recorded to " << *target;
    }
    EXPECT_TRUE(test::RepeatsRecord(replayed, ShareFolder() / "tests/battle/replays.txt",
                                    "after a change to the tables, run scripts/record-replays"));
}

TEST(ReplayRecord, OnlyALongReplayWorksItsDrawsOutAhead) {
    const SteppedClock clock;
    const auto loop = MainLoopControllerStandalone::FromInput(LoopDataParser::LoopRawToJson(Scenarios()[0].state),
                                                              *test::ShippedContent(), 1, 2);
    EXPECT_FALSE(LongReplayDraws(*loop, LongReplayDraws::LongReplaySeconds).drawsAhead());
    EXPECT_EQ(LongReplayDraws(*loop, LongReplayDraws::LongReplaySeconds + 1).drawsAhead(),
              LongReplayDraws::ProcessorsToRunOn() > 1);
}

#if defined(__linux__)
// Pinned to one processor, workers would only take turns with the replay that waits for them.
TEST(ReplayRecord, AReplayOnASingleProcessorWorksOutItsOwnDraws) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "Runs on one processor already.";
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    bool ahead = true;
    {
        const SteppedClock clock;
        const auto loop = MainLoopControllerStandalone::FromInput(LoopDataParser::LoopRawToJson(Scenarios()[0].state),
                                                                  *test::ShippedContent(), 1, 2);
        ahead = LongReplayDraws(*loop, Hour).drawsAhead();
    }
    const std::string pinned = Record(Scenarios()[0]);
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(LongReplayDraws::ProcessorsToRunOn(), CPU_COUNT(&before));
    EXPECT_FALSE(ahead);
    // And it comes to the same end, to the last number.
    const auto recorded = TryReadFile(ShareFolder() / "tests/battle/replays.txt");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->substr(0, pinned.size()), pinned);
}
#endif

}  // namespace
}  // namespace kinfolds::battle
