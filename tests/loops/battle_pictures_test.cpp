/*
 * Stages one battle with heroes placed by hand and saves a screenshot whenever a chosen condition
 * first holds. The conditions are polled frame by frame, so the shots have to be asked for in the
 * order in which the battle reaches them.
 */
#include <gtest/gtest.h>

#include "engine/render/camera/frame.h"
#include "foundation/constants.h"
#include "loops/hero/hero_animation_system.h"
#include "support/loops/test_arena.h"

namespace kinfolds::loops {
namespace {

// Leaves pictures of the typical moments of a battle in build/<preset>/shots/battle, for people to look at.
TEST(BattlePicturesTest, ShowsALandingAMeleeAPunchdownAndASpotlight) {
    test::TestArena arena;
    const auto shoot = [&](const char* name, const std::function<bool()>& moment) {
        // A moment that does not come within 15 seconds fails under the picture's name and leaves
        // this lambda only, so the later pictures are still tried.
        ASSERT_TRUE(arena.game.RunUntil(moment, 15)) << name;
        engine::SaveScreenshot(ShareFolder().parent_path() / "shots" / "battle" / name);
    };
    const auto hasPlayed = [](const ClientHeroPtr& hero, int state, float share) {
        // Captures by copy, because the predicate is polled after hasPlayed has returned.
        return [=] { return hero->animationSystem->HasAnimReachedPercentage(state, share); };
    };
    namespace States = foundation::Constants::Animator::Hero::States;

    const ClientHeroPtr tank = arena.AddAlly("hero_ironvale", {-1, -2});
    const ClientHeroPtr jumper = arena.AddAlly("hero_shade", {-3, 2});
    const ClientHeroPtr healer = arena.AddAlly("hero_stalwarth", {-3, -1});
    arena.AddAlly("hero_nuclear", {-3, 0});
    const ClientHeroPtr lander = arena.AddEnemy("hero_scrapper", {3, -2});
    const ClientHeroPtr flier = arena.AddEnemy("hero_cypher", {1, 2});
    arena.AddEnemy("hero_spitter", {3, 0});
    arena.stage.cameras->ChangeCameraTo(*arena.view, BattleCameraTypes::Blend);
    arena.game.Run(3);

    // The landing is forced by its flag before the fight starts, and taken back so that the hero
    // can fight.
    lander->blackboard.isLanding = true;
    shoot("landing.png", hasPlayed(lander, States::ReplaceableLandingId, 0.36f));
    lander->blackboard.isLanding = false;
    arena.Fight();
    shoot("flying.png", [&] { return flier->blackboard.isFalling && !jumper->blackboard.isGrounded; });
    arena.game.Run(2);
    shoot("melee.png", hasPlayed(tank, States::AttackAId, 0.52f));
    healer->ManualActivateAbility();
    arena.game.Run(0.8);
    shoot("spotlight.png", [&] { return arena.controller->battleCommander().IsInSpotlight(*healer); });
}

}  // namespace
}  // namespace kinfolds::loops
