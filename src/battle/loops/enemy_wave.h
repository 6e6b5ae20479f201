#pragma once

#include "battle/fwd.h"

#include <new>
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
    // Hands the list, emptied, to the loop to keep for its next wave, in exchange for what the loop kept, which is
    // none unless a wave placed meanwhile left its own: an exchange of two lists, where a list moved out and assigned
    // back would first let go of the one kept.
    void GiveRoomTo(Placements& kept) {
        m_battleMap.clear();
        kept.swap(m_battleMap);
    }

    // Throws ArgumentException for a position already taken. In line, as every wave places its enemies.
    void AddEnemyToPosition(int battlePosition, HeroPtr enemy) {
        for (const auto& [position, placed] : m_battleMap) {
            if (position == battlePosition) ThrowPositionTaken(battlePosition);
        }
        m_battleMap.emplace_back(battlePosition, std::move(enemy));
    }
    // The same for the enemy that `make` returns, made once the position is found free and written into the wave as it
    // is made: nothing reads it back before it joins, whereas one handed over right after its making is read whole
    // while the stores of its making are still under way. A failed making leaves the wave as it was.
    template <class Make>
    void MakeEnemyAtPosition(int battlePosition, Make&& make) {
        for (const auto& [position, placed] : m_battleMap) {
            if (position == battlePosition) ThrowPositionTaken(battlePosition);
        }
        // An empty share, which lets go of nothing: the making's result takes its place without it being destroyed.
        HeroPtr& placed = m_battleMap.emplace_back(battlePosition, nullptr).second;
        try {
            ::new (static_cast<void*>(&placed)) HeroPtr(make());
        } catch (...) {
            ::new (static_cast<void*>(&placed)) HeroPtr();
            m_battleMap.pop_back();
            throw;
        }
    }

    // The ArgumentException of a position already taken, for a caller that places a wave's enemies without one.
    [[noreturn]] static void ThrowPositionTaken(int battlePosition);

private:
    Placements m_battleMap;
};

}  // namespace kinfolds::battle
