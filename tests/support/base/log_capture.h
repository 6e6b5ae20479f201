/*
 * Listens to the console for the lifetime of a LogCapture and stores each line with its type for
 * later questions.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/text.h"

namespace kinfolds::test {

// Collects the console's lines, without their tags, while it exists.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string text;
    };

    const std::vector<Line>& Lines() const { return m_lines; }
    bool Has(std::string_view piece) const {
        return std::ranges::any_of(m_lines, [&](const Line& line) { return ContainsText(line.text, piece); });
    }
    // Errors and exceptions.
    std::vector<std::string> Errors() const {
        // Relies on the order of LogType: whatever ranks at or above Error is included.
        std::vector<std::string> errors;
        for (const Line& line : m_lines) {
            if (line.type >= LogType::Error) errors.push_back(line.text);
        }
        return errors;
    }
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    // Declared after m_lines so that it is destroyed first; its callback writes to that vector
    // through this.
    ConsoleListener m_listener{
        [this](LogType type, std::string_view text) { m_lines.push_back({type, Console::StripTags(text)}); }};
};

}  // namespace kinfolds::test
