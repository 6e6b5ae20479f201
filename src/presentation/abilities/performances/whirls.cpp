/*
 * Plays two spinning abilities whose length comes from a battle effect's duration, not from their
 * configs. In both, RunSequence looks up the effects, awaits the anticipation and then runs a loop
 * that advances once a frame and can end early. Racer applies its effects around that loop, which
 * itself only shows punches at random intervals. Valkyrie deals its damage inside the loop, while
 * moving its hero across the tile graph. Each keeps its looping visual effect in a member, so that
 * RestoreInitialState can stop it when the loop's own clean-up was not reached.
 */
#include "base/random.h"
#include "battle/abilities/area_effects.h"
#include "battle/abilities/direct_effects.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_model.h"
#include "engine/audio/sound_id.h"
#include "presentation/abilities/performances/hero_performance.h"
#include "presentation/abilities/performances/performances.h"
#include "presentation/effects/shots.h"

namespace kinfolds::presentation {

using engine::AnimationCurve;
using engine::AssetReference;
using engine::Vector3;

namespace {

// The numbers all default to zero. Left so, there is no anticipation, and a punch falls due on
// every frame.
struct RacerAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = RacerAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationTime", &Self::anticipationTime);
        fields.Optional("m_hitRadius", &Self::hitRadius);
        fields.Optional("m_hitHeight", &Self::hitHeight);
        fields.Optional("m_minTimeBetweenPunches", &Self::minTimeBetweenPunches);
        fields.Optional("m_maxTimeBetweenPunches", &Self::maxTimeBetweenPunches);
        fields.Optional("m_minStunStaggerAnimationOffset", &Self::minStunStaggerAnimationOffset);
        fields.Optional("m_maxStunStaggerAnimationOffset", &Self::maxStunStaggerAnimationOffset);
        fields.Optional("m_spinFX", &Self::spinFX);
        fields.Optional("m_teleportFX", &Self::teleportFX);
        fields.Optional("m_hitFX", &Self::hitFX);
        engine::DescribeSoundId(fields, "m_abilityHitSFX", &Self::abilityHitSFX);
    }
    // Names each asset reference of the struct, so a new effect field has to be added here as well
    // as in Describe.
    void FillVfxAssetReferencesNeeded(VfxList& references) const override {
        AppendVfx(references, {spinFX, teleportFX, hitFX});
    }

    float anticipationTime = 0;
    // Where a punch shows, from the victim's root.
    float hitRadius = 0;
    float hitHeight = 0;
    // Seconds. A new interval is drawn from this range after each punch.
    float minTimeBetweenPunches = 0;
    float maxTimeBetweenPunches = 0;
    float minStunStaggerAnimationOffset = 0;
    float maxStunStaggerAnimationOffset = 0;
    AssetReference spinFX;
    AssetReference teleportFX;
    AssetReference hitFX;
    std::string abilityHitSFX;
};

// Vanishes into a whirl around one victim for as long as that sleeps, and leaves it silenced. The punches are only
// show: the damage is the ability's damage over time.
class AbilityRacer : public PerformanceOf<RacerAbilityVisualsConfig> {
    Routine RunSequence() override {
        m_targetGroups = GetTargetGroups();
        const battle::Ability& ability = *m_hero->ability;
        // Each lookup fills in an effect and the index of its target group. All three come before
        // the first step, so a missing one ends the sequence with nothing shown or applied.
        if (!ability.TryGetIngredientEffect(m_dotEffect, m_dotIndex))
            co_return LogMissingEffect("Racer", "DamageOverTimeEffect");
        if (!ability.TryGetIngredientEffect(m_sleepEffect, m_sleepIndex))
            co_return LogMissingEffect("Racer", "SleepEffect");
        if (!ability.TryGetIngredientEffect(m_silenceEffect, m_silenceIndex))
            co_return LogMissingEffect("Racer", "SilenceEffect");

        SetStep(1);
        co_await SpotlightAnticipation(m_config->anticipationTime, m_hero);
        // Filtered after the anticipation, as targets may have died during it. Damage over time
        // and sleep share this one result.
        const auto living = EmptyTargetGroupsFromDeadTargets(m_targetGroups);
        m_dotEffect->Apply(*m_hero, living.at(m_dotIndex));
        m_sleepEffect->Apply(*m_hero, living.at(m_sleepIndex));
        co_await PerformSpin();
        // Filtered again, because the spin takes time and its victim may be dead by now. This line
        // also runs when PerformSpin returns early for want of a victim.
        m_silenceEffect->Apply(*m_hero, EmptyTargetGroupsFromDeadTargets(m_targetGroups).at(m_silenceIndex));
    }

    // If the spin is cut short, the lines after its loop do not run, and the hero would stay
    // hidden without this.
    void RestoreInitialState() override {
        Stop(m_spinVfx);
        if (m_hero) SetHidden(false);
    }

    Routine PerformSpin() {
        SetStep(2);
        const ClientHeroPtr victim = FirstTarget(m_targetGroups);
        if (!victim || !victim->heroView) co_return;
        m_spinVfx = SpawnOn(victim, m_config->spinFX, Vector3(0), engine::Euler(0, 0, 0));
        SetHidden(true);
        float nextPunch = DrawInterval();
        // Lasts as long as the sleep effect's duration, but ends as soon as the victim no longer
        // stands.
        for (float elapsed = 0; elapsed < m_sleepEffect->duration && IsStanding(victim);) {
            elapsed += DeltaTime();
            if (elapsed >= nextPunch) {
                // Counted from now and not from the moment the punch was due, so a slow frame
                // delays later punches and never brings a burst of them. A punch due at 0.30 that
                // lands at 0.32, with a draw of 0.25, puts the next at 0.57.
                nextPunch = elapsed + DrawInterval();
                Hit(victim);
            }
            co_await NextFrame();
        }
        Stop(m_spinVfx);
        // The hero is shown before the teleport effect is spawned on its root, since effects of a
        // hidden hero are hidden too.
        SetHidden(false);
        Spawn(m_config->teleportFX, &Pivot(PivotPosition::Root));
    }

    void Hit(const ClientHeroPtr& victim) const {
        Random& random = Random::Shared();
        victim->StunStagger(
            random.Range(m_config->minStunStaggerAnimationOffset, m_config->maxStunStaggerAnimationOffset));
        // One random turn about the vertical serves both the place and the facing of the effect,
        // so punches come from all sides at the same height. With a radius of 1 and a height of
        // 1.5, a turn of 90 degrees moves the offset from (0, 1.5, 1) to (1, 1.5, 0).
        const engine::Quaternion turn = engine::AngleAxis(random.Range(0.0f, 360.0f), engine::kUp);
        SpawnOn(victim, m_config->hitFX, turn * Vector3(0, m_config->hitHeight, m_config->hitRadius), turn);
        PlaySFX(m_config->abilityHitSFX, WhereIs(m_hero));
    }

    // The victim owns these, as the hero's own effects are hidden with it.
    VFXHandle SpawnOn(const ClientHeroPtr& victim, const AssetReference& effect, Vector3 position,
                      engine::Quaternion rotation) const {
        return m_poolService->SpawnVFX(effect, &PivotOf(victim, PivotPosition::Root), position, rotation, victim.get());
    }
    float DrawInterval() const {
        return Random::Shared().Range(m_config->minTimeBetweenPunches, m_config->maxTimeBetweenPunches);
    }
    void SetHidden(bool hidden) const {
        m_hero->heroView->SetHideFlag(HeroBattleInstanceView::HideFlag::Ability, hidden);
    }

    // Picked once at the start and kept unfiltered; the dead are dropped in copies whenever an
    // effect is applied.
    std::vector<battle::HeroList> m_targetGroups;
    std::shared_ptr<battle::DamageOverTimeEffect> m_dotEffect;
    std::shared_ptr<battle::SleepEffect> m_sleepEffect;
    std::shared_ptr<battle::SilenceEffect> m_silenceEffect;
    int m_dotIndex = 0;
    int m_sleepIndex = 0;
    int m_silenceIndex = 0;
    VFXHandle m_spinVfx;
};

struct ValkyrieAbilityVisualsConfig : AbilityVisualsConfig {
    using Self = ValkyrieAbilityVisualsConfig;
    static void Describe(engine::Fields<Self>& fields) {
        fields.Base<AbilityVisualsConfig>();
        fields.Optional("m_anticipationAnimSeconds", &Self::anticipationAnimSeconds);
        fields.Optional("m_coolOffAnimSeconds", &Self::coolOffAnimSeconds);
        fields.Optional("m_moveSpeed", &Self::moveSpeed);
        fields.Optional("m_tornadoVfx", &Self::tornadoVfx);
        engine::DescribeSoundId(fields, "m_hitSFX", &Self::hitSFX);
        fields.Optional("m_slowedDownTimeScaleCurve", &Self::slowedDownTimeScaleCurve);
        fields.Optional("m_slowedDownDuration", &Self::slowedDownDuration);
    }
    void FillVfxAssetReferencesNeeded(VfxList& references) const override { AppendVfx(references, {tornadoVfx}); }

    float anticipationAnimSeconds = 1.15f;
    float coolOffAnimSeconds = 0.85f;
    // Distance per second: at 20, a frame of 0.02 seconds moves the hero by at most 0.4.
    float moveSpeed = 20;
    AssetReference tornadoVfx;
    std::string hitSFX = "Ability_Valkyrie";
    AnimationCurve slowedDownTimeScaleCurve;
    float slowedDownDuration = 1;
};

// A tornado that follows one target and strikes every opponent on the tiles around it, once for each interval of the
// ability's area damage over time.
class AbilityValkyrie : public PerformanceOf<ValkyrieAbilityVisualsConfig> {
    Routine RunSequence() override {
        if (!m_hero->ability->TryGetIngredientEffect(m_dotEffectInstance))
            co_return LogMissingEffect("Valkyrie", "DamageOverTimeAoeEffect");
        SetStep(1);
        co_await SpotlightAnticipation(m_config->anticipationAnimSeconds, m_hero);

        StartSlowMotion(m_config->slowedDownTimeScaleCurve, m_config->slowedDownDuration);
        SetStep(2);
        // Spawned on the hero's own root, as it is the hero that MoveWhileSpinning moves.
        m_tornadoVfx = Spawn(m_config->tornadoVfx, &Pivot(PivotPosition::Root));
        // The time is taken off before moving and striking, so the frame that uses up the last of
        // it still does both. Regrouping ends the spin early.
        for (float left = m_dotEffectInstance->duration; left > 0 && !IsRegrouping();) {
            co_await NextFrame();
            left -= DeltaTime();
            MoveWhileSpinning();
            DamageWhileSpinning();
        }
        SetStep(3);
        Stop(m_tornadoVfx);
        co_await Pause(m_config->coolOffAnimSeconds);
    }

    void RestoreInitialState() override { Stop(m_tornadoVfx); }

    // Keeps the same target while it stands, so the tornado does not waver between opponents. Once
    // it falls, a new one is taken from the ingredient's target group and made the hero's attack
    // target as well. If there is none, the search is repeated on the next frame.
    void UpdateTargetToFollow() {
        if (IsStanding(m_targetToMoveTo)) return;
        const auto model = m_hero->loopModel();
        m_targetToMoveTo = FirstTarget({m_hero->ability->GetTargetGroupOfIngredient<battle::DamageOverTimeAoeEffect>(
            *m_hero, model->GetAlliedHeroes(), model->GetEnemiesHeroes())});
        if (m_targetToMoveTo) m_hero->SetAttackTargetBattleId(m_targetToMoveTo->battleId);
    }

    void MoveWhileSpinning() {
        UpdateTargetToFollow();
        HeroBattleNavigationSystem& navigation = m_hero->navigationSystem;
        const battle::TilePtr goal = m_targetToMoveTo ? m_targetToMoveTo->navigationSystem.tile() : nullptr;
        // Next to the target is close enough: at a distance of 0 or 1 the hero stays put, and from
        // 2 on it moves. With no target or no tile it stays too, though the strikes go on.
        if (!goal || !navigation.tile() || battle::NavigationGraph::Distance(*navigation.tile(), *goal) < 2) return;
        const Vector3 here = WhereIs(m_hero);
        // Heads for the tile beside the target that is nearest to the hero, not for the target's
        // own tile. It is chosen anew each frame, so the path bends as the target moves.
        const battle::TilePtr destination = navigation.graph.GetClosestNeighbour(*goal, {here.x, 0, here.z}, false);
        if (!destination) return;
        HeroTransform().SetPosition(
            engine::MoveTowards(here, PositionOf(*destination), m_config->moveSpeed * DeltaTime()));
        // The hero's tile changes only on arrival. MoveTowards does not overshoot, so the last
        // step ends on the destination and a tiny tolerance is enough.
        if (glm::distance(WhereIs(m_hero), PositionOf(*destination)) <= 1e-5f) navigation.SetTile(destination);
    }

    void DamageWhileSpinning() {
        if (m_secondsSinceLastHit < m_dotEffectInstance->interval) {
            m_secondsSinceLastHit += DeltaTime();
            return;
        }
        // Reset before the tile is looked up, so a strike that finds no tile is skipped and the
        // next waits for the interval again.
        m_secondsSinceLastHit = 0;
        const Vector3 here = WhereIs(m_hero);
        // Taken from the hero's actual position, because its navigation tile lags behind while it
        // is between two tiles.
        const battle::TilePtr centre = m_hero->navigationSystem.graph.GetClosestTile({here.x, here.y, here.z}, true);
        if (!centre) return;
        for (const battle::HeroPtr& each : Opponents()) {
            const ClientHeroPtr opponent = AsClient(each);
            const battle::TilePtr tile = opponent->navigationSystem.tile();
            // Reaches the centre tile and those one step away; an opponent at a distance of 2 is
            // missed. Opponents without a tile are passed over.
            if (IsStanding(opponent) && tile && battle::NavigationGraph::Distance(*centre, *tile) <= 1)
                StrikeHero(*opponent);
        }
    }

    // The amount is worked out for this victim at each strike. The sound plays for each victim
    // too, so a strike that reaches three opponents asks for it three times.
    void StrikeHero(HeroBattleInstanceClient& victim) const {
        const battle::DamageOverTimeAoeEffect& effect = *m_dotEffectInstance;
        const float amount = effect.GetDamage(*m_hero, victim);
        battle::DamageInputData damage = ShotDamage(*m_hero, amount, battle::DamageSource::NormalHit);
        victim.loopHealthProcessor->ProcessDamage(damage.SetDoTDamage(amount, effect.duration, effect.interval),
                                                  victim);
        PlaySFX(m_config->hitSFX);
    }

    std::shared_ptr<battle::DamageOverTimeAoeEffect> m_dotEffectInstance;
    VFXHandle m_tornadoVfx;
    // The first frame of the spin strikes.
    float m_secondsSinceLastHit = std::numeric_limits<float>::max();
    // Null until the first frame of the spin, and again whenever no target can be found.
    ClientHeroPtr m_targetToMoveTo;
};

}  // namespace

std::shared_ptr<AbilityBehaviour> MakeAbilityRacer() {
    return std::make_shared<AbilityRacer>();
}

std::shared_ptr<AbilityBehaviour> MakeAbilityValkyrie() {
    return std::make_shared<AbilityValkyrie>();
}

// The config types are private to this file, so they have to be registered from here.
void RegisterWhirlConfigs() {
    engine::RegisterTypes<RacerAbilityVisualsConfig, ValkyrieAbilityVisualsConfig>();
}

}  // namespace kinfolds::presentation
