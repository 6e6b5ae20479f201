#include "base/clock.h"

#include <ctime>
#include <random>

#include "base/random.h"

namespace kinfolds {
namespace {

class SystemClock : public Clock {
public:
    DateTime UtcNow() const override { return DateTime::UnixEpoch() + Read(CLOCK_REALTIME); }
    double Realtime() const override { return (Read(CLOCK_BOOTTIME) - m_started).TotalSeconds(); }

    TimeSpan UtcOffsetAt(DateTime utc) const override {
        const std::time_t seconds = utc.ToUnixSeconds();
        std::tm local{};
        localtime_r(&seconds, &local);
        return TimeSpan(local.tm_gmtoff * TimeSpan::TicksPerSecond);
    }

    // The device is slow to open and to read, and a server draws seeds for every id that it makes, so each thread
    // reads it once and draws the rest from a generator of its own.
    std::uint64_t NextSeed() override {
        thread_local Random generator([] {
            std::random_device device;
            return std::uint64_t{device()} << 32 | device();
        }());
        return generator.NextBits();
    }

private:
    static TimeSpan Read(clockid_t id) {
        timespec now{};
        clock_gettime(id, &now);
        return TimeSpan(now.tv_sec * TimeSpan::TicksPerSecond + now.tv_nsec / 100);
    }

    TimeSpan m_started = Read(CLOCK_BOOTTIME);
};

std::atomic<Clock*> s_replacement = nullptr;

}  // namespace

Clock& Clock::Current() {
    static auto* s_system = new SystemClock;
    Clock* replacement = s_replacement;
    return replacement ? *replacement : *s_system;
}

SteppedClock::SteppedClock(std::uint64_t seed, DateTime start)
    : m_previous(s_replacement),
      m_start(start.Ticks()),
      m_seed(seed << 32),
      m_otherThreadsSeed((seed << 32) + (1U << 31)),
      m_thread(std::this_thread::get_id()) {
    // The first use of the shared generator draws a seed, which must not be one of this clock's.
    Random::Shared() = Random(seed);
    s_replacement = this;
}

SteppedClock::~SteppedClock() {
    s_replacement = m_previous;
}

std::uint64_t SteppedClock::NextSeed() {
    return Random(std::this_thread::get_id() == m_thread ? ++m_seed : ++m_otherThreadsSeed).NextBits();
}

double ThreadCoreSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace kinfolds
