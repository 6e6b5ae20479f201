/*
 * Maps each player level to the play time at which it was reached, converts that map to and from
 * one line of text, and derives whole minutes between levels. Parse and Record both fill the same
 * map and neither replaces a level already in it. The minute queries rely on the earlier level
 * having been entered by one of them.
 */
#include "state/player/level_up_timestamps.h"

#include "base/numbers.h"
#include "base/text.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::state {

// Adds to the map without clearing it. From "1=0~2=x~3=900" only level 1 is kept: level 2 has no
// valid time, and level 3 is not reached.
void LevelUpTimestamps::Parse(std::string_view text) {
    if (text.empty()) {
        m_log.LogError(
            "Attempting to load player level up timestamps, however Player Prefs data is null or empty. Aborting.");
        return;
    }
    for (const std::string& entry : Split(text, TimeStampCollectionSeparator)) {
        if (!ParseEntry(entry)) return;
    }
}

// False tells Parse to stop.
bool LevelUpTimestamps::ParseEntry(const std::string& entry) {
    const auto refuse = [this](const std::string& reason) {
        m_log.LogError("Attempting to parse level up timestamps but " + reason);
        return false;
    };
    const auto parts = Split(entry, TimeStampSeparator);
    // "2" splits into one part and "2=310=5" into three; both are refused.
    if (parts.size() != 2) return refuse("format is incorrect. Parsed string: " + entry);
    const auto level = TryParse<int>(parts[0]);
    if (!level) return refuse("cannot parse level: " + parts[0]);
    // Checked before the assignment below, which would otherwise overwrite the earlier time.
    if (m_secondsByLevel.contains(*level))
        return refuse(Format("level is already contained in collection. Level: {0}", *level));
    const auto seconds = TryParse<int>(parts[1]);
    if (!seconds) return refuse("cannot parse timestamp: " + parts[1]);
    m_secondsByLevel[*level] = *seconds;
    return true;
}

std::string LevelUpTimestamps::ToText() const {
    std::vector<std::string> entries;
    for (const auto& [level, seconds] : m_secondsByLevel) {
        entries.push_back(Format("{0}{1}{2}", level, TimeStampSeparator, seconds));
    }
    return Join(entries, std::string(1, TimeStampCollectionSeparator));
}

void LevelUpTimestamps::Record(int level, int playedSeconds) {
    const auto& general = foundation::QsLogger::Instance();
    // emplace leaves an existing entry untouched and reports that through second.
    if (m_secondsByLevel.emplace(level, playedSeconds).second) {
        general.LogInformationFormat("Saving level up timestamp. Player at level {0}. Play time: {1}", level,
                                     playedSeconds);
    } else {
        general.LogErrorFormat("Attempting to save level up data but key already exists: {0}", level);
    }
}

int LevelUpTimestamps::GetMinutesSinceFirstLevel(int playedSeconds) const {
    // Whole minutes, with the rest dropped: level 1 at 0 and 310 seconds played give 5.
    if (const int* reachedAt = FindValue(m_secondsByLevel, 1)) return (playedSeconds - *reachedAt) / 60;
    m_log.LogError(
        "Attempting to calculate time since first player level, however level 1 data is not available. Aborting.");
    return -1;
}

int LevelUpTimestamps::GetMinutesSincePreviousLevel(int targetLevel, int playedSeconds) const {
    const int* reachedAt = FindValue(m_secondsByLevel, targetLevel - 1);
    // Level 1 has no predecessor, so it takes the error path. With level 2 at 310, target level 3
    // at 900 seconds gives 590 / 60 = 9.
    if (targetLevel > 1 && reachedAt) return (playedSeconds - *reachedAt) / 60;
    m_log.LogErrorFormat(
        "Attempting to calculate time since previous player level, however level data is not available. Aborting. "
        "TargetLevel: {0}. m_levelUpTimestamps: {1}. m_levelUpTimestamps.Count: {2}. "
        "m_levelUpTimestamps.ContainsKey(oldLevel): {3} ",
        targetLevel, ToText(), m_secondsByLevel.size(), reachedAt != nullptr);
    return -1;
}

}  // namespace kinfolds::state
