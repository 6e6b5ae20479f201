/*
 * Turns the command line into Options, reads the script and plays it, with the outcome as the exit
 * code. The verbs are gathered first, because both the help text and PerformScript need the filled
 * list. The options must be complete before the Run is made, as its constructor copies them and
 * starts the engine.
 */
#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "base/address.h"
#include "play/runner/script.h"

namespace kinfolds::play {
namespace {

std::string DescribeVerbs(const Verbs& verbs) {
    std::string text = "Verbs:";
    for (const Verb& verb : verbs) {
        text += fmt::format("\n  {:32}{}", verb.usage, verb.help);
    }
    return text;
}

// A script named "-" is read from standard input to its end, so input that is typed or piped must
// be closed before play begins.
std::string ReadScript(const std::string& name) {
    return name == "-" ? std::string(std::istreambuf_iterator<char>(std::cin), {}) : ReadFile(name);
}

int Main(int argc, char** argv) {
    Verbs verbs;
    AddGameVerbs(verbs);
    AddEngineVerbs(verbs);

    Options options{.shotFolder = ShareFolder().parent_path() / "shots"};
    std::string script;
    bool verbose = false;
    CLI::App program("Plays the game under a script, on a stepped clock and without a display.", "playtest");
    program.add_option("--seed", options.seed, "Seed of all chance");
    program.add_option("--data-dir", options.dataFolder, "Folder of the saved game; a temporary one by default")
        ->check(ExplainFolderArgument);
    program
        .add_option("--server", options.server,
                    "HOST:PORT of a server to use in place of the local one; as it keeps the system's time, the game "
                    "then plays in real time, and away waits as long as it says")
        ->check([](const std::string& text) { return ExplainAddressArgument(text); });
    program
        .add_option("--tls-certificate", options.trustedCertificates,
                    "Speak TLS to that server, and trust the certificates of this PEM file as well")
        ->type_name("FILE")
        ->needs("--server");
    program.add_option("--scene", options.scene, "Scene to start in");
    program.add_option("--shots", options.shotFolder, "Folder for pictures; shots/ beside bin/ by default");
    program
        .add_option_function<std::string>(
            "--size",
            [&options](const std::string& size) {
                // The third conversion is there to catch leftovers: "1280x720" fills two values
                // and passes, "1280x720p" fills three and "1280" only one, so both are refused.
                int width = 0;
                int height = 0;
                char tail = 0;
                if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0)
                    throw CLI::ValidationError("--size", "write it as WIDTHxHEIGHT, as 1280x720");
                options.displaySize = {width, height};
            },
            "Pixels of the display, as WIDTHxHEIGHT; 540x960 by default")
        ->type_name("WxH");
    program.add_flag("--tutorial", options.tutorial, "Play the tutorial");
    program.add_flag("--dev", options.dev, "Turn the developer tools on");
    program.add_flag("--verbose", verbose, "Print the whole log, not only its errors");
    program.add_option("script", script, "Script to play; - reads standard input")->required();
    program.footer(DescribeVerbs(verbs));
    // On a bad argument, and for --help, this macro prints the message and returns from Main, so
    // nothing below it runs.
    CLI11_PARSE(program, argc, argv);

    Console::SetEchoLevel(verbose ? LogType::Info : LogType::Error);
    const std::string text = ReadScript(script);
    Run run(options);
    PerformScript(run, verbs, script, text);
    return 0;
}

}  // namespace
}  // namespace kinfolds::play

int main(int argc, char** argv) {
    // Catching here also makes sure that the stack unwinds, so that the Run is destroyed and its
    // engine ended before the process exits with 1.
    try {
        return kinfolds::play::Main(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "playtest: " << failure.what() << '\n';
        return 1;
    }
}
