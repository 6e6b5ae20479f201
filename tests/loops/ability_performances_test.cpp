/*
 * Stages single hero abilities in a live arena and checks what they do to the battle and what they
 * leave behind. Tests place heroes, start a performance through Begin, let the game run or disturb
 * it, wait with Finish, and then read hp, tiles, status effects and view state. ExpectAllGivenBack
 * holds the shared closing conditions: normal loop time, no spotlight, no ability effects out of
 * their pool and a hero standing as before. Parameterised tests repeat the general rules for a
 * list of heroes, while the others pin down one hero's rule or a helper. Loops that reuse the
 * arena have to remove the heroes at the end of each round.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/abilities/ability.h"
#include "battle/abilities/area_effects.h"
#include "battle/abilities/direct_effects.h"
#include "battle/status_effects/status_effect.h"
#include "foundation/constants.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_time_manager.h"
#include "loops/tasks/behavior_service.h"
#include "presentation/abilities/ability_behaviour.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "support/base/log_capture.h"
#include "support/loops/test_arena.h"

namespace kinfolds::loops {
namespace {

using engine::Vector3;

class PerformanceTest : public testing::Test, protected test::TestArena {
protected:
    // An error logged at any point of a test fails it here, so a test that provokes errors on
    // purpose has to check them and clear the log itself.
    void TearDown() override { EXPECT_THAT(log.Errors(), testing::IsEmpty()); }

    // Measured from the full stats.hp, so hp that a test has lowered by assignment counts as lost
    // too: with stats.hp at 100 and hp set to 1, this gives 99 before any blow.
    static float Lost(const ClientHeroPtr& hero) { return hero->stats.hp - hero->hp; }
    static Vector3 Where(const ClientHeroPtr& hero) { return hero->GetHeroTransform()->Position(); }
    // Takes exactly the remaining hp through the ordinary damage call instead of assigning zero,
    // so that the death is handled as one in battle.
    static void Kill(const ClientHeroPtr& hero) { hero->DecrementHp({hero->hp}); }
    // Drops the height, so that directions and positions can be compared for heroes that stand or
    // hover at different levels.
    static Vector3 OnTheGround(Vector3 point) { return {point.x, 0, point.z}; }

    // The hero makes no ordinary attack before or after.
    void Begin(const ClientHeroPtr& hero, const ClientHeroPtr& target) {
        hero->SetAttackTargetBattleId(target->battleId);
        // Both flags go up before any frame runs, so the ability is already pending when the hero
        // is first allowed to act.
        hero->abilityPendantToPerform = hero->blackboard.isAttackAllowed = true;
        EXPECT_TRUE(game.RunUntil([&] { return hero->blackboard.isPerformingAbility; }, 5));
        // Withdrawn as soon as the performance has started. Left on, an ordinary attack could
        // follow it and add to the damage that the tests measure.
        hero->blackboard.isAttackAllowed = false;
    }
    // Also serves after a performance was cut short, where the flag may be down already. The limit
    // of 12 turns a performance that hangs into a failed expectation instead of an endless run.
    void Finish(const ClientHeroPtr& hero) {
        EXPECT_TRUE(game.RunUntil([&] { return !hero->blackboard.isPerformingAbility; }, 12));
    }
    void Perform(const ClientHeroPtr& hero, const ClientHeroPtr& target) {
        Begin(hero, target);
        Finish(hero);
    }

    // Gives addresses and not a count, so that a failed IsEmpty expectation prints which effects
    // were left over. An effect belongs to an ability if its address contains "/Abilities/" or
    // ends in "Laser.mould", and it is in use as long as its tracker does not say it is in the
    // pool.
    static std::vector<std::string> AbilityEffectsInUse() {
        std::vector<std::string> addresses;
        for (const auto& effect : engine::FindObjectsOfType<VFXView>(true)) {
            const std::string& address = effect->addressReference.Address();
            const bool isOurs = address.find("/Abilities/") != address.npos || address.ends_with("Laser.mould");
            if (isOurs && !effect->tracker().isInPool) addresses.push_back(address);
        }
        return addresses;
    }

    void ExpectAllGivenBack(const ClientHeroPtr& hero) {
        // Effects may need a while to fade and go back to their pool, so the game runs on before
        // anything is checked.
        game.Run(3);
        EXPECT_EQ(controller->loopTimeManager().loopTimeScale, 1);
        EXPECT_THAT(controller->battleCommander().heroesInSpotlight(), testing::IsEmpty());
        EXPECT_THAT(AbilityEffectsInUse(), testing::IsEmpty());
        // The Camera immunity keeps a hero out of the frame.
        EXPECT_EQ(hero->immunityMode(), battle::ImmunityMode::None);
        EXPECT_FALSE(hero->blackboard.abilityCustomAnimation);
        // A hero that has left the battle may have no view any more. The checks below reach
        // through the view, so they have to come after this return.
        if (!hero->heroView) return;
        EXPECT_TRUE(hero->heroView->isVisible());
        const engine::Transform& root = hero->heroView->GetPivot(PivotPosition::Root);
        EXPECT_EQ(root.GetSceneObject().Layer(), foundation::Constants::Game::Layers::Hero());
        EXPECT_LT(root.LocalPosition().y, 1);
        // For a unit vector, a y above 0.9 means a tilt of less than about 26 degrees, which lets
        // small leanings of an idle or fallen pose pass but not a hero left lying.
        EXPECT_GT(hero->GetHeroTransform()->Up().y, 0.9f);
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own capture.
    test::LogCapture log;
};

class EachPerformanceTest : public PerformanceTest, public testing::WithParamInterface<const char*> {
protected:
    static std::string Sku() { return std::string("hero_") + GetParam(); }
};

// The parameter doubles as the suffix of the test's name, so GoogleTest needs each entry to be
// unique and made of letters, digits or underscores. Sku puts "hero_" in front of it, which makes
// "volt" into "hero_volt".
INSTANTIATE_TEST_SUITE_P(Heroes, EachPerformanceTest,
                         testing::Values("biohazard", "blitz", "brute", "bruteHero", "hydro", "kabuki", "nuclear",
                                         "shade", "wonderKid", "racer", "volt", "thunder", "valkyrie", "ironvale",
                                         "theBoss"),
                         [](const auto& hero) { return hero.param; });

// What it does is held against one use of the ability in the battle model alone.
TEST_P(EachPerformanceTest, AppliesItsAbilityOnceOnEitherSide) {
    for (const bool asAlly : {true, false}) {
        SCOPED_TRACE(asAlly ? "ally" : "enemy");
        struct Outcome {
            float damage = 0;
            int statusEffects = 0;
        };
        // Stages the same pair of heroes afresh for each call. With live set the whole performance
        // plays, and without it the ability is applied directly to the battle model, which gives
        // the yardstick.
        const auto measure = [&](bool live) {
            const ClientHeroPtr hero = asAlly ? AddAlly(Sku(), {-1, 0}) : AddEnemy(Sku(), {-1, 0});
            const ClientHeroPtr target = asAlly ? AddEnemy("hero_scrapper") : AddAlly("hero_scrapper", {2, 0});
            hero->stats.attack = 2000;
            // A critical hit in only one of the two runs would make their damage differ by chance.
            hero->stats.critChance = 0;
            Outcome outcome;
            Owner listening;
            for (const ClientHeroPtr& each : {hero, target}) {
                // Listens on the caster as well as on the target, because an ability may give its
                // status effect to either.
                each->onStatusEffectAdded.Add(&listening, [&](auto&, auto&) { ++outcome.statusEffects; });
            }
            if (live) {
                Perform(hero, target);
                ExpectAllGivenBack(hero);
            } else {
                hero->SetAttackTargetBattleId(target->battleId);
                hero->ability->Perform(*hero, model->GetAlliedHeroes(), model->GetEnemiesHeroes());
            }
            // Leaves time for damage over time to run out. The loss is read before the heroes are
            // removed, and the removal leaves the arena empty for the next call.
            game.Run(5);
            outcome.damage = Lost(target);
            controller->RemoveAllHeroesFromLoop();
            return outcome;
        };
        const Outcome once = measure(false);
        const Outcome shown = measure(true);
        // If the bare ability did nothing here, a performance that did nothing would match it and
        // the comparison below would prove nothing.
        ASSERT_TRUE(once.damage > 0 || once.statusEffects > 0);

        // The chain applies it for each of its three dashes, and these two deal their damage over time themselves.
        const float expected = once.damage * (Sku() == "hero_shade" ? 3.0f : 1.0f);
        const bool dealsTicks = Sku() == "hero_volt" || Sku() == "hero_valkyrie";
        // The margin grows with the expected damage: if one use deals 1000, the chain is held to
        // 3000 and anything from 2400 to 3600 passes. If nothing is expected the margin is zero
        // too, so no damage at all may be dealt.
        EXPECT_NEAR(shown.damage, expected, expected * 0.2f);
        // Performances that deal their own ticks must not add a status effect as well, or the
        // target would suffer the damage twice.
        EXPECT_EQ(shown.statusEffects, dealsTicks ? 0 : once.statusEffects);
    }
}

// Four mishaps at three moments make twelve rounds for each hero, and each has to end in the same
// clean state as an undisturbed performance.
TEST_P(EachPerformanceTest, GivesEverythingBackWhenCutShort) {
    enum class Mishap { CasterDies, TargetDies, TargetLeaves, BattleIsLeft };
    for (const Mishap mishap : {Mishap::CasterDies, Mishap::TargetDies, Mishap::TargetLeaves, Mishap::BattleIsLeft}) {
        // In the spotlight, early in the main action, and late in it.
        for (const double seconds : {0.4, 1.15, 1.6}) {
            SCOPED_TRACE(testing::Message() << "mishap " << static_cast<int>(mishap) << " after " << seconds);
            const ClientHeroPtr hero = AddAlly(Sku());
            const ClientHeroPtr target = AddEnemy("hero_scrapper");
            Begin(hero, target);
            // Counted from the moment Begin saw the performance start, not from when the heroes
            // were placed.
            game.Run(seconds);
            switch (mishap) {
                case Mishap::CasterDies: Kill(hero); break;
                case Mishap::TargetDies: Kill(target); break;
                // The target goes without passing through Kill, so a performance that only watches
                // for a death would miss it.
                case Mishap::TargetLeaves: model->RemoveHero(target); break;
                case Mishap::BattleIsLeft: controller->RemoveAllHeroesFromLoop(); break;
            }
            Finish(hero);
            ExpectAllGivenBack(hero);
            // After BattleIsLeft this is the second removal in a row, so it also has to work when
            // no heroes are left in the loop.
            controller->RemoveAllHeroesFromLoop();
        }
    }
}

// As the game ends its services go first, and then the heroes let their views go. A performance cut short so must
// end while its hero still has a view, not later when the tree's own object is destroyed.
TEST_P(EachPerformanceTest, EndsWithTheGameWhileItsHeroStillHasAView) {
    const ClientHeroPtr hero = AddAlly(Sku());
    const ClientHeroPtr target = AddEnemy("hero_scrapper");
    Begin(hero, target);
    game.Run(1.15);
    // The order matters: the service has to go while the heroes still have their views, since
    // ending a performance puts the view's state back.
    foundation::ServiceWrapper<BehaviorService>()->Dispose();
    controller->RemoveAllHeroesFromLoop();
    // No frame has run since the service was disposed of, so the performance must have ended
    // within these calls and not on a later update.
    EXPECT_FALSE(hero->blackboard.isPerformingAbility);
    EXPECT_EQ(hero->immunityMode(), battle::ImmunityMode::None);
    // The manager's object goes at the end of this frame.
    game.Run(0.1);
}

TEST_F(PerformanceTest, SkusAreMatchedExactly) {
    const auto isGeneric = [](const char* sku) {
        return std::dynamic_pointer_cast<AbilityGeneric>(AbilityVisualsConfig::GetAbilityBehaviour(sku)) != nullptr;
    };
    // The lookup tells upper from lower case. "bruteSpell1" has a performance of its own, whereas
    // "BruteSpell1" falls back to the generic one, as does a sku without an entry such as
    // "scrapperSpell1".
    EXPECT_FALSE(isGeneric("bruteSpell1"));
    EXPECT_TRUE(isGeneric("BruteSpell1"));
    EXPECT_TRUE(isGeneric("scrapperSpell1"));
    const auto brute = AbilityVisualsConfig::GetAbilityBehaviour("bruteSpell1");
    const auto bruteHero = AbilityVisualsConfig::GetAbilityBehaviour("bruteHeroSpell1");
    const AbilityBehaviour &bruteClass = *brute, &bruteHeroClass = *bruteHero;
    // Applied to references of a polymorphic type, typeid gives the class of the object itself, so
    // this shows that both skus share one class.
    EXPECT_EQ(typeid(bruteClass), typeid(bruteHeroClass));
    // Each lookup must hand out a new object, so that two heroes performing the same ability do
    // not share its state.
    EXPECT_NE(brute, AbilityVisualsConfig::GetAbilityBehaviour("bruteSpell1"));
}

TEST_F(PerformanceTest, WaitsKeepToTheHerosOwnTimeAndToAnAllysSpotlight) {
    using foundation::CoroutineManager;
    using presentation::AbilityBehaviour;
    const ClientHeroPtr ally = AddAlly("hero_scrapper");
    const ClientHeroPtr enemy = AddEnemy("hero_scrapper");
    // A wait of zero or less has to be over by the time the start call returns, without costing a
    // frame.
    for (const float nothing : {0.0f, -1.0f}) {
        const auto wait =
            CoroutineManager::StartExternalCoroutine(AbilityBehaviour::C_WaitForScaledTime(nothing, enemy));
        EXPECT_FALSE(wait.IsRunning()) << nothing;
    }
    // Any positive time, however short, lasts until the next frame and ends with it.
    const auto brief = CoroutineManager::StartExternalCoroutine(AbilityBehaviour::C_WaitForScaledTime(1e-4f, enemy));
    EXPECT_TRUE(brief.IsRunning());
    game.Step();
    EXPECT_FALSE(brief.IsRunning());

    LoopTimeManager& time = controller->loopTimeManager();
    // With loop time standing still, two seconds of game must not use up any of a wait of 0.1.
    // Once the scale is back at 1 the wait has to end within 0.3.
    time.SetLoopTimeScale(0);
    const auto frozen = CoroutineManager::StartExternalCoroutine(AbilityBehaviour::C_WaitForScaledTime(0.1f, enemy));
    game.Run(2);
    EXPECT_TRUE(frozen.IsRunning());
    time.SetLoopTimeScale(1);
    EXPECT_TRUE(game.RunUntil([&] { return !frozen.IsRunning(); }, 0.3));

    // The enemy has its own opening, but acts only once the ally's moment is over.
    BattleCommander& commander = controller->battleCommander();
    commander.ActivateSpotlightMoment(*ally, false);
    const auto opening = CoroutineManager::StartExternalCoroutine(AbilityBehaviour::SpotlightAnticipation(0.1f, enemy));
    // Thirty times the length of the opening goes by, so it is the ally's spotlight that holds the
    // enemy back and not its own timer.
    game.Run(3);
    EXPECT_TRUE(opening.IsRunning());
    EXPECT_FALSE(commander.IsInSpotlight(*enemy));
    commander.DeactivateSpotlightMoment(*ally);
    EXPECT_TRUE(game.RunUntil([&] { return !opening.IsRunning(); }, 2));
}

TEST_F(PerformanceTest, DeadTargetsLeaveTheirGroupsButEveryGroupStays) {
    const ClientHeroPtr first = AddEnemy("hero_scrapper", {2, 0});
    const ClientHeroPtr second = AddEnemy("hero_scrapper", {2, 2});
    const ClientHeroPtr third = AddEnemy("hero_scrapper", {3, 0});
    Kill(first);
    model->RemoveHero(third);
    // One enemy is dead, one has left the model and one is still fit, so {first} should become an
    // empty group and {third, second, first} should become {second}.
    const std::vector<battle::HeroList> groups = {{first}, {third, second, first}};
    const auto living = presentation::AbilityBehaviour::EmptyTargetGroupsFromDeadTargets(groups);
    // A group left without targets stays as an empty one. Dropping it would shift the later groups
    // and break the match between a group's index and its step in the ability.
    ASSERT_EQ(living.size(), 2u);
    EXPECT_THAT(living[0], testing::IsEmpty());
    EXPECT_THAT(living[1], testing::ElementsAre(second));
    // The caller's groups are left as they were, and the living ones come back as a new list.
    EXPECT_EQ(groups[1].size(), 3u);
}

// Anything that is not the generic configuration leaves the hero facing the way it did.
TEST_F(PerformanceTest, TheGenericPerformanceTurnsOnlyWithItsOwnConfigurationAndWaitsForItsClip) {
    struct OtherConfig : AbilityVisualsConfig {
        void FillVfxAssetReferencesNeeded(std::vector<engine::AssetReference>&) const override {}
    };
    for (const bool generic : {true, false}) {
        SCOPED_TRACE(generic ? "generic" : "other");
        const ClientHeroPtr hero = AddAlly("hero_scrapper", {-2, 0});
        const ClientHeroPtr target = AddEnemy("hero_scrapper", {1, 3});
        hero->SetAttackTargetBattleId(target->battleId);
        // Sets a known facing before the run, which is recorded as what the other configuration
        // has to preserve.
        hero->FaceTowards(Where(hero) + Vector3{1, 0, 0});
        const Vector3 facing = hero->GetHeroTransform()->Forward();
        std::shared_ptr<AbilityVisualsConfig> config = std::make_shared<OtherConfig>();
        if (generic) config = std::make_shared<presentation::GenericAbilityVisualsConfig>();
        const auto performance = std::make_shared<AbilityGeneric>();
        const auto run = foundation::CoroutineManager::StartExternalCoroutine(performance->Execute(config, hero));
        game.Run(2);
        // The clip is never played here, so only the task could end it.
        EXPECT_TRUE(run.IsRunning());
        const Vector3 towards = engine::Normalized(OnTheGround(Where(target) - Where(hero)));
        const Vector3 expected = generic ? towards : facing;
        // The dot product of two unit vectors is 1 only if they point the same way, and a
        // tolerance of 1e-3 allows about 2.6 degrees.
        EXPECT_NEAR(glm::dot(hero->GetHeroTransform()->Forward(), expected), 1, 1e-3);
        // The coroutine is still waiting for its clip, so it has to be stopped before the hero it
        // works on is removed.
        run.Stop();
        controller->RemoveAllHeroesFromLoop();
    }
}

// The hero's own ability, less the ingredients whose effect is an `Effect`.
template <class Effect>
std::shared_ptr<battle::Ability> Without(const battle::Ability& ability) {
    battle::Ability::Ingredients kept = ability.ingredients();
    // The cast also matches classes derived from Effect. If nothing matches, the new ability has
    // all the ingredients of the old one.
    std::erase_if(kept, [](const auto& ingredient) { return dynamic_cast<Effect*>(ingredient->effect().get()); });
    return std::make_shared<battle::Ability>(ability.sku, ability.cooldown(), std::move(kept));
}

TEST_F(PerformanceTest, WithoutTheEffectItPlaysWithItEndsAtOnceAndAppliesNothing) {
    using Strip = std::shared_ptr<battle::Ability> (*)(const battle::Ability&);
    const auto missing = [](const char* performer, const char* effect) {
        return testing::Message() << "[Ability" << performer << "] " << performer
                                  << " ability does not have an IngredientEffect of type " << effect
                                  << ". Cancelling ability";
    };
    // An empty error marks an ability that must end silently, while the others must log exactly
    // the given text. Hydro and Ironvale need two effects each and so appear once for either one
    // missing.
    const struct {
        const char* sku;
        Strip strip;
        std::string error;
    } cases[] = {
        {"hero_biohazard", Without<battle::DamageAoeEffect>, missing("Biohazard", "DamageAoeEffect").GetString()},
        {"hero_brute", Without<battle::PushEffect>, missing("Brute", "PushEffect").GetString()},
        {"hero_hydro", Without<battle::DamageEffect>, missing("Hydro", "DamageEffect").GetString()},
        {"hero_hydro", Without<battle::DamageOverTimeEffect>, missing("Hydro", "DamageOverTimeEffect").GetString()},
        {"hero_ironvale", Without<battle::DamageEffect>, missing("Ironvale", "DamageEffect").GetString()},
        {"hero_ironvale", Without<battle::DamageOverTimeEffect>,
         missing("Ironvale", "DamageOverTimeEffect").GetString()},
        {"hero_racer", Without<battle::SilenceEffect>, missing("Racer", "SilenceEffect").GetString()},
        {"hero_valkyrie", Without<battle::DamageOverTimeAoeEffect>,
         missing("Valkyrie", "DamageOverTimeAoeEffect").GetString()},
        {"hero_volt", Without<battle::DamageOverTimeEffect>, ""},
        {"hero_nuclear", Without<battle::ShieldEffect>, ""},
        {"hero_wonderKid", Without<battle::MultiHitEffect>, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.error.empty() ? each.sku : each.error);
        const ClientHeroPtr hero = AddAlly(each.sku);
        const ClientHeroPtr target = AddEnemy("hero_scrapper");
        // The replacement is built from the old ability before the assignment lets go of it.
        hero->ability = each.strip(*hero->ability);
        Owner listening;
        int statusEffects = 0;
        target->onStatusEffectAdded.Add(&listening, [&](auto&, auto&) { ++statusEffects; });
        bool spotlight = false;
        hero->SetAttackTargetBattleId(target->battleId);
        hero->abilityPendantToPerform = hero->blackboard.isAttackAllowed = true;
        // Begin would not do here: it waits to see the performance running, and this one may be
        // over before that can be observed. The pending flag going down shows that the ability was
        // taken up.
        EXPECT_TRUE(game.RunUntil([&] { return !hero->abilityPendantToPerform; }, 5));
        hero->blackboard.isAttackAllowed = false;
        EXPECT_TRUE(game.RunUntil(
            [&] {
                // Gathered at each check of the condition, so a spotlight that came and went
                // before the end is still noticed.
                spotlight |= !controller->battleCommander().heroesInSpotlight().empty();
                return !hero->blackboard.isPerformingAbility;
            },
            0.2));
        EXPECT_FALSE(spotlight);
        EXPECT_EQ(Lost(target), 0);
        EXPECT_EQ(statusEffects, 0);
        if (each.error.empty()) {
            EXPECT_THAT(log.Errors(), testing::IsEmpty());
        } else {
            // One matcher in ElementsAre demands exactly one error, and EndsWith leaves room for
            // whatever the logger puts in front.
            EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::EndsWith(each.error)));
        }
        // Without this the expected errors would count against the next case and, after the last
        // one, fail TearDown.
        log.Clear();
        controller->RemoveAllHeroesFromLoop();
    }
}

TEST_F(PerformanceTest, AChargeShovesThoseInItsWayAndEndsOnTheTargetsTile) {
    const ClientHeroPtr hero = AddAlly("hero_bruteHero", {-3, 0});
    const ClientHeroPtr inTheWay = AddEnemy("hero_scrapper", {-1, 0});
    const ClientHeroPtr aside = AddEnemy("hero_scrapper", {-1, 2});
    const ClientHeroPtr target = AddEnemy("hero_scrapper", {1, 0});
    Perform(hero, target);
    // The enemy in the way has to give up its tile but takes no damage, while the one two rows
    // aside is not touched.
    EXPECT_NE(inTheWay->navigationSystem.tile(), TileAt({-1, 0}));
    EXPECT_EQ(aside->navigationSystem.tile(), TileAt({-1, 2}));
    EXPECT_EQ(Lost(inTheWay), 0);
    EXPECT_NE(target->navigationSystem.tile(), TileAt({1, 0}));
    // The push has to clear the target's tile first, because the charge ends there and must leave
    // it marked as occupied.
    EXPECT_EQ(hero->navigationSystem.tile(), TileAt({1, 0}));
    EXPECT_FALSE(TileAt({1, 0})->isFree);
}

TEST_F(PerformanceTest, AChargeAtAFlierComesBackToTheGroundEvenWhenCutShort) {
    for (const bool cutShort : {false, true}) {
        const ClientHeroPtr hero = AddAlly("hero_bruteHero");
        const ClientHeroPtr flier = AddEnemy("hero_cypher", {1, 0});
        flier->blackboard.isAttackAllowed = true;
        // The charge should meet the flier in the air, so it starts only once the flier is both
        // flying and attacking.
        ASSERT_TRUE(game.RunUntil([&] { return flier->blackboard.isFlying && flier->blackboard.isAttacking; }, 5));
        Begin(hero, flier);
        flier->blackboard.isAttackAllowed = false;
        // Waits until the hero has really left the ground. A kill before that would not show
        // whether it is brought down again.
        ASSERT_TRUE(game.RunUntil([&] { return Where(hero).y > 0.5f; }, 3));
        if (cutShort) Kill(hero);
        Finish(hero);
        EXPECT_EQ(Where(hero).y, 0);
        // Compares two truths: a full charge must hurt the flier, and one cut short in the rise
        // must not.
        EXPECT_EQ(Lost(flier) > 0, !cutShort);
        ExpectAllGivenBack(hero);
        controller->RemoveAllHeroesFromLoop();
    }
}

TEST_F(PerformanceTest, GeysersHitEachOpponentOnTheirLineOnce) {
    const ClientHeroPtr hero = AddAlly("hero_hydro");
    const ClientHeroPtr near = AddEnemy("hero_scrapper", {0, 0});
    const ClientHeroPtr far = AddEnemy("hero_scrapper", {2, 0});
    const ClientHeroPtr aside = AddEnemy("hero_scrapper", {0, 2});
    Perform(hero, near);
    // Lets the damage over time run out on both enemies, as the farther one may be hit later and
    // would otherwise be compared too early.
    game.Run(6);
    EXPECT_GT(Lost(near), 0);
    EXPECT_NEAR(Lost(far), Lost(near), Lost(near) * 0.2f);
    EXPECT_EQ(Lost(aside), 0);
}

TEST_F(PerformanceTest, ThePounceGoesForTheStrongestLivingOpponent) {
    const ClientHeroPtr hero = AddAlly("hero_kabuki");
    const ClientHeroPtr weak = AddEnemy("hero_scrapper", {0, 0});
    const ClientHeroPtr strong = AddEnemy("hero_scrapper", {1, 1});
    const ClientHeroPtr fallen = AddEnemy("hero_scrapper", {2, -1});
    strong->stats.attack = 200;
    // The fallen enemy has the highest attack, so a choice by attack alone would go for it. The
    // pounce must pass over it, and also over the weak one that is the hero's attack target.
    fallen->stats.attack = 300;
    Kill(fallen);
    Perform(hero, weak);
    EXPECT_EQ(Where(hero), PositionOf(*TileAt({1, 1})));
    EXPECT_GT(Lost(strong), 0);
    EXPECT_EQ(Lost(weak), 0);
}

TEST_F(PerformanceTest, TheMeteorLandsBesideItsTargetOnTheNearSideUnlessItStandsThereAlready) {
    using battle::NavigationGraph;
    for (const battle::CubeIndex start : {battle::CubeIndex{-3, 0}, battle::CubeIndex{1, 0}}) {
        const ClientHeroPtr hero = AddAlly("hero_thunder", start);
        const ClientHeroPtr target = AddEnemy("hero_scrapper", {2, 0});
        const battle::TilePtr home = hero->navigationSystem.tile();
        const int gap = NavigationGraph::Distance(*home, *target->navigationSystem.tile());
        SCOPED_TRACE(testing::Message() << "from " << gap << " tiles away");
        Perform(hero, target);
        const battle::TilePtr landing = hero->navigationSystem.tile();
        if (gap <= 1) {
            EXPECT_EQ(landing, home);
        } else {
            EXPECT_EQ(NavigationGraph::Distance(*landing, *target->navigationSystem.tile()), 1);
            // Both distances together pin the landing to the near side: from 5 tiles away it must
            // be 1 from the target and 4 from home, which a tile behind the target could not
            // satisfy.
            EXPECT_EQ(NavigationGraph::Distance(*landing, *home), gap - 1);
        }
        EXPECT_EQ(OnTheGround(Where(hero)), OnTheGround(PositionOf(*landing)));
        EXPECT_GT(Lost(target), 0);
        controller->RemoveAllHeroesFromLoop();
    }
}

TEST_F(PerformanceTest, BouncesGoRoundFromTheFarthestAndEndAtHome) {
    const ClientHeroPtr hero = AddAlly("hero_wonderKid");
    const ClientHeroPtr near = AddEnemy("hero_scrapper", {0, 0});
    const ClientHeroPtr far = AddEnemy("hero_scrapper", {3, 0});
    Begin(hero, near);
    ASSERT_TRUE(game.RunUntil([&] { return Lost(far) > 0; }, 3));
    // Checked at the very moment the far enemy is first hurt, which proves the order of the
    // bounces and not just their total.
    EXPECT_EQ(Lost(near), 0);
    Finish(hero);
    EXPECT_NEAR(Lost(near), Lost(far), Lost(far) * 0.3f);
    EXPECT_EQ(Where(hero), PositionOf(*TileAt({-2, 0})));
}

// The death of a wave's last enemy empties the list that the strike goes through.
TEST_F(PerformanceTest, AWhirlwindCanFinishAWaveInOneStrike) {
    const ClientHeroPtr hero = AddAlly("hero_valkyrie", {0, 0});
    const std::vector enemies{AddEnemy("hero_scrapper", {1, 0}), AddEnemy("hero_scrapper", {0, 1}),
                              AddEnemy("hero_scrapper", {-1, 0})};
    hero->stats.attack = 2000;
    enemies[0]->hp = enemies[1]->hp = 1;
    // Leaves two living enemies with 1 hp each, so a single strike can kill both and end the wave
    // while it is still going through its targets.
    Kill(enemies[2]);
    Perform(hero, enemies[0]);
    EXPECT_TRUE(enemies[0]->isDead && enemies[1]->isDead);
    ExpectAllGivenBack(hero);
}

// The laser returns itself to its pool when its victim dies, and another hero may take it from there.
TEST_F(PerformanceTest, AnEndingBeamLeavesAloneTheLaserThatAnotherHasTakenSince) {
    for (const char* sku : {"hero_volt", "hero_nuclear"}) {
        for (const bool cutShort : {false, true}) {
            SCOPED_TRACE(testing::Message() << sku << (cutShort ? " cut short" : " to its end"));
            const ClientHeroPtr hero = AddAlly(sku);
            const ClientHeroPtr target = AddEnemy("hero_scrapper");
            const ClientHeroPtr bystander = AddAlly("hero_scrapper", {-2, 2});
            Begin(hero, target);
            // The beam counts as having arrived once it has an impact effect.
            const auto hasTouched = [] {
                const auto laser = engine::FindObjectOfType<HeroLaser>();
                return laser && laser->ImpactVFX();
            };
            ASSERT_TRUE(game.RunUntil(hasTouched, 3));
            const auto laser = engine::FindObjectOfType<HeroLaser>();
            laser->ForceDestroy();
            const VFXHandle taken =
                stage.pools->SpawnVFX(stage.visuals->GetLaserBehaviour(), nullptr, Vector3(0), target.get());
            // The rest is only meaningful if the pool hands back the very laser that the hero's
            // performance still remembers.
            ASSERT_EQ(taken->GetComponent<HeroLaser>(), laser);
            laser->Setup(*taken, stage.pools, std::make_shared<LaserData>())
                .SetOwner(target)
                .SetOrigin(target->heroView->GetPivot(PivotPosition::Laser))
                .SetDestination(bystander)
                .SetDuration(-1)
                .SetDespawnWhenNotAttacking(false)
                .Shoot();
            if (cutShort) Kill(hero);
            Finish(hero);
            // When the hero's beam ends it must not return this laser, which now belongs to
            // someone else, so the new handle has to be valid still.
            EXPECT_TRUE(taken);
            // The test spawned this effect itself, so it also has to give it back before the next
            // round.
            stage.pools->DespawnVFX(taken);
            controller->RemoveAllHeroesFromLoop();
        }
    }
}

TEST_F(PerformanceTest, AShieldThatTheRayHasBroughtIsGivenEvenIfTheCasterFalls) {
    const ClientHeroPtr hero = AddAlly("hero_nuclear");
    const ClientHeroPtr wounded = AddAlly("hero_ironvale", {0, 1});
    wounded->hp /= 2;
    Begin(hero, AddEnemy("hero_scrapper"));
    const auto hasTouched = [] {
        const auto laser = engine::FindObjectOfType<HeroLaser>();
        return laser && laser->ImpactVFX();
    };
    ASSERT_TRUE(game.RunUntil(hasTouched, 3));
    // Pins down the gap between the ray's touch and the shield. Were the shield there already,
    // killing the caster next would show nothing.
    ASSERT_FALSE(wounded->HasStatusEffectOfType<battle::ShieldStatusEffect>());
    Kill(hero);
    game.Run(0.5);
    EXPECT_TRUE(wounded->HasStatusEffectOfType<battle::ShieldStatusEffect>());
}

TEST_F(PerformanceTest, TheBigBlowLandsAtItsMarkerAndFinishesAllButBossesOutright) {
    for (const bool isBoss : {false, true}) {
        const ClientHeroPtr hero = AddAlly("hero_theBoss", {0, 0});
        const ClientHeroPtr target = AddEnemy("hero_scrapper", {1, 0});
        // With 1 hp left the blow kills a boss and an ordinary hero alike, so only the flag
        // checked below tells an outright finish from plain damage.
        target->hp = 1;
        target->isBoss = isBoss;
        Begin(hero, target);
        // The limit of 1.5 also checks the timing: the death has to come with the blow and not at
        // the end of the performance.
        ASSERT_TRUE(game.RunUntil([&] { return target->isDead; }, 1.5));
        EXPECT_EQ(target->blackboard.isDeadByInstaKill, !isBoss);
        Finish(hero);
        controller->RemoveAllHeroesFromLoop();
        // Lets what is left of the first round settle before the boss round begins.
        game.Run(1);
    }
}

}  // namespace
}  // namespace kinfolds::loops
