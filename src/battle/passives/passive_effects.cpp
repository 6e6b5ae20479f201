/*
 * Applies passive effects to stats, multipliers, rewards and status-effect rules, and takes them
 * back. EnableEffect does the work and appends a PassiveChange for what it did; DisableEffect,
 * Reapply, MoveTo and ReapplyOn later start from that record, so the effects stay const and keep
 * no battle state of their own. The multiplier effects share one path through Add, AddAgain and
 * MoveAndAdd, and supply which multiplier to change and by how much. SidesRead and KindsRead
 * report the sides that an effect's result depends on.
 */
#include "battle/passives/passive_effects.h"

#include "battle/loops/loop_controller_base.h"

namespace kinfolds::battle {

// escalateWithDuplicates is declared before tagToScalate, so it reads the parameter's sku before
// that is moved away; swapping the declarations would break this. The modifier needs this->statSku
// because the plain name is the parameter, which has been moved from by then.
ModifyStatsEffect::ModifyStatsEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                                     std::string statSku, float percentage, bool modification, Tag tagToScalate,
                                     const content::IStatTable& statTable)
    : PassiveEffect(std::move(target), std::move(condition)),
      statSku(std::move(statSku)),
      percentage(percentage),
      modification(modification),
      escalateWithDuplicates(!tagToScalate.sku.empty()),
      tagToScalate(std::move(tagToScalate)),
      m_statModifier(BuffedStatsCalculator::Resolve({modification, this->statSku, percentage}, statTable)) {}

void ModifyStatsEffect::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                     std::vector<PassiveChange>& changes) const {
    ResolvedStatModifier modifier = m_statModifier;
    if (escalateWithDuplicates) {
        // The count is floored at one, so a side without the tag still gives the plain amount.
        // With a multiplier of 0.1, a count of three gives 0.3, and a count of zero or one gives
        // 0.1.
        modifier.multiplier *=
            static_cast<float>(std::max(1, controller.GetTagCount(tagToScalate.key(), owner.IsAlly())));
    }
    for (HeroBattleInstance* hero : Targets(owner, controller)) {
        hero->AddStatModifier(modifier, StatModifier::Source::Passive);
        changes.push_back({.effect = this, .hero = hero, .amount = modifier.multiplier, .statModifier = modifier});
    }
}

void ModifyStatsEffect::DisableEffect(HeroBattleInstance&, LoopControllerBase&, const PassiveChange& change) const {
    // Uses the recorded amount instead of counting the tag again, so what is removed equals what
    // was added: 0.3 for a count of three, even if the count has dropped since.
    change.hero->RemoveStatModifier({m_statModifier.field, m_statModifier.buff, change.amount},
                                    StatModifier::Source::Passive);
}

// The tag it counts is on a side that Reapply's caller finds as it was, so the amount is the same.
void ModifyStatsEffect::Reapply(HeroBattleInstance&, LoopControllerBase&, PassiveChange& change) const {
    change.hero->AddStatModifier({m_statModifier.field, m_statModifier.buff, change.amount},
                                 StatModifier::Source::Passive);
}

LoopSides ModifyStatsEffect::SidesRead(bool ownerIsAlly) const {
    const LoopSides ownSide = ownerIsAlly ? AlliedSide : EnemySide;
    // Counting the tag makes the amount depend on the owner's side even when the targets stand on
    // the other one, so that side is joined to the base class's answer.
    return PassiveEffect::SidesRead(ownerIsAlly) | (escalateWithDuplicates ? ownSide : 0);
}

LoopSides ModifyStatsEffect::KindsRead(bool ownerIsAlly) const {
    const LoopSides ownSide = ownerIsAlly ? AlliedSide : EnemySide;
    return PassiveEffect::KindsRead(ownerIsAlly) | (escalateWithDuplicates ? ownSide : 0);
}

void MultiplierPassiveEffect::Add(HeroBattleInstance& hero, float& multiplier, float amount,
                                  std::vector<PassiveChange>& changes, std::uint8_t slot) const {
    // The record is made before the addition so that `before` holds the old value. From 1 with an
    // amount of 0.25 it keeps 1 while the multiplier becomes 1.25; TakeBack then recognises that
    // sum and puts back exactly 1.
    changes.push_back({.effect = this,
                       .hero = &hero,
                       .amount = amount,
                       .slot = slot,
                       .multiplier = &multiplier,
                       .before = multiplier});
    multiplier += amount;
    // Takes the hero's own multiplier and not a copy, since TellNextAction recognises the cooldown
    // multiplier by its address.
    TellNextAction(hero, multiplier);
}

void MultiplierPassiveEffect::Reapply(HeroBattleInstance&, LoopControllerBase&, PassiveChange& change) const {
    AddAgain(change);
}

void MultiplierPassiveEffect::MoveTo(PassiveChange& change, HeroBattleInstance& standIn) const {
    change.multiplier = &SameMultiplierOf(standIn, change);
    change.hero = &standIn;
}

void MultiplierPassiveEffect::ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance&, LoopControllerBase&,
                                        PassiveChange& change) const {
    MultiplierPassiveEffect::MoveTo(change, standIn);
    AddAgain(change);
}

void MultiplierPassiveEffect::AddAgain(PassiveChange& change) const {
    // Worked out before the addition, since for healing received the amount depends on the very
    // multiplier being changed. Amount and `before` are both refreshed so that a later TakeBack
    // undoes this addition and not the earlier one.
    change.amount = AmountFor(*change.hero);
    change.before = *change.multiplier;
    *change.multiplier += change.amount;
    TellNextAction(*change.hero, *change.multiplier);
}

ModifyDamageSourceEffect::ModifyDamageSourceEffect(std::unique_ptr<PassiveEffectTarget> target,
                                                   PassiveEffectCondition condition, bool mode, bool modifyAll,
                                                   DamageSource source, float percentage, bool modification,
                                                   Tag targetTag, std::string targetHeroSku)
    : MultiplierPassiveEffect(std::move(target), std::move(condition)),
      mode(mode),
      modifyAll(modifyAll),
      source(source),
      percentage(percentage),
      modification(modification),
      targetTag(std::move(targetTag)),
      targetHeroSku(std::move(targetHeroSku)) {}

void ModifyDamageSourceEffect::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                            std::vector<PassiveChange>& changes) const {
    const float delta = modification ? percentage : -percentage;
    for (HeroBattleInstance* hero : Targets(owner, controller)) {
        if (!PassesFilters(*hero)) continue;
        auto& multipliers = mode ? hero->damageSourceDoneMultipliers : hero->damageSourceRecievedMultipliers;
        // The whole array or a span of one element, so that both cases share the loop body. With
        // modifyAll set, `source` plays no part.
        for (float& multiplier :
             modifyAll ? std::span<float>(multipliers.values) : std::span(&multipliers[source], 1)) {
            const auto index = static_cast<std::size_t>(&multiplier - multipliers.values.data());
            // The slot lets MoveToSlotOf find the same multiplier on another hero without asking
            // this effect, which works because delta is the same for every target.
            Add(*hero, multiplier, delta, changes,
                mode ? HeroBattleInstance::DamageDoneSlot(index) : HeroBattleInstance::DamageReceivedSlot(index));
        }
    }
}

float ModifyDamageSourceEffect::AmountFor(const HeroBattleInstance&) const {
    return modification ? percentage : -percentage;
}

// The filters read the tags and skus of the targets, and of the owner where it is its own target.
LoopSides ModifyDamageSourceEffect::KindsRead(bool ownerIsAlly) const {
    const bool filtered = !targetTag.sku.empty() || !targetHeroSku.empty();
    const LoopSides targets = target->SidesRead(ownerIsAlly);
    const LoopSides ownSide = ownerIsAlly ? AlliedSide : EnemySide;
    // Without a filter nothing is added to the base answer. With one, a target that reports no
    // side falls back to the owner's, so an enemy owner adds EnemySide.
    return PassiveEffect::KindsRead(ownerIsAlly) | (filtered ? (targets != 0 ? targets : ownSide) : 0);
}

float& ModifyDamageSourceEffect::SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange& change) const {
    const auto& from = mode ? change.hero->damageSourceDoneMultipliers : change.hero->damageSourceRecievedMultipliers;
    auto& to = mode ? standIn.damageSourceDoneMultipliers : standIn.damageSourceRecievedMultipliers;
    // The index is the distance from the start of the old hero's array, so the change must still
    // name that hero and its multiplier together: one pointing at the third element gives 2.
    return to.values[static_cast<std::size_t>(change.multiplier - from.values.data())];
}

void ModifyDamageSourceEffect::ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance&, LoopControllerBase&,
                                         PassiveChange& change) const {
    MoveAndAdd(change, standIn, SameMultiplierOf(standIn, change), AmountFor(standIn));
}

bool ModifyDamageSourceEffect::PassesFilters(const HeroBattleInstance& hero) const {
    // An empty filter lets every hero pass; with both set, a hero must meet both.
    return (targetTag.sku.empty() || hero.HasTag(targetTag.key())) &&
           (targetHeroSku.empty() || hero.model()->sku == targetHeroSku);
}

ModifyHealingEffect::ModifyHealingEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                                         bool mode, float percentage, bool modification)
    : MultiplierPassiveEffect(std::move(target), std::move(condition)),
      mode(mode),
      percentage(percentage),
      modification(modification) {}

void ModifyHealingEffect::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                       std::vector<PassiveChange>& changes) const {
    for (HeroBattleInstance* hero : Targets(owner, controller)) {
        // No slot is passed, because the amount depends on the target's own multiplier and can't
        // be carried over to another hero.
        Add(*hero, mode ? hero->healingDoneMultiplier : hero->healingRecievedMultiplier, AmountFor(*hero), changes);
    }
}

// Healing given also moves by a share of the multiplier for healing received.
float ModifyHealingEffect::AmountFor(const HeroBattleInstance& target) const {
    // Taken from the current value, so increases to healing received compound: at 0.2 each, 1
    // becomes 1.2 and then 1.44. The amount therefore depends on what has changed that multiplier
    // before.
    const float delta = target.healingRecievedMultiplier * percentage;
    return modification ? delta : -delta;
}

float& ModifyHealingEffect::SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange&) const {
    return mode ? standIn.healingDoneMultiplier : standIn.healingRecievedMultiplier;
}

void ModifyHealingEffect::ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance&, LoopControllerBase&,
                                    PassiveChange& change) const {
    MoveAndAdd(change, standIn, SameMultiplierOf(standIn, change), AmountFor(standIn));
}

ModifyCooldownsEffect::ModifyCooldownsEffect(std::unique_ptr<PassiveEffectTarget> target,
                                             PassiveEffectCondition condition, float multiplier, bool modification)
    : MultiplierPassiveEffect(std::move(target), std::move(condition)),
      multiplier(multiplier),
      modification(modification) {}

void ModifyCooldownsEffect::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                         std::vector<PassiveChange>& changes) const {
    for (HeroBattleInstance* hero : Targets(owner, controller)) {
        Add(*hero, hero->abilityCooldownMultiplierForPassives(), AmountFor(*hero), changes,
            HeroBattleInstance::CooldownSlot);
    }
}

float ModifyCooldownsEffect::AmountFor(const HeroBattleInstance&) const {
    // The value is added and not multiplied in: 0.25 takes a cooldown multiplier of 1 to 1.25 as
    // an increase and to 0.75 as a decrease.
    return modification ? multiplier : -multiplier;
}

float& ModifyCooldownsEffect::SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange&) const {
    return standIn.abilityCooldownMultiplierForPassives();
}

void ModifyCooldownsEffect::ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance&, LoopControllerBase&,
                                      PassiveChange& change) const {
    MoveAndAdd(change, standIn, SameMultiplierOf(standIn, change), AmountFor(standIn));
}

// A decrease multiplies by the percentage itself, as the server's does.
ModifyRewardsEffect::ModifyRewardsEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                                         float percentage, bool modification,
                                         std::vector<std::string> allowedCurrencySkus)
    : PassiveEffect(std::move(target), std::move(condition)),
      m_rewardModifier(std::make_shared<RewardModifier>(modification ? percentage + 1 : percentage,
                                                        std::move(allowedCurrencySkus))) {}

void ModifyRewardsEffect::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                       std::vector<PassiveChange>& changes) const {
    // Without an allied owner and a reward provider nothing is recorded, which leaves Reapply and
    // DisableEffect no change to act on. Those two use the provider unchecked, so it must stay in
    // place once a change exists.
    if (!owner.IsAlly() || !controller.rewardProvider()) return;
    controller.rewardProvider()->AddRewardModifier(m_rewardModifier);
    changes.push_back({this});
}

void ModifyRewardsEffect::Reapply(HeroBattleInstance&, LoopControllerBase& controller, PassiveChange&) const {
    controller.rewardProvider()->AddRewardModifier(m_rewardModifier);
}

void ModifyRewardsEffect::DisableEffect(HeroBattleInstance&, LoopControllerBase& controller,
                                        const PassiveChange&) const {
    controller.rewardProvider()->RemoveRewardModifier(m_rewardModifier);
}

AddBounceBackEffect::AddBounceBackEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                                         std::string statusEffectTriggerSku, float bounceBackPercentage)
    : PassiveEffect(std::move(target), std::move(condition)),
      statusEffectTriggerSku(std::move(statusEffectTriggerSku)),
      bounceBackPercentage(bounceBackPercentage) {}

void AddBounceBackEffect::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                       std::vector<PassiveChange>& changes) const {
    // The targets are not consulted: one rule covers the owner's side, however many heroes the
    // target would select.
    controller.statusEffectRulesCollection.Add(
        std::make_shared<AddBounceBackRule>(statusEffectTriggerSku, owner.IsAlly(), bounceBackPercentage));
    changes.push_back({this});
}

void AddBounceBackEffect::Reapply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange&) const {
    controller.statusEffectRulesCollection.Add(
        std::make_shared<AddBounceBackRule>(statusEffectTriggerSku, owner.IsAlly(), bounceBackPercentage));
}

void AddBounceBackEffect::DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                                        const PassiveChange&) const {
    // Describes the rule anew instead of keeping a pointer to the one added, so the two public
    // fields and the owner's side must be the same here as at enabling.
    controller.statusEffectRulesCollection.Remove(
        AddBounceBackRule(statusEffectTriggerSku, owner.IsAlly(), bounceBackPercentage));
}

}  // namespace kinfolds::battle
