#include "foundation/kernel/random_chain_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "foundation/kernel/random_md5.h"

namespace kinfolds::foundation {
namespace {

// Waits, without sleeping, until the worker has filled its buffer, so that the next draws come from it.
void AwaitAFullBuffer(const RandomChainAhead& ahead) {
    while (ahead.statesWorkedOut() < 8192) {
        std::this_thread::yield();
    }
}

// Draws a mix of every kind from both and expects the same numbers and states throughout.
void ExpectTheSameDraws(RandomMD5& plain, RandomMD5& ahead, int count) {
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(plain.NextInt(1 + i % 997), ahead.NextInt(1 + i % 997)) << "draw " << i;
        ASSERT_EQ(plain.NextDouble(1000), ahead.NextDouble(1000)) << "draw " << i;
        ASSERT_EQ(RandomMD5Extensions::NextInt(plain, {-50, 50}), RandomMD5Extensions::NextInt(ahead, {-50, 50}));
        if (i % 1000 == 0) ASSERT_EQ(plain.GetSeed(), ahead.GetSeed()) << "draw " << i;
    }
}

TEST(RandomChainAhead, DrawsExactlyWhatTheGeneratorDrawsAloneThroughReseedsAndCopies) {
    RandomMD5 plain(12345);
    RandomMD5 drawn(12345);
    std::optional<RandomChainAhead> ahead(std::in_place, drawn);
    AwaitAFullBuffer(*ahead);
    // Long enough to take from the buffer, overtake the worker and wait for it many times over.
    ExpectTheSameDraws(plain, drawn, 100'000);
    EXPECT_TRUE(ahead->following());

    // A copy goes on by itself; the original keeps its chain worked out ahead.
    RandomMD5 copy = drawn;
    RandomMD5 plainCopy = plain;
    ExpectTheSameDraws(plainCopy, copy, 2'000);
    ExpectTheSameDraws(plain, drawn, 2'000);
    EXPECT_TRUE(ahead->following());

    // A seed set in mid-replay, or a state copied over it, ends the worker; the draws go on the same.
    for (auto reseed :
         {+[](RandomMD5& random) { random.SetSeed(-7); }, +[](RandomMD5& random) { random = RandomMD5(99); }}) {
        RandomMD5 again(3);
        RandomMD5 drawnAgain(3);
        RandomChainAhead aheadAgain(drawnAgain);
        AwaitAFullBuffer(aheadAgain);
        ExpectTheSameDraws(again, drawnAgain, 500);
        reseed(again);
        reseed(drawnAgain);
        EXPECT_EQ(again.GetSeed(), drawnAgain.GetSeed());
        ExpectTheSameDraws(again, drawnAgain, 5'000);
        EXPECT_FALSE(aheadAgain.following());
    }

    // Ended before the replay drew all it could: the generator goes on alone.
    ahead.reset();
    ExpectTheSameDraws(plain, drawn, 2'000);
}

// Waits, without sleeping, until the worker has written `count` states, for at most ten seconds.
bool AwaitStatesWorkedOut(const RandomChainAhead& ahead, std::uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ahead.statesWorkedOut() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(RandomChainAhead, ResumesEachWaitingWorkerOnceAHalfOfItsBufferIsTaken) {
    // Two chains whose workers both wait on full buffers; each goes on when a half of its own is taken, and only then.
    RandomMD5 first(5);
    RandomMD5 second(6);
    const RandomChainAhead firstAhead(first);
    const RandomChainAhead secondAhead(second);
    AwaitAFullBuffer(firstAhead);
    AwaitAFullBuffer(secondAhead);
    for (std::uint64_t halves = 1; halves <= 4; ++halves) {
        for (int draw = 0; draw < 4096; ++draw) {
            first.NextInt(10);
        }
        // The half is told of as the first state after it is taken.
        first.NextInt(10);
        ASSERT_TRUE(AwaitStatesWorkedOut(firstAhead, 8192 + halves * 4096)) << "half " << halves;
        EXPECT_EQ(secondAhead.statesWorkedOut(), 8192u);
    }
    for (int draw = 0; draw < 4097; ++draw) {
        second.NextInt(10);
    }
    EXPECT_TRUE(AwaitStatesWorkedOut(secondAhead, 8192 + 4096));
    EXPECT_EQ(first.GetSeed(), [] {
        RandomMD5 plain(5);
        for (int draw = 0; draw < 4 * 4097; ++draw) {
            plain.NextInt(10);
        }
        return plain.GetSeed();
    }());
}

TEST(RandomChainAhead, EndsItsWorkerWhateverItWasDoing) {
    // Waiting for room in a full buffer, in mid-chain, and before it ever ran.
    RandomMD5 full(1);
    std::optional<RandomChainAhead> waiting(std::in_place, full);
    AwaitAFullBuffer(*waiting);
    waiting.reset();

    RandomMD5 busy(2);
    std::optional<RandomChainAhead> running(std::in_place, busy);
    busy.NextInt(10);
    running.reset();

    RandomMD5 fresh(3);
    {
        const RandomChainAhead ahead(fresh);
    }
    EXPECT_EQ(fresh.GetSeed(), 3);
    EXPECT_EQ(fresh.NextInt(100), RandomMD5(3).NextInt(100));
}

}  // namespace
}  // namespace kinfolds::foundation
