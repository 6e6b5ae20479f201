/*
 * Holds the few functions of the plain loop records: texts for display, a constructor and two
 * lookups with a fallback.
 */
#include "battle/snapshot/loop_raw_state.h"

#include "base/format.h"
#include "battle/snapshot/loop_visual_restore_data.h"

#include <algorithm>

namespace kinfolds::battle {

std::string HeroData::ToStringOnSeparateLines() const {
    return Format("Sku: {0}\nLevel: {1}\nRank: {2}", sku, level, rank);
}

// Leaves amount, stat and multiplier at their defaults for the caller to overwrite.
StatusEffectData::StatusEffectData(std::string sku, float appliedTime, float duration, float interval,
                                   int sourceBattleId, std::string sourceSku, int sourceContentId)
    : sku(std::move(sku)),
      appliedTime(appliedTime),
      duration(duration),
      interval(interval),
      sourceData{sourceBattleId, std::move(sourceSku), sourceContentId} {}

HeroType BattleStatusData::GetHeroType() const {
    // Only 2 and 3 are cast; 0, 1 or a stray 7 all give Player.
    return heroType == HeroTypeAlly || heroType == HeroTypeEnemy ? static_cast<HeroType>(heroType) : HeroType::Player;
}

std::string RewardData::ToStringOnSeparateLines() const {
    return Format("Sku: {0}\nAmount: {1}", sku, amount);
}

LoopMemberVisualData LoopVisualRestoreData::GetVisualDataOfHero(int battleId) const {
    // Searches in list order, so the first record wins if an id occurs twice. The result is a
    // copy.
    const auto found = std::ranges::find(heroesVisualData, battleId, &LoopMemberVisualData::battleId);
    return found == heroesVisualData.end() ? LoopMemberVisualData{} : *found;
}

}  // namespace kinfolds::battle
