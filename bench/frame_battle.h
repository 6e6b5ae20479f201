#pragma once

// The battle that the frame benchmarks play: five against five, fighting from their spawn tiles, abilities on.
#include "loops/control/hero_placement.h"
#include "support/loops/test_arena.h"

namespace kinfolds::bench {

inline void StartFrameBattle(test::TestArena& arena) {
    const char* allies[] = {"hero_ironvale", "hero_valkyrie", "hero_volt", "hero_nuclear", "hero_hydro"};
    const char* enemies[] = {"hero_brute", "hero_scrapper", "hero_cypher", "hero_spitter", "hero_tinker"};
    for (int i = 0; i < loops::kBattleSlotCount; ++i) {
        loops::PlaceHeroAtSpawnTile(*arena.AddAlly(allies[i]));
        const loops::ClientHeroPtr enemy = arena.AddEnemy(enemies[i]);
        loops::PlaceHeroAtSpawnTile(*enemy);
        enemy->blackboard.standby = false;
    }
    arena.model->autoAbilities = true;
    arena.stage.cameras->ChangeCameraTo(*arena.view, presentation::BattleCameraTypes::Blend);
    arena.Fight();
}

}  // namespace kinfolds::bench
