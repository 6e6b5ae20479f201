#pragma once

// Every benchmark answers --help with what it measures, and a wrong argument with one line and a non-zero status.
// Its output then holds only its figures: the code that it measures logs nothing but errors.
#include <CLI/CLI.hpp>
#include <optional>

#include "base/console.h"

namespace kinfolds::bench {

// The status to end with at once, after --help or a wrong argument.
inline std::optional<int> ParseArguments(CLI::App& command, int argc, char** argv) {
    command.failure_message([](const CLI::App* program, const CLI::Error& error) {
        return program->get_name() + ": " + error.what() + "\n";
    });
    try {
        command.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return command.exit(error);
    }
    Console::SetEchoLevel(LogType::Error);
    return std::nullopt;
}

}  // namespace kinfolds::bench
