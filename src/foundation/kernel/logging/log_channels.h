#pragma once

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::foundation {

// The framework's shared channels. All are created together when the first is used.
struct FrameworkLogChannels {
    static LogChannel& Default();
    static LogChannel& Content();
    static LogChannel& Localization();
    static LogChannel& Persistence();
    static LogChannel& UI();
    static LogChannel& Currencies();
    static LogChannel& ServerActions();
    static LogChannel& Network();
    static LogChannel& Editor();
    static LogChannel& Privacy();
    static LogChannel& ToDo();
    static LogChannel& Camera();
    static LogChannel& AI();
    static LogChannel& Pooling();

    static void LogException(const LogChannel& channel, const std::exception& exception);
    static void LogServerActionError(const LogChannel& channel, std::string_view serverActionName,
                                     std::string_view errorMessage);
    static void LogServerActionException(const LogChannel& channel, std::string_view serverActionName,
                                         const std::exception& exception);
};

// The game's shared channels. All are created together when the first is used.
struct GameLogChannels {
    static LogChannel& Loading();
    static LogChannel& KinfoldManagement();
    static LogChannel& Loops();
    static LogChannel& MainLoop();
    static LogChannel& MainLoopSync();
    static LogChannel& MainLoopRegion();
    static LogChannel& SecondaryLoops();
    static LogChannel& AFKLoop();
    static LogChannel& Battle();
    static LogChannel& Heroes();
    static LogChannel& Gear();
    static LogChannel& Social();
    static LogChannel& Assets();
    static LogChannel& Shops();
    static LogChannel& Cheats();
    static LogChannel& Tutorial();
    static LogChannel& ProgressRecorder();
    static LogChannel& Missions();
    static LogChannel& MissionContext();
    static LogChannel& UIBadges();
    static LogChannel& Environment();
    static LogChannel& Rewards();
};

// Both tables under one name, for code that has no channel of its own:
// LogChannels::Heroes().LogErrorFormat("No hero {0}", id).
struct LogChannels : FrameworkLogChannels, GameLogChannels {};

}  // namespace kinfolds::foundation
