// Links: loops_support
// The frame benchmark's battle, for profiling its logic: under callgrind with `--collect-atstart=no` only the steps are
// collected, with each frame drawn between them as in the game, so that the drawing leaves the caches as it does there.
// FRAMES=N sets the frames measured (100) after 120 of warm-up; NODRAW=1 leaves the drawing out.
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "engine/render/window/window.h"
#include "loops/control/hero_placement.h"
#include "support/loops/test_arena.h"

namespace {

using namespace kinfolds;
using Stopwatch = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 120;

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

    const char* frameCount = std::getenv("FRAMES");
    const int frames = frameCount ? std::atoi(frameCount) : 100;
    const bool draw = std::getenv("NODRAW") == nullptr;
    double logic = 0;
    for (int frame = -kWarmUpFrames; frame < frames; ++frame) {
        const bool measured = frame >= 0;
        if (measured) CALLGRIND_TOGGLE_COLLECT;
        const auto start = Stopwatch::now();
        arena.game.Step();
        const std::chrono::duration<double, std::milli> stepped = Stopwatch::now() - start;
        if (measured) CALLGRIND_TOGGLE_COLLECT;
        if (measured) logic += stepped.count();
        if (draw) window.DrawFrame();
    }
    std::cout << "logic_ms " << logic / std::max(frames, 1) << '\n';
}
