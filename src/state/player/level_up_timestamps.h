#pragma once

#include <string>
#include <string_view>

#include "base/collections.h"

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::state {

// The play time, in seconds, at which each player level was reached. Its text form is "1=0~2=310".
class LevelUpTimestamps {
public:
    static constexpr char TimeStampCollectionSeparator = '~';
    static constexpr char TimeStampSeparator = '=';

    explicit LevelUpTimestamps(const foundation::LogChannel& log) : m_log(log) {}

    // Stops, with an error line, at the first bad entry; those before it stay.
    void Parse(std::string_view text);
    std::string ToText() const;
    bool IsEmpty() const { return m_secondsByLevel.empty(); }

    // A level keeps the time at which it was first reached.
    void Record(int level, int playedSeconds);
    // Both give -1, with an error line, when the earlier level was never recorded.
    int GetMinutesSinceFirstLevel(int playedSeconds) const;
    int GetMinutesSincePreviousLevel(int targetLevel, int playedSeconds) const;

private:
    bool ParseEntry(const std::string& entry);

    const foundation::LogChannel& m_log;
    OrderedMap<int, int> m_secondsByLevel;
};

}  // namespace kinfolds::state
