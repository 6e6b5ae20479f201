#pragma once

#include "foundation/kernel/value_types.h"

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>

namespace kinfolds::foundation {

// The random source that client and server share. Each step hashes the 8-byte state with MD5,
// so the same seed and the same calls give the same draws on any machine. That makes the number
// and the order of draws, and quirks such as the modulo bias, part of the game's rules.
class RandomMD5 {
public:
    // Seeds from the clock's millisecond, for draws that need not match anyone else's.
    RandomMD5();
    template <std::same_as<bool> Flag>
    explicit RandomMD5(Flag debugEnabled) : RandomMD5() {
        m_debugEnabled = debugEnabled;
    }
    explicit RandomMD5(std::int64_t seed) { SetSeed(seed); }

    void SetSeed(std::int64_t seed);
    // The current state: a generator seeded with it continues this one's sequence.
    std::int64_t GetSeed() const;

    // In [0, bound). A bound below 1 gives 0 without a draw.
    int NextInt(int bound);
    // One of the `precision` + 1 evenly spaced values from 0 to 1, both ends included.
    double NextDouble(int precision);

    bool debugEnabled() const { return m_debugEnabled; }

    static std::string ByteArrayToString(std::span<const std::uint8_t> bytes);

private:
    std::int32_t Next(int bits);

    // The block that MD5 hashes, in the words it reads: the 8-byte state in the first two, least significant byte
    // first, then the padding of a message of 64 bits, which never changes. Held as words, a draw writes and reads
    // the state whole, where bytes would wait on one another in memory.
    static_assert(std::endian::native == std::endian::little, "MD5 reads its block least significant byte first");
    std::array<std::uint32_t, 16> m_block{0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0};
    bool m_debugEnabled = false;
};

// Draws from a range whose lower end is x and whose upper end is y.
struct RandomMD5Extensions {
    // In [x, y); x without a draw when the range is empty.
    static int NextInt(RandomMD5& random, Int2 range);
    // One of the `precision` + 1 evenly spaced values from x to y.
    static double NextDouble(RandomMD5& random, Float2 range, int precision = 3);
};

}  // namespace kinfolds::foundation
