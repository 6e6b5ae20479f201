/*
 * Plays three abilities as coroutines that begin with an anticipation in the spotlight and differ
 * in when the effect is applied. One leaves it to a thrown projectile, so it comes whenever that
 * lands; one applies everything at once and slows time; one spreads it over a line of explosions.
 * The first two go through PerformAbility, while the third applies its two effects itself, hero by
 * hero. As the projectile can outlive the performance, its callback shares the ownership of the
 * ability.
 */
#include "battle/abilities/area_effects.h"
#include "battle/abilities/direct_effects.h"
#include "presentation/abilities/performances/hero_performance.h"
#include "presentation/abilities/performances/performances.h"
#include "presentation/effects/hero_projectile.h"

namespace kinfolds::presentation {

using engine::AnimationCurve;
using engine::AssetReference;
using engine::Vector3;

namespace {

struct BiohazardAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = BiohazardAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationAnimSeconds", &Self::anticipationAnimSeconds);
        fields.Optional("m_secondsBeforeExplosion", &Self::secondsBeforeExplosion);
        fields.Optional("m_coolOffAnimSeconds", &Self::coolOffAnimSeconds);
        fields.Optional("m_explosionPrefab", &Self::explosionPrefab);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override { AppendVfx(references, {explosionPrefab}); }

    float anticipationAnimSeconds = 1.15f;
    // Only a wait of the performance: the ability takes effect when the projectile lands, whenever
    // that is. With the defaults the three waits come to 1.15 + 1.6 + 0.85 = 3.6 seconds.
    float secondsBeforeExplosion = 1.6f;
    float coolOffAnimSeconds = 0.85f;
    // Shown by the projectile.
    AssetReference explosionPrefab;
};

// The hero's clip throws a projectile at its current target, and the ability takes effect when that lands, even if the
// performance has ended by then.
class AbilityBiohazard : public PerformanceOf<BiohazardAbilityVisualsConfig> {
    Routine RunSequence() override {
        std::shared_ptr<battle::DamageAoeEffect> explosion;
        // The effect is fetched only to check that it is there, as PerformAbility applies the
        // ability later. Without it the lack is logged and nothing is played.
        if (!m_hero->ability->TryGetIngredientEffect(explosion))
            co_return LogMissingEffect("Biohazard", "DamageAoeEffect");
        if (!FirstTarget(GetTargetGroups())) co_return;

        // Subscribed before the first wait, as the throw may come during any of the three. The
        // owner m_awaitingThrow stands for the subscription, and renewing its lifetime is what
        // ends it.
        m_hero->onHeroProjectileGenerated.Add(&m_awaitingThrow, Bind(this, &AbilityBiohazard::OnProjectileGenerated));
        co_await SpotlightAnticipation(m_config->anticipationAnimSeconds, m_hero);
        co_await Pause(m_config->secondsBeforeExplosion);
        co_await Pause(m_config->coolOffAnimSeconds);
        // With nobody to throw at, the hero's next ordinary shot would otherwise set the ability off.
        m_awaitingThrow.RenewLifetime();
    }

    void RestoreInitialState() override { m_awaitingThrow.RenewLifetime(); }

    void OnProjectileGenerated(HeroProjectile& projectile) {
        // Only the first projectile counts: with the subscription ended here, the hero's later
        // shots are left alone.
        m_awaitingThrow.RenewLifetime();
        const auto self = std::static_pointer_cast<AbilityBiohazard>(shared_from_this());
        // The callback holds a shared pointer, so the ability stays alive during the flight.
        // RestoreInitialState does not cancel a throw that has been made; it only stops the wait
        // for one.
        projectile.SetOnReachedTargetCallback([self](HeroProjectile& landed) { self->OnProjectileCollided(landed); });
    }

    void OnProjectileCollided(HeroProjectile& projectile) {
        // Clearing the callback can destroy the lambda together with the pointer that it captured,
        // which may be the last one. This copy keeps the ability alive to the end of the method.
        const auto keptAlive = shared_from_this();
        projectile.SetOnReachedTargetCallback(nullptr);
        if (m_hero->heroView) PerformAbility();
    }

    Owner m_awaitingThrow;
};

struct BlitzAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = BlitzAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_preparationTime", &Self::preparationTime);
        fields.Optional("m_afterPerformTime", &Self::afterPerformTime);
        fields.Optional("m_slowedDownTimeScaleCurve", &Self::slowedDownTimeScaleCurve);
        fields.Optional("m_slowedDownDuration", &Self::slowedDownDuration);
    }
    void FillVfxAssetReferencesNeeded(VfxList&) const override {}

    float preparationTime = 1;
    float afterPerformTime = 1;
    AnimationCurve slowedDownTimeScaleCurve;
    float slowedDownDuration = 1;
};

// The whole ability at once, and a moment of slow motion.
class AbilityBlitz : public PerformanceOf<BlitzAbilityVisualsConfig> {
    Routine RunSequence() override {
        co_await SpotlightAnticipation(m_config->preparationTime, m_hero);
        PerformAbility();
        // Not awaited, so the closing pause begins while time is already slowed.
        StartSlowMotion(m_config->slowedDownTimeScaleCurve, m_config->slowedDownDuration);
        co_await Pause(m_config->afterPerformTime);
    }
};

struct HydroAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = HydroAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationAnimSeconds", &Self::anticipationAnimSeconds);
        fields.Optional("m_numExplosions", &Self::numExplosions);
        fields.Optional("m_abilityReachDistance", &Self::abilityReachDistance);
        fields.Optional("m_explosionAreaDistance", &Self::explosionAreaDistance);
        fields.Optional("m_abilityDuration", &Self::abilityDuration);
        fields.Optional("m_explosionShakeVelocity", &Self::explosionShakeVelocity);
        fields.Optional("m_explosionShakeImpulseType", &Self::explosionShakeImpulseType);
        fields.Optional("m_explosionVfx", &Self::explosionVfx);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override { AppendVfx(references, {explosionVfx}); }

    float anticipationAnimSeconds = 1;
    int numExplosions = 0;
    // The last explosion stands one spacing short of the reach.
    float abilityReachDistance = 0;
    // The radius of each.
    float explosionAreaDistance = 0;
    float abilityDuration = 1;
    Vector3 explosionShakeVelocity{0};
    ImpulseType explosionShakeImpulseType = ImpulseType::Generic;
    AssetReference explosionVfx;
};

// A line of explosions runs along the ground towards the hero's target. Each opponent is hit by the first that reaches
// it.
class AbilityHydro : public PerformanceOf<HydroAbilityVisualsConfig> {
    Routine RunSequence() override {
        // Taken before the anticipation, so the line keeps to this target even if the hero picks
        // another one meanwhile.
        m_abilityTarget = m_hero->GetCurrentTarget();
        // Listed once for the whole performance. The list shrinks as heroes are hit, and an
        // opponent that joins later is not on it.
        m_heroesToCheck = Opponents();
        if (m_heroesToCheck.empty()) co_return;
        if (!m_hero->ability->TryGetIngredientEffect(m_damageEffectInstance))
            co_return LogMissingEffect("Hydro", "DamageEffect");
        if (!m_hero->ability->TryGetIngredientEffect(m_dotDamageEffectInstance))
            co_return LogMissingEffect("Hydro", "DamageOverTimeEffect");
        co_await SpotlightAnticipation(m_config->anticipationAnimSeconds, m_hero);
        co_await C_PerformAbility();
    }

    void RestoreInitialState() override { LeaveDarkeningAndStop(); }

    Routine C_PerformAbility() {
        // The origin is put on the ground and the direction is flattened below, so the line stays
        // level even when one of the two heroes flies.
        const Vector3 origin = OnGround(WhereIs(m_hero));
        // With its target gone, the line runs straight ahead.
        const Vector3 way = m_abilityTarget && m_abilityTarget->heroView ? WhereIs(m_abilityTarget) - origin
                                                                         : HeroTransform().Forward();
        const Vector3 direction = engine::Normalized(OnGround(way));
        const auto count = static_cast<float>(m_config->numExplosions);
        // One more than the count makes the spacing: a reach of 10 with four explosions gives
        // steps of 2, so they stand at 2, 4, 6 and 8. A count of zero divides by one here, and the
        // loop with the other division is not entered.
        const float spacing = m_config->abilityReachDistance / (count + 1);
        for (int i = 1; i <= m_config->numExplosions; ++i) {
            SpawnExplosion(origin + direction * spacing * static_cast<float>(i), m_config->explosionAreaDistance);
            // The wait follows the last explosion too, so the waits add up to the whole duration:
            // 1 second over four explosions is 0.25 after each.
            co_await Pause(m_config->abilityDuration / count);
        }
    }

    void SpawnExplosion(Vector3 position, float radius) {
        // The shake is centred on the hero and not on the explosion.
        ShakeCamera(WhereIs(m_hero), m_config->explosionShakeVelocity, m_config->explosionShakeImpulseType);
        ExplosionHit(position, radius);
        Spawn(m_config->explosionVfx, nullptr, position);
    }

    void ExplosionHit(Vector3 position, float radius) {
        // Goes over a copy, because a hit erases from the member list, which would break a loop
        // over that list itself.
        for (const battle::HeroPtr& each : battle::HeroList(m_heroesToCheck)) {
            const ClientHeroPtr victim = AsClient(each);
            // The distance is measured on the ground, so flying does not keep a hero out of reach,
            // and one exactly at the radius is hit. A hero without a view is passed over but stays
            // listed for the later explosions.
            if (!victim->heroView || glm::distance(position, OnGround(WhereIs(victim))) > radius) continue;
            m_damageEffectInstance->Apply(*m_hero, {each});
            m_dotDamageEffectInstance->Apply(*m_hero, {each});
            // Explosions can overlap: with steps of 2 and a radius of 3, a hero at 4 is within
            // reach of those at 2, 4 and 6. Once erased, it is hit by the first alone.
            std::erase(m_heroesToCheck, each);
        }
    }

    ClientHeroPtr m_abilityTarget;
    battle::HeroList m_heroesToCheck;
    std::shared_ptr<battle::DamageEffect> m_damageEffectInstance;
    std::shared_ptr<battle::DamageOverTimeEffect> m_dotDamageEffectInstance;
};

}  // namespace

std::shared_ptr<AbilityBehaviour> MakeAbilityBiohazard() {
    // Made as a shared object because OnProjectileGenerated needs shared_from_this.
    return std::make_shared<AbilityBiohazard>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityBlitz() {
    return std::make_shared<AbilityBlitz>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityHydro() {
    return std::make_shared<AbilityHydro>();
}

void RegisterCastConfigs() {
    engine::RegisterTypes<BiohazardAbilityVisualsConfig, BlitzAbilityVisualsConfig, HydroAbilityVisualsConfig>();
}

}  // namespace kinfolds::presentation
