/*
 * Keeps a list of time-stamped splits in which pauses and resumes are entries too, each holding
 * the active time since the entry before it. Split chooses how a new entry is measured: the first
 * one and a resume count 0, and one after a resume also reports the time saved before the pause.
 * Start has to come before Stop, Pause and Resume, while Split starts the watch by itself. After
 * Stop, only Reset makes the watch usable again.
 */
#include "foundation/time/real_time_stop_watch.h"

#include "base/frame_time.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::foundation {
namespace {

float Now() {
    return static_cast<float>(Time::RealtimeSinceStartup());
}

}  // namespace

// Assigning a fresh watch clears the times, splits and pause flag together and keeps the log
// channel.
void RealTimeStopWatch::Reset() {
    *this = RealTimeStopWatch(*m_logChannel);
}

void RealTimeStopWatch::Start() {
    if (HasStarted())
        return m_logChannel->LogError("Cannot start timer if it has already been started and hasn't been reset.");
    m_startTime = Now();
    m_stopTime = kNotSet;
}

void RealTimeStopWatch::Stop() {
    if (!HasStarted()) return m_logChannel->LogError("Cannot stop timer if it has not been started previously.");
    if (HasStopped()) return m_logChannel->LogError("Cannot stop timer if it has already been stopped.");
    // No split is added here, so time since the last one is missing from Accumulated.
    m_stopTime = Now();
}

void RealTimeStopWatch::Pause() {
    if (!HasStarted()) return m_logChannel->LogError("Cannot pause timer if it hasn't yet started.");
    if (HasStopped()) return m_logChannel->LogError("Cannot pause timer if the watch is already stopped.");
    if (m_isPaused) return m_logChannel->LogError("Cannot pause timer if it it's already paused.");
    m_isPaused = true;
    Split(KEY_PAUSE);
}

void RealTimeStopWatch::Resume() {
    if (!HasStarted()) return m_logChannel->LogError("Cannot resume timer if it hasn't yet started.");
    if (HasStopped()) return m_logChannel->LogError("Cannot resume timer if the watch is already stopped.");
    if (!m_isPaused) return m_logChannel->LogError("Cannot resume timer if it it hasn't been paused.");
    m_isPaused = false;
    Split(KEY_RESUME);
}

float RealTimeStopWatch::Split(const std::string& name) {
    if (!HasStarted()) Start();
    if (HasStopped()) {
        m_logChannel->LogError("Cannot split timer if it has already been stopped.");
        return -1;
    }
    if (name == KEY_RESUME || m_splits.empty()) return AddSplit(name, false);
    return m_splits.back().name == KEY_RESUME ? SplitAfterResume(name) : AddSplit(name, true);
}

float RealTimeStopWatch::SplitAfterResume(const std::string& name) {
    if (m_splits.size() < 2) {
        m_logChannel->LogError(
            "Attempting to calculate split time after resuming, however cannot retrieve the needed information in the "
            "split list. Aborting.");
        return -1;
    }
    // A copy, since AddSplit may reallocate the list and leave a reference dangling.
    const SplitInfo beforeResume = m_splits[m_splits.size() - 2];
    // Happens when a split was taken during the pause, which puts it between the two entries.
    // Nothing is recorded then.
    if (beforeResume.name != KEY_PAUSE) {
        m_logChannel->LogError(
            "Attempting to calculate split time after resuming, however cannot retrieve the previous pause splits. "
            "Aborting.");
        return -1;
    }
    // Split at 0 s, pause at 3, resume at 10, split at 12: the new entry stores 2 and the caller
    // gets 2 + 3 = 5. Storing 5 would make Accumulated count the 3 twice.
    return AddSplit(name, true) + beforeResume.duration;
}

// `counts` must be false for an empty list, which has no last entry to measure from.
float RealTimeStopWatch::AddSplit(const std::string& name, bool counts) {
    const float now = Now();
    const float duration = counts ? now - m_splits.back().timeStamp : 0;
    m_splits.push_back({name, now, duration});
    return duration;
}

float RealTimeStopWatch::Accumulated() const {
    float total = 0;
    for (const SplitInfo& split : m_splits) {
        total += split.duration;
    }
    return total;
}

}  // namespace kinfolds::foundation
