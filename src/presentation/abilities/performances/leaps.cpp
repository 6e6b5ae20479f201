/*
 * Plays three abilities that carry a hero across the field to its target: a charge, a pounce and a
 * leap with a fall. Each performance is a coroutine, RunSequence, that moves the hero a little per
 * frame, applies the ability on arrival and then waits out a recovery. The settings come from a
 * config struct of its own, which Execute has cast and stored in m_config. The hero's logical tile
 * is changed separately from its visible position, and the order of the two matters.
 * RestoreInitialState undoes what a performance cut short would leave behind. The Make functions
 * hand out a new object per call, which matters because the state kept in members is not all
 * reset.
 */
#include "battle/abilities/area_effects.h"
#include "battle/loops/loop_model.h"
#include "engine/audio/sound_id.h"
#include "engine/behaviour/navigation_agent.h"
#include "foundation/values/value_references.h"
#include "presentation/abilities/performances/hero_performance.h"
#include "presentation/abilities/performances/performances.h"

namespace kinfolds::presentation {

using engine::AnimationCurve;
using engine::AssetReference;
using engine::Vector3;

namespace {

struct BruteAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = BruteAbilityVisualsConfig;
    // The quoted keys are what the asset is read by and are independent of the member names, so a
    // member can be renamed freely but a key cannot.
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationTime", &Self::anticipationTime);
        fields.Optional("m_chargeSpeed", &Self::chargeSpeed);
        fields.Optional("m_chargeCurve", &Self::chargeCurve);
        fields.Optional("m_cameraShakeImpactVelocity", &Self::cameraShakeImpactVelocity);
        fields.Optional("m_impactVFX", &Self::impactVFX);
        fields.Optional("m_impactOffset", &Self::impactOffset);
        fields.Optional("m_chargeVFX", &Self::chargeVFX);
        engine::DescribeSoundId(fields, "m_chargeSFX", &Self::chargeSFX);
        fields.Optional("m_pushCheckDistance", &Self::pushCheckDistance);
        fields.Optional("m_afterPerformTime", &Self::afterPerformTime);
        fields.Optional("m_groundSequence1Clip", &Self::groundSequence1Clip);
        fields.Optional("m_groundSequence2Clip", &Self::groundSequence2Clip);
        fields.Optional("m_groundSequence3Clip", &Self::groundSequence3Clip);
        fields.Optional("m_flySequence1Clip", &Self::flySequence1Clip);
        fields.Optional("m_flySequence2Clip", &Self::flySequence2Clip);
        fields.Optional("m_flySequence3Clip", &Self::flySequence3Clip);
        fields.Optional("m_flySequence4Clip", &Self::flySequence4Clip);
        fields.Optional("m_flyChargeSpeed", &Self::flyChargeSpeed);
        fields.Optional("m_flyDownSpeed", &Self::flyDownSpeed);
        fields.Optional("m_flyDownCurve", &Self::flyDownCurve);
        fields.Optional("m_flyDownDeltaToPlayRecoveryClip", &Self::flyDownDeltaToPlayRecoveryClip);
        fields.Optional("m_flyDownRecoveryTime", &Self::flyDownRecoveryTime);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        // An effect that the performance spawns has to be listed here too; those left unset in the
        // asset are dropped by AppendVfx.
        AppendVfx(references, {impactVFX, chargeVFX});
    }

    foundation::FloatReference anticipationTime;
    // Units per second, on the ground. The charge has no fixed duration: a farther target takes
    // longer to reach.
    foundation::FloatReference chargeSpeed;
    foundation::AnimationCurveReference chargeCurve;
    foundation::Vector3Reference cameraShakeImpactVelocity{Vector3(0)};
    AssetReference impactVFX;
    // How far beyond the target's chest the impact shows.
    float impactOffset = 0;
    AssetReference chargeVFX;
    std::string chargeSFX = "Ability_Brute";
    // The reach of the shove around the charging hero, measured between the heroes' positions and
    // inclusive.
    float pushCheckDistance = 1;
    float afterPerformTime = 1;
    ClipPtr groundSequence1Clip;
    ClipPtr groundSequence2Clip;
    ClipPtr groundSequence3Clip;
    // The wind-up, the flight across, the descent and the recovery.
    ClipPtr flySequence1Clip;
    ClipPtr flySequence2Clip;
    ClipPtr flySequence3Clip;
    ClipPtr flySequence4Clip;
    float flyChargeSpeed = 1;
    float flyDownSpeed = 10;
    foundation::AnimationCurveReference flyDownCurve;
    // A fraction of the descent, not a height or a time: 0.7 starts the recovery clip when seven
    // tenths of the descent's duration have passed.
    float flyDownDeltaToPlayRecoveryClip = 0.7f;
    float flyDownRecoveryTime = 1.2f;
};

// The settings of a charge that keeps to the ground. Only its effects are read: both brutes play from the above.
struct BruteHeroAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = BruteHeroAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationTime", &Self::anticipationTime);
        fields.Optional("m_chargeSpeed", &Self::chargeSpeed);
        fields.Optional("m_chargeCurve", &Self::chargeCurve);
        fields.Optional("m_cameraShakeImpactVelocity", &Self::cameraShakeImpactVelocity);
        fields.Optional("m_groundBreakVFX", &Self::groundBreakVFX);
        fields.Optional("m_chargeVFX", &Self::chargeVFX);
        engine::DescribeSoundId(fields, "m_chargeSFX", &Self::chargeSFX);
        fields.Optional("m_pushCheckDistance", &Self::pushCheckDistance);
        fields.Optional("m_afterPerformTime", &Self::afterPerformTime);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        AppendVfx(references, {groundBreakVFX, chargeVFX});
    }

    foundation::FloatReference anticipationTime;
    foundation::FloatReference chargeSpeed;
    foundation::AnimationCurveReference chargeCurve;
    foundation::Vector3Reference cameraShakeImpactVelocity{Vector3(0)};
    AssetReference groundBreakVFX;
    AssetReference chargeVFX;
    std::string chargeSFX = "Ability_Brute";
    float pushCheckDistance = 1;
    float afterPerformTime = 1;
};

// A performance that ends on the tile of its victim.
template <class Config>
class TileTakingPerformance : public PerformanceOf<Config> {
protected:
    // The victim marks the tile free when it is pushed off it.
    engine::Routine RecoverOnTile(float seconds) {
        co_await this->Pause(seconds);
        // Set after the pause, when a victim pushed away at the impact has already freed the tile;
        // set earlier, the mark would be overwritten and another hero could take the tile. The
        // tile is read again here and may be absent by now.
        if (const battle::TilePtr& tile = this->m_hero->navigationSystem.tile()) tile->isFree = false;
    }
};

// A straight charge at the ability's first target. On the ground it shoves aside the enemies that it passes; at a flier
// it goes through the air and then comes down.
class AbilityBrute : public TileTakingPerformance<BruteAbilityVisualsConfig> {
    // Gathers all that the charge depends on before the first wait and gives up without moving if
    // something is missing. The target groups, the start, the victim's tile and whether it flies
    // are fixed here. The later steps do not ask for them again, so a target that changes its mind
    // during the wind-up does not bend the charge.
    Routine RunSequence() override {
        m_targetGroups = GetTargetGroups();
        m_target = FirstTarget(m_targetGroups);
        if (!m_target) co_return;
        // Both the shoves on the way and the final hit write to this effect, so the performance
        // cannot go on without it.
        if (!m_hero->ability->TryGetIngredientEffect(m_pushEffect)) co_return LogMissingEffect("Brute", "PushEffect");
        m_isTargetFlying = m_target->blackboard.isFlying;
        m_startingPos = WhereIs(m_hero);
        m_targetTile = m_target->navigationSystem.tile();
        // Without a tile there is no place for the hero to end on.
        if (!m_targetTile) co_return;

        if (!m_isTargetFlying) PrepareGroundCharge();
        LookAlong(PositionOf(*m_targetTile) - m_startingPos);
        SetStep(1);
        ReplaceClip(Slot::Sequence1, m_isTargetFlying ? m_config->flySequence1Clip : m_config->groundSequence1Clip);
        // The target may die or become immune during this wait. The charge still runs its course,
        // and CanTargetBeHitted decides on arrival whether the blow lands.
        co_await SpotlightAnticipation(m_config->anticipationTime, m_hero);
        co_await (m_isTargetFlying ? PerformAbilityFlying() : PerformAbilityGrounded());
    }

    // Cut short in flight, the hero would be left lying in mid-air.
    void RestoreInitialState() override {
        Despawn(m_chargeVFX);
        // A charge on the ground leaves the hero upright and at ground height, so only the flight
        // has a pose to undo. The flag is still false if the sequence ended before it learned what
        // the target is.
        if (!m_hero || !m_isTargetFlying) return;
        Blackboard().abilityCustomAnimation = false;
        HeroTransform().SetPosition(OnGround(WhereIs(m_hero)));
        // Finds the heading whether the hero lies or stands. Pitched by 90 degrees on a level
        // flight, its up points along the way and its forward points down; upright, its up is
        // vertical and its forward is the heading. Flattening the sum drops the vertical part in
        // both cases.
        LookAlong(OnGround(HeroTransform().Up() + HeroTransform().Forward()));
    }

    // Run before the wind-up, so the candidates are those present at that moment. The target is
    // taken out because it receives the ability itself at the end and should not be shoved aside
    // first.
    void PrepareGroundCharge() {
        ReplaceClip(Slot::Sequence2, m_config->groundSequence2Clip);
        ReplaceClip(Slot::Sequence3, m_config->groundSequence3Clip);
        m_pushCandidates = m_hero->loopModel()->GetEnemiesHeroes();
        std::erase(m_pushCandidates, m_target);
        // An enemy would shove itself out of its own charge.
        std::erase(m_pushCandidates, m_hero);
    }

    // Slides from the start to the centre of the victim's tile, shoving as it goes. The hit comes
    // before the hero takes the tile, so that the victim is pushed off it first.
    Routine PerformAbilityGrounded() {
        SetStep(2);
        const Vector3 end = PositionOf(*m_targetTile);
        const Vector3 way = end - m_startingPos;
        // 6 units at a speed of 3 take 2 seconds. At no distance the duration is 0, the loop is
        // skipped and nothing is divided by it.
        const float duration = glm::length(way) / m_config->chargeSpeed;
        LookAlong(way);
        // Spawn takes a position local to the parent, so the chest's world position is converted
        // first.
        m_chargeVFX = Spawn(m_config->chargeVFX, &HeroTransform(), HeroTransform().InverseTransformPoint(Chest()));
        for (float elapsed = 0; elapsed < duration;) {
            elapsed += DeltaTime();
            // The last step can overshoot: with a duration of 0.5 and frames of 0.2 seconds,
            // elapsed ends at 0.6 and the curve is asked for 1.2.
            ChargeTo(engine::Lerp(m_startingPos, end, m_config->chargeCurve.GetValue().Evaluate(elapsed / duration)));
            // One shake per frame, however many were shoved in it.
            if (CheckForPush()) Shake();
            co_await NextFrame();
        }

        if (CanTargetBeHitted(m_target)) HitOnGround(engine::Normalized(way));
        EndCharge();
        // Settles the hero exactly on the tile, whatever the curve gave for the last frame.
        HeroTransform().SetPosition(end);
        SetStep(3);
        m_hero->navigationSystem.SetTile(m_targetTile);
        co_await RecoverOnTile(m_config->afterPerformTime);
    }

    // Call only after CanTargetBeHitted, which makes sure of the view that the pivot needs. The
    // place is taken before the hit, since the hit can push the target away, and the view is
    // tested again after it.
    void HitOnGround(Vector3 direction) {
        const Vector3 place = PivotOf(m_target, PivotPosition::Chest).Position() + direction * m_config->impactOffset;
        Hit();
        if (m_target->heroView)
            m_poolService->SpawnVFX(m_config->impactVFX, nullptr, place, engine::LookRotation(direction),
                                    m_target.get());
    }

    bool CheckForPush() {
        bool shoved = false;
        // Goes from the end so that erasing the current candidate shifts only those already
        // visited.
        for (std::size_t i = m_pushCandidates.size(); i-- > 0;) {
            const ClientHeroPtr candidate = AsClient(m_pushCandidates[i]);
            if (!IsStanding(candidate) ||
                glm::distance(WhereIs(candidate), WhereIs(m_hero)) > m_config->pushCheckDistance)
                continue;
            // A shoved enemy leaves the list, so it is shoved once per charge even if it stays
            // within reach. One that is too far off stays and is tested again next frame.
            std::erase(m_pushCandidates, candidate);
            m_pushEffect->rotationOffset = 1;
            m_pushEffect->isRotationOffsetDirectionRandom = true;
            m_pushEffect->Apply(*m_hero, *candidate);
            shoved = true;
        }
        return shoved;
    }

    // Flies straight to where the victim is in the air, strikes, and leaves the way down to
    // FlyDown. The custom animation flag is up from here until BeginRecovery.
    Routine PerformAbilityFlying() {
        SetStep(2);
        Blackboard().abilityCustomAnimation = true;
        ReplaceClip(Slot::Custom, m_config->flySequence2Clip);
        // Aims at the body, which is above its tile. If the view has gone, the flight ends at the
        // tile's centre instead.
        const Vector3 end = m_target->heroView ? WhereIs(m_target) : PositionOf(*m_targetTile);
        const Vector3 way = end - m_startingPos;
        const float duration = glm::length(way) / m_config->flyChargeSpeed;
        // Has no parent, because the hero is about to be pitched forward and would turn the effect
        // with it. ChargeTo carries it along instead.
        m_chargeVFX = Spawn(m_config->chargeVFX, nullptr, Chest(), engine::LookRotation(way));
        // It flies head first.
        HeroTransform().SetRotation(engine::LookRotation(way) * engine::Euler(90, 0, 0));
        for (float elapsed = 0; elapsed < duration;) {
            elapsed += DeltaTime();
            ChargeTo(engine::Lerp(m_startingPos, end, elapsed / duration));
            co_await NextFrame();
        }

        if (CanTargetBeHitted(m_target)) {
            Hit();
            Spawn(m_config->impactVFX, nullptr, WhereIs(m_hero));
        }
        EndCharge();
        co_await FlyDown(end, OnGround(way));
        co_await RecoverOnTile(m_config->flyDownRecoveryTime);
    }

    // Brings the hero from the point of impact down to the victim's tile, upright again and facing
    // the way it came. The vectors are taken by value, since the coroutine uses them after the
    // caller's expression has ended.
    Routine FlyDown(Vector3 from, Vector3 flatWay) {
        LookAlong(flatWay);
        ReplaceClip(Slot::Custom, m_config->flySequence3Clip);
        m_hero->navigationSystem.SetTile(m_targetTile);
        const Vector3 ground = PositionOf(*m_targetTile);
        // Timed by the horizontal length of the flight, not by the height: a way of (6, 4, 8) is
        // 10 long when flattened, so at a speed of 10 the descent takes 1 second.
        const float duration = glm::length(flatWay) / m_config->flyDownSpeed;
        for (float elapsed = 0; elapsed < duration;) {
            elapsed += DeltaTime();
            const float fraction = elapsed / duration;
            HeroTransform().SetPosition(
                engine::Lerp(from, ground, m_config->flyDownCurve.GetValue().Evaluate(fraction)));
            // Reached on each frame past the threshold; BeginRecovery acts on the first only.
            if (fraction >= m_config->flyDownDeltaToPlayRecoveryClip) BeginRecovery();
            co_await NextFrame();
        }
        // A flier straight overhead leaves the descent no frames.
        HeroTransform().SetPosition(ground);
        // Covers a descent without frames and a threshold that the loop never reached.
        BeginRecovery();
    }

    void BeginRecovery() const {
        // The flag serves as the guard: exchange clears it and tells whether it was still up, so
        // the step and the clip are set once.
        if (!std::exchange(Blackboard().abilityCustomAnimation, false)) return;
        SetStep(3);
        ReplaceClip(Slot::Sequence3, m_config->flySequence4Clip);
    }

    // Moves the hero first, as the effect is then placed at the chest's new position.
    void ChargeTo(Vector3 position) const {
        HeroTransform().SetPosition(position);
        if (m_chargeVFX) m_chargeVFX->GetTransform().SetPosition(Chest());
    }

    void Hit() const {
        // CheckForPush leaves 1 in the same effect object. Without this reset the target would be
        // turned aside like those shoved on the way.
        m_pushEffect->rotationOffset = 0;
        // Uses the groups chosen before the wind-up, less those who have died since, so the
        // ability strikes the hero that was charged at.
        m_hero->ability->Perform(*m_hero, EmptyTargetGroupsFromDeadTargets(m_targetGroups));
    }

    void EndCharge() {
        Shake();
        PlaySFX(m_config->chargeSFX);
        // The flight turned it along the way.
        if (m_chargeVFX) m_chargeVFX->GetTransform().SetRotation(engine::Euler(0, 0, 0));
        Despawn(m_chargeVFX);
    }

    static bool CanTargetBeHitted(const ClientHeroPtr& target) {
        return IsStanding(target) && target->IsTargetable() && !target->HasImmunityFlag(battle::ImmunityMode::Damage);
    }
    Vector3 Chest() const { return Pivot(PivotPosition::Chest).Position(); }
    void LookAlong(Vector3 way) const { HeroTransform().SetRotation(engine::LookRotation(way)); }
    // The impulse comes from where the charge began, even when the hero is far along the way.
    void Shake() const { ShakeCamera(m_startingPos, m_config->cameraShakeImpactVelocity); }

    std::vector<battle::HeroList> m_targetGroups;
    ClientHeroPtr m_target;
    battle::TilePtr m_targetTile;
    Vector3 m_startingPos{0};
    VFXHandle m_chargeVFX;
    std::shared_ptr<battle::PushEffect> m_pushEffect;
    // Read before the wind-up and kept: it chooses the clips, the kind of charge and whether there
    // is a pose to restore.
    bool m_isTargetFlying = false;
    battle::HeroList m_pushCandidates;
};

struct KabukiAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = KabukiAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_cameraShakeImpactVelocity", &Self::cameraShakeImpactVelocity);
        fields.Optional("m_windUpSeconds", &Self::windUpSeconds);
        fields.Optional("m_secondsInTheAir", &Self::secondsInTheAir);
        fields.Optional("m_secondsFrozenInTime", &Self::secondsFrozenInTime);
        fields.Optional("m_coolOffSeconds", &Self::coolOffSeconds);
        fields.Optional("m_impactMovementDuration", &Self::impactMovementDuration);
        fields.Optional("m_impactTileDisplacement", &Self::impactTileDisplacement);
        fields.Optional("m_impactMovementEase", &Self::impactMovementEase);
    }
    // The pounce spawns no effects of its own.
    void FillVfxAssetReferencesNeeded(VfxList&) const override {}

    Vector3 cameraShakeImpactVelocity{0};
    float windUpSeconds = 0.5f;
    float secondsInTheAir = 0.5f;
    float coolOffSeconds = 0.6f;
    // Kept in the asset, though the pounce does not read them.
    float secondsFrozenInTime = 0.8f;
    float impactMovementDuration = 0.5f;
    int impactTileDisplacement = 2;
    AnimationCurve impactMovementEase;
};

// Pounces on the tile of the opponent with the highest attack. The height of the leap is in the hero's clip.
class AbilityKabuki : public TileTakingPerformance<KabukiAbilityVisualsConfig> {
    Routine RunSequence() override {
        // Must come before SetTile: HomePosition follows the hero's tile, and after the change it
        // gives the landing place, as it does for the end below.
        const Vector3 start = HomePosition();
        const ClientHeroPtr target = StrongestOpponent();
        // Leaves before the performing flag is raised, so nothing has to be lowered.
        if (!target || !target->navigationSystem.tile()) co_return;
        m_hero->SetAttackTargetBattleId(target->battleId);
        // Claims the tile before the wind-up. The landing place is then fixed, even if the target
        // walks away in the meantime.
        m_hero->navigationSystem.SetTile(target->navigationSystem.tile());
        const Vector3 end = HomePosition();
        HeroTransform().LookAt(end);

        Blackboard().isPerformingAbility = true;
        BeginSpotlight(*m_hero);
        co_await Pause(m_config->windUpSeconds);
        EndSpotlight(*m_hero);
        // With no time in the air the loop is skipped, and the hero is put on the tile directly.
        for (float elapsed = 0; elapsed < m_config->secondsInTheAir;) {
            elapsed += DeltaTime();
            HeroTransform().SetPosition(engine::Lerp(start, end, elapsed / m_config->secondsInTheAir));
            co_await NextFrame();
        }

        HeroTransform().SetPosition(end);
        ShakeCamera(end, m_config->cameraShakeImpactVelocity);
        // Performed after the landing, on the targets found then, which need not include the
        // opponent that was pounced on.
        PerformAbility();
        co_await RecoverOnTile(m_config->coolOffSeconds);
        Blackboard().isPerformingAbility = false;
    }

    // Lowers the flag that the sequence would have lowered at its end, and takes the hero out of
    // the darkening if it was stopped during the spotlight.
    void RestoreInitialState() override { LeaveDarkeningAndStop(); }

    // The first, of equals.
    ClientHeroPtr StrongestOpponent() const {
        // Stays null when no opponent is alive. The comparison is strict, so attacks of 50, 80 and
        // 80 pick the second hero.
        battle::HeroPtr strongest;
        for (const battle::HeroPtr& opponent : Opponents()) {
            if (!opponent->isDead && (!strongest || opponent->stats.attack > strongest->stats.attack))
                strongest = opponent;
        }
        return AsClient(strongest);
    }
};

struct ThunderAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = ThunderAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationDurationSeconds", &Self::anticipationDurationSeconds);
        fields.Optional("m_flyingUpwardsDistance", &Self::flyingUpwardsDistance);
        fields.Optional("m_flyingUpwardsDuration", &Self::flyingUpwardsDuration);
        fields.Optional("m_durationInAir", &Self::durationInAir);
        fields.Optional("m_flyingDownwardsDuration", &Self::flyingDownwardsDuration);
        fields.Optional("m_flyingDownwardCurve", &Self::flyingDownwardCurve);
        fields.Optional("m_heightToPlayLandingAnimation", &Self::heightToPlayLandingAnimation);
        fields.Optional("m_coolOffAnimSeconds", &Self::coolOffAnimSeconds);
        fields.Optional("m_vfxMeteoriteFoam", &Self::vfxMeteoriteFoam);
        fields.Optional("m_vfxMeteoriteChargeUp", &Self::vfxMeteoriteChargeUp);
        fields.Optional("m_vfxMeteoriteCharge", &Self::vfxMeteoriteCharge);
        fields.Optional("m_vfxMeteoriteExplosion", &Self::vfxMeteoriteExplosion);
        fields.Optional("m_heightToSpawnExplosionVFX", &Self::heightToSpawnExplosionVFX);
        fields.Optional("m_vfxMeteoriteFoamPivot", &Self::vfxMeteoriteFoamPivot);
        fields.Optional("m_vfxMeteoriteChargeUpPivot", &Self::vfxMeteoriteChargeUpPivot);
        fields.Optional("m_vfxMeteoriteChargePivot", &Self::vfxMeteoriteChargePivot);
        fields.Optional("m_cameraShakeImpactVelocity", &Self::cameraShakeImpactVelocity);
        fields.Optional("m_slowedDownTimeScaleCurve", &Self::slowedDownTimeScaleCurve);
        fields.Optional("m_slowedDownDuration", &Self::slowedDownDuration);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        AppendVfx(references, {vfxMeteoriteFoam, vfxMeteoriteChargeUp, vfxMeteoriteCharge, vfxMeteoriteExplosion});
    }

    // In engine time.
    float anticipationDurationSeconds = 0.5f;
    // The height, in units above the root's resting place, from which the fall starts.
    float flyingUpwardsDistance = 20;
    float flyingUpwardsDuration = 0.4f;
    float durationInAir = 0.2f;
    float flyingDownwardsDuration = 0.3f;
    AnimationCurve flyingDownwardCurve;
    float heightToPlayLandingAnimation = 0;
    float coolOffAnimSeconds = 0.85f;
    AssetReference vfxMeteoriteFoam;
    AssetReference vfxMeteoriteChargeUp;
    AssetReference vfxMeteoriteCharge;
    AssetReference vfxMeteoriteExplosion;
    // The explosion shows once the root is this low, a little before the touchdown by default.
    float heightToSpawnExplosionVFX = 1;
    PivotPosition vfxMeteoriteFoamPivot = PivotPosition::Bottom;
    PivotPosition vfxMeteoriteChargeUpPivot = PivotPosition::Middle;
    PivotPosition vfxMeteoriteChargePivot = PivotPosition::Middle;
    Vector3 cameraShakeImpactVelocity{1};
    AnimationCurve slowedDownTimeScaleCurve;
    float slowedDownDuration = 1;
};

// Leaps out of sight and drops beside its target. The hero's clip carries it up; the performance brings it down.
class AbilityThunder : public PerformanceOf<ThunderAbilityVisualsConfig> {
    // Runs wind-up, leap, fall, blow and recovery in turn. The victim's tile is noted before the
    // wind-up so that ChooseLandingTile can later tell whether the target has moved. The ability
    // is performed only once the fall is over.
    Routine RunSequence() override {
        const ClientHeroPtr victim = m_hero->GetCurrentTarget();
        if (!victim) co_return;
        m_heroTransform = &Pivot(PivotPosition::Root);
        m_targetTile = victim->navigationSystem.tile();
        m_tile = m_hero->navigationSystem.tile();
        GroundHero();
        SetStep(1);
        BeginSpotlight(*m_hero);
        co_await C_WaitForUnscaledTime(m_config->anticipationDurationSeconds);
        EndSpotlight(*m_hero);
        // Holds the leap until other heroes have left the spotlight too.
        co_await WaitUntilNobodyIsInSpotlight(m_hero);

        co_await Leap();
        BeginFall();
        co_await C_FlyDownwards();
        Despawn(m_meteoriteVFXView);
        ShakeCamera(WhereIs(m_hero), m_config->cameraShakeImpactVelocity);
        PerformAbility();
        co_await Pause(m_config->coolOffAnimSeconds);
    }

    void RestoreInitialState() override {
        // Whichever of the two effects is out depends on where the performance was stopped, so
        // both are despawned.
        Despawn(m_meteoriteVFXView);
        Despawn(m_meteoriteUpVFXView);
        // Brings down a hero stopped in mid-fall. The root is unset if there was no victim.
        if (m_heroTransform) m_heroTransform->SetLocalPosition(Vector3(0));
    }

    void GroundHero() const {
        Blackboard().isGrounded = true;
        Blackboard().isFlying = false;
        Blackboard().velocity = 0;
        m_hero->heroView->navMeshAgent->baseOffset = 0;
    }

    Routine Leap() {
        // No handle is kept, so this effect is not despawned by the performance, while the one
        // below is.
        Spawn(m_config->vfxMeteoriteFoam, nullptr, Pivot(m_config->vfxMeteoriteFoamPivot).Position());
        m_meteoriteUpVFXView = Spawn(m_config->vfxMeteoriteChargeUp, &Pivot(m_config->vfxMeteoriteChargeUpPivot));
        // The two pauses add up, by default to 0.4 + 0.2 = 0.6 of the hero's seconds, before the
        // fall begins.
        co_await Pause(m_config->flyingUpwardsDuration);
        co_await Pause(m_config->durationInAir);
    }

    void BeginFall() {
        SetStep(2);
        // The tile has to be chosen and set before the hero is moved, since HomePosition reads it.
        ChooseLandingTile();
        m_hero->navigationSystem.SetTile(m_tile);
        // Only the hero's ground position jumps here, while it is out of sight. The height belongs
        // to the root pivot, which C_FlyDownwards drives.
        HeroTransform().SetPosition(OnGround(HomePosition()));
        Despawn(m_meteoriteUpVFXView);
        m_meteoriteVFXView = Spawn(m_config->vfxMeteoriteCharge, &Pivot(m_config->vfxMeteoriteChargePivot));
    }

    // It keeps its own tile when it is already beside a target that has not moved, and when there is no room.
    void ChooseLandingTile() {
        // Asked again, because the hero may have another target by now, or none.
        const ClientHeroPtr target = m_hero->GetCurrentTarget();
        const battle::TilePtr tile = target ? target->navigationSystem.tile() : nullptr;
        // A target that has moved calls for a new tile even if it is now next to the hero's own.
        if (!tile || (tile == m_targetTile && m_tile && battle::NavigationGraph::Distance(*tile, *m_tile) <= 1)) return;
        const Vector3 here = WhereIs(m_hero);
        if (const auto beside = m_hero->navigationSystem.graph.GetClosestNeighbour(*tile, {here.x, 0, here.z}, false))
            m_tile = beside;
    }

    Routine C_FlyDownwards() {
        const float duration = m_config->flyingDownwardsDuration;
        for (float progress = 0; progress < 1;) {
            // A duration of zero finishes the fall in one frame and avoids the division.
            progress += duration > 0 ? DeltaTime() / duration : 1;
            Vector3 place = m_heroTransform->LocalPosition();
            // With the default height of 20, a curve value of 0.5 puts the root at 10 and a value
            // of 1 puts it on the ground. Only y is written, so a sideways offset of the pivot is
            // kept.
            place.y =
                engine::Lerp(m_config->flyingUpwardsDistance, 0.0f, m_config->flyingDownwardCurve.Evaluate(progress));
            m_heroTransform->SetLocalPosition(place);
            if (place.y <= m_config->heightToPlayLandingAnimation) SetStep(3);
            if (place.y <= m_config->heightToSpawnExplosionVFX) ExplodeOnce();
            co_await NextFrame();
        }
        StartSlowMotion(m_config->slowedDownTimeScaleCurve, m_config->slowedDownDuration);
        // Makes sure of the explosion when the curve never came down to the height that triggers
        // it.
        ExplodeOnce();
    }

    void ExplodeOnce() {
        // The exchange raises the flag and tells whether it was down, so calls on later frames do
        // nothing.
        if (!std::exchange(m_explosionVFXSpawned, true))
            Spawn(m_config->vfxMeteoriteExplosion, nullptr, OnGround(WhereIs(m_hero)));
    }

    // The root pivot, whose height carries the fall.
    engine::Ref<engine::Transform> m_heroTransform;
    VFXHandle m_meteoriteVFXView;
    VFXHandle m_meteoriteUpVFXView;
    battle::TilePtr m_tile;
    battle::TilePtr m_targetTile;
    // Never lowered again, so one object shows one explosion in its life and a new performance
    // needs a new object.
    bool m_explosionVFXSpawned = false;
};

}  // namespace

std::shared_ptr<AbilityBehaviour> MakeAbilityBrute() {
    return std::make_shared<AbilityBrute>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityKabuki() {
    return std::make_shared<AbilityKabuki>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityThunder() {
    return std::make_shared<AbilityThunder>();
}

// A config struct added to this file has to be listed here as well. The list includes the one that
// none of these performances takes.
void RegisterLeapConfigs() {
    engine::RegisterTypes<BruteAbilityVisualsConfig, BruteHeroAbilityVisualsConfig, KabukiAbilityVisualsConfig,
                          ThunderAbilityVisualsConfig>();
}

}  // namespace kinfolds::presentation
