#pragma once

#include <string>
#include <vector>

namespace kinfolds::foundation {

class LogChannel;

// Times named splits in real seconds, leaving out paused time. Counting starts at the first split.
// Misuse is logged as an error and changes nothing.
class RealTimeStopWatch {
public:
    static constexpr const char* KEY_PAUSE = "stopwatch_pause";
    static constexpr const char* KEY_RESUME = "stopwatch_resume";

    explicit RealTimeStopWatch(const LogChannel& logChannel) : m_logChannel(&logChannel) {}

    void Reset();
    void Start();
    void Stop();
    void Pause();
    void Resume();
    bool HasStarted() const { return m_startTime != kNotSet; }
    bool HasStopped() const { return m_stopTime != kNotSet; }

    // The active seconds since the previous split, or -1 on misuse. Starts the watch if need be.
    float Split(const std::string& name);
    float Accumulated() const;

private:
    struct SplitInfo {
        std::string name;
        float timeStamp;
        float duration;
    };

    static constexpr float kNotSet = -1;

    float SplitAfterResume(const std::string& name);
    float AddSplit(const std::string& name, bool counts);

    float m_startTime = kNotSet;
    float m_stopTime = kNotSet;
    std::vector<SplitInfo> m_splits;
    bool m_isPaused = false;
    const LogChannel* m_logChannel;
};

}  // namespace kinfolds::foundation
