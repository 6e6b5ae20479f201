/*
 * Checks when a heap trim falls due and that it really lowers resident memory. The first test
 * feeds made-up readings and times to Due and reports back a pretended trim, so no real memory
 * matters. The second lets AfterCalls work on the real heap and compares Measure before and after.
 * Both pass times as offsets from one clock reading, so neither sleeps.
 */
#include "server/rpc/heap_trim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#ifndef __has_feature
// Compilers without this builtin could not parse the sanitizer check below, even behind the ||.
#define __has_feature(feature) 0
#endif

namespace kinfolds::server {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(HeapTrim, IsDueOnceCallsSettleWithMoreKeptThanAfterTheLastTrim) {
    struct Step {
        const char* what;
        double seconds;
        std::size_t residentMib;
        std::size_t inUseMib;
        bool due;
    };
    const Step steps[] = {
        {"the first look only learns what is in use", 0, 100, 40, false},
        {"calls take more", 1, 120, 50, false},
        {"calls settle with 70 MiB kept", 2, 120, 50, true},
        {"within a few seconds of the trim", 3, 130, 40, false},
        {"the trim's floor of 20 MiB kept falls to 10 as calls take it again", 5, 60, 50, false},
        {"less than a few MiB above the floor", 6, 67, 50, false},
        {"a storm takes and frees it again, with nothing more in use", 7, 80, 50, true},
    };
    HeapTrim trim;
    const auto start = HeapTrim::Clock::now();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const HeapTrim::Look look{step.residentMib * kMiB, step.inUseMib * kMiB};
        const bool due = trim.Due(look, start + std::chrono::milliseconds(static_cast<int>(step.seconds * 1000)));
        EXPECT_EQ(due, step.due);
        // Pretends the trim gave back 50 MiB: at 2 seconds 120 falls to 70, which with 50 in use
        // leaves the floor of 20 kept.
        if (due) trim.Trimmed({look.resident - 50 * kMiB, look.inUse});
    }
}

// Blocks below the size that is mapped apart, every other one freed, so that what is freed stays in the middle of the
// heap, as a storm of calls leaves it.
struct Blocks {
    static constexpr std::size_t kSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;

    void Take(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            blocks.emplace_back(new char[kSize]);
            // Writing to the block makes its pages resident; untouched memory might not show up in
            // Measure.
            std::memset(blocks.back().get(), 1, kSize);
        }
    }
    void FreeEveryOther() {
        for (std::size_t i = 0; i < blocks.size(); i += 2)
            blocks[i].reset();
    }
};

TEST(HeapTrim, GivesBackWhatAStormTookAgainAfterATrim) {
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    HeapTrim trim;
    const auto start = HeapTrim::Clock::now();
    Blocks kept;
    kept.Take(512);
    // This first look comes while all 32 MiB are in use, giving the next call something to compare
    // with.
    trim.AfterCalls(start);
    kept.FreeEveryOther();
    const std::size_t beforeFirst = HeapTrim::Measure().resident;
    trim.AfterCalls(start + std::chrono::seconds(1));
    const std::size_t afterFirst = HeapTrim::Measure().resident;
    // Half the blocks, 16 MiB, were freed; asking for only 8 leaves room for pages the allocator
    // keeps.
    EXPECT_LE(afterFirst + 8 * kMiB, beforeFirst);

    // The storm takes the freed blocks again and frees them: the allocator counts as much free as after the trim.
    {
        // The inner scope frees these 16 MiB before the next measurement.
        Blocks again;
        again.Take(256);
    }
    const std::size_t beforeSecond = HeapTrim::Measure().resident;
    EXPECT_GE(beforeSecond, afterFirst + 8 * kMiB);
    trim.AfterCalls(start + std::chrono::seconds(4));
    EXPECT_LE(HeapTrim::Measure().resident + 8 * kMiB, beforeSecond);
}

}  // namespace
}  // namespace kinfolds::server
