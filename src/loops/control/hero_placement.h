#pragma once

#include "loops/hero/hero_battle_instance_client.h"

// Putting heroes on the grid of a shown loop. A hero stays where it is when its tile does not exist.
namespace kinfolds::loops {

inline constexpr int kBattleSlotCount = 5;

// Every hero of a shown loop is a client hero.
inline HeroBattleInstanceClient& ClientOf(battle::HeroBattleInstance& hero) {
    return static_cast<HeroBattleInstanceClient&>(hero);
}

battle::CubeIndex GetIndexToTheRightPointy(battle::CubeIndex index, int distance);
// Of the hero's side and slot. A corpse of an earlier wave has none.
battle::TilePtr FindSpawnTile(const battle::HeroBattleInstance& hero);

void PlaceHeroAtTile(HeroBattleInstanceClient& hero, const battle::TilePtr& tile, bool flying);
// On the ground, and as the tile to regroup on.
void PlaceHeroAtSpawnTile(HeroBattleInstanceClient& hero);
// Allies come from the left and enemies from the right.
void FaceOpponents(HeroBattleInstanceClient& hero);
// For a battle that is joined half-way with no record of where anybody stood: both sides face each other at close
// range.
void PlaceHeroesByHeuristic(const battle::LoopModel& model);

}  // namespace kinfolds::loops
