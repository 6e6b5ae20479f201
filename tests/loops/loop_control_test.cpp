/*
 * Checks the battle rules behind time scales, flight layers, spotlights, target choice, visual
 * snapshots and victory cutscenes. The tests place heroes in a small arena, write slots, ranges or
 * blackboard flags straight into them, call the commander, the targeting system or the parser, and
 * compare the outcome. Frames pass only where a test steps the game, so outside the time-scale
 * test nothing moves between the set-up and the check.
 */
#include <gtest/gtest.h>

#include "base/json.h"
#include "loops/control/loop_client_targeting_system.h"
#include "loops/control/loop_visual_data_parser.h"
#include "loops/controllers/victory_cutscenes.h"
#include "presentation/config/hero_visuals_config.h"
#include "support/loops/test_arena.h"

namespace kinfolds::loops {
namespace {

using battle::ImmunityMode;
using enum TargetFlyingState;

constexpr const char* kWalker = "hero_ironvale";

class LoopControlTest : public testing::Test, protected test::TestArena {
protected:
    BattleCommander& Commander() const { return controller->battleCommander(); }
    LoopTimeManager& LoopTime() const { return controller->loopTimeManager(); }

    // The config is copied before it is changed, so the flags stay on this hero even where several
    // heroes share one config object.
    static ClientHeroPtr AsFlyer(ClientHeroPtr hero, bool isRanged = false) {
        hero->heroConfig = std::make_shared<HeroVisualsConfig>(*hero->heroConfig);
        hero->heroConfig->canFly = true;
        hero->heroConfig->isRangeAttacker = isRanged;
        return hero;
    }
};

TEST_F(LoopControlTest, ATemporaryScaleRunsOutInFrameTimeAndACurveSetsTheNextFramesScale) {
    game.Step();
    const double start = model->currentTimeStamp;
    // A scale of 0 stops the loop's own clock, so the 0.49 s have to be counted in frame time or
    // the stop would never end. After 15 frames the timestamp has not moved and the scale is back
    // at 1.
    LoopTime().SetLoopTimeScale(0, 0.49f);
    game.Step(15);
    EXPECT_EQ(std::tuple(model->currentTimeStamp, LoopTime().loopTimeScale), std::tuple(start, 1));

    // The curve falls from 4 to 2 within one second. The first frame moves the clock by four
    // frames' worth, halfway the scale is 3, and after the end it returns to 1 instead of staying
    // at 2.
    LoopTime().SetLoopTimeScale(engine::AnimationCurve{{{0, 4}, {1, 2}}}, 1);
    game.Step();
    EXPECT_NEAR(model->currentTimeStamp - start, 4 * test::TestEngine::kFrame, 1e-4);
    game.Step(15);
    EXPECT_NEAR(LoopTime().loopTimeScale, 3, 0.01);
    game.Step(15);
    EXPECT_EQ(LoopTime().loopTimeScale, 1);
}

TEST_F(LoopControlTest, FlyersFightWhereTheirChainOfTargetsEnds) {
    const auto melee = AsFlyer(AddAlly(kWalker, {-2, 0}));
    const auto ranged = AsFlyer(AddAlly(kWalker, {-2, 1}), true);
    const auto walker = AddEnemy(kWalker, {2, 0});
    const auto rival = AsFlyer(AddEnemy(kWalker, {2, 1}));
    const auto layersWhen = [&](const ClientHeroPtr& meleeTarget, const ClientHeroPtr& rivalTarget) {
        controller->targetingSystem()->SetHeroTarget(*melee, meleeTarget);
        controller->targetingSystem()->SetHeroTarget(*ranged, walker);
        controller->targetingSystem()->SetHeroTarget(*rival, rivalTarget);
        Commander().ProcessHeroStates();
        return std::vector{melee->GetTargetFlyingState(), ranged->GetTargetFlyingState(),
                           walker->GetTargetFlyingState(), rival->GetTargetFlyingState()};
    };

    // The melee flyer chases the walker, so it comes down, and so does the rival that chases it.
    // The ranged flyer stays up although its target walks.
    EXPECT_EQ(layersWhen(walker, melee), (std::vector{GROUND, AIR, GROUND, GROUND}));
    // Two flyers that target each other form a chain that never reaches a walker. Following it has
    // to stop at some point, with both in the air.
    EXPECT_EQ(layersWhen(rival, melee), (std::vector{AIR, AIR, GROUND, AIR}));
    EXPECT_EQ(layersWhen(rival, ranged), (std::vector{AIR, AIR, GROUND, AIR}));
    // Regrouping outweighs the flying target, and the rival, now without a target, belongs on the
    // ground as well.
    melee->blackboard.isRegrouping = true;
    EXPECT_EQ(layersWhen(rival, nullptr), (std::vector{GROUND, AIR, GROUND, GROUND}));
}

TEST_F(LoopControlTest, AHeroWithoutABattleSlotTakesNobodysPlace) {
    const auto corpse = AsFlyer(AddEnemy(kWalker));
    const auto slotless = AsFlyer(AddAlly(kWalker, {-2, 0}));
    const auto fourth = AsFlyer(AddAlly(kWalker, {-2, 1}));
    // None of the three is given a target here, so the slot and the current layer are what sets
    // them apart.
    corpse->battleSlot = -1;
    corpse->blackboard.isFlying = true;
    slotless->battleSlot = 0;
    fourth->battleSlot = 4;

    Commander().ProcessHeroStates();
    EXPECT_EQ(
        std::tuple(corpse->GetTargetFlyingState(), slotless->GetTargetFlyingState(), fourth->GetTargetFlyingState()),
        std::tuple(AIR, GROUND, AIR));
}

TEST_F(LoopControlTest, OverlappingSpotlightsKeepTheLoopFrozenAndGiveEachHeroItsOwnImmunityBack) {
    const auto first = AddAlly(kWalker, {-2, 0});
    const auto second = AddAlly(kWalker, {-2, 1});
    const auto enemy = AddEnemy(kWalker);
    second->SetImmunityFlag(ImmunityMode::Damage, true);
    // The first hero is activated twice but deactivated once below, and is then frozen like the
    // enemy while the second keeps its spotlight. Activations of the same hero are therefore not
    // counted.
    for (const auto& hero : {first, first, second}) {
        Commander().ActivateSpotlightMoment(*hero, false);
    }
    const auto scales = [&] { return std::tuple(first->timeScale(), second->timeScale(), enemy->timeScale()); };
    EXPECT_EQ(scales(), std::tuple(1, 1, 0));
    EXPECT_TRUE(first->HasImmunityFlag(ImmunityMode::Damage));

    Commander().DeactivateSpotlightMoment(*first);
    EXPECT_EQ(scales(), std::tuple(0, 1, 0));
    Commander().DeactivateSpotlightMoment(*second);
    EXPECT_EQ(scales(), std::tuple(1, 1, 1));
    EXPECT_EQ(std::tuple(first->immunityMode(), second->immunityMode()),
              std::tuple(ImmunityMode::None, ImmunityMode::Damage));
}

TEST_F(LoopControlTest, TargetsAreChosenByDistanceRangeAndFlight) {
    const auto hero = AsFlyer(AddAlly(kWalker, {0, 0}));
    const auto a = AddEnemy(kWalker, {2, 0});
    const auto b = AddEnemy(kWalker, {0, 2});
    const auto far = AddEnemy(kWalker, {3, 0});
    battle::ILoopTargetingSystem& targeting = *controller->targetingSystem();
    const auto choice = [&] { return AsClient(targeting.GetNewTarget(*hero, model->GetEnemiesHeroes())); };

    hero->targetRange = 1;
    EXPECT_EQ(choice(), nullptr);
    // Both a and b are at distance 2. The tie goes to a until it flies; then b, still on the
    // ground, is preferred.
    hero->targetRange = 2;
    EXPECT_EQ(choice(), a);
    a->blackboard.isFlying = true;
    EXPECT_EQ(std::tuple(choice(), targeting.GetClosestEnemy(*hero)), std::tuple(b, b));
    b->blackboard.isFlying = far->blackboard.isFlying = true;
    EXPECT_EQ(targeting.GetClosestEnemy(*hero), far);

    hero->targetRange = 3;
    // Now a has no tile, and b is bound for the air while the hero is about to be punched down, so
    // far remains, just within the range of 3.
    hero->blackboard.isBeingTargetedByPunchDownUser = true;
    b->SetTargetFlyingState(AIR);
    a->navigationSystem.SetTileFree();
    EXPECT_EQ(choice(), far);
}

TEST_F(LoopControlTest, TheVisualSnapshotPutsBothHeroesOfAPunchDownOnTheGround) {
    const auto victim = AddAlly(kWalker);
    const auto puncher = AddEnemy(kWalker);
    for (const auto& hero : {victim, puncher}) {
        hero->blackboard.isFlying = true;
        hero->GetHeroTransform()->SetPosition({1, 3, 2});
    }
    // A hero without a tile is written with -1 for its three tile coordinates. The height of 3
    // becomes 0 because a puncher with a punch-down sequence has this hero as its target.
    victim->navigationSystem.SetTileFree();
    puncher->blackboard.punchdownSequenceId = 2;
    puncher->SetAttackTargetBattleId(victim->battleId);

    const auto data = LoopVisualDataParser::ModelToRaw::GetVisualRawDataFromController(*controller);
    Json json = LoopVisualDataParser::RawToJson::GetJsonFromVisualRawData(data);
    EXPECT_FALSE(data.GetVisualDataOfHero(puncher->battleId).isFlying);
    EXPECT_FALSE(json.contains("vfxData"));
    json["loopMembers"]["1"].erase("rotation");
    EXPECT_EQ(json["loopMembers"]["1"], Json::parse(R"({"worldPos": {"X": 1, "Y": 0, "Z": 2},
        "tileIndexPos": {"X": -1, "Y": -1, "Z": -1}, "isFlying": false})"));
}

TEST_F(LoopControlTest, AVictoryCutsceneIsOneThatSuitsAHero) {
    AddAlly(kWalker, {-2, 0});
    const battle::HeroPtr volt = AddAlly("hero_volt", {-2, 1});
    SecondaryLoopVictoryCutsceneDatabase database;
    database.victoryCutsceneSettings.assign(6, {.heroesAllowed = {"hero_shade"}});
    battle::HeroPtr mainHero = volt;
    // Nobody in the team suits an entry, so the main hero that was passed in is cleared along with
    // the null result.
    EXPECT_EQ(database.GetRandomVictoryCutscene(model->GetAlliedHeroes(), mainHero), nullptr);
    EXPECT_EQ(mainHero, nullptr);

    // The match ignores case. One entry of the six now suits, so the random pick has a single
    // possible outcome.
    database.victoryCutsceneSettings[4].heroesAllowed.push_back("HERO_VOLT");
    EXPECT_EQ(database.GetRandomVictoryCutscene(model->GetAlliedHeroes(), mainHero),
              &database.victoryCutsceneSettings[4]);
    EXPECT_EQ(mainHero, volt);
}

}  // namespace
}  // namespace kinfolds::loops
