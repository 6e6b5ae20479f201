// Links: launcher
//
// How long a returning player waits for the first screen that takes input, local server included, against a program
// that only opens the window and draws once. Each start is a process of its own, timed from outside. Without a display
// the window is drawn offscreen.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>

#include "app/startup/loading_screen.h"
#include "base/console.h"
#include "base/files.h"
#include "base/format.h"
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
    const platform::DataFolder folder(dataFolder);
    engine::Engine engine;
    engine::Window window("Kinfolds", WindowKind());
    const launcher::GameLaunch launch({.tutorial = false});
    Owner watcher;
    engine.On(engine::Phase::Draw).Add(&watcher, [&] {
        AcceptConsent();
        SkipOpening();
        if (TakesInput()) engine.Quit();
    });
    engine::RunMainLoop(window);
    ReportReady();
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
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(ends[0]);
    if (!reported || status != 0) throw InvalidOperationException("A start failed: " + argument);
    return {elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024};
}

void KeepBest(Start& best, const Start& start) {
    best.seconds = std::min(best.seconds, start.seconds);
    best.peakMib = std::max(best.peakMib, start.peakMib);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        argv[1] == std::string("--bare") ? OpenBareWindow() : StartGame(argv[1]);
        return 0;
    }
    const TemporaryFolder data;
    const Start first = Measure(data.Location());
    Start bare;
    Start returning;
    for (int round = 0; round < Rounds; ++round) {
        KeepBest(bare, Measure("--bare"));
        KeepBest(returning, Measure(data.Location()));
    }
    std::cout << Format(
        "first_start_s {0:F2}\nbare_window_s {1:F2}\nreturning_s {2:F2}\nover_bare_window {3:F1}\npeak_mib {4:F0}\n",
        first.seconds, bare.seconds, returning.seconds, returning.seconds / bare.seconds, returning.peakMib);
}
