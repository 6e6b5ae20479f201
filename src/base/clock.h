#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "base/date_time.h"

namespace kinfolds {

// The one source of time and of seeds. With a SteppedClock in place a run repeats exactly and never waits.
// Every operation may be called from any thread.
class Clock {
public:
    virtual ~Clock() = default;

    // The system's clock, unless a SteppedClock exists.
    static Clock& Current();

    virtual DateTime UtcNow() const = 0;
    // Seconds since the program started. It never goes back, and counts the time that the machine slept.
    virtual double Realtime() const = 0;
    virtual TimeSpan UtcOffsetAt(DateTime utc) const = 0;
    virtual std::uint64_t NextSeed() = 0;
};

// A clock that moves only when told to. It is the current clock for as long as it exists, and reseeds Random.
// Threads other than the one that made it, such as a server's, draw their seeds from a second stream: which thread
// asks first is the system's choice, and it must not change the seeds that either of them gets.
class SteppedClock : public Clock {
public:
    explicit SteppedClock(std::uint64_t seed = 1, DateTime start = DateTime(2026, 3, 2, 12, 0, 0));
    ~SteppedClock() override;

    void Advance(TimeSpan span) { m_elapsed += span.Ticks(); }
    void Advance(double seconds) { Advance(TimeSpan::FromSeconds(seconds)); }
    // Changes the date as a user would; Realtime is not affected.
    void SetUtcNow(DateTime now) { m_start = now.Ticks() - m_elapsed; }
    // The zone is UTC until this is called.
    void SetTimeZone(std::function<TimeSpan(DateTime utc)> offsetAt) { m_offsetAt = std::move(offsetAt); }

    DateTime UtcNow() const override { return DateTime(m_start + m_elapsed, DateTimeKind::Utc); }
    double Realtime() const override { return TimeSpan(m_elapsed).TotalSeconds(); }
    TimeSpan UtcOffsetAt(DateTime utc) const override { return m_offsetAt ? m_offsetAt(utc) : TimeSpan(); }
    std::uint64_t NextSeed() override;

private:
    Clock* m_previous;
    std::atomic<std::int64_t> m_start;
    std::atomic<std::int64_t> m_elapsed = 0;
    std::atomic<std::uint64_t> m_seed;
    std::atomic<std::uint64_t> m_otherThreadsSeed;
    std::thread::id m_thread;
    std::function<TimeSpan(DateTime)> m_offsetAt;
};

// The calling thread's own time on a core, in seconds: what its work cost, which the machine's other work does not
// lengthen. A measure, not a clock, so no SteppedClock stands in for it.
double ThreadCoreSeconds();

}  // namespace kinfolds
