#pragma once

#include "battle/damage/damage_data.h"
#include "engine/assets/assets.h"
#include "loops/fwd.h"

// What lasers and projectiles have in common.
namespace kinfolds::presentation {

// Those that name an asset, in order.
std::vector<engine::AssetReference> ValidReferences(std::vector<engine::AssetReference> references);
// A request for damage that can be critical, with the shooter's stats and its multiplier for that source.
battle::DamageInputData ShotDamage(const HeroBattleInstanceClient& shooter, float amount, battle::DamageSource source);
// Does nothing to a target that has left the battle. Takes shares in both, as the hit may end the wave.
void HitWithShot(ClientHeroPtr shooter, ClientHeroPtr target, const battle::DamageInputData& damage);

}  // namespace kinfolds::presentation
