/*
 * Sends a line to the console under a fixed severity of 0, 1 or 2, provided that the current log
 * level is not above it; the prefix is joined straight to the message, without a space.
 */
#include "foundation/kernel/standalone_log.h"

#include <string>

#include "base/console.h"

namespace kinfolds::foundation {
namespace {

void Write(int level, LogType type, std::string_view prefix, std::string_view message) {
    if (StandaloneLog::GetCurrentLogLevel() <= level) {
        Console::Write(type, std::string(prefix).append(message));
    }
}

}  // namespace

void StandaloneLog::LogDebug(std::string_view message) {
    Write(0, LogType::Info, "", message);
}

void StandaloneLog::LogWarning(std::string_view message) {
    Write(1, LogType::Warning, "*WARNING*", message);
}

void StandaloneLog::LogError(std::string_view message) {
    Write(2, LogType::Error, "**ERROR**", message);
}

}  // namespace kinfolds::foundation
