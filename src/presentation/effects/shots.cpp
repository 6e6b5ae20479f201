/*
 * Filters asset references, builds the damage of a shot and applies it to a target, with a
 * possible stagger afterwards.
 */
#include "presentation/effects/shots.h"

#include "battle/damage/health_processor.h"
#include "loops/hero/hero_battle_instance_client.h"

namespace kinfolds::presentation {

// Filters its own copy, so a list that the caller passes without moving stays whole.
std::vector<engine::AssetReference> ValidReferences(std::vector<engine::AssetReference> references) {
    std::erase_if(references, [](const engine::AssetReference& reference) { return !reference.RuntimeKeyIsValid(); });
    return references;
}

battle::DamageInputData ShotDamage(const HeroBattleInstanceClient& shooter, float amount, battle::DamageSource source) {
    return battle::DamageInputData(amount, true, source, battle::DamageType::Kinetic)
        .SetSourceData(shooter.AsSource())
        .SetDamageMultiplier(shooter.damageSourceDoneMultipliers[source]);
}

void HitWithShot(ClientHeroPtr shooter, ClientHeroPtr target, const battle::DamageInputData& damage) {
    if (!target->heroView || !target->HasBattleCommander()) return;
    // The stagger depends on the amount that comes out of processing, so a hit reduced to 0 causes
    // none.
    if (target->loopHealthProcessor->ProcessDamage(damage, *target).amount > 0)
        target->CheckForStagger(*shooter, false);
}

}  // namespace kinfolds::presentation
