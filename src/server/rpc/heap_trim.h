#pragma once

#include <chrono>
#include <cstddef>

namespace kinfolds::server {

// Gives back to the system the memory that the allocator keeps once a storm of calls has freed it. The allocator keeps
// what is freed in the middle of its heaps, one for each of dozens of threads, and gives it back only when trimmed.
// What it keeps so is what the process holds in memory beyond what is handed out. Once that has grown by a few MiB
// since the last trim, and calls no longer take more (what is handed out has not grown since the last look), it is
// given back, at most every few seconds, so that a storm under way does not take it again page by page. The freed
// memory that the allocator counts would miss it: what was given back still counts as free, and a storm that takes
// and frees it again makes it resident without changing the count.
class HeapTrim {
public:
    using Clock = std::chrono::steady_clock;

    struct Look {
        // The bytes that the process holds in memory that no file backs.
        std::size_t resident = 0;
        // Of those, the bytes that the allocator has handed out.
        std::size_t inUse = 0;
    };

    static constexpr std::size_t kKeptBeforeTrimming = std::size_t{8} << 20;
    static constexpr Clock::duration kTrimAtMostEvery = std::chrono::seconds(2);

    static Look Measure();
    // Whether the look, taken at `now`, calls for a trim; one that does counts as the time of the last trim.
    bool Due(const Look& look, Clock::time_point now);
    // What a trim left kept, the new floor.
    void Trimmed(const Look& after);
    // Measures, and trims when due.
    void AfterCalls(Clock::time_point now);

private:
    static std::size_t Kept(const Look& look);

    // The least kept since the last trim, so that what calls take again and free counts as kept anew.
    std::size_t m_keptSinceTrimmed = 0;
    // Handed out at the last look, to tell whether calls take more.
    std::size_t m_inUseBefore = 0;
    Clock::time_point m_lastTrimmed;
};

}  // namespace kinfolds::server
