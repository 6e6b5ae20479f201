/*
 * Reads the command line into a data folder and launch options, then runs the game from start to
 * exit. Play builds the long-lived objects in dependency order, stays in the main loop until the
 * game ends, and afterwards raises failures that were only noted while it ran. Exceptions from all
 * of this end in main as one line on the error stream and exit code 1.
 */
#include <CLI/CLI.hpp>
#include <iostream>

#include "base/address.h"
#include "base/console.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/window/main_loop.h"
#include "engine/render/window/termination.h"
#include "engine/render/window/window.h"
#include "engine/scene/engine.h"
#include "launcher/game_launch.h"
#include "platform/folders.h"

namespace kinfolds::launcher {
namespace {

void Play(const Path& dataFolder, const GameLaunch::Options& options) {
    engine::Termination::EndAtOnce();
    GameLaunch::ShareHeaps();
    Console::SetEchoLevel(options.dev ? LogType::Info : LogType::Error);
    const platform::DataFolder folder(dataFolder);
    engine::Engine engine;
    engine::Window window("Kinfolds", engine::Window::Kind::Shown);
    // Declared after the engine and the window so that it is destroyed before both, also when a
    // later line throws.
    const GameLaunch launch(options);
    engine::AudioMixer::Instance().OpenDevice();
    engine::RunMainLoop(window);
    engine::AudioMixer::Instance().CloseDevice();
    // The loop returns normally even when the game ended itself over a failure, so the cause is
    // raised here. A server failure hides a content failure, as the first throw leaves Play.
    launch.ThrowIfServerFailed();
    GameLaunch::ThrowIfContentUnusable();
}

}  // namespace
}  // namespace kinfolds::launcher

int main(int argc, char** argv) {
    using namespace kinfolds;
    Path dataFolder = DefaultDataFolder();
    launcher::GameLaunch::Options options;
    CLI::App command("Kinfolds: collect heroes, send them into battle, band together.", "kinfolds");
    command.add_option("--data-dir", dataFolder, "Where the game is saved")
        ->type_name("DIR")
        ->capture_default_str()
        ->check(ExplainFolderArgument);
    auto* server = command.add_option("--server", options.server, "Play on this server instead of the built-in one")
                       ->type_name("HOST:PORT")
                       ->check([](const std::string& text) { return ExplainAddressArgument(text); });
    command
        .add_flag("--tls", options.tls, "Speak TLS to that server, which shows a certificate that the system trusts")
        ->needs(server);
    command
        .add_option("--tls-certificate", options.trustedCertificates,
                    "Speak TLS to that server, and trust the certificates of this PEM file as well")
        ->type_name("FILE")
        ->needs(server);
    command.add_option("--scene", options.scene, "Start in this scene, such as SC_Simulator_Main")->type_name("NAME");
    command.add_flag("--dev", options.dev, "Add the cheats menu and print the whole log");
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("kinfolds: ") + error.what() + "\n"; });
    // The macro returns from main by itself, for --help as well as for a bad argument, so nothing
    // of the game has started by then.
    CLI11_PARSE(command, argc, argv);
    try {
        launcher::Play(dataFolder, options);
    } catch (const std::exception& failure) {
        std::cerr << "kinfolds: " << failure.what() << "\n";
        return 1;
    }
}
