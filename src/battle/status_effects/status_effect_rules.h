#pragma once

#include "battle/heroes/hero_battle_instance.h"
#include "battle/status_effects/status_effect.h"

namespace kinfolds::battle {

// Reacts to status effects coming and going on any hero of a loop.
class StatusEffectRule {
public:
    virtual ~StatusEffectRule() = default;

    virtual void OnStatusEffectAdded(HeroBattleInstance& /*hero*/, const StatusEffect& /*effect*/) {}
    virtual void OnStatusEffectRemoved(HeroBattleInstance& /*hero*/, const StatusEffect& /*effect*/) {}
    // Rules that do the same have the same code, and one can stand for another in a removal.
    virtual int GetCustomHashCode() const = 0;
};

// Gives a hero of one team a second effect, of the kind Added, whenever it gets the trigger effect.
template <class Added>
class AddAdditionalStatusEffectRule : public StatusEffectRule {
public:
    AddAdditionalStatusEffectRule(std::string statusEffectTriggerSku, bool applyInAllyTeam)
        : m_statusEffectTriggerSku(std::move(statusEffectTriggerSku)), m_applyInAllyTeam(applyInAllyTeam) {}

    bool CanApply(const HeroBattleInstance& hero) const { return hero.IsAlly() == m_applyInAllyTeam; }

    void OnStatusEffectAdded(HeroBattleInstance& hero, const StatusEffect& effect) override {
        // A rule triggered by its own kind would never stop.
        if (CanApply(hero) && effect.GetSku() == m_statusEffectTriggerSku && effect.GetSku() != Added::Sku) {
            hero.AddStatusEffect(GetNewStatusEffectInstance(effect));
        }
    }

protected:
    virtual std::shared_ptr<Added> GetNewStatusEffectInstance(const StatusEffect& addedEffect) const = 0;

    std::string m_statusEffectTriggerSku;
    bool m_applyInAllyTeam;
};

// Adds a bounce-back that lasts exactly as long as the effect that triggered it.
class AddBounceBackRule : public AddAdditionalStatusEffectRule<BounceBackStatusEffect> {
public:
    AddBounceBackRule(std::string statusEffectTriggerSku, bool applyInAllyTeam, float bounceBackPercentage);

    int GetCustomHashCode() const override;

protected:
    std::shared_ptr<BounceBackStatusEffect> GetNewStatusEffectInstance(const StatusEffect& addedEffect) const override;

private:
    float m_bounceBackPercentage;
};

// The rules in force in one loop, called in the order they were added.
class StatusEffectRulesCollection {
public:
    void Add(std::shared_ptr<StatusEffectRule> rule);
    // Removes the first held rule that does the same as this one.
    void Remove(const StatusEffectRule& rule);

    void OnStatusEffectAddedToHero(HeroBattleInstance& hero, const StatusEffect& effect);
    void OnStatusEffectRemovedToHero(HeroBattleInstance& hero, const StatusEffect& effect);

private:
    std::vector<std::shared_ptr<StatusEffectRule>> m_rules;
};

}  // namespace kinfolds::battle
