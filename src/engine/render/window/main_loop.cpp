#include "engine/render/window/main_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/dispatcher.h"
#include "engine/render/window/termination.h"
#include "engine/render/window/window.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int PausedPollsPerSecond = 10;
constexpr int DefaultFrameRate = 60;
// While loading, a frame is little more than a check of what has arrived, so many are run, with a short rest between
// them that leaves the processor to the threads that do the loading. Drawing each of them would cost more than the
// loading itself, and a progress bar needs few pictures.
constexpr int LoadingFramesPerSecond = 500;
constexpr int LoadingDrawsPerSecond = 8;
// Where drawing is slow, as it is without a graphics card, the pictures shown while loading are spaced further, so
// that drawing them takes at most a fifth of the loading's time.
constexpr int LoadingTimePerDraw = 5;

Clock::duration Period(int perSecond) {
    return std::chrono::microseconds(1'000'000 / perSecond);
}

}  // namespace

void RunMainLoop(Window& window) {
    Engine& engine = Engine::Get();
    Owner loop;
    Clock::time_point nextLoadingDraw{};
    bool wasLoading = false;
    engine.On(Phase::Draw).Add(&loop, [&] {
        const auto now = Clock::now();
        // The first frame after loading is always drawn: it shows what has been loaded.
        if (engine.IsLoading() && wasLoading && now < nextLoadingDraw) return;
        wasLoading = engine.IsLoading();
        window.DrawFrame();
        nextLoadingDraw =
            now + std::max<Clock::duration>(Period(LoadingDrawsPerSecond), (Clock::now() - now) * LoadingTimePerDraw);
    });
    // The loop looks for a signal to end at every frame, so from here on one only asks, and the game ends well.
    Termination::AskFromNowOn();
    while (!engine.IsQuitting()) {
        const auto start = Clock::now();
        window.PumpEvents();
        if (window.CloseRequested() || Termination::Asked()) return engine.Quit();
        engine.SetPaused(window.IsInBackground());
        if (!engine.IsPaused()) engine.RunFrame();

        const int wanted = engine.targetFrameRate > 0 ? engine.targetFrameRate : DefaultFrameRate;
        const int rate = engine.IsPaused()    ? PausedPollsPerSecond
                         : engine.IsLoading() ? std::max(wanted, LoadingFramesPerSecond)
                                              : wanted;
        // While loading, what a worker or the server hands back is taken up at once rather than after the rest.
        if (engine.IsLoading() && !engine.IsPaused()) {
            Dispatcher::Main()->WaitForPosted(start + Period(rate));
        } else {
            std::this_thread::sleep_until(start + Period(rate));
        }
    }
}

}  // namespace kinfolds::engine
