// Links: loops_support
// The frame benchmark's battle, for a profiler of the logic alone: under callgrind (started with
// `--collect-atstart=no`) it collects the game's step of 100 frames, after 120 of warm-up, with each frame drawn
// between, so that the step meets the caches as the drawing leaves them. Run plainly it only prints the mean step.
// FRAMES=N sets the frames measured; NODRAW=1 leaves the drawing out.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "bench_arguments.h"
#include "engine/render/window/window.h"
#include "frame_battle.h"

namespace {

using namespace kinfolds;

constexpr int kWarmUpFrames = 120;

}  // namespace

int main(int argc, char** argv) {
    CLI::App command(
        "The frame benchmark's battle for a profiler of the logic alone: prints the mean time of a step, "
        "and under callgrind (--collect-atstart=no) collects only the steps, each after a frame drawn.",
        "bench_frame_step");
    command.footer("FRAMES=N sets the frames measured (100 unless set); NODRAW=1 leaves the drawing out.");
    if (const auto status = bench::ParseArguments(command, argc, argv)) return *status;

    test::TestArena arena;
    engine::Window window("frame", engine::Window::Kind::Offscreen);
    bench::StartFrameBattle(arena);

    const char* frameCount = std::getenv("FRAMES");
    const int frames = frameCount ? std::max(std::atoi(frameCount), 1) : 100;
    const bool draw = std::getenv("NODRAW") == nullptr;
    double logic = 0;
    for (int frame = -kWarmUpFrames; frame < frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        if (frame >= 0) CALLGRIND_TOGGLE_COLLECT;
        arena.game.Step();
        if (frame >= 0) CALLGRIND_TOGGLE_COLLECT;
        if (frame >= 0)
            logic += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (draw) window.DrawFrame();
    }
    std::cout << "logic_ms " << logic / frames << '\n';
}
