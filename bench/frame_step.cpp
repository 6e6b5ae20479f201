// Links: loops_support
// The frame benchmark's battle, for a profiler of the logic alone: under callgrind (started with
// `--collect-atstart=no`) it collects the game's step of 100 frames, after 120 of warm-up, with each frame drawn
// between, so that the step meets the caches as the drawing leaves them. Run plainly it only prints the mean step.
#include <valgrind/callgrind.h>

#include <chrono>
#include <iostream>

#include "engine/render/window/window.h"
#include "loops/control/hero_placement.h"
#include "support/loops/test_arena.h"

namespace {

using namespace kinfolds;

constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 100;

// The same battle as the frame benchmark's.
void StartBattle(test::TestArena& arena) {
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

}  // namespace

int main() {
    test::TestArena arena;
    engine::Window window("frame", engine::Window::Kind::Offscreen);
    StartBattle(arena);

    double logic = 0;
    for (int frame = -kWarmUpFrames; frame < kFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        if (frame >= 0) CALLGRIND_TOGGLE_COLLECT;
        arena.game.Step();
        if (frame >= 0) CALLGRIND_TOGGLE_COLLECT;
        if (frame >= 0)
            logic += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        window.DrawFrame();
    }
    std::cout << "logic_ms " << logic / kFrames << '\n';
}
