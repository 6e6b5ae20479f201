#include <gtest/gtest.h>

#include <unistd.h>

#include <future>
#include <thread>

#include "base/console.h"
#include "base/format.h"
#include "base/text.h"

namespace kinfolds {
namespace {

// Standard error as a pipe that nobody reads until the test asks for what it holds.
class ErrorPipe {
public:
    ErrorPipe() {
        Console::Flush(10);
        EXPECT_EQ(pipe(m_ends), 0);
        m_saved = dup(STDERR_FILENO);
        dup2(m_ends[1], STDERR_FILENO);
        close(m_ends[1]);
    }
    ErrorPipe(const ErrorPipe&) = delete;
    ErrorPipe& operator=(const ErrorPipe&) = delete;
    ~ErrorPipe() { ReadAll(); }

    // Reads until every line so far is written, and gives standard error back.
    std::string ReadAll() {
        if (m_saved < 0) return m_text;
        std::jthread reader([this] {
            char buffer[4096];
            for (ssize_t got; (got = read(m_ends[0], buffer, sizeof buffer)) > 0;) {
                m_text.append(buffer, got);
            }
        });
        EXPECT_TRUE(Console::Flush(30));
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
        reader.join();
        close(m_ends[0]);
        return m_text;
    }

private:
    int m_ends[2] = {-1, -1};
    int m_saved = -1;
    std::string m_text;
};

TEST(Console, LoggingWaitsForNoReaderAndSaysWhatItLeftOut) {
    ErrorPipe errors;
    // Far more than the pipe holds, from several threads at once.
    auto written = std::async(std::launch::async, [] {
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([writer] {
                for (int i = 0; i < 5000; ++i) {
                    Console::Error(Format("line {0} of writer {1}", i, writer));
                }
            });
        }
    });
    const bool finished = written.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const std::string text = errors.ReadAll();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ContainsText(text, "error: line 0 of writer"));
    EXPECT_TRUE(ContainsText(text, "log lines were left out"));
    EXPECT_LT(std::ranges::count(text, '\n'), 20'000);
}

TEST(Console, ALineThatComesAgainIsCountedAndTheOthersKeepTheirOrder) {
    ErrorPipe errors;
    Console::Error("the disk is full");
    for (int i = 0; i < 10'000; ++i) {
        Console::Error("a request failed");
    }
    Console::Error("the disk has room");
    Console::Error("a request failed");
    Console::Warning("not echoed below the echo level");
    EXPECT_EQ(errors.ReadAll(),
              "error: the disk is full\n"
              "error: a request failed\n"
              "info: the line above came 9999 more times\n"
              "error: the disk has room\n"
              "error: a request failed\n");
}

}  // namespace
}  // namespace kinfolds
