/*
 * Plays two abilities that hold a beam on one hero: one burns its target, the other shields a hero
 * of its own side. Both run as coroutines through the same three steps, which are to prepare in
 * the spotlight, to fire and to end. The shared base spawns the laser, counts the firing time and
 * cleans up, while each ability sets what its beam does. The effect is fetched before the first
 * step, so an ability without it ends with nothing shown. RestoreInitialState clears the laser and
 * its decoration on its own, without relying on the ending having run.
 */
#include "battle/abilities/direct_effects.h"
#include "foundation/routines/coroutine_manager.h"
#include "presentation/abilities/performances/hero_performance.h"
#include "presentation/abilities/performances/performances.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::presentation {

using engine::AssetReference;
using engine::Vector3;

namespace {

// A charge-up, a beam held on one hero, and an ending. The laser is reached only through its object's handle, so it is
// forgotten the moment it returns itself to its pool.
template <class Config>
class BeamPerformance : public PerformanceOf<Config> {
public:
    // Goes by the handles alone, so it can run at any step: before the laser is spawned, or after
    // it has gone back to its pool, Laser() gives null and there is nothing to destroy.
    void RestoreInitialState() override {
        this->Stop(m_laserBasePivotDecoVFX);
        DestroyLaser();
    }

protected:
    // The members of the base need this-> throughout this template, because the base depends on
    // Config and the compiler does not look plain names up in it.
    engine::Routine SequencePreparation() {
        this->SetStep(1);
        co_await this->SpotlightAnticipation(this->m_config->preparationDuration, this->m_hero);
    }

    void SpawnBaseDecoration() {
        const Config& config = *this->m_config;
        m_laserBasePivotDecoVFX = this->Spawn(config.laserBaseDecoVFX, &this->Pivot(config.laserBaseDecoVfxPivot));
    }

    // Aimed but not yet shot. Null, with no object taken from the pool, when there is nobody to aim at, or when
    // the battle's view has gone with a restart in the middle of the ability.
    HeroLaser* SetUpLaser(const ClientHeroPtr& target, std::shared_ptr<LaserData> data) {
        const engine::Ref<LoopView> view = this->m_hero->GetLoopView();
        if (!target || !target->heroView || !data || !view) return nullptr;
        engine::Transform& pivot = this->Pivot(PivotPosition::Laser);
        // The parent is the battle's view and not the hero, so the laser does not start at the
        // pivot by itself and is placed there by the lines below.
        m_laserVFX = this->Spawn(m_gameVisualsService->GetLaserBehaviour(), &view->GetTransform());
        if (!m_laserVFX) return nullptr;
        m_laserVFX->GetTransform().SetPosition(pivot.Position());
        m_laserVFX->GetTransform().SetRotation(engine::Euler(0, 0, 0));
        // The spawned effect must carry a HeroLaser, as the pointer is used at once. Shooting is
        // left to the caller, which first adds what its beam does, such as the damage or a
        // callback.
        return &Laser()
                    ->Setup(*m_laserVFX, this->m_poolService.service(), std::move(data))
                    .UpdateHeroRotationHorizontal(true)
                    .SetOwner(this->m_hero)
                    .SetOrigin(pivot)
                    .SetDestination(target)
                    .SetSpeed(this->m_config->laserSpeed)
                    .SetDuration(-1)
                    .SetDespawnWhenNotAttacking(false);
    }

    // Counts the time down frame by frame, and stops early when the hero regroups or the target
    // dies. One second at frames of 0.4 takes three of them: 0.6, 0.2, -0.2. A time of zero
    // returns without waiting for a frame. The target must not be null, and is taken by value
    // because the coroutine runs on after the call.
    engine::Routine KeepFiring(ClientHeroPtr target, float seconds) {
        while (seconds > 0 && !this->IsRegrouping()) {
            co_await NextFrame();
            seconds -= this->DeltaTime();
            if (target->isDead) break;
        }
    }

    HeroLaser* Laser() const { return m_laserVFX ? m_laserVFX->GetComponent<HeroLaser>().get() : nullptr; }
    void DestroyLaser() const {
        if (HeroLaser* laser = Laser()) laser->ForceDestroy();
    }

    VFXHandle m_laserBasePivotDecoVFX;

private:
    foundation::ServiceWrapper<GameVisualsService> m_gameVisualsService;
    VFXHandle m_laserVFX;
};

struct VoltAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = VoltAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_preparationDuration", &Self::preparationDuration);
        fields.Optional("m_endAnimSeconds", &Self::endAnimSeconds);
        fields.Optional("m_laserData", &Self::laserData);
        fields.Optional("m_laserBaseDecoVFX", &Self::laserBaseDecoVFX);
        fields.Optional("m_laserBaseDecoVfxPivot", &Self::laserBaseDecoVfxPivot);
        fields.Optional("m_laserSpeed", &Self::laserSpeed);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        // A config without laser data adds nothing for it, and SetUpLaser then refuses to make a
        // beam.
        if (laserData) AppendVfx(references, laserData->GetAssetRefsList());
        AppendVfx(references, {laserBaseDecoVFX});
    }

    float preparationDuration = 1.9f;
    // The wait of step 3, which starts after the laser has been destroyed.
    float endAnimSeconds = 1;
    std::shared_ptr<LaserData> laserData;
    AssetReference laserBaseDecoVFX;
    // Places the decoration only: the beam starts at the Laser pivot whatever this says.
    PivotPosition laserBaseDecoVfxPivot = PivotPosition::Laser;
    float laserSpeed = 40;
};

// Burns one victim for as long as the ability's damage over time lasts. The beam itself deals the ticks.
class AbilityVolt : public BeamPerformance<VoltAbilityVisualsConfig> {
    Routine RunSequence() override {
        // Fetched first, since the firing step reads the damage, the interval and the duration
        // from it without another test.
        if (!m_hero->ability->TryGetIngredientEffect(m_damageOverTimeEffect)) co_return;
        co_await SequencePreparation();
        co_await SequencePerformAbility();
        co_await SequenceEnding();
    }

    Routine SequencePerformAbility() {
        SetStep(2);
        SpawnBaseDecoration();
        const ClientHeroPtr victim = FirstTarget(GetTargetGroups());
        // This tests the victim for null as well, so the lines below may use it once there is a
        // laser. Without one only the firing is skipped: the ending still runs and stops the
        // decoration.
        HeroLaser* laser = SetUpLaser(victim, m_config->laserData);
        if (!laser) co_return;
        const battle::DamageOverTimeEffect& burn = *m_damageOverTimeEffect;
        laser->SetDamageFromDoT(burn.GetDamage(*m_hero, *victim), burn.interval, burn.duration).Shoot();
        // The beam is held for the effect's own duration, which is why the config has no firing
        // time for this ability.
        co_await KeepFiring(victim, burn.duration);
    }

    Routine SequenceEnding() {
        SetStep(3);
        DestroyLaser();
        Stop(m_laserBasePivotDecoVFX);
        co_await Pause(m_config->endAnimSeconds);
    }

    std::shared_ptr<battle::DamageOverTimeEffect> m_damageOverTimeEffect;
};

// The laser data and the duration come in pairs, one for a ray on another hero and one for a ray
// on the caster itself.
struct NuclearAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = NuclearAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_preparationDuration", &Self::preparationDuration);
        fields.Optional("m_endAnimSeconds", &Self::endAnimSeconds);
        fields.Optional("m_laserData", &Self::laserData);
        fields.Optional("m_laserDataSelf", &Self::laserDataSelf);
        fields.Optional("m_laserBaseDecoVFX", &Self::laserBaseDecoVFX);
        fields.Optional("m_shieldRayHandVFX", &Self::shieldRayHandVFX);
        fields.Optional("m_shieldRayHand1Pos", &Self::shieldRayHand1Pos);
        fields.Optional("m_shieldRayHand1Rot", &Self::shieldRayHand1Rot);
        fields.Optional("m_shieldRayHand1Scale", &Self::shieldRayHand1Scale);
        fields.Optional("m_shieldRayHand2Pos", &Self::shieldRayHand2Pos);
        fields.Optional("m_shieldRayHand2Rot", &Self::shieldRayHand2Rot);
        fields.Optional("m_shieldRayHand2Scale", &Self::shieldRayHand2Scale);
        fields.Optional("m_shieldRayDistanceToTargetOffset", &Self::shieldRayDistanceToTargetOffset);
        fields.Optional("m_laserBaseDecoVfxPivot", &Self::laserBaseDecoVfxPivot);
        fields.Optional("m_laserSpeed", &Self::laserSpeed);
        fields.Optional("m_laserDuration", &Self::laserDuration);
        fields.Optional("m_laserDurationSelf", &Self::laserDurationSelf);
        fields.Optional("m_delayToApplyShieldStatusAfterLaserReachedTarget",
                        &Self::delayToApplyShieldStatusAfterLaserReachedTarget);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        if (laserData) AppendVfx(references, laserData->GetAssetRefsList());
        if (laserDataSelf) AppendVfx(references, laserDataSelf->GetAssetRefsList());
        // The hand ray is listed once, though two effects are spawned from it.
        AppendVfx(references, {laserBaseDecoVFX, shieldRayHandVFX});
    }

    float preparationDuration = 1.9f;
    float endAnimSeconds = 1;
    std::shared_ptr<LaserData> laserData;
    std::shared_ptr<LaserData> laserDataSelf;
    AssetReference laserBaseDecoVFX;
    // It must end by itself, as a performance that is cut short leaves it playing.
    AssetReference shieldRayHandVFX;
    // Under the root pivot, with the rotations in degrees.
    Vector3 shieldRayHand1Pos{0};
    Vector3 shieldRayHand1Rot{0};
    // Not applied: the rays keep the scale of their asset.
    Vector3 shieldRayHand1Scale{0};
    Vector3 shieldRayHand2Pos{0};
    Vector3 shieldRayHand2Rot{0};
    Vector3 shieldRayHand2Scale{0};
    float shieldRayDistanceToTargetOffset = 0;
    PivotPosition laserBaseDecoVfxPivot = PivotPosition::Laser;
    float laserSpeed = 40;
    float laserDuration = 1;
    float laserDurationSelf = 1;
    // Counted from the first touch of the ray. The wait goes on even if the performance ends
    // before it is over.
    float delayToApplyShieldStatusAfterLaserReachedTarget = 0;
};

// Holds a ray on one of its own side, or on itself, and shields that hero shortly after the ray first touches it.
class AbilityNuclear : public BeamPerformance<NuclearAbilityVisualsConfig> {
    Routine RunSequence() override {
        if (!m_hero->ability->TryGetIngredientEffect(m_shieldEffect)) co_return;
        co_await SequencePreparation();
        co_await SequencePerformAbility();
        co_await SequenceEnding();
    }

    Routine SequencePerformAbility() {
        SetStep(2);
        SpawnBaseDecoration();
        // Both rays come from one asset and differ only in place and rotation. They are spawned
        // before the target is looked up, so they show even when no beam can be fired.
        m_shieldRay1 = SpawnShieldRay(m_config->shieldRayHand1Pos, m_config->shieldRayHand1Rot);
        m_shieldRay2 = SpawnShieldRay(m_config->shieldRayHand2Pos, m_config->shieldRayHand2Rot);
        co_await PerformLaserShield(FirstTarget(GetTargetGroups()));
    }

    VFXHandle SpawnShieldRay(Vector3 position, Vector3 degrees) const {
        return Spawn(m_config->shieldRayHandVFX, &Pivot(PivotPosition::Root), position, engine::Euler(degrees));
    }

    // The shield comes from the callback and not from this routine, so a ray that is stopped
    // before it first touches the target gives none.
    Routine PerformLaserShield(ClientHeroPtr target) {
        // This one test picks both the laser data here and the firing time below, so the two stay
        // matched.
        const bool onSelf = target == m_hero;
        HeroLaser* laser = SetUpLaser(target, onSelf ? m_config->laserDataSelf : m_config->laserData);
        if (!laser) co_return;
        laser->SetDistanceToTargetOffset(m_config->shieldRayDistanceToTargetOffset)
            .SetContinousPivotPositionUpdate(true)
            .SetOnReachedTargetFirstTimeCallback(Bind(this, &AbilityNuclear::LaserReachedTarget))
            .SetUseTargetHeroStatusEffectVfxScale(true)
            .Shoot();
        co_await KeepFiring(target, onSelf ? m_config->laserDurationSelf : m_config->laserDuration);
    }

    // The shield is owed from here on, so it has a routine of its own, which outlasts the performance.
    void LaserReachedTarget(HeroLaser& laser) {
        foundation::CoroutineManager::StartExternalCoroutine(
            ApplyShieldEffectAfterDelay(laser.TargetHero(), shared_from_this()));
    }

    // The second parameter is not read. It sits in the coroutine's frame, so that the ability,
    // with its config and its shield effect, lives until the wait is over.
    Routine ApplyShieldEffectAfterDelay(ClientHeroPtr target, std::shared_ptr<AbilityBehaviour> /*keptAlive*/) {
        co_await Pause(m_config->delayToApplyShieldStatusAfterLaserReachedTarget);
        // Tested after the wait and not before it, as the target may fall in between.
        if (IsStanding(target)) m_shieldEffect->Apply(*m_hero, {target});
    }

    Routine SequenceEnding() {
        Stop(m_shieldRay1);
        Stop(m_shieldRay2);
        SetStep(3);
        // The laser is told to stop and is not destroyed here, unlike in the burning ability. The
        // handle is asked again because the laser may have returned itself to its pool while it
        // was held.
        if (HeroLaser* laser = Laser()) laser->StopFiringLaser();
        Stop(m_laserBasePivotDecoVFX);
        co_await Pause(m_config->endAnimSeconds);
    }

    std::shared_ptr<battle::ShieldEffect> m_shieldEffect;
    VFXHandle m_shieldRay1;
    VFXHandle m_shieldRay2;
};

}  // namespace

std::shared_ptr<AbilityBehaviour> MakeAbilityVolt() {
    return std::make_shared<AbilityVolt>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityNuclear() {
    // It has to be made as a shared object, because LaserReachedTarget calls shared_from_this,
    // which throws when no shared_ptr owns the object.
    return std::make_shared<AbilityNuclear>();
}

// The config types are local to this file, so the engine has to be told of them from here.
void RegisterBeamConfigs() {
    engine::RegisterTypes<VoltAbilityVisualsConfig, NuclearAbilityVisualsConfig>();
}

}  // namespace kinfolds::presentation
