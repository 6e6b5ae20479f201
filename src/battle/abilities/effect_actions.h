#pragma once

#include "base/block_pool.h"
#include "battle/damage/health_processor.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "battle/status_effects/status_effect.h"
#include "content/tables/stat.h"

// The steps that the direct effects and the area effects have in common.
namespace kinfolds::battle {

// One hit of an ability, which can be critical.
inline void DealAbilityHit(const HeroBattleInstance& caster, HeroBattleInstance& target, float amount, float multiplier,
                           float lifesteal = 0) {
    DamageInputData hit(amount, true, DamageSource::NormalHit, DamageType::Kinetic);
    hit.SetSourceData(caster.AsSource()).SetDamageMultiplier(multiplier);
    if (lifesteal > 0) hit.SetLifesteal(lifesteal);
    target.loopHealthProcessor->ProcessDamage(hit, target);
}

// Puts on the target a status effect that starts now and comes from the caster. `extra` are the kind's own values.
template <class Kind, class... Extra>
void CastStatusEffect(const HeroBattleInstance& caster, HeroBattleInstance& target, float duration,
                      float interval = StatusEffect::DefaultInterval, const Extra&... extra) {
    target.AddStatusEffect(std::make_shared<Kind>(duration, interval, caster.loop().currentTimeStamp, caster.battleId,
                                                  caster.model()->sku, caster.model()->contentId, extra...));
}

// The same effect on each target.
template <class Kind, class... Values>
void CastStatusEffect(const HeroBattleInstance& caster, const HeroList& targets, const Values&... values) {
    for (const HeroPtr& target : targets) {
        CastStatusEffect<Kind>(caster, *target, values...);
    }
}

// The same in `memory`, where the effects of the kind that one ingredient effect casts leave their room for its next
// ones: a replay puts a new status effect on a hero with most casts of an ability, and asking the heap for each was
// most of what its steps still asked of it. An effect may outlive its ability, and the pool then goes with the last
// one. One thread only, as for the heroes.
template <class Kind, class... Extra>
void CastStatusEffect(PoolAllocator<Kind>& memory, const HeroBattleInstance& caster, HeroBattleInstance& target,
                      float duration, float interval = StatusEffect::DefaultInterval, const Extra&... extra) {
    target.AddStatusEffect(std::allocate_shared<Kind>(memory.BlockHeld(), duration, interval,
                                                      caster.loop().currentTimeStamp, caster.battleId,
                                                      caster.model()->sku, caster.model()->contentId, extra...));
}

template <class Kind, class... Values>
void CastStatusEffect(PoolAllocator<Kind>& memory, const HeroBattleInstance& caster, const HeroList& targets,
                      const Values&... values) {
    for (const HeroPtr& target : targets) {
        CastStatusEffect(memory, caster, *target, values...);
    }
}

// For debug texts; empty without a row.
inline std::string StatSkuOf(const content::IStatDefinition* statDef) {
    return statDef ? statDef->Sku() : std::string();
}

}  // namespace kinfolds::battle
