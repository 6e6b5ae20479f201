/*
 * Runs heroes in a test arena frame by frame and checks what their behaviour leads to: attacks,
 * pushes, flight, sleep, death, regrouping, abilities and the tiles they hold. A test places
 * heroes, lets them loose with Fight() or a blackboard flag, then waits for an event with RunUntil
 * or lets a fixed time pass with Run. Hit points, positions, flags and tile occupancy serve as
 * evidence. Tests on the fixture also fail if an error was logged, while the one about loading
 * shots builds its own arenas because it expects an error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random.h"
#include "battle/abilities/ability.h"
#include "battle/abilities/area_effects.h"
#include "battle/damage/health_processor.h"
#include "battle/status_effects/status_effect.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "engine/behaviour/behavior_tree.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/tasks/hero_task.h"
#include "presentation/abilities/ability_factory_client.h"
#include "presentation/config/battle_visual_config.h"
#include "support/base/log_capture.h"
#include "support/loops/test_arena.h"

namespace kinfolds::loops {
namespace {

using battle::ImmunityMode;

class LiveHeroTest : public testing::Test, protected test::TestArena {
protected:
    void TearDown() override { EXPECT_THAT(log.Errors(), testing::IsEmpty()); }

    static bool IsHurt(const ClientHeroPtr& hero) { return hero->hp < hero->stats.hp; }
    static Vector3 Where(const ClientHeroPtr& hero) { return hero->GetHeroTransform()->Position(); }
    // Compares exactly and in all three coordinates, so a hero in the air or between two tiles
    // does not count. The hero must have a tile.
    static bool IsOnItsTile(const ClientHeroPtr& hero) {
        return Where(hero) == PositionOf(*hero->navigationSystem.tile());
    }
    // Takes the hit points off as damage rather than setting them to zero, so that death goes
    // through the hero's own code.
    static void Kill(const ClientHeroPtr& hero) { hero->DecrementHp({hero->hp}); }

    void PutToSleep(const ClientHeroPtr& hero, float seconds) const {
        hero->AddStatusEffect(
            std::make_shared<battle::SleepStatusEffect>(seconds, 0.25f, model->currentTimeStamp, 0, "", 0));
    }
    float LoopScale() const { return controller->loopTimeManager().loopTimeScale; }

    // A member is built after the base classes, so this capture starts once the arena stands.
    test::LogCapture log;
};

// The attack stat is damage a second, however a hero's clips divide it into blows, shots or beams.
TEST_F(LiveHeroTest, EveryKindOfAttackerClosesInAndDealsAboutItsAttackEachSecond) {
    const ClientHeroPtr dummy = AddEnemy("hero_scrapper", {3, 0});
    for (const char* sku : {"hero_shade", "hero_hydro", "hero_volt", "hero_nuclear"}) {
        const ClientHeroPtr hero = AddAlly(sku, {-3, 0});
        hero->stats.attack = 1000;
        hero->blackboard.isAttackAllowed = true;
        ASSERT_TRUE(game.RunUntil([&] { return hero->blackboard.isAttacking; }, 5)) << sku;
        // The attack has to begin at exactly the hero's range: a shooter that walks closer than it
        // needs fails here too.
        EXPECT_EQ(battle::NavigationGraph::Distance(*hero->navigationSystem.tile(), *dummy->navigationSystem.tile()),
                  hero->attackRange);

        // Starts the measurement from full health, without the blows dealt while closing in.
        dummy->SetHpAtMax();
        game.Run(20);
        const float perSecond =
            battle::LoopHealthProcessor::ModifyDamageFromStats(1000, false, hero->stats, dummy->stats);
        // The share of the expected damage that was really dealt. If the stats gave 800 a second,
        // 20 seconds would have to take between 9600 and 16800 hit points; the room below is for
        // the time between attacks.
        EXPECT_THAT((dummy->stats.hp - dummy->hp) / 20 / perSecond, testing::AllOf(testing::Gt(0.6), testing::Lt(1.05)))
            << sku;
        // The next attacker starts on the same tile, and only its own damage may count.
        model->RemoveHero(hero);
    }
}

TEST_F(LiveHeroTest, FlierIsPunchedDownAndFliesAgainOnceThePuncherIsDead) {
    const ClientHeroPtr puncher = AddAlly("hero_shade");
    AddAlly("hero_hydro", {-4, 0});
    const ClientHeroPtr flier = AddEnemy("hero_cypher");
    flier->blackboard.isAttackAllowed = true;
    // The puncher is held back until the flier has reached its full height of 3.5, so that there
    // is a flight to end.
    ASSERT_TRUE(game.RunUntil([&] { return Where(flier).y == 3.5f; }, 2));

    puncher->blackboard.isAttackAllowed = true;
    ASSERT_TRUE(game.RunUntil([&] { return flier->blackboard.isFalling; }, 5));
    EXPECT_TRUE(IsHurt(flier));
    ASSERT_TRUE(game.RunUntil([&] { return puncher->blackboard.isAttacking; }, 5));
    EXPECT_TRUE(IsOnItsTile(puncher));
    EXPECT_EQ(Where(flier).y, 0);

    // The second ally is still alive, so the flier has an opponent to take off against.
    Kill(puncher);
    EXPECT_TRUE(game.RunUntil([&] { return Where(flier).y == 3.5f; }, 5));
}

TEST_F(LiveHeroTest, PuncherPutToSleepInMidAirLandsAndGivesUpItsClaim) {
    const ClientHeroPtr puncher = AddAlly("hero_shade");
    const ClientHeroPtr flier = AddEnemy("hero_cypher");
    Fight();
    ASSERT_TRUE(game.RunUntil([&] { return Where(puncher).y > 1; }, 5));
    PutToSleep(puncher, 3);
    game.Run(1);
    EXPECT_TRUE(IsOnItsTile(puncher));
    // Both heroes are still held by this test, so an expired pointer means that the claim was
    // cleared, not that a hero was destroyed.
    EXPECT_TRUE(flier->blackboard.punchdownTarget.expired());
}

TEST_F(LiveHeroTest, PushSlidesAwayFromThePusherAndABlockedOneOnlyTakesItsTime) {
    const ClientHeroPtr pusher = AddAlly("hero_shade", {-1, 0});
    const ClientHeroPtr pushed = AddEnemy("hero_scrapper", {0, 0});
    PushEffectClient push(3, 0, false);
    push.Apply(*pusher, *pushed);
    game.Run(1);
    // Pushed from {0, 0} by a hero on {-1, 0}, three steps lead to {3, 0}.
    EXPECT_EQ(pushed->navigationSystem.tile(), TileAt({3, 0}));
    EXPECT_TRUE(IsOnItsTile(pushed) && TileAt({0, 0})->isFree);

    // With every neighbour marked as taken there is nowhere to slide to. The push still runs its
    // course: it holds the hero in stagger at 0.6 seconds and is over by 0.9.
    for (const battle::TilePtr& tile : pushed->navigationSystem.graph.Neighbours(*TileAt({3, 0}))) {
        tile->isFree = false;
    }
    push.Apply(*pusher, *pushed);
    game.Run(0.6);
    EXPECT_TRUE(pushed->isBeingAffectedByPush && pushed->blackboard.isStagger);
    game.Run(0.3);
    EXPECT_FALSE(pushed->isBeingAffectedByPush);
    EXPECT_EQ(pushed->navigationSystem.tile(), TileAt({3, 0}));

    // With the last argument true the ring of taken tiles no longer holds the hero: it ends two
    // steps from {3, 0}, beyond the neighbours.
    pushed->Push(3, 0, false, TileAt({2, 0}), true);
    game.Run(1);
    EXPECT_EQ(battle::NavigationGraph::Distance(*pushed->navigationSystem.tile(), *TileAt({3, 0})), 2);
}

// Heroes in an area are counted in hex steps from the origin's tile; being unseen or untargetable is no shelter.
TEST_F(LiveHeroTest, AnAreaTakesTheLivingWithinItsStepsOfTheOrigin) {
    const ClientHeroPtr origin = AddEnemy("hero_scrapper", {2, 0});
    const ClientHeroPtr near = AddEnemy("hero_scrapper", {3, 0});
    const ClientHeroPtr untargetable = AddEnemy("hero_scrapper", {1, 0});
    const ClientHeroPtr dead = AddEnemy("hero_scrapper", {2, 1});
    const ClientHeroPtr far = AddEnemy("hero_scrapper", {5, 0});
    untargetable->SetImmunityFlag(ImmunityMode::Targeting, true);
    Kill(dead);
    const battle::HeroList targets = {far, near, dead, origin, untargetable};
    // The dead hero stands next to the origin and is still left out at ranges 1 and 3. The far
    // one, on {5, 0}, is three steps from {2, 0} and so comes in only at range 3. Those taken keep
    // the order of the target list, and without an origin nobody is taken, whatever the range.
    const struct {
        const battle::HeroBattleInstance* origin;
        int range;
        battle::HeroList taken;
    } cases[] = {
        {origin.get(), 0, {origin}},
        {origin.get(), 1, {near, origin, untargetable}},
        {origin.get(), 3, {far, near, origin, untargetable}},
        {nullptr, 9, {}},
    };
    for (const auto& [centre, range, taken] : cases) {
        // Starts with a leftover entry, to show that the buffer is emptied before it is filled.
        battle::HeroList buffer = {dead};
        AoeEffectsClientUtils::FillTargetsBuffer(centre, range, targets, buffer);
        EXPECT_EQ(buffer, taken) << "range " << range;
    }
}

TEST_F(LiveHeroTest, PushesGoAwayFromTheirSourceTileAndSpareThoseAlreadyPushedOrImmune) {
    using Position = battle::AreaEffect::PositionType;
    const ClientHeroPtr caster = AddAlly("hero_shade", {-1, 0});
    const ClientHeroPtr origin = AddEnemy("hero_scrapper", {1, 0});
    const ClientHeroPtr beside = AddEnemy("hero_scrapper", {2, 0});
    const ClientHeroPtr onTop = AddEnemy("hero_scrapper", {4, 0});
    const ClientHeroPtr immune = AddEnemy("hero_scrapper", {1, 1});
    const ClientHeroPtr pushedAlready = AddEnemy("hero_scrapper", {0, 1});
    // Ends the push after checking it; otherwise the next effect would spare the hero as one
    // already being pushed.
    const auto pushed = [](const ClientHeroPtr& hero, const battle::TilePtr& source, bool mandatory) {
        EXPECT_TRUE(hero->isBeingAffectedByPush);
        EXPECT_EQ(hero->pushSourceTile, source);
        EXPECT_EQ(hero->pushIsMandatory, mandatory);
        EXPECT_EQ(hero->pushDistance, 2);
        hero->FinishPush();
    };
    immune->SetImmunityFlag(ImmunityMode::Damage, true);
    // A distance of 5 tells this push from the later ones of 2, so an unchanged distance proves
    // that it was not replaced.
    pushedAlready->Push(5, 0, false, TileAt({4, 4}), false);
    // Nobody has walked yet, so the tiles they came from are set by hand. They give the direction
    // when the pushed hero shares a tile with the source.
    caster->navigationSystem.previousTile = TileAt({-2, 0});
    origin->navigationSystem.previousTile = TileAt({0, 0});

    // One target at a time, away from the caster; one on the caster's own tile goes on the way the caster came.
    PushEffectClient push(2, 0, false);
    push.Apply(*caster, battle::HeroList{origin, immune, pushedAlready});
    pushed(origin, TileAt({-1, 0}), false);
    EXPECT_FALSE(immune->isBeingAffectedByPush);
    EXPECT_EQ(pushedAlready->pushDistance, 5);
    onTop->navigationSystem.SetTile(caster->navigationSystem.tile());
    push.Apply(*caster, *onTop);
    // On the caster's own tile there is no direction away from it, so the source becomes the
    // caster's previous tile, {-2, 0}, and the push is mandatory.
    pushed(onTop, TileAt({-2, 0}), true);

    // An area around the caster's target: the target goes away from the caster, the rest away from the target.
    onTop->navigationSystem.SetTile(origin->navigationSystem.tile());
    // The area is centred on the caster's attack target, so the target has to be set before the
    // effect is applied.
    caster->SetAttackTargetBattleId(origin->battleId);
    PushAoeEffectClient area(2, 0, false, 1, Position::target);
    area.Apply(*caster, battle::HeroList{beside, origin, onTop, immune, pushedAlready, caster});
    pushed(origin, TileAt({-1, 0}), false);
    pushed(beside, TileAt({1, 0}), false);
    // Shares the tile of the area's centre, so it is pushed from where that hero came from, {0,
    // 0}, and not from {1, 0} as its neighbour is.
    pushed(onTop, TileAt({0, 0}), true);
    EXPECT_FALSE(immune->isBeingAffectedByPush || caster->isBeingAffectedByPush);
    EXPECT_EQ(pushedAlready->pushDistance, 5);
}

TEST_F(LiveHeroTest, PushedFlierFallsOntoTheTileInstead) {
    const ClientHeroPtr flier = AddEnemy("hero_cypher", {0, 0});
    Fight();
    game.Run(1);
    flier->Push(2, 0, false, TileAt({-1, 0}), false);
    game.Step();
    EXPECT_FALSE(flier->isBeingAffectedByPush);
    // Two steps from {0, 0}, away from {-1, 0}: the flier comes down where the push would have
    // carried it, height included.
    EXPECT_TRUE(game.RunUntil([&] { return Where(flier) == PositionOf(*TileAt({2, 0})); }, 1));
}

TEST_F(LiveHeroTest, SleeperStopsFightingFlinchesAndWakes) {
    const ClientHeroPtr hero = AddAlly("hero_shade", {0, 0});
    const ClientHeroPtr dummy = AddEnemy("hero_scrapper", {1, 0});
    hero->blackboard.isAttackAllowed = true;
    game.Step(3);
    PutToSleep(hero, 3);
    game.Run(1);
    hero->StunStagger(0.1f);
    game.Step(2);
    EXPECT_TRUE(hero->blackboard.isStunStagger);
    // About 2.5 of the 3 seconds of sleep have passed by now: the flinch of 0.1 seconds is over,
    // yet the hero must still be asleep and the dummy unhurt.
    game.Run(1.5);
    EXPECT_FALSE(hero->blackboard.isStunStagger || IsHurt(dummy));
    EXPECT_TRUE(game.RunUntil([&] { return IsHurt(dummy); }, 2));
}

TEST_F(LiveHeroTest, OnlyItsOwnTargetStaggersAHeroAndNeverAColossus) {
    // Set high, so that a stagger that fails to come below is due to who hits whom and not to
    // chance.
    view->battleVisualConfig()->propOfGettingStaggerFromHit = 100;
    const ClientHeroPtr ally = AddAlly("hero_shade", {0, 0});
    const ClientHeroPtr bystander = AddAlly("hero_hydro", {-3, 0});
    const ClientHeroPtr small = AddEnemy("hero_scrapper", {1, 0});
    const ClientHeroPtr colossus = AddEnemy("hero_brute", {0, 1});
    colossus->heroConfig->battleScale = 1.6f;
    small->blackboard.isAttackAllowed = colossus->blackboard.isAttackAllowed = true;
    game.Step(3);

    // The two hits that must do nothing come first, since a stagger caused by the ally would hide
    // one from the bystander.
    small->CheckForStagger(*bystander, false);
    colossus->CheckForStagger(*ally, false);
    EXPECT_FALSE(small->blackboard.isStagger || colossus->blackboard.isStagger);
    small->CheckForStagger(*ally, false);
    game.Step(2);
    EXPECT_FALSE(small->blackboard.isAttacking);
    EXPECT_TRUE(game.RunUntil([&] { return small->blackboard.isAttacking; }, 1));
}

TEST_F(LiveHeroTest, FlierThatDiesInTheAirComesDownAndCanBeRevived) {
    const ClientHeroPtr hero = AddAlly("hero_nuclear");
    const ClientHeroPtr dummy = AddEnemy("hero_scrapper");
    hero->blackboard.isAttackAllowed = true;
    ASSERT_TRUE(game.RunUntil([&] { return IsHurt(dummy); }, 5));
    // Fetched before the kill, because the hero gives its tile up when it dies.
    const battle::TilePtr tile = hero->navigationSystem.tile();
    Kill(hero);
    ASSERT_TRUE(game.RunUntil([&] { return hero->animationSystem->IsDeathAnimationSequenceFinished(); }, 2));
    EXPECT_TRUE(tile->isFree);
    EXPECT_EQ(Where(hero).y, 0);

    // Heals the old wounds, so that the next one can come only from the revived hero.
    dummy->SetHpAtMax();
    hero->blackboard.shouldRevive = true;
    EXPECT_TRUE(game.RunUntil([&] { return IsHurt(dummy); }, 5));
    EXPECT_FALSE(IsHurt(hero));
}

TEST_F(LiveHeroTest, CorpseLeavesTheLoopAndItsViewServesTheNextHeroAsNew) {
    const ClientHeroPtr ally = AddAlly("hero_shade");
    // Held weakly, so that the test itself does not keep the dead hero alive and can see at the
    // end that nothing else does.
    std::weak_ptr<HeroBattleInstanceClient> corpse = AddEnemy("hero_scrapper");
    const auto usedView = corpse.lock()->heroView;
    corpse.lock()->blackboard.isDeadByInstaKill = true;
    corpse.lock()->InstaKill(*ally);
    ASSERT_TRUE(game.RunUntil([&] { return !corpse.lock()->heroView; }, 20));

    const ClientHeroPtr next = AddEnemy("hero_scrapper");
    // The view has to be the very same one, or the checks below would say nothing about what a
    // used view carries over.
    ASSERT_EQ(next->heroView, usedView);
    EXPECT_EQ(usedView->heroRenderer->ShownFloat("_DISSOLVE", 1), 1);
    next->blackboard.isAttackAllowed = true;
    EXPECT_TRUE(game.RunUntil([&] { return IsHurt(ally); }, 5));
    Kill(next);
    game.Step(2);
    EXPECT_TRUE(corpse.expired());
}

TEST_F(LiveHeroTest, RegroupEndsExactlyOnTheSpawnTileEvenWhenTwoHaveSwappedPlaces) {
    const ClientHeroPtr first = AddAlly("hero_shade", {-3, 0});
    const ClientHeroPtr second = AddAlly("hero_nuclear", {-2, 3});
    // Three moves bring about the swap: the first hero leaves {-3, 0} for {2, 0}, the second takes
    // {-3, 0}, and the first then goes to {-2, 3}. Each now stands on the other's spawn tile, so
    // both have to be sent back at once.
    first->SetPOI(TileAt({2, 0}));
    game.Run(2);
    second->SetPOI(TileAt({-3, 0}));
    game.Run(2);
    first->SetPOI(TileAt({-2, 3}));
    game.Run(2);

    first->blackboard.isRegrouping = second->blackboard.isRegrouping = true;
    game.Run(3);
    EXPECT_EQ(Where(first), PositionOf(*TileAt({-3, 0})));
    // The second hero flies, so its height is taken out before the comparison.
    EXPECT_EQ(AtHeight(Where(second), 0), PositionOf(*TileAt({-2, 3})));
    EXPECT_EQ(first->navigationSystem.tile(), TileAt({-3, 0}));
    EXPECT_EQ(second->navigationSystem.tile(), TileAt({-2, 3}));
}

TEST_F(LiveHeroTest, GenericAbilityFreezesTheOthersAndTakesEffectOnce) {
    const ClientHeroPtr healer = AddAlly("hero_stalwarth");
    const ClientHeroPtr enemy = AddEnemy("hero_scrapper", {5, 0});
    // Wounds the healer, so that the heal shows in its hit points.
    healer->hp = 1000;
    Fight();
    game.Step(2);
    healer->ManualActivateAbility();
    ASSERT_TRUE(game.RunUntil([&] { return LoopScale() == 0; }, 2));
    game.Step();
    // Taken after the time scale has dropped to zero, so any later difference is movement during
    // the freeze.
    const Vector3 frozenAt = Where(enemy);
    game.Run(0.8);
    EXPECT_EQ(Where(enemy), frozenAt);
    EXPECT_EQ(healer->hp, 1000);

    // Keeps the enemy from hurting the healer, which would mix damage into the hit points watched
    // below.
    enemy->stats.attack = 0;
    int heals = 0;
    float lastHp = healer->hp;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // Counts the frames in which hit points rose: exchange returns the last value and
            // stores the current one. A run of 1000, 1500, 1500 adds 0, 1 and 0, so a heal applied
            // twice in different frames would give 2.
            heals += std::exchange(lastHp, healer->hp) < healer->hp;
            return !healer->blackboard.isPerformingAbility;
        },
        3));
    EXPECT_EQ(heals, 1);
    EXPECT_EQ(LoopScale(), 1);
    EXPECT_EQ(healer->immunityMode(), ImmunityMode::None);
    // Close to zero, because the cooldown starts anew with the ability.
    EXPECT_LT(healer->GetCurrentAbilityCooldownAsPercentage(), 0.05f);
}

TEST_F(LiveHeroTest, SpotlightEndsWhenItsHeroIsInterruptedOrRemoved) {
    AddEnemy("hero_scrapper");
    for (const bool remove : {false, true}) {
        // The flag doubles as the row: the pushed hero of the first round is still in the arena,
        // so the second one starts on {-1, 1}.
        const ClientHeroPtr hero = AddAlly("hero_stalwarth", {-1, remove});
        hero->blackboard.isAttackAllowed = true;
        hero->ManualActivateAbility();
        ASSERT_TRUE(game.RunUntil([&] { return LoopScale() == 0; }, 2));
        if (remove) {
            model->RemoveHero(hero);
        } else {
            hero->Push(1, 0, false, TileAt({0, 0}), false);
        }
        game.Step();
        EXPECT_EQ(LoopScale(), 1) << remove;
        EXPECT_EQ(hero->immunityMode(), ImmunityMode::None) << remove;
    }
}

TEST_F(LiveHeroTest, EnemyWithoutAnAbilityJustFights) {
    const ClientHeroPtr ally = AddAlly("hero_shade");
    const ClientHeroPtr enemy = AddEnemy("hero_scrapper");
    // Asking for the ability must then do nothing, and its cooldown must read as zero rather than
    // fail.
    enemy->ability = nullptr;
    enemy->blackboard.standby = false;
    enemy->ManualActivateAbility();
    Fight();
    EXPECT_TRUE(game.RunUntil([&] { return IsHurt(ally); }, 5));
    EXPECT_FALSE(enemy->CanAbilityBePerformed());
    EXPECT_EQ(enemy->GetCurrentAbilityCooldownAsPercentage(), 0);
}

// A tile is busy while a hero stands on it, and ranges are counted in steps between tiles that both heroes hold.
TEST_F(LiveHeroTest, TilesFollowTheirHeroesAndOnlyHeroesOnTilesAreInRange) {
    const ClientHeroPtr hero = AddAlly("hero_shade", {0, 0});
    const ClientHeroPtr enemy = AddEnemy("hero_scrapper", {1, 0});
    HeroBattleNavigationSystem& navigation = hero->navigationSystem;
    EXPECT_TRUE(navigation.IsHeroInRange(enemy.get(), 1));
    // Two neighbours are one step apart, so range 1 includes the enemy and range 0 does not.
    EXPECT_FALSE(navigation.IsHeroInRange(enemy.get(), 0));

    navigation.SetTile(TileAt({0, 1}));
    EXPECT_TRUE(TileAt({0, 0})->isFree);
    EXPECT_FALSE(TileAt({0, 1})->isFree);
    EXPECT_EQ(navigation.previousTile, TileAt({0, 0}));
    // Setting no tile frees the current one, but tile() goes on returning it as the last one held.
    navigation.SetTile(nullptr);
    EXPECT_TRUE(TileAt({0, 1})->isFree);
    EXPECT_EQ(navigation.tile(), TileAt({0, 1}));

    // The centre of an area effect may have died, or stand nowhere.
    navigation.SetTileFree();
    // Holding no tile puts the hero out of range in both directions, even at 10 steps from an
    // enemy beside it.
    EXPECT_FALSE(navigation.IsHeroInRange(enemy.get(), 10));
    EXPECT_FALSE(enemy->navigationSystem.IsHeroInsideAttackRange(hero.get()));
    navigation.SetTile(TileAt({0, 0}));
    // A hero that had given up its tile comes from nowhere, so no old tile is left as its previous
    // one.
    EXPECT_EQ(navigation.previousTile, nullptr);
    Kill(enemy);
    EXPECT_FALSE(navigation.IsHeroInRange(enemy.get(), 10));
}

// A shot whose effect is still loading is not fired; the pool is made then, and later attacks hit.
TEST(LiveShotsTest, AttacksWhoseShotIsStillLoadingMissUntilItHasLoaded) {
    for (const auto& [sku, shot] : {std::pair{"hero_hydro", "Assets/Art/Vfx/VFXMoulds/PF_VFX_Projectile.mould"},
                                    std::pair{"hero_volt", "Assets/Art/Vfx/VFXMoulds/PF_VFX_Laser.mould"}}) {
        test::LogCapture log;
        // The shot named here is the one that loads late. The log is declared first, so it also
        // hears the arena being built.
        test::TestArena arena(1, {shot});
        const ClientHeroPtr dummy = arena.AddEnemy("hero_scrapper", {2, 0});
        const ClientHeroPtr shooter = arena.AddAlly(sku, {-2, 0});
        shooter->blackboard.isAttackAllowed = true;
        // The error that names the shot marks the first attack, which must have left the dummy
        // whole.
        ASSERT_TRUE(arena.game.RunUntil([&] { return log.Has(shot); }, 10)) << sku;
        EXPECT_EQ(dummy->hp, dummy->stats.hp) << sku;
        EXPECT_TRUE(arena.game.RunUntil([&] { return dummy->hp < dummy->stats.hp; }, 5)) << sku;
        // One error in all: the attacks after the first find the shot ready.
        EXPECT_EQ(log.Errors().size(), 1) << sku;
    }
}

// The shipped tree has no use for these, but an ability's own tree may.
TEST_F(LiveHeroTest, TasksOutsideTheShippedTreeWorkAndFailWithoutATarget) {
    const ClientHeroPtr hero = AddAlly("hero_shade", {-4, 0});
    const ClientHeroPtr enemy = AddEnemy("hero_scrapper", {3, 0});
    int trees = 0;
    // Swaps in a tree that runs the given tasks in sequence and then sets $done. The flag is
    // reached only if every task before it succeeds, so false means that one failed or did not
    // finish in time. The old tree is stopped before the swap, and the variables are set before
    // the new one starts.
    const auto runs = [&](const std::string& tasks, double seconds) {
        engine::BehaviorTree& tree = *hero->behaviorTree;
        tree.DisableBehavior();
        tree.externalBehavior = engine::Assets::Load<engine::ExternalBehaviorTree>(game.AddAsset(
            std::to_string(++trees) + ".tree", "root: {sequence: [" + tasks + ", {task: SetFlag, output: $done}]}"));
        tree.SetVariableValue("heroView", hero->heroView);
        tree.SetVariableValue("enemyTarget", enemy->heroView);
        tree.EnableBehavior();
        return game.RunUntil([&] { return tree.GetVariableValue<bool>("done"); }, seconds);
    };

    EXPECT_TRUE(runs("{task: MoveToTarget, destination: [0, 0, 3]}", 3));
    EXPECT_EQ(Where(hero), Vector3(0, 0, 3));
    EXPECT_TRUE(TileAt({-4, 0})->isFree);

    // Fails on its own, since no task has chosen a tile yet; below it follows GetNewTarget and
    // succeeds.
    EXPECT_FALSE(runs("TeleportToTile", 0.1));
    EXPECT_TRUE(
        runs("GetNewTarget, TeleportToTile, {task: SetStoppingDistance, output: $stoppingDistance}, "
             "IsTargetInStoppingDistance, IsTargetReachable, "
             "{task: GetAllHeroesTargettingMe, heroView: $enemyTarget, output: $input}, IsAnyTargetNonFlyingMelee",
             0.1));

    Kill(enemy);
    game.Step();
    // A selector succeeds as soon as one of its children does, so false shows that not one of
    // these tasks succeeds once the enemy is dead.
    EXPECT_FALSE(
        runs("{selector: [TeleportToTile, IsTargetReachable, IsPunchdownTarget, {task: CalculatePath, input: "
             "$destination}, SetRemainingDistance, "
             "GetPositionFromTile, {task: MoveToTarget, targetType: Enemy, enemy: $enemyTarget, destination: $point}]}",
             0.1));
}

// Whatever the mix of walkers, shooters and fliers, and with all abilities in play, one side wins.
TEST_F(LiveHeroTest, RandomTeamsAlwaysFinishTheirFight) {
    const auto heroes = state.catalog->HeroTable()->GetDefinitions();
    model->autoAbilities = true;
    for (int round = 0; round < 6; ++round) {
        std::string lineUp;
        for (int i = 0; i < 10; ++i) {
            const std::string sku(heroes[Random::Shared().Range(0, static_cast<int>(heroes.size()))]->Sku());
            // Rows run from -2 to 2, and the column shifts by half the row, rounded towards zero.
            // For the allies row -2 gives column -2, row -1 gives -3 and row 2 gives -4.
            const int row = i % 5 - 2;
            const ClientHeroPtr hero = i < 5 ? AddAlly(sku, {-3 - row / 2, row}) : AddEnemy(sku, {3 - row / 2, row});
            hero->blackboard.standby = false;
            // Spreads the abilities over the fight instead of having them all ready at once.
            hero->SetAbilityCooldownByPercentage(Random::Shared().Value());
            // Gives everybody the same stats, so the line-ups differ in how heroes move and fight,
            // not in strength.
            hero->ReplaceRawStatsData({.hp = 4000, .attack = 800, .critDmg = 1.5f, .def = 50});
            lineUp += sku + " ";
        }
        Fight();
        ASSERT_TRUE(game.RunUntil([&] { return model->AreAllAlliesDead() || model->AreAllEnemiesDead(); }, 300))
            << lineUp;
        // Clears the field for the next round. Afterwards time must run at normal speed and every
        // tile be free, or a spotlight or a dead hero's tile would carry over.
        controller->RemoveAllHeroesFromLoop();
        game.Run(2);
        ASSERT_EQ(LoopScale(), 1) << lineUp;
        for (const auto& [index, tile] : model->GetGrid()) {
            ASSERT_TRUE(tile->isFree) << lineUp;
        }
    }
}

}  // namespace
}  // namespace kinfolds::loops
