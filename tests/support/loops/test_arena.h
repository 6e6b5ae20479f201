#pragma once

#include <set>

#include "battle/loops/loop_model.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "support/loops/test_stage.h"

namespace kinfolds::test {

// A live battle with no state machine to speak of: real heroes on a real grid, updated every frame, who do only what a
// test lets them. A new hero stands still, with 1,000,000 hit points, 100 attack and 50 defence, and never uses its
// ability unasked.
class TestArena {
public:
    // The effects at the `unpooled` addresses are not loaded until something first asks for them.
    explicit TestArena(std::uint64_t seed = 1, const std::set<std::string>& unpooled = {});
    ~TestArena();

    // `place` is a column and a row of tiles from the middle of the field; x grows towards the enemies.
    loops::ClientHeroPtr AddAlly(const std::string& sku, battle::CubeIndex place = {-2, 0});
    loops::ClientHeroPtr AddEnemy(const std::string& sku, battle::CubeIndex place = {2, 0});
    battle::TilePtr TileAt(battle::CubeIndex place) const;

    // Lets every hero attack.
    void Fight();
    // Has the hero use its ability, and runs until it has; false when that does not end within the time.
    bool PerformAbility(const loops::ClientHeroPtr& hero, double seconds = 30);

    TestEngine game;
    TestState state;
    TestStage stage{game, state};
    std::shared_ptr<battle::LoopModel> model;
    engine::Ref<presentation::LoopView> view;
    std::shared_ptr<loops::LoopClientControllerBase> controller;

private:
    loops::ClientHeroPtr AddHero(const std::string& sku, battle::HeroType type, battle::CubeIndex place);

    battle::CubeIndex m_middle;
    int m_added = 0;
};

}  // namespace kinfolds::test
