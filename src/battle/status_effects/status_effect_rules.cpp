/*
 * Passes each effect that comes or goes on a hero to the held rules in turn. AddBounceBackRule
 * builds the extra effect, and its base template decides when to and puts it on the hero. Rules
 * are matched for removal by hash code, not by address.
 */
#include "battle/status_effects/status_effect_rules.h"

#include <algorithm>

namespace kinfolds::battle {

AddBounceBackRule::AddBounceBackRule(std::string statusEffectTriggerSku, bool applyInAllyTeam,
                                     float bounceBackPercentage)
    : AddAdditionalStatusEffectRule(std::move(statusEffectTriggerSku), applyInAllyTeam),
      m_bounceBackPercentage(bounceBackPercentage) {}

int AddBounceBackRule::GetCustomHashCode() const {
    const std::hash<std::string_view> hashText;
    // The class name is mixed in to tell this rule from another class with the same settings.
    // std::hash values are only sure to agree within one run, so the code is not fit for saving.
    return static_cast<int>(hashText(m_statusEffectTriggerSku) ^ std::hash<bool>{}(m_applyInAllyTeam) ^
                            std::hash<float>{}(m_bounceBackPercentage) ^ hashText("AddBounceBackRule"));
}

std::shared_ptr<BounceBackStatusEffect> AddBounceBackRule::GetNewStatusEffectInstance(
    const StatusEffect& addedEffect) const {
    const auto& source = addedEffect.sourceData;
    // Copying the creation time as well as the duration gives both effects the same end: a trigger
    // made at 20 for 6 s ends at 26, and so does this.
    return std::make_shared<BounceBackStatusEffect>(addedEffect.duration, addedEffect.interval,
                                                    addedEffect.creationTimeStamp, source.battleId, source.sku,
                                                    source.contentId, m_bounceBackPercentage);
}

void StatusEffectRulesCollection::Add(std::shared_ptr<StatusEffectRule> rule) {
    // Duplicates are kept: a rule added twice is called twice and takes two removals.
    m_rules.push_back(std::move(rule));
}

void StatusEffectRulesCollection::Remove(const StatusEffectRule& rule) {
    // The caller may pass a newly built rule with equal settings; it need not be the object that
    // was added.
    const auto held = std::ranges::find(m_rules, rule.GetCustomHashCode(), &StatusEffectRule::GetCustomHashCode);
    if (held != m_rules.end()) m_rules.erase(held);
}

// Both walk by index and hold the rule, since what a rule sets off may change the list.
void StatusEffectRulesCollection::OnStatusEffectAddedToHero(HeroBattleInstance& hero, const StatusEffect& effect) {
    // The size is read again on each pass, so a rule appended during the walk is called for this
    // effect too.
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const auto rule = m_rules[i];
        rule->OnStatusEffectAdded(hero, effect);
    }
}

void StatusEffectRulesCollection::OnStatusEffectRemovedToHero(HeroBattleInstance& hero, const StatusEffect& effect) {
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const auto rule = m_rules[i];
        rule->OnStatusEffectRemoved(hero, effect);
    }
}

}  // namespace kinfolds::battle
