/*
 * Selects the heroes a passive's effects act on, enables those effects and takes their changes
 * back. Enabling tests each effect's condition against the loop controller and lets the effect
 * append its changes to the caller's list; disabling works from that list alone. The masks of
 * sides read are gathered once, when the passive is built.
 */
#include "battle/passives/passive.h"

#include "battle/loops/loop_controller_base.h"

namespace kinfolds::battle {

PassiveEffectTarget::PassiveEffectTarget(bool targetTeam, bool affectAllTargetTeam, std::vector<Tag> tags,
                                         std::vector<std::string> heroSkus)
    : m_targetTeam(targetTeam),
      m_affectAllTargetTeam(affectAllTargetTeam),
      m_tags(std::move(tags)),
      m_heroSkus(std::move(heroSkus)) {}

const std::vector<HeroBattleInstance*>& PassiveEffectTarget::FilterTargets(HeroBattleInstance& owner,
                                                                           const HeroList& allies,
                                                                           const HeroList& enemies) {
    m_targetsBuffer.clear();
    for (const HeroPtr& hero : GetListToCheck(owner, allies, enemies)) {
        // Taking the whole side comes before any filter. Without it, a target that has neither
        // tags nor skus matches no hero.
        if (m_affectAllTargetTeam || (m_tags.empty() ? CheckIfHeroHasSku(*hero, m_heroSkus) : hero->HasTag(m_tags))) {
            m_targetsBuffer.push_back(hero.get());
        }
    }
    return m_targetsBuffer;
}

const HeroList& PassiveEffectTarget::GetListToCheck(const HeroBattleInstance& owner, const HeroList& allies,
                                                    const HeroList& enemies) const {
    // The flag is relative to the owner: for an owner on the enemy side, true gives the enemies
    // (false == true fails) and false gives the allies (false == false holds).
    return owner.IsAlly() == m_targetTeam ? allies : enemies;
}

LoopSides PassiveEffectTarget::SidesRead(bool ownerIsAlly) const {
    return ownerIsAlly == m_targetTeam ? AlliedSide : EnemySide;
}

LoopSides PassiveEffectTarget::KindsRead(bool ownerIsAlly) const {
    return m_affectAllTargetTeam ? 0 : SidesRead(ownerIsAlly);
}

bool PassiveEffectTarget::CheckIfHeroHasSku(const HeroBattleInstance& hero, const std::vector<std::string>& skus) {
    return Contains(skus, hero.model()->sku);
}

const std::vector<HeroBattleInstance*>& PassiveEffectSelfTarget::FilterTargets(HeroBattleInstance& owner,
                                                                               const HeroList&, const HeroList&) {
    // The owner is the target even if it stands in neither list.
    m_targetsBuffer.assign(1, &owner);
    return m_targetsBuffer;
}

// Every passive of the loop asks at every change of wave, so a tag is counted only as far as the amount.
bool PassiveEffectCondition::Validate(const LoopControllerBase& controller) const {
    return HoldsIn(controller);
}

LoopSides PassiveEffect::SidesRead(bool ownerIsAlly) const {
    // The two flags are joined: a condition on the enemy side (2) with a target on the allied side
    // (1) gives 3, both sides.
    return condition.SideRead() | target->SidesRead(ownerIsAlly);
}

// A condition counts heroes of a sku or a tag.
LoopSides PassiveEffect::KindsRead(bool ownerIsAlly) const {
    return condition.SideRead() | target->KindsRead(ownerIsAlly);
}

Passive::Passive(int id, bool stackable, std::vector<std::unique_ptr<PassiveEffect>> effects)
    : id(id), stackable(stackable), m_effects(std::move(effects)) {
    // Every effect's condition is asked, whether it holds or not.
    for (const bool ownerIsAlly : {false, true}) {
        // Reads the member, since the parameter was emptied when it was moved into it.
        for (const auto& effect : m_effects) {
            m_sidesRead[ownerIsAlly ? 1 : 0] |= effect->SidesRead(ownerIsAlly);
            m_kindsRead[ownerIsAlly ? 1 : 0] |= effect->KindsRead(ownerIsAlly);
        }
    }
}

const std::vector<HeroBattleInstance*>& PassiveEffect::Targets(HeroBattleInstance& owner,
                                                               const LoopControllerBase& controller) const {
    return target->FilterTargets(owner, controller.GetAlliedHeroes(), controller.GetEnemiesHeroes());
}

const std::shared_ptr<const Passive>& Passive::Empty() {
    // Built on the first call and shared from then on. With no effects its masks stay 0, and
    // enabling it appends nothing.
    static const auto s_empty =
        std::make_shared<const Passive>(-1, false, std::vector<std::unique_ptr<PassiveEffect>>());
    return s_empty;
}

void Passive::EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                           std::vector<PassiveChange>& changes) const {
    for (const auto& effect : m_effects) {
        // Each condition is tested just before its own effect, so it sees what earlier effects of
        // this passive have done. One that fails skips only its own effect and leaves no change to
        // take back.
        if (effect->condition.Validate(controller)) effect->EnableEffect(owner, controller, changes);
    }
}

void Passive::DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                            std::span<const PassiveChange> changes) const {
    // Last change first, because a change may record what a multiplier held before it. If 1.0 went
    // to 1.5 and then to 1.75, the records hold 1.0 and 1.5, and only going backwards does each
    // meet the value it left behind.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        change->effect->DisableEffect(owner, controller, *change);
    }
}

}  // namespace kinfolds::battle
