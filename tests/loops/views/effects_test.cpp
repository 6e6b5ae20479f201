/*
 * Runs pooled effects, lasers, projectiles and status marks through a battle arena, and checks
 * when each one appears, does damage and goes back to its pool. An effect can be spawned only once
 * its pool has loaded, so most tests call Pooled before Spawn, while FireLaser and Throw take
 * their objects from the arena's own visuals. A handle turns false when its effect has been
 * returned, which is how the tests see an ending. The hero's view lists the effects it owns, so an
 * empty list shows that nothing was left behind. The last two tests check curve arithmetic and
 * need no arena.
 */
#include <gtest/gtest.h>

#include "battle/status_effects/status_effect.h"
#include "engine/render/effects/lines.h"
#include "engine/render/material.h"
#include "foundation/constants.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/status_effect_visuals.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/effects/quadratic_bezier.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "support/base/log_capture.h"
#include "support/loops/test_arena.h"

namespace kinfolds::presentation {
namespace {

using engine::AssetReference;
using engine::Vector3;

class EffectsTest : public testing::Test {
protected:
    // Loading takes frames, so the game steps before the reference is handed back. Without that,
    // the first Spawn would give an empty handle.
    AssetReference Pooled(const std::string& name, std::string_view yaml) {
        const AssetReference reference(arena.game.AddAsset(name + ".mould", yaml));
        pools.CreateVFXPools({reference});
        arena.game.Step(2);
        return reference;
    }

    // The ally is the owner, so the effect normally joins its view's ownedVFX.
    VFXHandle Spawn(const AssetReference& reference) {
        return pools.SpawnVFX(reference, nullptr, Vector3(0), ally.get());
    }

    VFXHandle FireLaser(const std::function<void(HeroLaser&)>& configure) {
        const VFXHandle object = Spawn(arena.stage.visuals->GetLaserBehaviour());
        HeroLaser& laser = object->GetComponent<HeroLaser>()
                               ->Setup(*object, arena.stage.pools,
                                       engine::Assets::Load<LaserData>("Assets/Settings/Visuals/Shots/Volt.asset"))
                               .SetOwner(ally)
                               .SetOrigin(ally->heroView->GetPivot(PivotPosition::Laser))
                               .SetDestination(enemy);
        // Runs after the common setup and before the shot, so a test's speed, damage and callbacks
        // are in place when the beam starts.
        configure(laser);
        laser.Shoot();
        return object;
    }

    VFXHandle Throw(std::shared_ptr<ProjectileData> data) {
        const VFXHandle object = pools.SpawnVFX(arena.stage.visuals->GetProjectileBehaviour(),
                                                &arena.view->GetTransform(), {-3, 1, 0}, ally.get());
        HeroProjectile& projectile = *object->GetComponent<HeroProjectile>();
        projectile.SetUp(*object, arena.stage.pools, ally, enemy, std::move(data), 100, 1, 1, 20, {});
        projectile.SetOnReachedTargetCallback([this](HeroProjectile&) { ++arrivals; }).LaunchProjectile();
        return object;
    }

    // Gives a fresh copy each time, so a test can clear a field without changing the loaded asset.
    static std::shared_ptr<ProjectileData> Bolt() {
        return std::make_shared<ProjectileData>(
            *engine::Assets::Load<ProjectileData>("Assets/Settings/Visuals/Shots/Hydro.asset"));
    }

    // Measured from the enemy's full health, so SetHpAtMax brings it back to zero.
    float DamageTaken() const { return enemy->stats.hp - enemy->hp; }

    // The order matters: the pools and both heroes come from the arena. The log is built last, so
    // it captures from the moment the heroes are in place.
    test::TestArena arena;
    IPoolService& pools = *arena.stage.pools;
    ClientHeroPtr ally = arena.AddAlly("hero_volt");
    ClientHeroPtr enemy = arena.AddEnemy("hero_cragmoor");
    int arrivals = 0;
    test::LogCapture log;
};

// One particle that lives for half a second, after which the effect ends by itself. Running for
// one second is enough to see it go.
constexpr char kPuff[] = "VFXView: {m_particleSystem: .}\nParticleSystem: {burst: 1, startLifetime: 0.5}";

TEST_F(EffectsTest, LoadsThatFailOrHaveNoViewStillCompleteOnce) {
    const AssetReference viewless(arena.game.AddAsset("Viewless.mould", "ParticleSystem: {}"));
    int completions = 0;
    // A missing asset, one without a view given twice, and an empty reference share a single
    // callback. It must come once for the whole batch, and not from within the call.
    pools.CreateVFXPools({AssetReference("Assets/Nowhere.mould"), viewless, viewless, AssetReference()},
                         [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    arena.game.Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Spawn(viewless));

    pools.CreateHeroPools({"hero_volt"}, [&] { ++completions; });
    // No step was needed: this callback has come by the time the call returns.
    EXPECT_EQ(completions, 2);
}

TEST_F(EffectsTest, AnEffectWithoutAPoolLoadsForNextTime) {
    const AssetReference puff(arena.game.AddAsset("Puff.mould", kPuff));
    // The failed spawn itself starts the load, so the same call succeeds two steps later.
    EXPECT_FALSE(Spawn(puff));
    arena.game.Step(2);
    EXPECT_TRUE(Spawn(puff));
}

TEST_F(EffectsTest, AHandleNeverReachesTheNextUserOfItsEffect) {
    const AssetReference puff = Pooled("Puff", kPuff);
    const VFXHandle first = Spawn(puff);
    // Kept as a plain pointer, to recognise the same object when the pool hands it out again.
    const VFXView* view = first.get();
    int despawns = 0;
    first->onVfxDespawned.AddUnowned([&](VFXView&) { ++despawns; });
    arena.game.Run(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(ally->heroView->ownedVFX.empty());

    const VFXHandle second = Spawn(puff);
    // The rest means something only if the pool reused the object. The old handle then points at
    // an effect that now has another user, and despawning through it must do nothing.
    ASSERT_EQ(second.get(), view);
    pools.DespawnVFX(first);
    EXPECT_TRUE(second);
    arena.game.Run(1);
    // The second use has ended as well, but the listener added during the first did not carry over
    // to it.
    EXPECT_EQ(despawns, 1);
}

TEST_F(EffectsTest, EachKindOfEndingReturnsTheEffectAtItsTime) {
    // All three end half a second after the start or the stop: when the particles die, when the
    // stop effect has played, or when the set duration runs out. Each is therefore alive at 0.4
    // seconds and gone at 0.7. The second one loops, so it needs the call to Stop.
    const struct {
        const char* yaml;
        std::function<void(VFXView&)> end;
    } cases[] = {
        {"VFXView: {m_particleSystem: Main}\nchildren: {Main: {ParticleSystem: {burst: 1, startLifetime: 0.5}}}",
         [](VFXView&) {}},
        {"VFXView: {m_particleSystem: ., m_triggerOnStop: End}\nParticleSystem: {loop: true}\n"
         "children: {End: {ParticleSystem: {duration: 0.5, playOnAwake: false}}}",
         &VFXView::Stop},
        {"VFXView: {m_hasControlledDuration: true}", [](VFXView& effect) { effect.SetControlledDuration(0.5f); }},
    };
    for (int index = 0; const auto& [yaml, end] : cases) {
        // The index gives every case its own asset name, and so its own pool.
        const VFXHandle effect = Spawn(Pooled(Format("Ending{0}", index++), yaml));
        end(*effect);
        arena.game.Run(0.4);
        EXPECT_TRUE(effect) << yaml;
        arena.game.Run(0.3);
        EXPECT_FALSE(effect) << yaml;
    }
}

TEST_F(EffectsTest, EffectsKeepTheirOwnersTimeAndTimedOnesTheLoopsClock) {
    const VFXHandle timed = arena.view->loopVfxController().SpawnVfx(Pooled("Mark", "VFXView: {}"), Vector3(0), 1);
    const VFXHandle puff = Spawn(Pooled("Puff", kPuff));
    // The puff runs on its owner's time, so it freezes with the loop only if the ally follows the
    // loop's scale.
    ally->SetHeroAffectedByLoopTimeScale(true);
    arena.controller->loopTimeManager().SetLoopTimeScale(0.0f);
    // Two seconds would outlast both the puff's 0.5 and the mark's 1, yet at scale zero neither
    // ages. Once the scale is back, 1.1 seconds end both.
    arena.game.Run(2);
    EXPECT_TRUE(puff);
    EXPECT_TRUE(timed);
    EXPECT_EQ(arena.view->loopVfxController().ParseControllerToRawData().at(0).assetGUID, "Assets/Mark.mould");

    arena.controller->loopTimeManager().SetLoopTimeScale(1.0f);
    arena.game.Run(1.1);
    EXPECT_FALSE(puff);
    EXPECT_FALSE(timed);
}

TEST_F(EffectsTest, ALoopOwnedEffectMovesToTheLoopOrStaysWhereItIsWithoutAnOwner) {
    const AssetReference mark = Pooled("Mark", "VFXView: {m_ownedByLoop: true}");
    const VFXHandle owned = Spawn(mark);
    EXPECT_EQ(owned->owner(), &arena.view->loopVfxController());
    // Spawn asked for the origin, but the effect stands at the ally. Without an owner, as below,
    // the given position is kept.
    EXPECT_TRUE(engine::Approximately(owned->GetTransform().Position(), ally->GetHeroTransform()->Position()));
    EXPECT_EQ(pools.SpawnVFX(mark, nullptr, {1, 2, 3}, nullptr)->GetTransform().Position(), Vector3(1, 2, 3));
}

TEST_F(EffectsTest, BloodIsNotSpawnedWhileItIsSwitchedOff) {
    const AssetReference splash = Pooled("Splash", "VFXView: {m_bloodSensitive: true}");
    // Shows that the pool works, so the empty handle below comes from the setting, which is read
    // at each spawn.
    EXPECT_TRUE(Spawn(splash));
    arena.stage.features->settings->blood = false;
    EXPECT_FALSE(Spawn(splash));
}

// A blink tints the model, and its flash takes the texture off; a splash of blood is an effect that the hero owns.
TEST_F(EffectsTest, OnlyASeenHitBlinksAndOnlyABlowBleeds) {
    HeroBattleInstanceView& view = *enemy->heroView;
    const engine::Material& material = *view.heroRenderer->GetMaterial();
    // Steps once so that the blink reaches the material, then accepts either sign of it. The hits
    // that must not blink come first, where no earlier blink can still be showing.
    const auto hit = [&](float amount, battle::DamageSource source) {
        view.OnHeroDamaged({.amount = amount, .damageSource = source});
        arena.game.Step();
        namespace Property = foundation::Constants::Shaders::Property;
        return !material.GetTexture(Property::MainTextureId) ||
               material.GetColor(Property::TintId) != engine::Color::White();
    };
    const auto splashesOf = [&](battle::DamageSource source) {
        const size_t before = view.ownedVFX.size();
        // The game does not step between blows, so no splash ends while they are counted. With a
        // quarter of the blows bleeding, the chance that 40 give none is 0.75 to the 40th power,
        // about one in 100,000.
        for (int i = 0; i < 40; ++i) {
            view.OnHeroDamaged({.amount = 1, .damageSource = source});
        }
        return view.ownedVFX.size() - before;
    };

    EXPECT_FALSE(hit(0, battle::DamageSource::NormalHit));
    // While the view is hidden, even a normal hit that does damage neither blinks nor bleeds.
    view.SetHideFlag(HeroBattleInstanceView::HideFlag::InBackground, true);
    EXPECT_FALSE(hit(5, battle::DamageSource::NormalHit));
    EXPECT_EQ(splashesOf(battle::DamageSource::NormalHit), 0u);
    view.SetHideFlag(HeroBattleInstanceView::HideFlag::InBackground, false);

    EXPECT_TRUE(hit(5, battle::DamageSource::Projectile));
    for (const auto source :
         {battle::DamageSource::Projectile, battle::DamageSource::DamageOverTime, battle::DamageSource::BounceBack}) {
        EXPECT_EQ(splashesOf(source), 0u) << static_cast<int>(source);
    }
    // At the least probability of the quality profiles, a quarter of the blows bleed.
    EXPECT_GT(splashesOf(battle::DamageSource::NormalHit), 0u);
}

TEST_F(EffectsTest, ALaserDamagesFromArrivalAndVanishesOnceAfterFiringStops) {
    int vanishings = 0;
    const VFXHandle object = FireLaser([&](HeroLaser& laser) {
        laser.SetSpeed(12)
            .SetDamageFromDoT(100, 0.1f, 1)
            .SetOnReachedTargetFirstTimeCallback([&](HeroLaser&) { ++arrivals; })
            .SetOnLaserVanishedAfterStoppedFiringCallback([&](HeroLaser&) { ++vanishings; });
    });
    // At speed 12 the beam covers at most 3.6 units in this time, which is short of the enemy.
    arena.game.Run(0.3);
    EXPECT_EQ(DamageTaken(), 0);
    arena.game.Run(1);
    EXPECT_GT(DamageTaken(), 0);
    // The beam has stayed on the enemy since it arrived, but the callback is for the first contact
    // only.
    EXPECT_EQ(arrivals, 1);
    const auto beam = object->GetComponentInChildren<engine::LineRenderer>();
    EXPECT_NEAR(beam->GetPosition(1).x, enemy->GetHeroTransform()->Position().x, 1e-3);

    // The beam takes time to fade: it is still there after 0.3 seconds and gone by 0.9, when the
    // callback has come once.
    object->GetComponent<HeroLaser>()->StopFiringLaser();
    arena.game.Run(0.3);
    EXPECT_TRUE(object);
    arena.game.Run(0.6);
    EXPECT_FALSE(object);
    EXPECT_EQ(vanishings, 1);
    EXPECT_TRUE(ally->heroView->ownedVFX.empty());
    // Comparing with an empty list, instead of checking for emptiness, prints the logged errors
    // when this fails.
    EXPECT_EQ(log.Errors(), std::vector<std::string>());
}

TEST_F(EffectsTest, AnEndlessLaserEndsWithItsShooterOrItsTarget) {
    const VFXHandle first = FireLaser([](HeroLaser& laser) { laser.SetDuration(-1); });
    arena.game.Run(1);
    arena.model->RemoveHero(ally);
    // The laser notices that its shooter is gone on the next step, not within the removal.
    arena.game.Step();
    EXPECT_FALSE(first);

    ally = arena.AddAlly("hero_volt");
    // With 1 health left, the first tick of damage kills the target, and that ends the beam.
    enemy->hp = 1;
    const VFXHandle second = FireLaser([](HeroLaser& laser) { laser.SetDamageFromDoT(1e6f, 0.1f, 1); });
    arena.game.Run(1);
    EXPECT_TRUE(enemy->isDead);
    EXPECT_FALSE(second);
    EXPECT_EQ(log.Errors(), std::vector<std::string>());
}

TEST_F(EffectsTest, AProjectileHitsOnceAndIsReturnedWithOrWithoutAnImpact) {
    for (const bool hasImpact : {true, false}) {
        const auto data = Bolt();
        if (!hasImpact) data->impactAddressable = {};
        arrivals = 0;
        // Health and arrivals start afresh, so the second pass cannot succeed on what the first
        // one did.
        enemy->SetHpAtMax();
        const VFXHandle object = Throw(data);
        // Stops at the moment of arrival, when the two cases differ: with an impact the object
        // stays a while to show it, and without one it is already back in its pool.
        ASSERT_TRUE(arena.game.RunUntil([&] { return arrivals > 0; }, 2));
        EXPECT_GT(DamageTaken(), 0);
        EXPECT_EQ(static_cast<bool>(object), hasImpact);
        arena.game.Run(1);
        EXPECT_FALSE(object);
        EXPECT_EQ(arrivals, 1);
        EXPECT_TRUE(ally->heroView->ownedProjectiles.empty());
    }
}

TEST_F(EffectsTest, AProjectileInFlightGoesWithItsShooterAndSparesATargetThatLeft) {
    const VFXHandle first = Throw(Bolt());
    arena.game.Step();
    arena.model->RemoveHero(ally);
    // Checked without a step: removing the shooter returns its projectile at once.
    EXPECT_FALSE(first);

    ally = arena.AddAlly("hero_volt");
    const VFXHandle second = Throw(Bolt());
    arena.model->RemoveHero(enemy);
    arena.game.Run(2);
    EXPECT_FALSE(second);
    // The second projectile still reports its arrival, though it does no damage to the target that
    // left. A count of one also shows that the first projectile never arrived.
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(DamageTaken(), 0);
}

TEST_F(EffectsTest, StatusesOfOneKindShareAMarkForEachSource) {
    // A reference to the live dictionary, so the last check sees what the removals did.
    const auto& marks = ally->heroView->statusEffectsVFXDictionary;
    const auto buffFrom = [](const char* sku) {
        return battle::IncreaseStatStatusEffect(5, 1, 0, 1, sku, 1, "attack", 1.1f);
    };
    const auto visuals = arena.stage.visuals->GetStatusEffectVisualsConfig(buffFrom("a"));
    // The two from "a" share one mark and "b" gets its own, which makes two effects.
    for (const char* source : {"a", "a", "b"}) {
        visuals->ApplyVisuals(*ally, buffFrom(source), *ally->heroConfig);
    }
    EXPECT_EQ(ally->heroView->ownedVFX.size(), 2u);

    // The removals for "a" match its two applications, while "c" never had a mark and must change
    // nothing. Only the mark of "b" is left, under a key that joins the effect's type and its
    // source.
    for (const char* source : {"a", "a", "c"}) {
        visuals->RemoveVisuals(*ally, buffFrom(source));
    }
    EXPECT_EQ(ally->heroView->ownedVFX.size(), 1u);
    EXPECT_TRUE(marks.contains("IncreaseStatStatusEffect_b"));
}

TEST_F(EffectsTest, AMarkThatThePoolCannotGiveLeavesNothingBehind) {
    // The asset exists but has no pool, so the spawn inside ApplyVisuals gives an empty handle.
    arena.game.AddAsset("Unpooled.mould", kPuff);
    const auto database = engine::Assets::Load<StatusEffectsVisualsDatabase>(arena.game.AddAsset("Marks.asset", R"(
type: StatusEffectsVisualsDatabase
m_statusEffectsConfigPerSku:
  statusEffect_increaseStat:
    type: BuffStatusEffectVisualsConfig
    m_vfxToSpawn: Assets/Unpooled.mould
)"));
    const battle::IncreaseStatStatusEffect buff(5, 1, 0, 1, "a", 1, "attack", 1.1f);
    const auto visuals = database->GetStatusEffectVisualsConfig(buff);
    ASSERT_TRUE(visuals);
    visuals->ApplyVisuals(*ally, buff, *ally->heroConfig);
    // The empty handle must not be stored, or the hero would seem to carry a mark that it does not
    // have.
    EXPECT_TRUE(ally->heroView->statusEffectsVFXDictionary.empty());
    EXPECT_TRUE(ally->heroView->ownedVFX.empty());
    // Removing a mark that was never given has to pass quietly.
    visuals->RemoveVisuals(*ally, buff);
}

TEST(TrajectoryTest, CurvesGrowWithTheCappedGroundDistance) {
    ProjectileTrajectoryData trajectory;
    // Halfway over a ground distance of 3. The trajectory is captured by reference, so each call
    // uses the values set just before it.
    const auto midway = [&] { return trajectory.CalculateTrajectoryPosition({0, 0, 0}, {3, 0, 0}, {1.5f, 0, 0}); };
    EXPECT_TRUE(engine::Approximately(midway(), {1.5f, 0, 0}));

    // The curve peaks at 1 in the middle, where the offsets are 17 up and 1 sideways. Capping the
    // vertical distance at 2 instead of the full 3 lowers the rise to 9.
    trajectory.vertical.curve = trajectory.horizontal.curve = {{{0, 0}, {0.5f, 1}, {1, 0}}};
    EXPECT_TRUE(engine::Approximately(midway(), {1.5f, 17, 1}));
    trajectory.vertical.scaleByDistanceCap = 2;
    EXPECT_FLOAT_EQ(midway().y, 9);
}

TEST(QuadraticBezierTest, PassesThroughAPointAndWalksByLength) {
    // The curve's middle is a quarter of each end plus half the control point, so the control
    // point is twice the wanted point less the mean of the ends: (4, 0, 2) - (2, 0, 0) = (2, 0,
    // 2).
    const auto bent = QuadraticBezierUtils::CalculateBezierIncludingPoint({0, 0, 0}, {4, 0, 0}, {2, 0, 1});
    EXPECT_TRUE(engine::Approximately(bent.p1, {2, 0, 2}));

    // Half of this curve's time covers a quarter of its length.
    const QuadraticBezierCurveData uneven({0, 0, 0}, {0, 0, 0}, {4, 0, 0});
    // The first two points coincide, so x is 4t²: at t = 0.5 it is only 1, while half of the
    // length of 4 lies at 2.
    EXPECT_NEAR(uneven.curveLength, 4, 1e-3);
    EXPECT_NEAR(QuadraticBezierUtils::CalculateQuadraticBezierPointLinear(uneven, 0.5f).x, 2, 0.01);

    // Three equal points make a curve of no length. Walking it must give that point and not the
    // result of a division by zero.
    const auto point = QuadraticBezierUtils::CalculateBezierIncludingPoint(Vector3(1), Vector3(1), Vector3(1));
    EXPECT_TRUE(
        engine::Approximately(QuadraticBezierUtils::CalculateQuadraticBezierPointLinear(point, 0.5f), Vector3(1)));
}

}  // namespace
}  // namespace kinfolds::presentation
