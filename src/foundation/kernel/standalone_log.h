#pragma once

#include <string_view>

namespace kinfolds::foundation {

// The console log of the rules, which run without the engine and its channel logger.
// Level 0 writes everything, 1 drops debug lines, 2 keeps only errors and 3 nothing.
class StandaloneLog {
public:
    static void ChangeLogLevel(int level) { s_currentLogLevel = level; }
    static int GetCurrentLogLevel() { return s_currentLogLevel; }

    static void LogDebug(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

private:
    static inline int s_currentLogLevel = 0;
};

}  // namespace kinfolds::foundation
