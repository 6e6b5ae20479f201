/*
 * Checks the generator against fixed draws and its chain of states against OpenSSL's MD5. A draw
 * replaces the 64-bit state by the first 8 bytes of its digest, so the seed read after any draw is
 * all that is needed to go on from there. The range helpers draw through the same state, and a
 * range that is empty leaves it untouched.
 */
#include "foundation/kernel/random_md5.h"

#include <gmock/gmock.h>
#include <openssl/evp.h>

#include <array>
#include <bit>
#include <cstring>
#include <random>
#include <set>

#include "base/clock.h"

namespace kinfolds::foundation {
namespace {

TEST(RandomMD5, DrawsTheSequenceThatTheServerDraws) {
    RandomMD5 random(0);
    EXPECT_EQ(random.NextInt(100), 61);
    EXPECT_EQ(random.GetSeed(), 0x008eac3f2b36ea7d);
    for (int expected : {97, 58, 63}) {
        EXPECT_EQ(random.NextInt(100), expected);
    }
    EXPECT_EQ(RandomMD5(1).NextInt(100), 5) << "a negative draw counts by its magnitude";
    EXPECT_EQ(RandomMD5(0).NextDouble(1000), 0.967);
}

// The digest of the state's 8 bytes, least significant first, whose first 8 bytes are the next state.
std::int64_t NextStateByTheLibrary(std::int64_t state) {
    std::array<unsigned char, 8> bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(state) >> (8 * i));
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr), 1);
    std::uint64_t next = 0;
    // Going from byte 7 down to byte 0 leaves digest[0] lowest: a digest that begins 01 02 and
    // then six zeros gives 0x0201.
    for (int i = 7; i >= 0; --i)
        next = next << 8 | digest[i];
    return static_cast<std::int64_t>(next);
}

TEST(RandomMD5, EachStateIsTheMD5OfTheOneBefore) {
    std::mt19937_64 seeds(20261231);
    std::vector<std::int64_t> starts{
        0, -1, 1, INT64_MIN, INT64_MAX, 0x80, 0x00000000ffffffff, INT64_C(0x7fffffff00000000)};
    for (int i = 0; i < 200; ++i)
        starts.push_back(static_cast<std::int64_t>(seeds()));
    for (const std::int64_t start : starts) {
        RandomMD5 random(start);
        std::int64_t expected = start;
        for (int draw = 0; draw < 50; ++draw) {
            random.NextInt(2);
            expected = NextStateByTheLibrary(expected);
            ASSERT_EQ(random.GetSeed(), expected) << "from " << start << ", draw " << draw;
        }
    }
}

TEST(RandomMD5, ASeedTakenInMidSequenceContinuesIt) {
    RandomMD5 first(-1);
    EXPECT_EQ(first.GetSeed(), -1);
    // A range of one can only give 0, yet it still moves the state on, unlike an empty range.
    first.NextInt(1);
    EXPECT_NE(first.GetSeed(), -1);
    RandomMD5 second(first.GetSeed());
    EXPECT_EQ(first.NextInt(1'000'000), second.NextInt(1'000'000));
}

TEST(RandomMD5, EmptyRangesDrawNothing) {
    RandomMD5 random(7);
    EXPECT_EQ(random.NextInt(0), 0);
    EXPECT_EQ(random.NextInt(-5), 0);
    EXPECT_EQ(random.NextDouble(0), 0);
    EXPECT_EQ(random.NextDouble(INT_MAX), 0);
    EXPECT_EQ(RandomMD5Extensions::NextInt(random, {5, 5}), 5);
    EXPECT_EQ(RandomMD5Extensions::NextInt(random, {INT_MIN, INT_MAX}), INT_MIN) << "the span wraps to -1";
    // None of the six calls above may advance the state.
    EXPECT_EQ(random.GetSeed(), 7);
}

TEST(RandomMD5, RangeDrawsCoverTheirRanges) {
    RandomMD5 random(3);
    std::set<int> integers;
    std::set<double> steps;
    for (int i = 0; i < 100; ++i) {
        integers.insert(RandomMD5Extensions::NextInt(random, {2, 5}));
        steps.insert(RandomMD5Extensions::NextDouble(random, {10, 16}));
    }
    // The integer range leaves out its upper end, while the double range reaches both ends, here
    // in steps of 2.
    EXPECT_THAT(integers, testing::ElementsAre(2, 3, 4));
    EXPECT_THAT(steps, testing::ElementsAre(10, 12, 14, 16));
}

TEST(RandomMD5, WithoutASeedItStartsFromTheClocksMillisecond) {
    SteppedClock clock;
    // Whole seconds do not count: 61.25 seconds leave 250 milliseconds.
    clock.Advance(61.25);
    EXPECT_EQ(RandomMD5().GetSeed(), 250);
    EXPECT_EQ(RandomMD5(true).GetSeed(), 250);
}

}  // namespace
}  // namespace kinfolds::foundation
