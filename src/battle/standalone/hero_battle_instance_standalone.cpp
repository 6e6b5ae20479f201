/*
 * Works out what a hero does next in a battle that jumps from one action to the next. The last
 * attack and ability times plus their cooldowns, the revive time and the status effects each give
 * a moment, and the earliest wins. The result is kept in m_nextAction with a stale mark, which a
 * change to any input must set, or the loop goes by an outdated action. The controller carries the
 * action out and sets the last times.
 */
#include "battle/standalone/hero_battle_instance_standalone.h"

#include "base/format.h"
#include "battle/abilities/ability.h"
#include "battle/loops/loop_controller_base.h"
#include "battle/loops/loop_model.h"
#include "battle/status_effects/status_effect.h"

namespace kinfolds::battle {

int HeroBattleAction::CompareByTimeStamp(const HeroBattleAction& a, const HeroBattleAction& b) {
    // Without this a NaN would compare equal to every number, and sorting would have no consistent
    // order. For a NaN and 5 the result is 0 - 1 = -1; two NaNs give 0.
    if (std::isnan(a.timeStamp) || std::isnan(b.timeStamp)) return std::isnan(b.timeStamp) - std::isnan(a.timeStamp);
    return (a.timeStamp > b.timeStamp) - (a.timeStamp < b.timeStamp);
}

std::string_view HeroBattleAction::GetActionTypeName() const {
    switch (type) {
        case ATTACK: return "Attack";
        case ABILITY: return "Ability";
        case REVIVE: return "Revive";
        case STATUSEFFECT_REMOVE: return "StatusEffect_Remove";
        case STATUSEFFECT_TICK: return "StatusEffect_Tick";
        default: return "ActionNotSetInToString";
    }
}

std::string HeroBattleAction::ToString() const {
    return Format("\nTimestamp {0}\nAction Type {1}: {2}\nidOwner {3}\nidTarget {4}\nstatusIndex {5}\n\n", timeStamp,
                  type, GetActionTypeName(), idOwner, idTarget, statusIndex);
}

std::string HeroBattleAction::ToStringOnSeparateLines() const {
    return Format("Timestamp: {0}\nAction Type: {1} - {2}\nOwner Id: {3}\nTarget Id: {4}\nStatusIndex: {5}", timeStamp,
                  type, GetActionTypeName(), idOwner, idTarget, statusIndex);
}

// The last cast is set back by the share of the cooldown already served: at time 100, with a
// cooldown of 8 and a share of 0.25, it becomes 98, and the ability is due at 106.
HeroBattleInstanceStandalone::HeroBattleInstanceStandalone(const Parts& parts, double lastAttackTimeStamp,
                                                           float abilityPercentage)
    : HeroBattleInstance(parts, InLine{}),
      m_lastAttackTimeStamp(lastAttackTimeStamp),
      // By the clock of the loop that the parts name.
      m_lastAbilityTimeStamp((*parts.loopModel)->currentTimeStamp - AbilityCooldown() * abilityPercentage) {
    m_standalone = this;
}

// A later candidate wins only when strictly earlier, so ties go to attack, ability, revive and
// effects in that order. A sleeping or fallen hero skips the first two but keeps the others.
inline void HeroBattleInstanceStandalone::WorkOutNextAction(HeroBattleAction& next) const {
    const int target = GetAttackTargetBattleId();
    // Assigning the whole action also puts statusIndex back to 0 where a kept action last named an
    // effect.
    next = {Never, battleId, target, HeroBattleAction::ATTACK};
    if (CanAct()) {
        next.timeStamp = m_lastAttackTimeStamp + stats.AttackCooldown();
        if (const double ability = CanCast() ? m_lastAbilityTimeStamp + AbilityCooldown() : Never;
            ability < next.timeStamp) {
            next.timeStamp = ability;
            next.type = HeroBattleAction::ABILITY;
        }
    }
    if (nextReviveAt() < next.timeStamp) next = {nextReviveAt(), battleId, battleId, HeroBattleAction::REVIVE};
    if (!statusEffects().empty()) [[unlikely]]
        ConsiderStatusEffects(next, target);
}

void HeroBattleInstanceStandalone::ConsiderStatusEffects(HeroBattleAction& next, int target) const {
    const auto consider = [&](double time, int type, int index) {
        if (time < next.timeStamp) next = {time, battleId, target, type, index};
    };
    for (int index = 0; index < Count(statusEffects()); ++index) {
        const StatusEffect& effect = *statusEffects()[index];
        // Considered before the tick: an effect with both due at 20 is removed without that tick.
        consider(effect.expiryTimeStamp(), HeroBattleAction::STATUSEFFECT_REMOVE, index);
        if (effect.isTickable()) consider(effect.nextTickTimeStamp, HeroBattleAction::STATUSEFFECT_TICK, index);
    }
}

// The four in one pass, each time worked out once.
HeroBattleAction HeroBattleInstanceStandalone::GetHeroNextAction() const {
    HeroBattleAction next;
    WorkOutNextAction(next);
    return next;
}

// A wave's end takes every hero's target and the next step gives each a new one, as does the fall of an enemy that
// others were after: worked out again, the action would come out the same but for the target it names.
void HeroBattleInstanceStandalone::BringKeptNextActionUpToDate() const {
    // The short way is for a change of target alone. It fails when the hero gained its first
    // target or lost its last, since attacks then start or stop.
    if (m_nextActionStale == NextTargetStale && KeepNextActionThroughChangeOfTarget()) return;
    WorkOutNextAction(m_nextAction);
    m_nextActionHadTarget = GetAttackTargetBattleId() != InvalidHeroBattleId;
    m_nextActionStale = 0;
}

HeroBattleAction HeroBattleInstanceStandalone::GetNextAttackAction() const {
    return {NextAttackTime(), battleId, GetAttackTargetBattleId(), HeroBattleAction::ATTACK};
}

HeroBattleAction HeroBattleInstanceStandalone::GetNextAbilityAction() const {
    return {NextAbilityTime(), battleId, GetAttackTargetBattleId(), HeroBattleAction::ABILITY};
}

HeroBattleAction HeroBattleInstanceStandalone::GetNextReviveAction() const {
    return {nextReviveAt(), battleId, battleId, HeroBattleAction::REVIVE};
}

HeroBattleAction HeroBattleInstanceStandalone::GetNextStatusEffectAction() const {
    // With no effect due, the time stays Never and the index -1.
    HeroBattleAction next{Never, battleId, GetAttackTargetBattleId(), HeroBattleAction::STATUSEFFECT_REMOVE, -1};
    const auto consider = [&](double time, int type, int index) {
        if (time < next.timeStamp) next = {time, next.idOwner, next.idTarget, type, index};
    };
    for (int index = 0; index < Count(statusEffects()); ++index) {
        const StatusEffect& effect = *statusEffects()[index];
        consider(effect.expiryTimeStamp(), HeroBattleAction::STATUSEFFECT_REMOVE, index);
        if (effect.isTickable()) consider(effect.nextTickTimeStamp, HeroBattleAction::STATUSEFFECT_TICK, index);
    }
    return next;
}

float HeroBattleInstanceStandalone::GetCurrentAbilityCooldownAsPercentage() const {
    const float cooldown = AbilityCooldown();
    if (!(cooldown > 0)) return 0;
    // Subtracted as doubles, since floats would lose fractions late in a long battle. 6 seconds of
    // 8 give 0.75, the same share that the constructor takes.
    const auto elapsed = static_cast<float>(loop().currentTimeStamp - m_lastAbilityTimeStamp);
    return foundation::MathUtils::Clamp01(elapsed / cooldown);
}

void HeroBattleInstanceStandalone::TickStatusEffect(const StatusEffectPtr& effect) {
    // The tick may remove the effect from the hero, so the caller must pass a share of its own,
    // not a reference into the hero's list.
    effect->OnTick(*this);
    // Counted from the due time, so ticks do not drift: due at 10 with an interval of 2, the next
    // is at 12.
    effect->nextTickTimeStamp += effect->interval;
    NextActionMayHaveChanged();
}

void HeroBattleInstanceStandalone::OnStatusEffectAdded(const StatusEffectPtr& effect) {
    // MakeHero fills in saved effects before it turns reporting on, so the rules do not hear of
    // those.
    if (!m_reportsStatusEffects) return;
    if (const auto controller = m_shared->controller.lock()) {
        controller->statusEffectRulesCollection.OnStatusEffectAddedToHero(*this, *effect);
    }
}

void HeroBattleInstanceStandalone::OnStatusEffectRemoved(const StatusEffectPtr& effect) {
    if (!m_reportsStatusEffects) return;
    // The lock holds the controller for the length of the call; if it is already gone, the removal
    // goes unreported.
    if (const auto controller = m_shared->controller.lock()) {
        controller->statusEffectRulesCollection.OnStatusEffectRemovedToHero(*this, *effect);
    }
}

}  // namespace kinfolds::battle
