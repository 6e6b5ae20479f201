#pragma once

#include "base/scratch_list.h"
#include "battle/fwd.h"

#include <utility>
#include <vector>

namespace kinfolds::battle {

// The enemies of a wave about to join the loop, by battle position, in the order placed. A loop places a wave for
// every one it fights, so the list is a scratch list. The loop the wave is handed to takes the enemies' shares out of
// it.
class EnemyWave {
public:
    const std::vector<std::pair<int, HeroPtr>>& battleMap() const { return *m_battleMap; }
    std::vector<std::pair<int, HeroPtr>>& battleMap() { return *m_battleMap; }
    void Reserve(std::size_t enemies) { m_battleMap->reserve(enemies); }

    // Throws ArgumentException for a position already taken. In line, as every wave places its enemies.
    void AddEnemyToPosition(int battlePosition, HeroPtr enemy) {
        for (const auto& [position, placed] : *m_battleMap) {
            if (position == battlePosition) ThrowPositionTaken(battlePosition);
        }
        m_battleMap->emplace_back(battlePosition, std::move(enemy));
    }

private:
    [[noreturn]] static void ThrowPositionTaken(int battlePosition);

    ScratchList<std::pair<int, HeroPtr>> m_battleMap;
};

}  // namespace kinfolds::battle
