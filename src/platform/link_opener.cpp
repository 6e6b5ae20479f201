#include "platform/link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/console.h"
#include "base/dispatcher.h"
#include "base/format.h"
#include "base/text.h"

extern char** environ;

namespace kinfolds::platform {
namespace {

constexpr const char* kOpener = "xdg-open";
// Long enough for an opener that finds no browser to say so, even on a busy machine.
constexpr auto kLongestAnswer = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// The opener's full path, or empty when PATH holds none that may be run.
std::string FindOpener() {
    const char* path = std::getenv("PATH");
    for (const std::string& folder : Split(path ? path : "", ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / kOpener;
        std::error_code unknown;
        if (std::filesystem::is_regular_file(candidate, unknown) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Runs the opener in a process group of its own, so that an interrupt meant for the game leaves the browser be,
// with nothing to read and its words kept out of the game's log.
pid_t StartOpener(const std::string& opener, const std::string& url) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&files, descriptor, "/dev/null",
                                         descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string program = opener;
    std::string address = url;
    char* arguments[] = {program.data(), address.data(), nullptr};
    pid_t child = -1;
    const int failure = posix_spawn(&child, opener.c_str(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failure != 0) {
        Console::Warning(Format("Cannot start {0}: {1}", opener, std::generic_category().message(failure)));
        return -1;
    }
    return child;
}

// How the opener ended, or that it is still running.
enum class Answer { Opened, Refused, StillRunning };

// On a worker. The opener is reaped in any case.
Answer AwaitAnswer(pid_t child) {
    const auto until = std::chrono::steady_clock::now() + kLongestAnswer;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Answer::Opened : Answer::Refused;
        if (ended < 0) return Answer::Refused;
        std::this_thread::sleep_for(kPollInterval);
    }
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return Answer::StillRunning;
}

Task<bool> AwaitOpener(pid_t child, std::string opener) {
    const Answer answer = co_await RunOnWorker([child] { return AwaitAnswer(child); });
    if (answer == Answer::Refused) Console::Warning(Format("{0} could not open the address.", opener));
    co_return answer != Answer::Refused;
}

}  // namespace

Task<bool> OpenWithDesktopOpener(const std::string& url) {
    const std::string opener = FindOpener();
    if (opener.empty()) {
        Console::Warning(Format("There is no {0} on PATH to open {1} with.", kOpener, url));
        return FromResult(false);
    }
    const pid_t child = StartOpener(opener, url);
    if (child < 0) return FromResult(false);
    return AwaitOpener(child, opener);
}

}  // namespace kinfolds::platform
