// Links: loops_support
// A frame of a battle of five against five at 540 x 960, drawn offscreen: the mean time of its logic, the most draw
// calls that it takes, and the time of the whole frame. Drawing in software spreads over every core, so the time of a
// frame follows whatever else the machine runs; the processor time that a frame takes, on the main thread and on all
// threads together, follows only its own work. `scripts/bench frame FILE` also saves the last picture.
#include <time.h>

#include <chrono>
#include <iostream>

#include "bench_arguments.h"
#include "engine/render/camera/frame.h"
#include "engine/render/gl/gl.h"
#include "engine/render/window/window.h"
#include "frame_battle.h"

namespace {

using namespace kinfolds;
using Stopwatch = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 1200;

double ProcessorMilliseconds(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

double MillisecondsSince(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string picture;
    CLI::App command(
        "Times a frame of a battle of five against five at 540 x 960, drawn offscreen: its logic, its "
        "draw calls, the whole frame, and the processor time of the main thread and of all threads.",
        "bench_frame");
    command.add_option("picture", picture, "Save the last frame to this PNG file as well")->type_name("FILE");
    if (const auto status = bench::ParseArguments(command, argc, argv)) return *status;

    test::TestArena arena;
    engine::Window window("frame", engine::Window::Kind::Offscreen);
    bench::StartFrameBattle(arena);

    double logic = 0;
    int drawCalls = 0;
    std::vector<double> frames;
    double mainThread = 0;
    double allThreads = 0;
    for (int frame = -kWarmUpFrames; frame < kFrames; ++frame) {
        if (frame == 0) {
            mainThread = -ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
            allThreads = -ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        }
        const auto start = Stopwatch::now();
        arena.game.Step();
        const double stepped = MillisecondsSince(start);
        window.DrawFrame();
        if (frame < 0) continue;
        frames.push_back(MillisecondsSince(start));
        logic += stepped;
        drawCalls = std::max(drawCalls, engine::gl::FrameStatistics().drawCalls);
    }

    mainThread += ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    allThreads += ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);

    std::ranges::sort(frames);
    std::cout << "logic_ms " << logic / kFrames << "\ndraw_calls " << drawCalls << "\nframe_ms_median "
              << frames[kFrames / 2] << "\nframe_ms_p99 " << frames[kFrames * 99 / 100] << "\nmain_thread_cpu_ms "
              << mainThread / kFrames << "\nall_threads_cpu_ms " << allThreads / kFrames << '\n';
    if (!picture.empty()) engine::SaveScreenshot(picture);
}
