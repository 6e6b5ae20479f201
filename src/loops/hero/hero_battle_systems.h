#pragma once

#include "battle/grid/navigation_graph.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

// Holds a hero's tile, keeps the grid's free marks in step with it, and answers range questions in hex steps.
class HeroBattleNavigationSystem {
public:
    // Without a hero it only keeps a tile busy.
    HeroBattleNavigationSystem(const HeroBattleInstanceClient* heroInstance,
                               const std::shared_ptr<battle::LoopModel>& loopModel);

    const battle::TilePtr& tile() const { return m_tile; }
    // Null frees the current tile but keeps it as the hero's; SetTileFree also forgets it.
    void SetTile(battle::TilePtr tile);
    void SetTileFree();

    // All are false for a dead hero and when either has no tile.
    bool IsHeroInRange(const HeroBattleInstanceClient* hero, int distance) const;
    bool IsHeroInsideStoppingDistance(const HeroBattleInstanceClient* enemy, int stoppingDistance) const;
    bool IsHeroInsideAttackRange(const HeroBattleInstanceClient* enemy) const;
    bool IsHeroInsidePunchdownRange(const HeroBattleInstanceClient* enemy) const;

    battle::NavigationGraph graph;
    battle::TilePtr previousTile;

private:
    const HeroBattleInstanceClient* m_heroInstance;
    battle::TilePtr m_tile;
};

// Picks which of a hero's two basic attacks plays, by weight.
class HeroBattleAttacksSystem {
public:
    explicit HeroBattleAttacksSystem(const HeroBattleInstanceClient& heroInstance) : m_heroInstance(heroInstance) {}

    // The id of the attack's animator state; 0 when both weights are 0.
    int GetRandomAttack(float& attackId) const;

private:
    struct WeightedAttack {
        int attackStateName;
        float weight;
    };

    const HeroBattleInstanceClient& m_heroInstance;
};

}  // namespace kinfolds::loops
