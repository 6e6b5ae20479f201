#include "battle/loops/enemy_wave.h"

#include "base/exceptions.h"
#include "base/format.h"

#include <algorithm>

namespace kinfolds::battle {

void EnemyWave::AddEnemyToPosition(int battlePosition, HeroPtr enemy) {
    if (std::ranges::find(*m_battleMap, battlePosition, &std::pair<int, HeroPtr>::first) != m_battleMap->end()) {
        throw ArgumentException(Format("The wave already has an enemy on battle position {0}.", battlePosition));
    }
    m_battleMap->emplace_back(battlePosition, std::move(enemy));
}

}  // namespace kinfolds::battle
