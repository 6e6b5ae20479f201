/*
 * Puts heroes on a hexagonal grid, either at the spawn tile of their side and slot or at a guessed
 * distance from it. Both ways end in PlaceHeroAtTile, which first sets the logical tile and the
 * flying flag and then moves the view, if there is one. The logic of a hero without a view is
 * therefore placed as well.
 */
#include "loops/control/hero_placement.h"

#include "battle/loops/loop_model.h"
#include "engine/behaviour/navigation_agent.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::loops {
namespace {

// In tiles to the right of the slot's ally spawn tile.
constexpr int kAllyDistance = 2;
// Indexed by slot - 1. Allies stand at distance 2 from the same tile, so slots 1 to 5 leave 1, 1,
// 3, 4 and 3 tiles between the two sides.
constexpr int kEnemyDistanceBySlot[kBattleSlotCount] = {3, 3, 5, 6, 5};

void PlaceRightOf(const battle::LoopModel& model, const battle::HeroPtr& hero, const battle::TilePtr& origin,
                  int distance) {
    if (!hero) return;
    // Done before the tile is checked, so the old target is forgotten even when the hero cannot be
    // moved.
    hero->SetAttackTargetBattleId(battle::HeroBattleInstance::InvalidHeroBattleId);
    if (!origin) return;
    PlaceHeroAtTile(ClientOf(*hero), model.GetTile(GetIndexToTheRightPointy(origin->index, distance)), false);
}

}  // namespace

battle::CubeIndex GetIndexToTheRightPointy(battle::CubeIndex index, int distance) {
    // The three cube coordinates must add up to 0, so what x gains z loses: (1, -3, 2) moved by 2
    // is (3, -3, 0).
    return index + battle::CubeIndex(distance, 0, -distance);
}

battle::TilePtr FindSpawnTile(const battle::HeroBattleInstance& hero) {
    if (hero.battleSlot == battle::HeroBattleInstance::NotSetBattleSlot) return nullptr;
    const auto model = hero.loopModel();
    return hero.IsAlly() ? model->GetAllyTileSpawnPoint(hero.battleSlot)
                         : model->GetEnemyTileSpawnPoint(hero.battleSlot);
}

void PlaceHeroAtTile(HeroBattleInstanceClient& hero, const battle::TilePtr& tile, bool flying) {
    if (!tile) return;
    hero.navigationSystem.SetTile(tile);
    hero.blackboard.isFlying = flying;
    if (!hero.heroView) return;

    const float height = flying ? hero.battleVisualConfig().upperLayerHeight : 0;
    if (hero.heroView->navMeshAgent) hero.heroView->navMeshAgent->baseOffset = height;
    // In the air the layer's height replaces the tile's own y and is not added to it. The agent's
    // base offset above gets the same height, or 0 on the ground.
    hero.GetHeroTransform()->SetPosition({tile->position.x, flying ? height : tile->position.y, tile->position.z});
}

void PlaceHeroAtSpawnTile(HeroBattleInstanceClient& hero) {
    const battle::TilePtr tile = FindSpawnTile(hero);
    PlaceHeroAtTile(hero, tile, false);
    // Runs even when no tile was found; the spawn tile is then null while the position stays.
    hero.SetSpawnTile(tile);
    FaceOpponents(hero);
}

void FaceOpponents(HeroBattleInstanceClient& hero) {
    if (hero.heroView) hero.GetHeroTransform()->SetEulerAngles({0, hero.IsAlly() ? 90 : -90, 0});
}

void PlaceHeroesByHeuristic(const battle::LoopModel& model) {
    foundation::LogChannels::Battle().LogInformation("Restoring battle with heuristic");
    // Slots count from 1. Enemies too are measured from the ally spawn tile of their slot. Neither
    // the heroes' facing nor their spawn tile is set here.
    for (int slot = 1; slot <= kBattleSlotCount; ++slot) {
        const battle::TilePtr origin = model.GetAllyTileSpawnPoint(slot);
        PlaceRightOf(model, model.GetAllyAtBattleSlot(slot), origin, kAllyDistance);
        PlaceRightOf(model, model.GetEnemyAtBattleSlot(slot), origin, kEnemyDistanceBySlot[slot - 1]);
    }
}

}  // namespace kinfolds::loops
