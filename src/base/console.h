#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace kinfolds {

enum class LogType { Info, Warning, Error, Exception };

// Where every log line ends up. It may be called from any thread. Lines can carry <color>, <b> and <i> tags, which
// listeners get as they are and the terminal does not.
//
// Writing never waits for standard error: lines for it go through a bounded queue to one thread of their own, so a
// reader that falls behind, a full disk or a pipe that nobody reads holds up nobody who logs. A line that comes again
// while it is among the last few written is not written again but counted, and its count is written once things are
// quiet, and every few seconds while it keeps coming. When the queue is full, lines are left out and counted.
class Console {
public:
    // Lines waiting for standard error at most.
    static constexpr size_t kMostWaitingLines = 1000;
    static constexpr size_t kMostWaitingBytes = 1 << 20;
    // How often a line that keeps coming has its count written.
    static constexpr int kSecondsBetweenCounts = 10;
    // How many of the last lines written a new one is compared with.
    static constexpr size_t kRecentLinesCounted = 16;

    static void Write(LogType type, std::string_view line);
    static void Info(std::string_view line) { Write(LogType::Info, line); }
    static void Warning(std::string_view line) { Write(LogType::Warning, line); }
    static void Error(std::string_view line) { Write(LogType::Error, line); }
    // Logs a caught failure. A cancellation is no failure and is not logged.
    static void Failure(const std::exception_ptr& failure);

    // Lines below this level are not printed to standard error; listeners get all of them.
    static void SetEchoLevel(LogType level);
    // Waits until every line so far is on standard error, or until the time is up. False when it is up.
    static bool Flush(double seconds);
    static std::string StripTags(std::string_view line);
};

// Hears every console line for as long as it exists, on the thread that wrote the line, one call at a time.
class ConsoleListener {
public:
    explicit ConsoleListener(std::function<void(LogType, std::string_view)> callback);
    ConsoleListener(const ConsoleListener&) = delete;
    ConsoleListener& operator=(const ConsoleListener&) = delete;
    ~ConsoleListener();

private:
    friend class Console;
    std::function<void(LogType, std::string_view)> m_callback;
};

// Hears every failure that the console logs, as the failure itself, for as long as it exists, on the thread that
// logged it, after its line is written. For those who tell some kinds of failure apart from the rest.
class FailureListener {
public:
    explicit FailureListener(std::function<void(const std::exception_ptr&)> callback);
    FailureListener(const FailureListener&) = delete;
    FailureListener& operator=(const FailureListener&) = delete;
    ~FailureListener();

private:
    friend class Console;
    std::function<void(const std::exception_ptr&)> m_callback;
};

std::string MessageOf(const std::exception_ptr& failure);

// Runs a callback and logs what it throws, so one failing callback does not end the game. False when it failed.
template <class F>
bool Guarded(F&& callback) {
    try {
        callback();
        return true;
    } catch (...) {
        Console::Failure(std::current_exception());
        return false;
    }
}

}  // namespace kinfolds
