#pragma once

#include "base/collections.h"
#include "battle/fwd.h"

namespace kinfolds::battle {

// The enemies of a wave about to join the loop, by battle position, in the order placed.
class EnemyWave {
public:
    const SmallOrderedMap<int, HeroPtr>& battleMap() const { return m_battleMap; }
    void Reserve(std::size_t enemies) { m_battleMap.reserve(enemies); }
    // Keeps the room, for the next wave.
    void clear() { m_battleMap.clear(); }

    // Throws ArgumentException for a position already taken.
    void AddEnemyToPosition(int battlePosition, HeroPtr enemy);

private:
    SmallOrderedMap<int, HeroPtr> m_battleMap;
};

}  // namespace kinfolds::battle
