/*
 * Logs through the console while an error pipe collects the output, then compares the text read
 * back: once under a flood from several threads, once with lines that repeat. The last test needs
 * no pipe: it registers a failure listener for the length of a scope and lets guarded calls throw
 * inside and after it.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/text.h"
#include "support/base/error_pipe.h"

namespace kinfolds {
namespace {

TEST(Console, LoggingWaitsForNoReaderAndSaysWhatItLeftOut) {
    test::ErrorPipe errors;
    // Far more than the pipe holds, from several threads at once.
    auto written = std::async(std::launch::async, [] {
        // The jthreads join when the vector is destroyed, so the future is ready once the four
        // writers are done.
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([writer] {
                for (int i = 0; i < 5000; ++i) {
                    Console::Error(Format("line {0} of writer {1}", i, writer));
                }
            });
        }
    });
    // Nobody reads the pipe until this wait is over, so a logger that blocks on a full pipe would
    // use up the 60 seconds.
    const bool finished = written.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const std::string text = errors.ReadAll();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ContainsText(text, "error: line 0 of writer"));
    EXPECT_TRUE(ContainsText(text, "log lines were left out"));
    EXPECT_LT(std::ranges::count(text, '\n'), 20'000);
}

TEST(Console, ALineThatComesAgainIsCountedAndTheOthersKeepTheirOrder) {
    test::ErrorPipe errors;
    Console::Error("the disk is full");
    // Two that take turns, as two threads' lines do.
    for (int i = 0; i < 10'000; ++i) {
        // Logged 10,000 times here and once after the loop: one line is shown and 10,000 are
        // counted. The reply comes at odd i, 5,000 times, hence 4,999 more.
        Console::Error("a request failed");
        if (i % 2 == 1) Console::Error("a reply was lost");
    }
    Console::Error("the disk has room");
    Console::Error("a request failed");
    Console::Warning("not echoed below the echo level");
    EXPECT_EQ(errors.ReadAll(),
              "error: the disk is full\n"
              "error: a request failed\n"
              "error: a reply was lost\n"
              "error: the disk has room\n"
              "info: this line came 10000 more times: error: a request failed\n"
              "info: this line came 4999 more times: error: a reply was lost\n");
}

// Those who tell failures apart hear each failure itself, from whichever thread logs it, but no cancellation, which is
// no failure, and nothing once they are gone.
TEST(Console, AFailureListenerHearsEachFailureButNoCancellation) {
    std::vector<std::string> heard;
    std::mutex lock;
    {
        const FailureListener listener([&](const std::exception_ptr& failure) {
            const std::scoped_lock held(lock);
            heard.push_back(MessageOf(failure));
        });
        Guarded([] { throw InvalidOperationException("here"); });
        // Joined at once, so "there" follows "here" and the list is complete before it is
        // compared.
        std::thread([] { Guarded([] { throw FormatException("there"); }); }).join();
        Guarded([] { throw OperationCanceledException(); });
    }
    Guarded([] { throw InvalidOperationException("unheard"); });
    EXPECT_EQ(heard, (std::vector<std::string>{"here", "there"}));
}

}  // namespace
}  // namespace kinfolds
