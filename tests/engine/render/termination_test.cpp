#include "engine/render/window/termination.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

namespace kinfolds::engine {
namespace {

using Clock = std::chrono::steady_clock;

// How a child that stands for the game ended once SIGTERM was sent to it: its status from waitpid, or nothing when it
// had not ended within the bound. `play` runs in the child after the answer to signals is set, says that it is ready
// by writing to the descriptor it is given, and gives the child's status.
std::optional<int> EndingOnSigterm(void (*play)(int ready)) {
    std::array<int, 2> ready{};
    if (pipe(ready.data()) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        Termination::EndAtOnce();
        play(ready[1]);
        _exit(3);
    }
    close(ready[1]);
    char byte = 0;
    const bool isReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(child, SIGTERM);
    int status = 0;
    for (const auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        if (waitpid(child, &status, WNOHANG) == child) return isReady ? std::optional(status) : std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return std::nullopt;
}

// A start that waits for something that never comes, as a read of a pipe that nobody writes.
void StalledStart(int ready) {
    std::array<int, 2> never{};
    if (pipe(never.data()) != 0) _exit(4);
    char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(4);
    read(never[0], &byte, 1);
    _exit(5);
}

// The main loop, which looks at each frame whether it was asked to end.
void RunningLoop(int ready) {
    Termination::AskFromNowOn();
    char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(4);
    for (const auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        if (Termination::Asked()) _exit(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _exit(6);
}

TEST(Termination, EndsAStalledStartAtOnceAndAsksARunningGameToEnd) {
    const auto stalled = EndingOnSigterm(StalledStart);
    ASSERT_TRUE(stalled) << "the stalled start did not end";
    EXPECT_TRUE(WIFSIGNALED(*stalled) && WTERMSIG(*stalled) == SIGTERM) << *stalled;

    const auto running = EndingOnSigterm(RunningLoop);
    ASSERT_TRUE(running) << "the running game did not end";
    EXPECT_TRUE(WIFEXITED(*running) && WEXITSTATUS(*running) == 0) << *running;
}

}  // namespace
}  // namespace kinfolds::engine
