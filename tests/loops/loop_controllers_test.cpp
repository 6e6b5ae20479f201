/*
 * Runs whole loops through their state machines, on screen and as replays, and checks how they
 * proceed and end. The on-screen controller comes from a client factory, is hooked into the
 * engine's update and reacts to events and passing time. A replay gets its team, then its starting
 * state, and is updated in a counted loop without the engine. The on-screen helpers need Show to
 * have run, since the controller is null before it. After each test the log must hold no errors.
 */
#include <gtest/gtest.h>

#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/campaign_loop_wave.h"
#include "content/tables/secondary_loops.h"
#include "loops/control/hero_placement.h"
#include "loops/controllers/campaign_loop_controller.h"
#include "loops/controllers/regular_loop_controller.h"
#include "loops/idle/afk_loop_controller.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "state/heroes/stats_service.h"
#include "support/base/log_capture.h"
#include "support/loops/test_stage.h"

namespace kinfolds::loops {
namespace {

using battle::HeroPtr;
using namespace LoopEvents;

class LoopControllersTest : public testing::Test {
protected:
    LoopControllersTest() {
        stage.FillPools();
        campaign->loopContentId = AFKLoopsService::AFKCampaignLoopId;
        campaign->autoAbilities = true;
    }
    void TearDown() override { EXPECT_EQ(log.Errors(), std::vector<std::string>()); }

    // From here on the controller is updated whenever the game runs, because its Update is
    // registered for the engine's update phase.
    void Show(battle::LoopFactory&& factory) {
        controller = std::static_pointer_cast<LoopClientControllerBase>(factory.CreateController());
        stage.ShowEnvironment(*view);
        game.engine.On(engine::Phase::Update).Add(controller.get(), [this] { controller->Update(); });
    }

    // Slots count from 1, so hero_ironvale takes slot 1 and hero_volt slot 2. The sku is also the
    // key by which the stats of the new hero are looked up.
    void AddTeam(battle::LoopControllerBase& loop, int level) {
        int slot = 0;
        for (const char* sku : {"hero_ironvale", "hero_volt"}) {
            const auto hero = state.AddHero(sku, sku, level);
            loop.AddHeroToLoop(loop.GenerateHeroBattleInstance(hero, {.stats = state.stats->GetPlayerHeroStats(sku)}),
                               ++slot);
        }
    }

    void Send(const char* event) const { controller->battleCommander().fsm->SendEvent(event); }
    battle::LoopModel& Model() const { return *controller->GetLoopModel(); }
    bool Reaches(const std::string& name) {
        return game.RunUntil([&] { return controller->CurrentStateName() == name; });
    }

    test::LogCapture log;
    test::TestEngine game;
    test::TestState state;
    test::TestStage stage{game, state};
    engine::Ref<LoopView> view = stage.SpawnLoopView();
    std::shared_ptr<battle::RandomMD5> stream = std::make_shared<battle::RandomMD5>(7);
    std::shared_ptr<CampaignLoopData> campaign = std::make_shared<CampaignLoopData>();
    std::shared_ptr<LoopClientControllerBase> controller;
};

TEST_F(LoopControllersTest, ARegularLoopRevivesItsTeamTogetherAndPaysAsItsReplayDoes) {
    const auto record = std::make_shared<RegularLoopData>();
    record->loopContentId = state.catalog->SecondaryLoopsTable()->GetDefinitionBySku("loop_coins")->Id();
    // The client and the replay below each get a generator of their own with seed 3, so neither
    // uses up draws of the other.
    Show(LoopFactoryRegularClient(*state.catalog, view, record, std::make_shared<battle::RandomMD5>(3), stream));
    AddTeam(*controller, 30);
    ASSERT_TRUE(Reaches("AlliedHeroesLanding"));
    ASSERT_TRUE(Reaches("Fighting"));

    const battle::HeroList allies = Model().GetAlliedHeroes();
    // InstaKill fells the hero it is called on; the argument is the other hero.
    allies[0]->InstaKill(*allies[1]);
    ASSERT_TRUE(game.RunUntil([&] { return Model().currentWaveCount == 2; }));
    ASSERT_TRUE(Reaches("LiftAttackRestriction"));
    // The first hero is still down although the next wave has begun. Only after the second has
    // fallen too are both expected back on their feet.
    EXPECT_TRUE(allies[0]->isDead);
    allies[1]->InstaKill(*allies[0]);
    EXPECT_TRUE(game.RunUntil([&] { return !allies[0]->isDead && !allies[1]->isDead; }));
    ASSERT_TRUE(game.RunUntil([&] { return Model().currentWaveCount == 4; }, 120));

    const auto replay =
        LoopFactoryRegularStandalone(*state.catalog, record, std::make_shared<battle::RandomMD5>(3), stream)
            .CreateController();
    AddTeam(*replay, 30);
    static_cast<battle::LoopStandaloneControllerBase&>(*replay).SetUpStartingState();
    // The limit of 10,000 updates ends the loop even if the replay never gets to wave 4.
    for (int step = 0; step < 10'000 && replay->GetLoopModel()->currentWaveCount < 4; ++step) {
        replay->Update();
    }
    EXPECT_FALSE(Model().GetRewardsInLoop().currencies().empty());
    // In the replay nobody is felled by the test, yet the rewards must be equal, so they may not
    // depend on which hero died when.
    EXPECT_EQ(Model().GetRewardsInLoop(), replay->GetLoopModel()->GetRewardsInLoop());

    // The end takes the heroes out of the model, and a new start goes back to loading instead of
    // straight into a fight.
    Send(LoopEndConditionReached);
    EXPECT_TRUE(Model().allHeroes().empty());
    Send(LoopBattleStart);
    EXPECT_EQ(controller->CurrentStateName(), "WaitingForLoad");
}

TEST_F(LoopControllersTest, ACampaignStageIsPreparedFoughtAndEndsInTheKillCamera) {
    Show(LoopFactoryCampaignClient(*state.catalog, view, campaign, stream, stream));
    // Preparing spawns the enemies before the team is there. The start must keep them and not
    // spawn a second set, which is why their number is compared again in the fight.
    Send(LoopPrepareBattle);
    const auto enemies = Model().GetEnemiesHeroes().size();
    ASSERT_GT(enemies, 0u);
    AddTeam(*controller, 30);
    Send(LoopBattleStart);
    ASSERT_TRUE(Reaches("Fighting"));
    EXPECT_EQ(Model().GetEnemiesHeroes().size(), enemies);

    ASSERT_TRUE(game.RunUntil([&] { return Model().HasReachEndCondition(); }));
    EXPECT_FALSE(Model().AreAllAlliesDead());
    Send(LoopEndConditionReached);
    // The end of the stage slows the loop down. The slow motion has to run out by itself, or
    // whatever follows would be played at the wrong speed.
    EXPECT_LT(controller->loopTimeManager().loopTimeScale, 1);
    game.Run(3);
    EXPECT_EQ(controller->loopTimeManager().loopTimeScale, 1);

    // Clearing goes back to the values of a fresh loop: no heroes, wave 1 and a clock at 0.
    controller->ClearAllData();
    EXPECT_EQ(std::tuple(controller->CurrentStateName(), Model().allHeroes().size(), Model().currentWaveCount,
                         Model().currentTimeStamp),
              std::tuple("StandBy", 0u, 1, 0));
}

TEST_F(LoopControllersTest, AResumedStageWithoutEnemiesFightsEvenWhenItsLandersLeaveOrDie) {
    Show(LoopFactoryCampaignClient(*state.catalog, view, campaign, stream, stream));
    AddTeam(*controller, 1);
    // No prepare event was sent, so the start finds a stage without enemies and both sides have to
    // land.
    Send(LoopBattleStart);
    ASSERT_TRUE(Reaches("AllHeroesLanding"));
    const battle::HeroList allies = Model().GetAlliedHeroes();
    // One lander dies and the other is taken out of the model, so the landing state cannot wait
    // for either of them to arrive.
    allies[0]->InstaKill(*allies[1]);
    Model().RemoveHero(allies[1]);

    EXPECT_TRUE(Reaches("Fighting"));
    EXPECT_FALSE(Model().GetEnemiesHeroes().empty());
}

TEST_F(LoopControllersTest, AReplayedCampaignStageStopsSpawningOnceItIsWon) {
    const auto replay = LoopFactoryCampaignStandalone(*state.catalog, campaign, stream, stream).CreateController();
    AddTeam(*replay, 30);
    static_cast<battle::LoopStandaloneControllerBase&>(*replay).SetUpStartingState();
    for (int step = 0; step < 10'000 && !replay->GetLoopModel()->HasReachEndCondition(); ++step) {
        replay->Update();
    }
    // At the win the count is 2 and the field is empty. An enemy left here would mean that another
    // wave had been spawned after the end.
    EXPECT_EQ(std::tuple(replay->GetLoopModel()->currentWaveCount, replay->GetEnemiesHeroes().size()),
              std::tuple(2, 0u));
}

// A replayed stage stands the enemies of each wave where its layout puts their slots, as it stands the heroes added
// one by one.
TEST_F(LoopControllersTest, AReplayedStageStandsEachEnemyOfAWaveOnItsLayout) {
    const auto replay = LoopFactoryCampaignStandalone(*state.catalog, campaign, stream, stream).CreateController();
    StageLayout layout;
    // Slot 3, for example, puts an ally at (3, 1) and an enemy at (3, -1). No two places are
    // equal, so a mixed-up slot or side shows.
    for (int slot = 0; slot < 10; ++slot) {
        layout.allies[slot] = {static_cast<float>(slot), 1};
        layout.enemies[slot] = {static_cast<float>(slot), -1};
    }
    // The layout has to be known before the team is added and the starting state brings the first
    // wave, as heroes are placed when they arrive.
    static_cast<CampaignLoopControllerStandalone&>(*replay).SetLayout(layout);
    AddTeam(*replay, 30);
    static_cast<battle::LoopStandaloneControllerBase&>(*replay).SetUpStartingState();

    ASSERT_FALSE(replay->GetEnemiesHeroes().empty());
    for (const HeroPtr& hero : replay->GetLoopModel()->allHeroes()) {
        const auto& side = hero->IsAlly() ? layout.allies : layout.enemies;
        // A slot outside 0 to 9 has no place in the layout, and at() throws for it, which fails
        // the test as well.
        EXPECT_EQ(battle::HeroBattleInstanceStandalone::From(hero.get())->worldPosition, side.at(hero->battleSlot))
            << "slot " << hero->battleSlot;
    }
}

// The first stage of the second chapter with the team a new player has there: its back row falls quickly once the
// enemies turn on it, and on screen the front row stands between. Replayed from its start on the stage's battlefield,
// as after a restart in the middle of the stage, it must end as it does on screen.
TEST_F(LoopControllersTest, AStageReplayedFromItsStartEndsAsTheOneOnScreen) {
    campaign->currentStage = {2, 1};
    const std::vector<std::pair<const char*, int>> team{
        {"hero_ironvale", 9}, {"hero_bruteHero", 7}, {"hero_wonderKid", 7}, {"hero_volt", 14}, {"hero_stalwarth", 7}};
    // Both loops are filled by the same code, so each hero has the same level, stats and slot in
    // both, from hero_ironvale in slot 1 to hero_stalwarth in slot 5.
    const auto fill = [&](battle::LoopControllerBase& loop) {
        int slot = 0;
        for (const auto& [sku, level] : team) {
            const auto hero = state.AddHero(sku, sku, level);
            loop.AddHeroToLoop(loop.GenerateHeroBattleInstance(hero, {.stats = state.stats->GetPlayerHeroStats(sku)}),
                               ++slot);
        }
    };
    // Reaching the end condition does not count as a win by itself; an ally must still be
    // standing.
    const auto won = [](const battle::LoopModel& model) {
        return model.HasReachEndCondition() && !model.AreAllAlliesDead();
    };

    const auto replay =
        LoopFactoryCampaignStandalone(*state.catalog, campaign, stream, stream, stage.visuals.get()).CreateController();
    fill(*replay);
    static_cast<battle::LoopStandaloneControllerBase&>(*replay).SetUpStartingState();
    const battle::LoopModel& replayed = *replay->GetLoopModel();
    for (int step = 0; step < 10'000 && !replayed.HasReachEndCondition() && !replayed.AreAllAlliesDead(); ++step) {
        replay->Update();
    }

    Show(LoopFactoryCampaignClient(*state.catalog, view, campaign, stream, stream));
    Send(LoopPrepareBattle);
    fill(*controller);
    Send(LoopBattleStart);
    // Waiting for either outcome lets a lost fight fail at the next check instead of using up the
    // 180 seconds.
    ASSERT_TRUE(game.RunUntil([&] { return Model().HasReachEndCondition() || Model().AreAllAlliesDead(); }, 180));
    ASSERT_TRUE(won(Model()));
    EXPECT_TRUE(won(replayed)) << "all allies fell after " << replayed.currentTimeStamp << " s";
}

TEST_F(LoopControllersTest, TheIdleBattleReplacesItsEnemiesForEverAndShowsNoBosses) {
    campaign->currentStage = {1, 10};
    Show(LoopFactoryAFKClient(*state.catalog, view, campaign, stage.visuals->GetCampaignAFKVisualConfig()));
    AddTeam(*controller, 1);
    Send(LoopBattleStart);
    ASSERT_TRUE(Reaches("EndlessFighting"));
    const auto* wave = battle::CampaignLoopManagedContent(*state.catalog)
                           .GetWavesDefinitionByCampaignChapterStageAndWave(campaign->loopContentId, 1, 10, 1);
    const auto enemies = std::ssize(Model().GetEnemiesHeroes());
    // The skus are separated by semicolons, so a list such as "a;b;c" has two of them and names
    // three enemies. Fewer on the field means that some, the bosses, were left out.
    EXPECT_LT(enemies, std::ranges::count(wave->EnemiesSkus(), ';') + 1);

    int kills = 0;
    Model().onEnemyKilled.Add(controller.get(), [&](auto&) { ++kills; });
    ASSERT_TRUE(game.RunUntil([&] { return kills == 12; }, 180));
    // The extra frames give the replacement of the last fallen enemy time to appear. After twelve
    // kills the field is as full as at the start, and the wave has not moved on.
    game.Step(2);
    EXPECT_EQ(std::tuple(std::ssize(Model().GetEnemiesHeroes()), Model().currentWaveCount), std::tuple(enemies, 1));
    for (const HeroPtr& ally : Model().GetAlliedHeroes()) {
        EXPECT_EQ(ally->hp, ally->stats.hp);
    }
    // In this loop a spotlight must leave the speed of the whole loop alone.
    controller->battleCommander().ActivateSpotlightMoment(ClientOf(*Model().GetAlliedHeroes()[0]), false);
    EXPECT_EQ(controller->loopTimeManager().loopTimeScale, 1);
}

}  // namespace
}  // namespace kinfolds::loops
