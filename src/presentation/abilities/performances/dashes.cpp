/*
 * Plays two abilities in which the hero leaves its tile, goes from victim to victim and comes
 * back. The shared base keeps the list of victims, the index of the current one, the trail and the
 * cleanup; each ability fills the list before it uses the index. One ability dashes along curves
 * through its victims and applies the whole ability as it passes each, while the other stops in
 * front of each and deals one hit of its multi-hit effect. Both disable navigation and then move
 * the transform themselves, frame by frame, and show where they are through steps and a flag on
 * the blackboard.
 */
#include "base/random.h"
#include "battle/abilities/direct_effects.h"
#include "engine/audio/sound_id.h"
#include "engine/behaviour/navigation_agent.h"
#include "engine/render/effects/lines.h"
#include "foundation/constants.h"
#include "foundation/extensions/scene_extensions.h"
#include "loops/control/battle_commander.h"
#include "presentation/abilities/performances/hero_performance.h"
#include "presentation/abilities/performances/performances.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/effects/quadratic_bezier.h"

namespace kinfolds::presentation {

using engine::AnimationCurve;
using engine::AssetReference;
using engine::Vector3;

namespace {

namespace Layers = foundation::Constants::Game::Layers;

// An empty handle is passed over, as a spawn may give nothing and an effect may be gone by the
// time its layer changes.
void SetLayer(const VFXHandle& effect, int layer) {
    if (effect) foundation::SetLayerRecursively(effect->GetSceneObject(), layer);
}

// Leaves its tile to go from victim to victim, drawing a trail, and comes back.
template <class Config>
class DashingPerformance : public PerformanceOf<Config> {
public:
    // Undoes what a dash leaves behind when it is cut short at any point: the time scale, the
    // layer of the model, the flag for the custom clip and the trail. Whatever else a dashing
    // ability changes for a while needs its own way back.
    void RestoreInitialState() override {
        if (!this->m_hero) return;
        this->ResetTimeScaleOfAlly();
        this->m_hero->heroView->SetModelLayer(Layers::Hero());
        this->Blackboard().abilityCustomAnimation = false;
        this->Despawn(m_dashTrail);
    }

protected:
    void SpawnTrail() {
        m_dashTrail = this->Spawn(this->m_config->dashTrail, &this->HeroTransform(), engine::kUp);
        SetLayer(m_dashTrail, Layers::SpecialFx());
    }

    // Keeps x and z and replaces the height by one of two: that of the upper layer in the air, or
    // zero on the ground.
    Vector3 AtHeight(Vector3 point, bool inTheAir) const {
        return {point.x, inTheAir ? this->m_hero->battleVisualConfig().upperLayerHeight : 0.0f, point.z};
    }

    ClientHeroPtr Victim() const { return AsClient(m_targets[m_enemyIndex]); }
    // Goes round the list: with three victims the index runs 0, 1, 2, 0. The list must not be
    // empty, as the remainder by zero is undefined.
    void NextEnemy() { m_enemyIndex = (m_enemyIndex + 1) % m_targets.size(); }
    // False when none is left.
    bool EnsureTargetIsAlive() {
        // This test has to come first, as the loop below stops only at a victim that stands. A
        // current victim that stands is kept, so it is up to the caller to move on with NextEnemy
        // after a hit.
        if (this->AreAllDead(m_targets)) return false;
        while (!this->IsStanding(Victim())) {
            NextEnemy();
        }
        return true;
    }

    battle::HeroList m_targets;
    VFXHandle m_dashTrail;

private:
    std::size_t m_enemyIndex = 0;
};

struct ShadeAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = ShadeAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_numHits", &Self::numHits);
        fields.Optional("m_maxDashAngle", &Self::maxDashAngle);
        fields.Optional("m_timeToInitialRotate", &Self::timeToInitialRotate);
        fields.Optional("m_firstDashDistance", &Self::firstDashDistance);
        fields.Optional("m_firstDashDuration", &Self::firstDashDuration);
        fields.Optional("m_firstDashCurve", &Self::firstDashCurve);
        fields.Optional("m_intermediateDashDistance", &Self::intermediateDashDistance);
        fields.Optional("m_intermediateDashDuration", &Self::intermediateDashDuration);
        fields.Optional("m_intermediateDashCurve", &Self::intermediateDashCurve);
        fields.Optional("m_lastDashDistance", &Self::lastDashDistance);
        fields.Optional("m_lastDashDuration", &Self::lastDashDuration);
        fields.Optional("m_lastDashCurve", &Self::lastDashCurve);
        fields.Optional("m_lastDashProgressToSetStopAnimation", &Self::lastDashProgressToSetStopAnimation);
        fields.Optional("m_anticipationSeconds", &Self::anticipationSeconds);
        fields.Optional("m_coolOffAnimSeconds", &Self::coolOffAnimSeconds);
        fields.Optional("m_dashTrail", &Self::dashTrail);
        fields.Optional("m_impactVFX", &Self::impactVFX);
        fields.Optional("m_progressThresholdToHideTrail", &Self::progressThresholdToHideTrail);
        engine::DescribeSoundId(fields, "m_dashSFX", &Self::dashSFX);
        fields.Optional("m_shakeSpeed", &Self::shakeSpeed);
        fields.Optional("m_shakeImpulseType", &Self::shakeImpulseType);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        AppendVfx(references, {dashTrail, impactVFX});
    }

    // Counts the dashes at victims, with the return on top: 2 makes a first dash, one middle dash
    // and the return.
    int numHits = 2;
    // The width, in degrees, of the spread of each dash's direction.
    float maxDashAngle = 30;
    // If this is longer than the anticipation, the hero sets off before it has turned all the way.
    float timeToInitialRotate = 0.5f;
    float firstDashDistance = 30;
    float firstDashDuration = 1;
    AnimationCurve firstDashCurve;
    // Used on both sides of the victim: a middle dash starts this far before it and ends this far
    // beyond it.
    float intermediateDashDistance = 30;
    float intermediateDashDuration = 1;
    AnimationCurve intermediateDashCurve;
    float lastDashDistance = 30;
    float lastDashDuration = 1;
    AnimationCurve lastDashCurve;
    float lastDashProgressToSetStopAnimation = 1;
    float anticipationSeconds = 0.5f;
    float coolOffAnimSeconds = 0.5f;
    AssetReference dashTrail;
    AssetReference impactVFX;
    // The trail is off this near the ends of a dash, where the hero jumps to the start of the next.
    float progressThresholdToHideTrail = 0.1f;
    std::string dashSFX;
    float shakeSpeed = 0.1f;
    ImpulseType shakeImpulseType = ImpulseType::Generic;
};

// A chain of curved dashes to and fro through the opponents, those with the fewest buffs first. Each dash that passes
// its victim applies the whole ability.
class AbilityShade : public DashingPerformance<ShadeAbilityVisualsConfig> {
    using Bezier = QuadraticBezierUtils;

    // How much further along the path, as a share of the whole, a second point is taken to find
    // the direction of travel.
    static constexpr float kLookAhead = 0.01f;

    // The leg decides when the trail is switched and whether the stop step may be set.
    enum class Leg { First, Middle, Return };
    // The curve is a reference into the config, so a dash must not outlive that. The points and
    // the duration are copies.
    struct Dash {
        Leg leg;
        Vector3 start;
        Vector3 end;
        float duration;
        const AnimationCurve& curve;
    };

    Routine RunSequence() override {
        Blackboard().abilityCustomAnimation = false;
        m_targets = Opponents();
        // The sort is stable, so heroes with equally many effects keep the order in which they
        // were listed.
        std::ranges::stable_sort(m_targets, {},
                                 [](const battle::HeroPtr& hero) { return hero->GetAllStatusEffects(true).size(); });
        if (!AimAtLivingVictim()) co_return;
        // Fixed before the hero moves, as the return dash and the final placement both need it.
        m_startingPoint = AtHeight(HomePosition(), m_hero->GetTargetFlyingState() == TargetFlyingState::AIR);

        const Vector3 victim = WhereIs(Victim());
        // Has to be set before the first call of GetRandomDashDirection, which reads it. From then
        // on it flips after each dash at a victim, so that the dashes go to and fro.
        m_goesLeft = victim.z > WhereIs(m_hero).z;
        // Drawn once and kept, since the turn during the preparation and the first dash must share
        // one random direction. With a second draw the hero would set off another way than it
        // faces.
        m_firstOvershoot = GetRandomDashDirection() * m_config->firstDashDistance;
        const auto path = Bezier::CalculateBezierIncludingPoint(m_startingPoint, victim + m_firstOvershoot, victim);
        co_await SequencePreparation(
            engine::LookRotation(Bezier::CalculateQuadraticBezierPointLinear(path, kLookAhead) - m_startingPoint));
        co_await SequencePerformAbility();

        m_hero->heroView->SetModelLayer(Layers::Hero());
        HeroTransform().SetPosition(m_startingPoint);
        co_await Pause(m_config->coolOffAnimSeconds);
        // Gives up the aim that AimAtLivingVictim set, so that the last victim does not remain the
        // hero's chosen target.
        m_hero->SetAttackTargetBattleId(battle::HeroBattleInstance::InvalidHeroBattleId);
    }

    bool AimAtLivingVictim() {
        if (!EnsureTargetIsAlive()) return false;
        // The hero's choice of target goes by this id and not by the index here, so it has to be
        // set before each dash for the ability to strike the same victim.
        m_hero->SetAttackTargetBattleId(Victim()->battleId);
        return true;
    }

    Vector3 GetRandomDashDirection() const {
        // Centres the spread on zero: with a width of 30 the draw lies between 0 and 30, and the
        // spread between -15 and 15 degrees. It is added to forward or to its opposite, depending
        // on the side.
        const float spread = Random::Shared().Range(0.0f, m_config->maxDashAngle) - m_config->maxDashAngle / 2;
        return engine::AngleAxis((m_goesLeft ? 0.0f : 180.0f) + spread, engine::kUp) * engine::kForward;
    }

    Routine SequencePreparation(engine::Quaternion targetRotation) {
        const engine::Quaternion from = HeroTransform().Rotation();
        SetStep(1);
        m_hero->heroView->DisableNavigation();
        BeginSpotlight(*m_hero);
        // The time is added before the turn is worked out, so the last pass lies beyond the
        // anticipation. With 0.5 seconds for both times and frames of 0.2, the turned share goes
        // 0.4, 0.8, 1.
        for (float elapsed = 0; elapsed <= m_config->anticipationSeconds;) {
            elapsed += DeltaTime();
            // A turning time of zero turns the hero at once, without a division by it.
            const float turned =
                m_config->timeToInitialRotate > 0 ? engine::Clamp01(elapsed / m_config->timeToInitialRotate) : 1;
            HeroTransform().SetRotation(engine::Lerp(from, targetRotation, turned));
            co_await NextFrame();
        }
        EndSpotlight(*m_hero);
        m_hero->heroView->SetModelLayer(Layers::SpecialFx());
        co_await WaitUntilNobodyIsInSpotlight(m_hero);
    }

    Routine SequencePerformAbility() {
        // The victims may all have died during the anticipation. The hero then goes straight to
        // the last step, with no trail and no dash.
        if (AreAllDead(m_targets)) co_return SetStep(3);
        SpawnTrail();
        SetStep(2);
        // The victim is chosen anew before each dash, so one that has fallen in the meantime is
        // passed over. With none left the hero returns early, short of its number of hits.
        for (int hit = 0; hit < m_config->numHits && AimAtLivingVictim(); ++hit) {
            // A taunt overrules the aim, here as for the ability's own choice of target.
            const ClientHeroPtr victim = m_hero->GetCurrentTarget();
            if (!victim || !victim->heroView) break;
            // The first dash starts where the hero stands, so there is no jump to hide and the
            // trail is on from the beginning.
            if (hit == 0) SetTrailEmitting(true);
            co_await DashMovement(victim, hit == 0 ? FirstDash(WhereIs(victim)) : MiddleDash(WhereIs(victim)));
            Blackboard().abilityCustomAnimation = false;
            // The return uses the last flip as well: after two hits that began on the left, the
            // three legs go left, right, left.
            m_goesLeft = !m_goesLeft;
            NextEnemy();
        }
        co_await DashMovement(nullptr, ReturnDash());
        Despawn(m_dashTrail);
    }

    // Starts from where the hero is, and adds the overshoot kept from the preparation to the
    // victim's present place, so a victim that has moved is still passed.
    Dash FirstDash(Vector3 victim) const {
        return {Leg::First, WhereIs(m_hero), victim + m_firstOvershoot, m_config->firstDashDuration,
                m_config->firstDashCurve};
    }
    Dash MiddleDash(Vector3 victim) const {
        const float reach = m_config->intermediateDashDistance;
        // Each end draws a direction of its own, so the way in and the way out differ a little and
        // the path bends at the victim.
        return {Leg::Middle, victim - GetRandomDashDirection() * reach, victim + GetRandomDashDirection() * reach,
                m_config->intermediateDashDuration, m_config->intermediateDashCurve};
    }
    Dash ReturnDash() const {
        // The start lies behind the starting point, against the drawn direction, so that the hero
        // heads home from the side.
        return {Leg::Return, m_startingPoint - GetRandomDashDirection() * m_config->lastDashDistance, m_startingPoint,
                m_config->lastDashDuration, m_config->lastDashCurve};
    }

    // It bends through the victim, if there is one, for as long as that lives.
    Routine DashMovement(ClientHeroPtr victim, Dash dash) {
        PlaySFX(m_config->dashSFX, WhereIs(m_hero));
        // The middle serves when there is no victim, as on the return. When a victim dies on the
        // way, the bend stays where it last stood, so the path does not jump.
        Vector3 bend = (dash.start + dash.end) / 2.0f;
        Vector3 direction{0};
        bool hasHit = false;
        for (float elapsed = 0; elapsed < dash.duration;) {
            if (IsStanding(victim)) bend = WhereIs(victim);
            // The time goes through the curve first, so the hero need not move evenly. The
            // thresholds for the trail and for the stop step are compared with this value and not
            // with the time.
            const float progress = dash.curve.Evaluate(engine::Clamp01(elapsed / dash.duration));
            // Moves the hero before the test for the hit, which compares its new place with the
            // bend.
            direction = PlaceOnPath(Bezier::CalculateBezierIncludingPoint(dash.start, dash.end, bend), progress);
            elapsed += DeltaTime();
            OnDashProgress(dash.leg, progress);
            // A negative product means that the bend now lies behind the hero. Travelling along z
            // with the victim at 5, a hero at 4 gives 1 and a hero at 6 gives -1. The flag keeps
            // it to one hit for a dash.
            if (!hasHit && glm::dot(direction, bend - WhereIs(m_hero)) < 0) {
                hasHit = true;
                HitTarget(victim, direction);
            }
            co_await NextFrame();
        }
        // One long frame can cover the whole way from before the victim to the end.
        if (!hasHit) HitTarget(victim, direction);
        HeroTransform().SetPosition(bend);
    }

    // Returns the way that it faces.
    Vector3 PlaceOnPath(const QuadraticBezierCurveData& path, float progress) const {
        const Vector3 place = Bezier::CalculateQuadraticBezierPointLinear(path, progress);
        const Vector3 direction =
            engine::Normalized(Bezier::CalculateQuadraticBezierPointLinear(path, progress + kLookAhead) - place);
        HeroTransform().SetPosition(place);
        HeroTransform().LookAt(place + direction);
        return direction;
    }

    void OnDashProgress(Leg leg, float progress) const {
        const float margin = m_config->progressThresholdToHideTrail;
        // With a margin of 0.1, the first leg loses its trail past 0.9, a middle leg gains it past
        // 0.1 and loses it past 0.9, and the return gains it past 0.1 and keeps it.
        if (leg != Leg::Return && progress > 1 - margin) {
            SetTrailEmitting(false);
        } else if (leg != Leg::First && progress > margin) {
            SetTrailEmitting(true);
        }
        if (leg == Leg::Return && progress >= m_config->lastDashProgressToSetStopAnimation) SetStep(3);
    }

    void SetTrailEmitting(bool emitting) const {
        if (!m_dashTrail) return;
        if (const auto trail = m_dashTrail->GetComponentInChildren<engine::TrailRenderer>()) trail->emitting = emitting;
    }

    void HitTarget(const ClientHeroPtr& victim, Vector3 direction) const {
        // The victim may have died during the dash, and the return has none. There is then no
        // impact effect, no use of the ability and no shake.
        if (!IsStanding(victim)) return;
        const Vector3 place = WhereIs(victim);
        Spawn(m_config->impactVFX, nullptr, place + engine::kUp, engine::LookRotation(direction));
        PerformAbility();
        victim->StunStagger(0);
        // A point against the direction of travel is where the hero came from, so the victim turns
        // to face the attack.
        victim->FaceTowards(place - direction);
        ShakeCamera(WhereIs(m_hero), direction * m_config->shakeSpeed, m_config->shakeImpulseType);
    }

    Vector3 m_startingPoint{0};
    Vector3 m_firstOvershoot{0};
    bool m_goesLeft = false;
};

struct WonderKidAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = WonderKidAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationSeconds", &Self::anticipationSeconds);
        fields.Optional("m_delayAttackAnimation", &Self::delayAttackAnimation);
        fields.Optional("m_delayAttackAnimationOneTarget", &Self::delayAttackAnimationOneTarget);
        fields.Optional("m_delayHitStop", &Self::delayHitStop);
        fields.Optional("m_delayAfterHit", &Self::delayAfterHit);
        fields.Optional("m_dashDuration", &Self::dashDuration);
        fields.Optional("m_attackDistance", &Self::attackDistance);
        fields.Optional("m_initialParticle", &Self::initialParticle);
        fields.Optional("m_hitParticle", &Self::hitParticle);
        fields.Optional("m_dashTrail", &Self::dashTrail);
        fields.Optional("m_dashCurve", &Self::dashCurve);
        fields.Optional("m_dashOneTargetCurve", &Self::dashOneTargetCurve);
        fields.Optional("m_attackAnimationClip", &Self::attackAnimationClip);
        fields.Optional("m_dashAnimationClip", &Self::dashAnimationClip);
        fields.Optional("m_normalDashAnimationClip", &Self::normalDashAnimationClip);
        fields.Optional("m_attackAnimationAfterDashPercentage", &Self::attackAnimationAfterDashPercentage);
        fields.Optional("m_hitParticlePosition", &Self::hitParticlePosition);
        fields.Optional("m_attackPivot", &Self::attackPivot);
        fields.Optional("m_impulseType", &Self::impulseType);
        fields.Optional("m_cameraShake", &Self::cameraShake);
        engine::DescribeSoundId(fields, "m_punchSFX", &Self::punchSFX);
        fields.Optional("m_slowedDownTimeScaleCurve", &Self::slowedDownTimeScaleCurve);
        fields.Optional("m_slowedDownDuration", &Self::slowedDownDuration);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        AppendVfx(references, {hitParticle, initialParticle, dashTrail});
    }

    float anticipationSeconds = 0.5f;
    // These four are in engine time, which runs on through the hit stop.
    float delayAttackAnimation = 0.2f;
    // Replaces the delay above when only one victim was listed.
    float delayAttackAnimationOneTarget = 0.1f;
    float delayHitStop = 0.1f;
    float delayAfterHit = 0.05f;
    float dashDuration = 0.2f;
    // Measured in the space of the victim's attack pivot, along its forward direction, so the hero
    // stops in front of the victim.
    float attackDistance = 0.5f;
    AssetReference initialParticle;
    AssetReference hitParticle;
    AssetReference dashTrail;
    AnimationCurve dashCurve;
    AnimationCurve dashOneTargetCurve;
    // Used in turn, one of each for a punch.
    std::vector<ClipPtr> attackAnimationClip;
    // Need not be as long as the list of attack clips, which alone sets the length of the round. A
    // number past the end of this list falls back to its first clip.
    std::vector<ClipPtr> dashAnimationClip;
    ClipPtr normalDashAnimationClip;
    // A share of the dash's time, not of the curve: with a dash of 0.2 seconds, 0.7 starts the
    // attack clip at 0.14.
    float attackAnimationAfterDashPercentage = 0.7f;
    PivotPosition hitParticlePosition = PivotPosition::Chest;
    PivotPosition attackPivot = PivotPosition::Root;
    ImpulseType impulseType = ImpulseType::Recoil;
    Vector3 cameraShake{1.5f, 2, 1.5f};
    std::string punchSFX = "Attack_WonderKid_Ability";
    AnimationCurve slowedDownTimeScaleCurve;
    float slowedDownDuration = 1;
};

// Bounces between the ability's targets, farthest first, with one punch for each hit of its multi-hit effect.
class AbilityWonderKid : public DashingPerformance<WonderKidAbilityVisualsConfig> {
    Routine RunSequence() override {
        if (!m_hero->ability->TryGetIngredientEffect(m_bounceEffect)) co_return;
        Blackboard().abilityCustomAnimation = false;
        ListVictims();
        // Read before the hero leaves, and used for the way back.
        const Vector3 home = HomePosition();
        if (!m_targets.empty()) m_hero->FaceTowards(WhereIs(Victim()));

        SetStep(1);
        m_hero->heroView->DisableNavigation();
        co_await SpotlightAnticipation(m_config->anticipationSeconds, m_hero);
        co_await SequencePerformAbility();

        Despawn(m_dashTrail);
        m_hero->heroView->SetModelLayer(Layers::Hero());
        // The bounces may have left one of their own dash clips in this slot, so the ordinary one
        // is put back before the way home.
        ReplaceClip(Slot::Sequence2, m_config->normalDashAnimationClip);
        SetStep(3);
        co_await MoveTo(AtHeight(home, Blackboard().isFlying));
    }

    void ListVictims() {
        if (const auto groups = GetTargetGroups(); !groups.empty()) m_targets = groups.front();
        // Heroes without a view are dropped before the sort, which needs the place of each one
        // that is left.
        std::erase_if(m_targets, [](const battle::HeroPtr& hero) { return !AsClient(hero)->heroView; });
        // The hero's own place is taken once, so the order holds for the whole performance and
        // does not follow the hero as it moves.
        std::ranges::stable_sort(m_targets, std::greater(), [here = WhereIs(m_hero)](const battle::HeroPtr& hero) {
            return glm::distance(here, WhereIs(AsClient(hero)));
        });
    }

    Routine SequencePerformAbility() {
        SetStep(2);
        m_hero->heroView->SetModelLayer(Layers::SpecialFx());
        if (!m_targets.empty() && Victim()->heroView) {
            const Vector3 middle = Pivot(PivotPosition::Middle).Position();
            const Vector3 away = middle - PivotOf(Victim(), PivotPosition::Middle).Position();
            SetLayer(Spawn(m_config->initialParticle, nullptr, middle, engine::Euler(away)), Layers::SpecialFx());
        }
        SpawnTrail();
        // Stays hidden until the first bounce, which shows it only if IsOwnerVisible holds.
        if (m_dashTrail) m_dashTrail->SetVisible(false);
        // The hits are dealt out in turn: five hits on two victims go A, B, A, B, A, and when one
        // falls the other takes the rest. A punch whose victim vanishes on the way is still
        // counted.
        for (int punches = m_bounceEffect->hits; punches > 0 && EnsureTargetIsAlive(); --punches) {
            co_await BounceOn(Victim());
            NextEnemy();
        }
    }

    Routine BounceOn(ClientHeroPtr victim) {
        // Both points are where the victim stands before the dash. The marker is handed to Punch,
        // which points its effect from there to the pivot's place at that moment.
        const Vector3 marker = PivotOf(victim, PivotPosition::Middle).Position();
        const Vector3 shakePoint = PivotOf(victim, m_config->hitParticlePosition).Position();
        m_hero->FaceTowards(WhereIs(victim));
        if (m_dashTrail) m_dashTrail->SetVisible(m_hero->IsOwnerVisible());
        UseClipInTurn(Slot::Sequence2, m_config->dashAnimationClip);
        UseClipInTurn(Slot::Custom, m_config->attackAnimationClip);
        // Moves on only after both clips are chosen, so a dash and its punch use the same number.
        // Passing the last attack clip, or having none, sets it back to 0.
        if (++m_attackAnimationIndex >= m_config->attackAnimationClip.size()) m_attackAnimationIndex = 0;

        // Counts the victims as listed, dead ones included: when one of two has fallen, the other
        // still gets the curve and the delay meant for several.
        const bool isAlone = m_targets.size() == 1;
        co_await DashMovement(victim, isAlone ? m_config->dashOneTargetCurve : m_config->dashCurve);
        co_await C_WaitForUnscaledTime(isAlone ? m_config->delayAttackAnimationOneTarget
                                               : m_config->delayAttackAnimation);

        m_hero->heroView->SetModelLayer(Layers::Hero());
        SetLayer(m_dashTrail, Layers::Hero());
        // The number has moved on by now, so this readies the dash clip of the next punch.
        UseClipInTurn(Slot::Sequence2, m_config->dashAnimationClip);
        Blackboard().abilityCustomAnimation = false;
        // The victim's view may go during the dash or the delay. The punch and the hit stop are
        // then dropped, but only after the layers and the clip flag have been put back.
        if (!victim->heroView) co_return;
        ShakeCamera(shakePoint, m_config->cameraShake, m_config->impulseType);
        Punch(victim, marker);
        co_await HitStop();
    }

    void UseClipInTurn(Slot slot, const std::vector<ClipPtr>& clips) const {
        if (!clips.empty())
            ReplaceClip(slot, clips[m_attackAnimationIndex < clips.size() ? m_attackAnimationIndex : 0]);
    }

    // The victim and the curve are taken by value, so they last through the waits. If the view
    // goes on the way, the hero ends at the last point that it aimed for; if the loop does not run
    // at all, it stays where it was.
    Routine DashMovement(ClientHeroPtr victim, AnimationCurve curve) {
        const Vector3 start = WhereIs(m_hero);
        Vector3 end = start;
        for (float elapsed = 0; elapsed < m_config->dashDuration && victim->heroView;) {
            // Looked up anew on each frame, so the dash follows a victim that moves.
            const engine::Transform& pivot = PivotOf(victim, m_config->attackPivot);
            end = pivot.TransformPoint(engine::kForward * m_config->attackDistance);
            const float fraction = elapsed / m_config->dashDuration;
            HeroTransform().SetPosition(engine::Lerp(start, end, curve.Evaluate(fraction)));
            m_hero->FaceTowards(pivot.Position());
            if (fraction >= m_config->attackAnimationAfterDashPercentage) Blackboard().abilityCustomAnimation = true;
            elapsed += DeltaTime();
            co_await NextFrame();
        }
        // The fraction stays below 1 inside the loop, so this covers what is left of the way.
        HeroTransform().SetPosition(end);
    }

    void Punch(const ClientHeroPtr& victim, Vector3 marker) const {
        const Vector3 point = PivotOf(victim, m_config->hitParticlePosition).Position();
        Spawn(m_config->hitParticle, nullptr, point, engine::LookRotation(engine::Normalized(point - marker)));
        PlaySFX(m_config->punchSFX, point);
        // Deals a single hit; the loop in SequencePerformAbility makes up their number.
        m_bounceEffect->ApplyDamage(*m_hero, *victim);
        StartSlowMotion(m_config->slowedDownTimeScaleCurve, m_config->slowedDownDuration);
        // The damage has been applied by now, and this test decides only on the stagger. A victim
        // that is immune to damage, has an ability waiting or is asleep is not put into it.
        if (!victim->HasImmunityFlag(battle::ImmunityMode::Damage) && !victim->abilityPendantToPerform &&
            !victim->isSleep())
            victim->blackboard.isStagger = true;
    }

    // Only an ally's punch stops the battle.
    Routine HitStop() {
        if (m_hero->IsAlly()) {
            // The wait stands before the freeze and again before the reset, so that neither
            // changes the time scale while another hero is in the spotlight.
            co_await WaitUntilNobodyIsInSpotlight(m_hero);
            m_hero->battleCommander().FreezeTimeExcluding(*m_hero, false);
        }
        // An opponent's punch waits as long but freezes nothing: with the defaults, 0.1 seconds
        // here and 0.05 at the end.
        co_await C_WaitForUnscaledTime(m_config->delayHitStop);
        if (m_hero->IsAlly()) {
            co_await WaitUntilNobodyIsInSpotlight(m_hero);
            m_hero->battleCommander().ResetBattleTimeScale();
        }
        co_await C_WaitForUnscaledTime(m_config->delayAfterHit);
    }

    Routine MoveTo(Vector3 destination) {
        const Vector3 start = WhereIs(m_hero);
        m_hero->FaceTowards(destination);
        for (float elapsed = 0; elapsed < m_config->dashDuration; elapsed += DeltaTime()) {
            PlaceAt(engine::Lerp(start, destination, m_config->dashCurve.Evaluate(elapsed / m_config->dashDuration)));
            co_await NextFrame();
        }
        // The loop ends without reaching a fraction of 1, so the arrival is made exact here, in
        // height as well.
        PlaceAt(destination);
    }

    void PlaceAt(Vector3 point) const {
        // The agent's offset takes the height too, so that the agent and the transform agree on it
        // for a hero whose home is in the air.
        m_hero->heroView->navMeshAgent->baseOffset = point.y;
        HeroTransform().SetPosition(point);
    }

    std::shared_ptr<battle::MultiHitEffect> m_bounceEffect;
    std::size_t m_attackAnimationIndex = 0;
};

}  // namespace

std::shared_ptr<AbilityBehaviour> MakeAbilityShade() {
    return std::make_shared<AbilityShade>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityWonderKid() {
    return std::make_shared<AbilityWonderKid>();
}

// Both config types sit in the unnamed namespace, so other files can have them registered only
// through this function.
void RegisterDashConfigs() {
    engine::RegisterTypes<ShadeAbilityVisualsConfig, WonderKidAbilityVisualsConfig>();
}

}  // namespace kinfolds::presentation
