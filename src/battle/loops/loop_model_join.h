#pragma once

#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"

#include <algorithm>
#include <span>
#include <utility>

namespace kinfolds::battle {

// Every enemy of every wave joins through it, mostly with an id that has a place in the index already.
inline void LoopModel::IndexHero(HeroBattleInstance& hero) {
    // It may name anybody.
    m_targetsClearedAt = TargetsNotCleared;
    // The index as it stands, read once: the place given would otherwise have the list's bounds read again.
    const std::span<HeroBattleInstance*> index = m_heroByBattleId;
    if (hero.battleId > 0 && hero.battleId < std::ssize(index)) {
        index[hero.battleId] = &hero;
        int firstFree = m_firstFreeIndex;
        while (firstFree < std::ssize(index) && index[firstFree]) {
            ++firstFree;
        }
        m_firstFreeIndex = firstFree;
        return;
    }
    IndexHeroAnew(hero);
}

// IndexHero for a hero given the first free place of the index, as most enemies of a new wave are: the next free place
// is past it.
inline void LoopModel::IndexHeroAtFirstFree(HeroBattleInstance& hero) {
    // It may name anybody.
    m_targetsClearedAt = TargetsNotCleared;
    const std::span<HeroBattleInstance*> index = m_heroByBattleId;
    index[hero.battleId] = &hero;
    int firstFree = hero.battleId + 1;
    while (firstFree < std::ssize(index) && index[firstFree]) {
        ++firstFree;
    }
    m_firstFreeIndex = firstFree;
}

// The lists hold shares in their heroes, so a hero that only the caller holds, as every enemy of a new wave, is in none
// of them. The occupant of the slot is looked for on the side itself, and a share taken in it only when there is one.
[[gnu::always_inline]] inline void LoopModel::AddHeroInLine(HeroPtr&& hero, int battleSlot) {
    if (hero->IsPlayer()) PlayerHeroJoins(hero, battleSlot);
    if (hero.use_count() > 1 && Contains(m_allHeroes, hero)) RemoveHeroOf(hero);
    const bool ally = hero->IsAlly();
    HeroList& side = ally ? m_alliesHeroes : m_enemiesInCurrentWave;
    if (const auto occupant = std::ranges::find(side, battleSlot, &HeroBattleInstance::battleSlot);
        occupant != side.end()) {
        RemoveHeroOf(*occupant);
    }

    bool atFirstFree = false;
    if (hero->battleId == HeroBattleInstance::InvalidHeroBattleId || FindHero(hero->battleId)) {
        // The smallest free id; those below the first free place of the index are all taken, and that place holds
        // nobody, so only an id past the index may be one that a hero kept apart has.
        hero->battleId = m_firstFreeIndex;
        atFirstFree = hero->battleId < std::ssize(m_heroByBattleId);
        if (!atFirstFree) [[unlikely]] {
            while (FindHero(hero->battleId)) {
                ++hero->battleId;
            }
        }
    }
    hero->battleSlot = battleSlot;
    // Its next action names its battle id.
    hero->NextActionMayHaveChanged();
    hero->SetTargetStands(false);
    if (atFirstFree) [[likely]] {
        IndexHeroAtFirstFree(*hero);
    } else {
        IndexHero(*hero);
    }
    ++(ally ? m_alliesChanges : m_enemiesChanges);
    side.push_back(hero);
    m_allHeroes.push_back(std::move(hero));
}

}  // namespace kinfolds::battle
