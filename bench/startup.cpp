// Links: launcher
//
// How long a returning player waits for the first screen that takes input, local server included, against a program
// that only opens the window and draws once. Each start is a process of its own, timed from outside. Its memory is the
// most a returning start holds resident, up to and including the first screen's first frames: the middle and the
// highest of its rounds. Without a display the window is drawn offscreen. For the quickest returning start it also
// gives where the time went: the processor time of its main thread and the frames it ran, the times from the program's
// first line to its first frames and to the end of each stretch of the loading steps, and the slowest steps.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <map>
#include <regex>

#include "app/startup/loading_screen.h"
#include "base/console.h"
#include "base/files.h"
#include "base/format.h"
#include "bench_arguments.h"
#include "engine/render/window/main_loop.h"
#include "engine/render/window/window.h"
#include "engine/scene/engine.h"
#include "engine/ui/controls/selectable.h"
#include "launcher/game_launch.h"
#include "platform/folders.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "ui/framework/ui_service.h"

namespace {

using namespace kinfolds;
using Stopwatch = std::chrono::steady_clock;

constexpr int Rounds = 5;

struct Start {
    double seconds = std::numeric_limits<double>::max();
    double peakMib = 0;
    // What the start printed after it was ready.
    std::string breakdown;
};

const Stopwatch::time_point s_programStart = Stopwatch::now();

double SinceProgramStart() {
    return std::chrono::duration<double>(Stopwatch::now() - s_programStart).count();
}

// The stretches of the loading steps, named by their last step.
constexpr std::array kStretches = {
    std::pair{"InstallCoreServices", "core_services"},
    std::pair{"LoadLocalPersistence", "content"},
    std::pair{"ConsentFlow", "game_services"},
    std::pair{"StopListeningServerResponses", "server_exchange"},
    std::pair{"RestoreNetworkSettings", "local_services"},
    std::pair{"UloadInitScene", "hand_over"},
};
constexpr int SlowestSteps = 5;
// Frames drawn after the first screen takes input, before a start ends. Its pictures, and what they hold in memory,
// are made in the first of them.
constexpr int FramesAfterReady = 3;

// Hears the steps' reports of a start and writes where its time went.
class Breakdown {
public:
    void Mark(const std::string& name) { m_marks.emplace_back(name, SinceProgramStart()); }

    void Write(std::ostream& out) const {
        for (const auto& [name, at] : m_marks)
            out << Format("{0}_at_s {1:F3}\n", name, at);
        std::vector<std::pair<double, std::string>> slowest;
        for (const auto& [name, seconds] : m_steps)
            slowest.emplace_back(seconds, name);
        std::ranges::sort(slowest, std::greater());
        slowest.resize(std::min<size_t>(slowest.size(), SlowestSteps));
        for (const auto& [seconds, name] : slowest)
            out << Format("step_{0}_s {1:F3}\n", name, seconds);
    }

private:
    void Hear(std::string_view line) {
        static const std::regex kCompleted(R"(Step Completed in ([0-9.]+) seconds \((\w+)\))");
        std::match_results<std::string_view::const_iterator> found;
        if (!std::regex_search(line.begin(), line.end(), found, kCompleted)) return;
        const std::string name = found[2];
        m_steps[name] = std::stod(found[1]);
        for (const auto& [last, stretch] : kStretches) {
            if (name == last) Mark(stretch);
        }
    }

    std::vector<std::pair<std::string, double>> m_marks;
    std::map<std::string, double> m_steps;
    ConsoleListener m_listener{[this](LogType, std::string_view line) { Hear(line); }};
};

engine::Window::Kind WindowKind() {
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    return hasDisplay ? engine::Window::Kind::Shown : engine::Window::Kind::Offscreen;
}

void ReportReady() {
    std::cout << "ready" << std::endl;
}

void OpenBareWindow() {
    engine::Engine engine;
    engine::Window window("Kinfolds", WindowKind());
    window.DrawFrame();
    ReportReady();
}

bool TakesInput() {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (engine::FindObjectOfType<app::LoadingScreen>() || !locator.IsRegistered<ui::IUIService>()) return false;
    const auto screen = locator.Get<ui::IUIService>()->GetCurrentScreen();
    return screen && screen->isInitialized();
}

void AcceptConsent() {
    for (const auto& button : engine::FindObjectsOfType<engine::Button>()) {
        if (button->Name() == "AcceptButton") button->onClick.Invoke();
    }
}

// A new player is shown the opening story, which the player may skip.
void SkipOpening() {
    for (const auto& cinematic : engine::FindObjectsOfType<tutorial::TutorialCinematicController>()) {
        if (!cinematic->IsActiveAndEnabled()) continue;
        cinematic->OnTapToContinue();
        cinematic->OnSkipButton();
    }
}

void StartGame(const Path& dataFolder) {
    launcher::GameLaunch::ShareHeaps();
    Console::SetEchoLevel(LogType::Error);
    Breakdown breakdown;
    breakdown.Mark("main");
    const platform::DataFolder folder(dataFolder);
    engine::Engine engine;
    engine::Window window("Kinfolds", WindowKind());
    breakdown.Mark("window");
    const launcher::GameLaunch launch({.tutorial = false});
    breakdown.Mark("launch");
    Owner watcher;
    int frames = 0;
    int readyAt = 0;
    bool reported = false;
    rusage mainThread{};
    engine.On(engine::Phase::Draw).Add(&watcher, [&] {
        // The first picture is drawn after this, in the first frame.
        ++frames;
        if (frames <= 2) breakdown.Mark(frames == 1 ? "first_frame" : "second_frame");
        if (readyAt == 0) {
            AcceptConsent();
            SkipOpening();
            if (TakesInput()) readyAt = frames;
        }
        // The first screen's first pictures are drawn too, so that the memory figure always includes what they hold.
        if (readyAt > 0 && frames - readyAt >= FramesAfterReady) engine.Quit();
    });
    // The start is ready once the frame in which the first screen takes input is drawn.
    engine.On(engine::Phase::EndOfFrame).Add(&watcher, [&] {
        if (frames != readyAt || reported) return;
        reported = true;
        ReportReady();
        getrusage(RUSAGE_THREAD, &mainThread);
    });
    engine::RunMainLoop(window);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    std::cout << Format("main_thread_cpu_s {0:F3}\nframes {1}\n",
                        seconds(mainThread.ru_utime) + seconds(mainThread.ru_stime), readyAt);
    breakdown.Write(std::cout);
}

// Runs this program again with one argument, and times it until it reports.
Start Measure(const std::string& argument) {
    int ends[2];
    if (pipe(ends) != 0) throw IoException("Cannot make a pipe.");
    const auto begin = Stopwatch::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        execl("/proc/self/exe", "bench_startup", argument.c_str(), nullptr);
        _exit(1);
    }
    close(ends[1]);
    char first = 0;
    const bool reported = read(ends[0], &first, 1) == 1;
    const std::chrono::duration<double> elapsed = Stopwatch::now() - begin;
    std::string rest;
    char block[4096];
    for (ssize_t got = 0; (got = read(ends[0], block, sizeof block)) > 0;)
        rest.append(block, static_cast<size_t>(got));
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(ends[0]);
    if (!reported || status != 0) throw InvalidOperationException("A start failed: " + argument);
    const size_t ready = rest.find('\n');
    return {elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024,
            ready == std::string::npos ? "" : rest.substr(ready + 1)};
}

void KeepBest(Start& best, const Start& start) {
    if (start.seconds < best.seconds) {
        best.seconds = start.seconds;
        best.breakdown = start.breakdown;
    }
}

// The middle of the figures. A start's peak as the kernel counts it here is off by a few MiB now and then, so the
// highest of a few starts says more about that than about the start.
double Median(std::vector<double> figures) {
    std::ranges::sort(figures);
    return figures[figures.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    bool bareWindow = false;
    CLI::App command(
        "Times a returning player's start up to the first screen that takes input, local server "
        "included, against a program that only opens the window, and the most memory it holds.",
        "bench_startup");
    command
        .add_option("folder", folder,
                    "Start once as the player of this data folder (made if new) and print where "
                    "the time went, as each measured start does; for a profiler")
        ->type_name("DIR");
    command.add_flag("--bare", bareWindow, "Only open the window and draw once, as the measure to compare with");
    if (const auto status = bench::ParseArguments(command, argc, argv)) return *status;
    if (bareWindow && !folder.empty()) {
        std::cerr << "bench_startup: --bare opens no game, and takes no folder\n";
        return 2;
    }
    if (bareWindow || !folder.empty()) {
        bareWindow ? OpenBareWindow() : StartGame(folder);
        return 0;
    }
    const TemporaryFolder data;
    const Start first = Measure(data.Location());
    Start bare;
    Start returning;
    std::vector<double> peaks;
    for (int round = 0; round < Rounds; ++round) {
        KeepBest(bare, Measure("--bare"));
        const Start start = Measure(data.Location());
        KeepBest(returning, start);
        peaks.push_back(start.peakMib);
    }
    std::cout << Format(
        "first_start_s {0:F2}\nbare_window_s {1:F2}\nreturning_s {2:F2}\nover_bare_window {3:F1}\npeak_mib {4:F0}\n"
        "peak_mib_highest {5:F0}\n",
        first.seconds, bare.seconds, returning.seconds, returning.seconds / bare.seconds, Median(peaks),
        std::ranges::max(peaks));
    std::cout << returning.breakdown;
}
