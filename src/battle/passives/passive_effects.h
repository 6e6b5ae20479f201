#pragma once

#include "battle/damage/damage_data.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_reward_provider.h"
#include "battle/passives/passive.h"
#include "battle/stats/stat_modifier.h"

// In all of these, `modification` is true for an increase and false for a decrease.
namespace kinfolds::battle {

// Changes a stat of its targets, optionally once for each hero of a tag on the owner's side.
class ModifyStatsEffect : public PassiveEffect {
public:
    ModifyStatsEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                      std::string statSku, float percentage, bool modification, Tag tagToScalate,
                      const content::IStatTable& statTable);

    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const override;
    void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                       const PassiveChange& change) const override;
    void Reapply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange& change) const override;
    LoopSides SidesRead(bool ownerIsAlly) const override;
    LoopSides KindsRead(bool ownerIsAlly) const override;

    std::string statSku;
    float percentage;
    bool modification;
    bool escalateWithDuplicates;
    Tag tagToScalate;

private:
    // Looked up once, since every wave enables and disables the effect many times.
    ResolvedStatModifier m_statModifier;
};

// An effect that adds to some of its targets' multipliers.
class MultiplierPassiveEffect : public PassiveEffect {
public:
    using PassiveEffect::PassiveEffect;

    void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                       const PassiveChange& change) const final {
        TakeBack(change);
    }
    void Reapply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange& change) const override;
    void MoveTo(PassiveChange& change, HeroBattleInstance& standIn) const override;
    void ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance& owner, LoopControllerBase& controller,
                   PassiveChange& change) const override;

    // What ReapplyOn does to a change with a slot, whose amount is the same on the stand-in: a change of wave moves
    // such changes onto the heroes of the new wave without a call.
    static void MoveToSlotOf(PassiveChange& change, HeroBattleInstance& standIn) {
        MoveAndAdd(change, standIn, standIn.MultiplierInSlot(change.slot), change.amount);
    }
    // What disabling does to a change that names a multiplier, which only an effect of this kind makes: a change of
    // wave takes such changes back from the heroes that leave without a call.
    static void TakeBack(const PassiveChange& change) {
        // Subtracting can leave a rounding error, and those would add up over the waves of a long replay.
        const bool untouchedSince = *change.multiplier == change.before + change.amount;
        *change.multiplier = untouchedSince ? change.before : *change.multiplier - change.amount;
        TellNextAction(*change.hero, *change.multiplier);
    }

protected:
    // With the multiplier's slot where the amount is the same on every target.
    void Add(HeroBattleInstance& hero, float& multiplier, float amount, std::vector<PassiveChange>& changes,
             std::uint8_t slot = PassiveChange::NoSlot) const;
    // Makes the change name the stand-in and its multiplier, and adds the amount to that. A subclass that knows its
    // own AmountFor and SameMultiplierOf hands them over, which spares a change of wave looking both up.
    static void MoveAndAdd(PassiveChange& change, HeroBattleInstance& standIn, float& multiplier, float amount) {
        change.multiplier = &multiplier;
        change.hero = &standIn;
        change.amount = amount;
        change.before = multiplier;
        multiplier += amount;
        TellNextAction(standIn, multiplier);
    }
    // What enabling adds to a multiplier of the target now.
    virtual float AmountFor(const HeroBattleInstance& target) const = 0;
    // The multiplier of `standIn` that enabling would change in place of the one the change names.
    virtual float& SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange& change) const = 0;

private:
    // Of a hero's multipliers its next action reads only that of its ability's cooldown; damage is worked out as it
    // is dealt.
    static void TellNextAction(HeroBattleInstance& hero, const float& multiplier) {
        if (&multiplier == &hero.abilityCooldownMultiplierForPassives()) hero.NextActionMayHaveChanged();
    }
    // Adds again to the multiplier that the change names what enabling would add to it now.
    void AddAgain(PassiveChange& change) const;
};

// Changes the damage that its targets deal or receive, from one source or from all.
class ModifyDamageSourceEffect final : public MultiplierPassiveEffect {
public:
    ModifyDamageSourceEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition, bool mode,
                             bool modifyAll, DamageSource source, float percentage, bool modification, Tag targetTag,
                             std::string targetHeroSku);

    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const override;
    void ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance& owner, LoopControllerBase& controller,
                   PassiveChange& change) const override;
    LoopSides KindsRead(bool ownerIsAlly) const override;

    // True for damage dealt.
    bool mode;
    bool modifyAll;
    DamageSource source;
    float percentage;
    bool modification;
    // Each narrows the targets further unless it is empty.
    Tag targetTag;
    std::string targetHeroSku;

protected:
    float AmountFor(const HeroBattleInstance& target) const override;
    float& SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange& change) const override;

private:
    bool PassesFilters(const HeroBattleInstance& hero) const;
};

// Changes the healing that its targets give or receive.
class ModifyHealingEffect final : public MultiplierPassiveEffect {
public:
    ModifyHealingEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition, bool mode,
                        float percentage, bool modification);

    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const override;
    void ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance& owner, LoopControllerBase& controller,
                   PassiveChange& change) const override;

    // True for healing given.
    bool mode;
    float percentage;
    bool modification;

protected:
    float AmountFor(const HeroBattleInstance& target) const override;
    float& SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange& change) const override;
};

// Lengthens or shortens its targets' ability cooldowns.
class ModifyCooldownsEffect final : public MultiplierPassiveEffect {
public:
    ModifyCooldownsEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                          float multiplier, bool modification);

    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const override;
    void ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance& owner, LoopControllerBase& controller,
                   PassiveChange& change) const override;

    float multiplier;
    bool modification;

protected:
    float AmountFor(const HeroBattleInstance& target) const override;
    float& SameMultiplierOf(HeroBattleInstance& standIn, const PassiveChange& change) const override;
};

// Scales some currencies of the loop's rewards, when its owner is an ally.
class ModifyRewardsEffect : public PassiveEffect {
public:
    ModifyRewardsEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition, float percentage,
                        bool modification, std::vector<std::string> allowedCurrencySkus);

    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const override;
    void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                       const PassiveChange& change) const override;
    void Reapply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange& change) const override;

    // What enabling adds to the loop's reward provider.
    const std::shared_ptr<const RewardModifier>& rewardModifier() const { return m_rewardModifier; }

private:
    std::shared_ptr<const RewardModifier> m_rewardModifier;
};

// Makes a kind of status effect bring a bounce-back with it, for the owner's side.
class AddBounceBackEffect : public PassiveEffect {
public:
    AddBounceBackEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition,
                        std::string statusEffectTriggerSku, float bounceBackPercentage);

    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const override;
    void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                       const PassiveChange& change) const override;
    void Reapply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange& change) const override;

    std::string statusEffectTriggerSku;
    float bounceBackPercentage;
};

}  // namespace kinfolds::battle
