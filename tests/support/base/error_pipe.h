#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "base/console.h"

namespace kinfolds::test {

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

}  // namespace kinfolds::test
