/*
 * Plays two melee abilities as coroutines and turns their moments of impact into damage, camera
 * shakes and slow motion. In both, RunSequence picks its targets before the anticipation and
 * performs after it. Ironvale counts frame time against a list of hit times, while TheBoss waits
 * for an event from the animation and falls back on a timer. Each class reads its numbers from the
 * config struct declared before it. Classes and structs sit in an anonymous namespace, so other
 * files reach them through the factories and the registration function at the end.
 */
#include "battle/abilities/direct_effects.h"
#include "battle/damage/health_processor.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "presentation/abilities/performances/hero_performance.h"
#include "presentation/abilities/performances/performances.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/shots.h"
#include "state/features/feature_service.h"

namespace kinfolds::presentation {

using engine::AnimationCurve;
using engine::Vector3;

namespace {

// Lengthening the anticipation makes each smash land sooner after its end, since the hit times do
// not move with it.
struct IronvaleAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = IronvaleAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationAnimSeconds", &Self::anticipationAnimSeconds);
        fields.Optional("m_hitTimes", &Self::hitTimes);
        fields.Optional("m_abilityDuration", &Self::abilityDuration);
        fields.Optional("m_weakHitShakeVelocity", &Self::weakHitShakeVelocity);
        fields.Optional("m_weakHitShakeImpulseType", &Self::weakHitShakeImpulseType);
        fields.Optional("m_strongHitShakeVelocity", &Self::strongHitShakeVelocity);
        fields.Optional("m_strongHitShakeImpulseType", &Self::strongHitShakeImpulseType);
        fields.Optional("m_slowedDownTimeScaleCurve", &Self::slowedDownTimeScaleCurve);
        fields.Optional("m_slowedDownDuration", &Self::slowedDownDuration);
    }
    // Nothing to list, as this struct holds no asset reference.
    void FillVfxAssetReferencesNeeded(VfxList&) const override {}

    float anticipationAnimSeconds = 1;
    // Counted from the start of the anticipation, as in the hero's clip.
    std::vector<float> hitTimes = std::vector<float>(5);
    // Counted from its end. A smash that is due later does not happen.
    float abilityDuration = 1;
    // The weak shake goes with every smash, the last included, where the strong one follows in the
    // same frame.
    Vector3 weakHitShakeVelocity{0};
    ImpulseType weakHitShakeImpulseType = ImpulseType::Generic;
    Vector3 strongHitShakeVelocity{0};
    ImpulseType strongHitShakeImpulseType = ImpulseType::Generic;
    AnimationCurve slowedDownTimeScaleCurve;
    float slowedDownDuration = 1;
};

// Smashes the ground on a timetable. Each smash deals an equal share of the ability's damage, and the last adds its
// damage over time.
class AbilityIronvale : public PerformanceOf<IronvaleAbilityVisualsConfig> {
    Routine RunSequence() override {
        // One group for each ingredient: the indices filled in by the two lookups below choose
        // among them later.
        m_targetGroups = GetTargetGroups();
        // Both effects are looked up before anything is shown. When one is missing, the sequence
        // logs it and ends with no anticipation and no damage.
        if (!m_hero->ability->TryGetIngredientEffect(m_damageEffectInstance, m_damageIndex))
            co_return LogMissingEffect("Ironvale", "DamageEffect");
        if (!m_hero->ability->TryGetIngredientEffect(m_dotDamageEffectInstance, m_dotIndex))
            co_return LogMissingEffect("Ironvale", "DamageOverTimeEffect");
        co_await SpotlightAnticipation(m_config->anticipationAnimSeconds, m_hero);
        co_await C_PerformAbility();
    }

    void RestoreInitialState() override { LeaveDarkeningAndStop(); }

    // Walks the hit times with an index that only moves forward, so they have to be in ascending
    // order: an early time placed after a later one waits for it. An empty list deals no damage
    // and merely waits out the duration.
    Routine C_PerformAbility() {
        const std::vector<float>& times = m_config->hitTimes;
        std::size_t next = 0;
        for (float elapsed = 0; elapsed < m_config->abilityDuration;) {
            // Subtracting the anticipation puts both clocks on the same zero. With an anticipation
            // of 1 and a duration of 1, a hit time of 1.5 falls due at 0.5, while one of 2 falls
            // due at 1, when the outer loop has already ended. The inner loop lets a long frame
            // that passes two times land both. The defaults, five zeros, come to -1 each, so all
            // five land in the first pass.
            while (next < times.size() && elapsed >= times[next] - m_config->anticipationAnimSeconds) {
                WeakGroundSmash();
                // The last hit time does both smashes, the ordinary one first. If the duration
                // ends before that time is due, the damage over time is not applied either.
                if (++next == times.size()) UltimateGroudSmash();
            }
            elapsed += DeltaTime();
            co_await NextFrame();
        }
    }

    void WeakGroundSmash() const {
        ShakeCamera(WhereIs(m_hero), m_config->weakHitShakeVelocity, m_config->weakHitShakeImpulseType);
        for (const battle::HeroPtr& target : LivingTargets(m_damageIndex)) {
            // Worked out for each target at each smash, not stored from the start.
            const float amount = m_damageEffectInstance->GetDamage(*m_hero, *target);
            battle::DamageInputData damage = ShotDamage(*m_hero, amount, battle::DamageSource::NormalHit);
            // The length of the timetable goes in with the damage, so adding a hit time changes
            // this call as well as the rhythm.
            damage.SetAttackAnimationDamage(amount, 1, static_cast<int>(m_config->hitTimes.size()));
            target->loopHealthProcessor->ProcessDamage(damage, *target);
        }
    }

    void UltimateGroudSmash() const {
        ShakeCamera(WhereIs(m_hero), m_config->strongHitShakeVelocity, m_config->strongHitShakeImpulseType);
        // The ordinary smash has dealt its damage by now, and filtering again leaves out those it
        // killed.
        m_dotDamageEffectInstance->Apply(*m_hero, LivingTargets(m_dotIndex));
        StartSlowMotion(m_config->slowedDownTimeScaleCurve, m_config->slowedDownDuration);
    }

    // Takes the groups picked at the start and drops whoever is dead at the time of the call. The
    // list is returned by value, so a caller's loop holds its own while damage is being dealt.
    battle::HeroList LivingTargets(int ingredient) const {
        return EmptyTargetGroupsFromDeadTargets(m_targetGroups).at(ingredient);
    }

    std::vector<battle::HeroList> m_targetGroups;
    std::shared_ptr<battle::DamageEffect> m_damageEffectInstance;
    std::shared_ptr<battle::DamageOverTimeEffect> m_dotDamageEffectInstance;
    int m_damageIndex = 0;
    int m_dotIndex = 0;
};

// The paired values are chosen by whether the punch killed. With the defaults, pose and cool-off
// take 0.7 + 0.85 = 1.55 seconds over a kill and 0.2 + 0.85 = 1.05 otherwise.
struct TheBossAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = TheBossAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationAnimSeconds", &Self::anticipationAnimSeconds);
        fields.Optional("m_coolOffAnimSeconds", &Self::coolOffAnimSeconds);
        fields.Optional("m_secondsInPunchPoseVictimLives", &Self::secondsInPunchPoseVictimLives);
        fields.Optional("m_cameraShakeVelocityVictimLives", &Self::cameraShakeVelocityVictimLives);
        fields.Optional("m_secondsInPunchPoseVictimDies", &Self::secondsInPunchPoseVictimDies);
        fields.Optional("m_cameraShakeVelocityVictimDies", &Self::cameraShakeVelocityVictimDies);
        fields.Optional("m_abilityFlyingA", &Self::abilityFlyingA);
        fields.Optional("m_abilityFlyingB", &Self::abilityFlyingB);
        fields.Optional("m_abilityGroundedA", &Self::abilityGroundedA);
        fields.Optional("m_abilityGroundedB", &Self::abilityGroundedB);
        fields.Optional("m_slowedDownTimeScaleCurve", &Self::slowedDownTimeScaleCurve);
        fields.Optional("m_slowedDownDuration", &Self::slowedDownDuration);
    }
    // Nothing to list here: the blood effect comes from the victim's own config.
    void FillVfxAssetReferencesNeeded(VfxList&) const override {}

    float anticipationAnimSeconds = 1.15f;
    float coolOffAnimSeconds = 0.85f;
    float secondsInPunchPoseVictimLives = 0.2f;
    Vector3 cameraShakeVelocityVictimLives{0};
    float secondsInPunchPoseVictimDies = 0.7f;
    Vector3 cameraShakeVelocityVictimDies{0};
    // A is the punch and B the recovery, against a victim that can fly and one that cannot.
    ClipPtr abilityFlyingA;
    ClipPtr abilityFlyingB;
    ClipPtr abilityGroundedA;
    ClipPtr abilityGroundedB;
    AnimationCurve slowedDownTimeScaleCurve;
    float slowedDownDuration = 1;
};

// One punch, which lands at the insta-kill event of the hero's clip. The pose is held longer over a kill.
class AbilityTheBoss : public PerformanceOf<TheBossAbilityVisualsConfig> {
    // Limits the wait for the clip's event, so that a clip without one still leads to the punch.
    static constexpr float kMarkerFailSafeSeconds = 3;
    static constexpr float kBloodDelaySeconds = 0.1f;

    Routine RunSequence() override {
        m_abilityTarget = m_hero->GetCurrentTarget();
        // Subscribed before the anticipation begins. An event that arrives during it is kept in
        // the flag, and WaitForMarker then returns at once.
        m_hero->onInstaKillProduced.Add(&m_awaitingMarker, Bind(this, &AbilityTheBoss::OnInstaKillMarkerReached));
        UpdateAbilityAnimation();
        m_hero->heroView->ResetLevitationPosition();
        if (HasVictim()) m_abilityTarget->heroView->ResetLevitationPosition();
        SetStep(1);
        co_await SpotlightAnticipation(m_config->anticipationAnimSeconds, m_hero);
        co_await WaitForMarker();

        PerformAbility();
        StartSlowMotion(m_config->slowedDownTimeScaleCurve, m_config->slowedDownDuration);
        // Has to be read after PerformAbility, so that a death from the punch is seen. A boss does
        // not count: even a dead one gets the pose and shake of a surviving victim, and no blood.
        const bool killed = HasVictim() && m_abilityTarget->isDead && !m_abilityTarget->isBoss;
        if (killed) ShowInstaKill();
        ShakeCamera(WhereIs(m_hero),
                    killed ? m_config->cameraShakeVelocityVictimDies : m_config->cameraShakeVelocityVictimLives);
        co_await Pause(killed ? m_config->secondsInPunchPoseVictimDies : m_config->secondsInPunchPoseVictimLives);
        SetStep(2);
        co_await Pause(m_config->coolOffAnimSeconds);
    }

    // Covers a sequence that ends before WaitForMarker has renewed the owner, which the event
    // subscription is tied to.
    void RestoreInitialState() override { m_awaitingMarker.RenewLifetime(); }

    bool HasVictim() const { return m_abilityTarget && m_abilityTarget->heroView; }
    void OnInstaKillMarkerReached() { m_hasReachedInstalKillMarker = true; }

    // Picks both clips by whether the victim can fly. Without a target it logs a warning and
    // leaves the slots as they are.
    void UpdateAbilityAnimation() const {
        if (!m_abilityTarget)
            return foundation::LogChannels::Battle().LogWarning(
                "[Ability] Could not change TheBoss ability animation because target is null");
        const bool canFly = m_abilityTarget->heroConfig->canFly;
        ReplaceClip(Slot::Sequence1, canFly ? m_config->abilityFlyingA : m_config->abilityGroundedA);
        ReplaceClip(Slot::Sequence2, canFly ? m_config->abilityFlyingB : m_config->abilityGroundedB);
    }

    // Checks the flag once a frame. At 0.02 seconds a frame, the limit of 3 seconds runs out after
    // about 150 frames, and the punch goes ahead without the event.
    Routine WaitForMarker() {
        for (float failSafe = kMarkerFailSafeSeconds; !m_hasReachedInstalKillMarker && failSafe > 0;) {
            failSafe -= DeltaTime();
            co_await NextFrame();
        }
        m_awaitingMarker.RenewLifetime();
    }

    // Uses the target unchecked, because the caller's test for a kill includes HasVictim and no
    // frame passes in between.
    void ShowInstaKill() {
        m_abilityTarget->blackboard.isDeadByInstaKill = true;
        m_abilityTarget->FaceTowards(WhereIs(m_hero));
        if (m_featureService->blood())
            foundation::CoroutineManager::DelayedCall(
                this, [this] { SpawnInstaKillBlood(); }, kBloodDelaySeconds, true);
    }

    // Runs a moment after the kill, so both views are checked again in case either has gone by
    // then.
    void SpawnInstaKillBlood() const {
        if (!HasVictim() || !m_hero->heroView) return;
        const auto& blood = m_abilityTarget->heroConfig->bloodSettings;
        if (!blood || !blood->directionalBlood.RuntimeKeyIsValid())
            return foundation::LogChannels::Battle().LogWarningFormat(
                "[Ability] The Boss victim [{0}] does not a blood set when it's insta killed ",
                m_abilityTarget->heroView->sku);
        // Spawned without a transform to hang on and then set to the wound's position and
        // rotation, so it keeps the pose the wound had at that moment.
        const VFXHandle splash = Spawn(blood->directionalBlood, nullptr);
        if (!splash) return;
        const engine::Transform& wound = PivotOf(m_abilityTarget, PivotPosition::BloodInstaKill);
        splash->GetTransform().SetPosition(wound.Position());
        splash->GetTransform().SetRotation(wound.Rotation());
    }

    foundation::ServiceWrapper<state::FeatureService> m_featureService;
    ClientHeroPtr m_abilityTarget;
    Owner m_awaitingMarker;
    bool m_hasReachedInstalKillMarker = false;
};

}  // namespace

std::shared_ptr<AbilityBehaviour> MakeAbilityIronvale() {
    return std::make_shared<AbilityIronvale>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityTheBoss() {
    return std::make_shared<AbilityTheBoss>();
}

void RegisterStrikeConfigs() {
    engine::RegisterTypes<IronvaleAbilityVisualsConfig, TheBossAbilityVisualsConfig>();
}

}  // namespace kinfolds::presentation
