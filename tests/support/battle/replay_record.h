#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "battle/standalone/hero_battle_instance_standalone.h"

namespace kinfolds::test {

// FNV-1a over every field of each action taken, in order. The recorded replays hold its values, so it changes only
// with them.
class ActionDigest {
public:
    void Add(const battle::HeroBattleAction& action) {
        Mix(std::bit_cast<std::uint64_t>(action.timeStamp));
        Mix(static_cast<std::uint64_t>(action.idOwner));
        Mix(static_cast<std::uint64_t>(action.idTarget));
        Mix(static_cast<std::uint64_t>(action.type));
        Mix(static_cast<std::uint64_t>(action.statusIndex));
    }
    std::uint64_t value() const { return m_value; }

private:
    void Mix(std::uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) {
            m_value = (m_value ^ ((word >> (8 * byte)) & 0xff)) * 0x100000001b3;
        }
    }

    std::uint64_t m_value = 0xcbf29ce484222325;
};

// With the variable set, writes what was replayed to the file that it names instead of comparing, and says where.
inline std::optional<std::string> RecordInstead(const char* variable, const std::string& replayed) {
    const char* target = std::getenv(variable);
    if (!target) return std::nullopt;
    WriteFileAtomically(target, replayed);
    return std::string(target);
}

// Line by line, so that a difference names the scenario, the hour or the hero where it starts; `remedy` says what
// to do about one.
inline ::testing::AssertionResult RepeatsRecord(const std::string& replayed, const Path& record,
                                                const std::string& remedy) {
    const auto recorded = TryReadFile(record);
    if (!recorded) return ::testing::AssertionFailure() << "No record at " << record.string() << "; " << remedy;
    const auto lines = [](const std::string& text) {
        std::vector<std::string> found;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            found.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return found;
    };
    const auto expected = lines(*recorded);
    const auto actual = lines(replayed);
    for (std::size_t line = 0; line < std::max(expected.size(), actual.size()); ++line) {
        const std::string want = line < expected.size() ? expected[line] : "(nothing)";
        const std::string got = line < actual.size() ? actual[line] : "(nothing)";
        if (got != want) {
            return ::testing::AssertionFailure() << "line " << line + 1 << " of " << record.filename().string()
                                                 << " differs:\n  recorded: " << want << "\n  replayed: " << got << "\n"
                                                 << remedy;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kinfolds::test
