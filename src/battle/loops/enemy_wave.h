#pragma once

#include "battle/fwd.h"

#include <utility>
#include <vector>

namespace kinfolds::battle {

// The enemies of a wave about to join the loop, by battle position, in the order placed. The loop the wave is handed to
// takes the enemies' shares out of it.
class EnemyWave {
public:
    using Placements = std::vector<std::pair<int, HeroPtr>>;

    EnemyWave() = default;
    // In the room of a list that a loop keeps for its waves, since it places one for every wave it fights.
    explicit EnemyWave(Placements&& room) : m_battleMap(std::move(room)) { m_battleMap.clear(); }

    const Placements& battleMap() const { return m_battleMap; }
    Placements& battleMap() { return m_battleMap; }
    void Reserve(std::size_t enemies) { m_battleMap.reserve(enemies); }
    // The list, emptied, for the loop to keep for its next wave.
    Placements TakeRoom() {
        m_battleMap.clear();
        return std::move(m_battleMap);
    }

    // Throws ArgumentException for a position already taken. In line, as every wave places its enemies.
    void AddEnemyToPosition(int battlePosition, HeroPtr enemy) {
        for (const auto& [position, placed] : m_battleMap) {
            if (position == battlePosition) ThrowPositionTaken(battlePosition);
        }
        m_battleMap.emplace_back(battlePosition, std::move(enemy));
    }

private:
    [[noreturn]] static void ThrowPositionTaken(int battlePosition);

    Placements m_battleMap;
};

}  // namespace kinfolds::battle
