#pragma once

#include "battle/abilities/ability.h"
#include "battle/abilities/ability_constants.h"
#include "battle/heroes/hero_battle_instance.h"
#include "foundation/kernel/value_types.h"

#include <cstdint>

namespace kinfolds::battle {

// One thing that a hero is going to do, and when.
struct HeroBattleAction {
    static constexpr int ATTACK = 0;
    static constexpr int ABILITY = 1;
    static constexpr int REVIVE = 2;
    static constexpr int STATUSEFFECT_REMOVE = 3;
    static constexpr int STATUSEFFECT_TICK = 4;

    double timeStamp = Never;
    std::int64_t idOwner = 0;
    std::int64_t idTarget = 0;
    int type = ATTACK;
    // Into the owner's status effects, for the two types that concern one.
    int statusIndex = 0;

    // Negative, 0 or positive; NaN comes before every number.
    static int CompareByTimeStamp(const HeroBattleAction& a, const HeroBattleAction& b);

    std::string_view GetActionTypeName() const;
    std::string ToString() const;
    std::string ToStringOnSeparateLines() const;
};

// A hero of a battle without frames. It remembers when it last acted and works out what it does next.
class HeroBattleInstanceStandalone final : public HeroBattleInstance {
public:
    // An `abilityPercentage` of 1 makes the ability due at once. A loop makes heroes for every wave, so the parts go
    // to the hero whole.
    HeroBattleInstanceStandalone(const Parts& parts, double lastAttackTimeStamp, float abilityPercentage);

    // Null for null and for a hero of another kind.
    static HeroBattleInstanceStandalone* From(HeroBattleInstance* hero) {
        return hero ? hero->AsStandalone() : nullptr;
    }

    // The earliest of the four below; on equal times, the first of them.
    HeroBattleAction GetHeroNextAction() const;
    HeroBattleAction GetNextAttackAction() const;
    HeroBattleAction GetNextAbilityAction() const;
    HeroBattleAction GetNextReviveAction() const;
    HeroBattleAction GetNextStatusEffectAction() const;

    // GetHeroNextAction, kept from one step to the next until something it depends on changes
    // (HeroBattleInstance::NextActionMayHaveChanged): the runner asks it of every hero in every step.
    const HeroBattleAction& GetKeptNextAction() const {
        if (m_nextActionStale != 0) [[unlikely]] {
            BringKeptNextActionUpToDate();
        }
        return m_nextAction;
    }
    double GetNextActionTime() const { return GetKeptNextAction().timeStamp; }
    // SetAttackTargetBattleId, with the kept next action brought up to date at once where the target it names is all
    // that changes in it: every hero that lost its target takes a new one in the same pass that reads its action.
    void TakeNewTarget(int targetId) {
        SetAttackTargetBattleId(targetId);
        if (m_nextActionStale == NextTargetStale) KeepNextActionThroughChangeOfTarget();
    }
    // The same, for a target that `stands` as one found standing does (HeroBattleInstance::TargetStands), unless a
    // taunt names another.
    void TakeNewTarget(int targetId, bool stands) {
        TakeNewTarget(targetId);
        if (stands && tauntedAttackTargetBattleId() == InvalidHeroBattleId) SetTargetStands(true);
    }
    // The same, for a hero without a taunt, as most are that the retarget pass gives a target: the new target is then
    // the one it attacks. An action that is up to date but for its target names the new one at once, and is marked
    // stale only where it stays so.
    void TakeFirstTarget(int targetId, bool stands) {
        const bool keeps = (m_nextActionStale & NextInputsStale) == 0;
        NameAttackTarget(targetId, stands);
        if (keeps && (targetId != InvalidHeroBattleId) == m_nextActionHadTarget) {
            if (m_nextAction.type != HeroBattleAction::REVIVE) m_nextAction.idTarget = targetId;
            m_nextActionStale = 0;
        } else {
            m_nextActionStale |= NextTargetStale;
        }
    }

    // Where the hit points have run out, no effect is held and no revive is due, the kept next action is to do nothing,
    // until one of those changes, which each say so: a fallen enemy stands on its side until its wave completes, and
    // the runner reads its action in the steps between.
    void KeepNothingDue() {
        if (hp > 0 || nextReviveAt() != Never || !statusEffects().empty()) return;
        const int target = GetAttackTargetBattleId();
        m_nextAction = {Never, battleId, target, HeroBattleAction::ATTACK};
        m_nextActionHadTarget = target != InvalidHeroBattleId;
        m_nextActionStale = 0;
    }

    float GetCurrentAbilityCooldownAsPercentage() const override;

    // From now on lets the status-effect rules of the controller that the shared parts name hear of this hero's
    // effects. A wave of heroes is built for every wave of a replay, and a link is much cheaper to make than a
    // subscription to each of the hero's events.
    void ReportStatusEffects() { m_reportsStatusEffects = true; }
    void OnStatusEffectAdded(const StatusEffectPtr& effect) override;
    void OnStatusEffectRemoved(const StatusEffectPtr& effect) override;

    // The largest float for null. Every new target measures its candidates with it.
    float DistanceToSqr(const HeroBattleInstanceStandalone* other) const {
        return other ? worldPosition.DistanceToSqr(other->worldPosition) : std::numeric_limits<float>::max();
    }

    double lastAttackTimeStamp() const { return m_lastAttackTimeStamp; }
    void SetLastAttackTimeStamp(double seconds) {
        m_lastAttackTimeStamp = seconds;
        NextActionMayHaveChanged();
    }
    double lastAbilityTimeStamp() const { return m_lastAbilityTimeStamp; }
    void SetLastAbilityTimeStamp(double seconds) {
        m_lastAbilityTimeStamp = seconds;
        NextActionMayHaveChanged();
    }
    // Ticks the effect, which must be one of this hero's, and sets its next tick.
    void TickStatusEffect(const StatusEffectPtr& effect);

private:
    // Whether the hero had a target when m_nextAction was worked out. A hero that changes one target for another
    // keeps the rest of its action. First, where it takes room the base leaves over.
    mutable bool m_nextActionHadTarget = false;
    bool m_reportsStatusEffects = false;

public:
    Float2 worldPosition;

private:
    // GetHeroNextAction into `next`, field by field, where the kept action is read whole at once. Inlined, since the
    // runner brings the kept actions of several heroes up to date in every step.
    [[gnu::always_inline]] inline void WorkOutNextAction(HeroBattleAction& next) const;
    // The part of it for the status effects, which most heroes are without: out of line, so that working out the
    // action of one without them sets nothing up for the calls that they need.
    [[gnu::noinline]] void ConsiderStatusEffects(HeroBattleAction& next, int target) const;
    void BringKeptNextActionUpToDate() const;
    // Where only the target has changed since m_nextAction was worked out, and the hero still has one or still has
    // none, names the new one in it and says so. Which target it is shows only in whom the action names.
    bool KeepNextActionThroughChangeOfTarget() const {
        const int target = GetAttackTargetBattleId();
        if ((target != InvalidHeroBattleId) != m_nextActionHadTarget) return false;
        if (m_nextAction.type != HeroBattleAction::REVIVE) m_nextAction.idTarget = target;
        m_nextActionStale = 0;
        return true;
    }
    bool CanAct() const { return GetAttackTargetBattleId() != InvalidHeroBattleId && hp > 0 && !isSleep(); }
    // Of a hero that can act.
    bool CanCast() const { return AbilityConstants::EnableFeature && ability && !isSilenced(); }
    double NextAttackTime() const { return CanAct() ? m_lastAttackTimeStamp + stats.AttackCooldown() : Never; }
    double NextAbilityTime() const {
        return CanAct() && CanCast() ? m_lastAbilityTimeStamp + AbilityCooldown() : Never;
    }
    float AbilityCooldown() const { return ability ? OnAbilityGetCooldown(ability->cooldown()) : 0; }

    // Next to what the runner reads of every hero with it (HeroBattleInstance::m_targetStands), on a cache line with
    // what working it out reads of this class.
    mutable HeroBattleAction m_nextAction;
    double m_lastAttackTimeStamp;
    double m_lastAbilityTimeStamp;
};

}  // namespace kinfolds::battle
