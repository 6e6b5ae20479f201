#include "engine/render/window/main_loop.h"

#include <chrono>
#include <thread>

#include "engine/render/window/window.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

constexpr int PausedPollsPerSecond = 10;
constexpr int DefaultFrameRate = 60;

}  // namespace

void RunMainLoop(Window& window) {
    Engine& engine = Engine::Get();
    Owner loop;
    engine.On(Phase::Draw).Add(&loop, [&window] { window.DrawFrame(); });
    while (!engine.IsQuitting()) {
        const auto start = std::chrono::steady_clock::now();
        window.PumpEvents();
        if (window.CloseRequested()) return engine.Quit();
        engine.SetPaused(window.IsInBackground());
        if (!engine.IsPaused()) engine.RunFrame();

        const int wanted = engine.targetFrameRate > 0 ? engine.targetFrameRate : DefaultFrameRate;
        const int rate = engine.IsPaused() ? PausedPollsPerSecond : wanted;
        std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 / rate));
    }
}

}  // namespace kinfolds::engine
