/*
 * Keeps a hero's claim on a grid tile, answers whether another hero is near enough, and draws
 * which basic attack plays next. The range questions all end in one distance test between the
 * tiles that the two heroes' navigation systems hold, so the answer follows the grid and not where
 * the views stand.
 */
#include "loops/hero/hero_battle_systems.h"

#include "base/random.h"
#include "foundation/constants.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/hero_visuals_config.h"

namespace kinfolds::loops {

HeroBattleNavigationSystem::HeroBattleNavigationSystem(const HeroBattleInstanceClient* heroInstance,
                                                       const std::shared_ptr<battle::LoopModel>& loopModel)
    : graph(loopModel), m_heroInstance(heroInstance) {}

// The old tile is freed before the new one is marked, so setting the tile the hero already holds
// leaves it busy.
void HeroBattleNavigationSystem::SetTile(battle::TilePtr tile) {
    if (m_tile) m_tile->isFree = true;
    if (!tile) return;
    previousTile = std::exchange(m_tile, std::move(tile));
    m_tile->isFree = false;
}

// SetTile needs the old tile to clear its mark, so the pointer is dropped only afterwards.
// `previousTile` keeps its value.
void HeroBattleNavigationSystem::SetTileFree() {
    SetTile(nullptr);
    m_tile = nullptr;
}

bool HeroBattleNavigationSystem::IsHeroInRange(const HeroBattleInstanceClient* hero, int distance) const {
    if (!hero || hero->isDead || !m_tile || !hero->navigationSystem.tile()) return false;
    return battle::NavigationGraph::Distance(*m_tile, *hero->navigationSystem.tile()) <= distance;
}

bool HeroBattleNavigationSystem::IsHeroInsideStoppingDistance(const HeroBattleInstanceClient* enemy,
                                                              int stoppingDistance) const {
    return IsHeroInRange(enemy, stoppingDistance);
}

bool HeroBattleNavigationSystem::IsHeroInsideAttackRange(const HeroBattleInstanceClient* enemy) const {
    return m_heroInstance && IsHeroInRange(enemy, m_heroInstance->attackRange);
}

bool HeroBattleNavigationSystem::IsHeroInsidePunchdownRange(const HeroBattleInstanceClient* enemy) const {
    return m_heroInstance && IsHeroInRange(enemy, m_heroInstance->heroConfig->punchDownRange);
}

int HeroBattleAttacksSystem::GetRandomAttack(float& attackId) const {
    namespace States = foundation::Constants::Animator::Hero::States;
    const HeroVisualsConfig& config = *m_heroInstance.heroConfig;
    // The position in this array becomes `attackId`, so A must stay first and B second.
    const WeightedAttack attacks[] = {{States::AttackAId, config.attackAWeight},
                                      {States::AttackBId, config.attackBWeight}};

    // The draw stays below the total: on the total itself no attack would be chosen, and the hero would never strike
    // again.
    const float total = config.attackAWeight + config.attackBWeight;
    const float draw = std::min(Random::Shared().Range(0.0f, total), std::nextafter(total, 0.0f));
    // With weights 3 and 1 the bounds are 3 and 4: a draw of 2.5 gives A, one of 3.2 gives B. A
    // weight of 0 adds no width, so that attack is passed over.
    float bound = 0;
    for (int index = 0; index < std::ssize(attacks); ++index) {
        bound += attacks[index].weight;
        if (draw >= bound) continue;
        attackId = static_cast<float>(index);
        return attacks[index].attackStateName;
    }
    attackId = 0;
    return 0;
}

}  // namespace kinfolds::loops
