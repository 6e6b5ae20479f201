#pragma once

#include "foundation/kernel/value_types.h"

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>

// A call to a function seldom called that keeps all of its caller's registers, so that the caller need not save its
// own around a call that mostly does not happen.
#if defined(__clang__) && defined(__x86_64__)
#define KINFOLDS_KEEPS_CALLERS_REGISTERS [[clang::preserve_most]]
#else
#define KINFOLDS_KEEPS_CALLERS_REGISTERS
#endif

namespace kinfolds::foundation {

class RandomChainAhead;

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
    // A copy continues the same sequence on its own, without the original's chain worked out ahead.
    RandomMD5(const RandomMD5& other) : m_block(other.m_block), m_debugEnabled(other.m_debugEnabled) {}
    RandomMD5& operator=(const RandomMD5& other) {
        if (other.GetSeed() != GetSeed()) LeaveChainAhead();
        m_block = other.m_block;
        m_debugEnabled = other.m_debugEnabled;
        return *this;
    }

    void SetSeed(std::int64_t seed);
    // The current state: a generator seeded with it continues this one's sequence.
    std::int64_t GetSeed() const;

    // In [0, bound). A bound below 1 gives 0 without a draw.
    int NextInt(int bound) {
        if (bound < 1) {
            return 0;
        }
        // The smallest draw has no 32-bit magnitude.
        const auto magnitude = static_cast<std::uint32_t>(std::abs(std::int64_t{Next(32)}));
        return static_cast<int>(magnitude % static_cast<std::uint32_t>(bound));
    }
    // One of the `precision` + 1 evenly spaced values from 0 to 1, both ends included.
    double NextDouble(int precision) {
        if (precision < 1 || precision == std::numeric_limits<int>::max()) {
            return 0;
        }
        return static_cast<double>(NextInt(precision + 1)) / precision;
    }

    bool debugEnabled() const { return m_debugEnabled; }

    static std::string ByteArrayToString(std::span<const std::uint8_t> bytes);

private:
    friend class RandomChainAhead;

    // The draws are written here, where their callers see them whole: a replay of a week away makes millions, and
    // most bounds are constants that turn the division into a product.
    std::int32_t Next(int bits) {
        if (m_aheadNext != m_aheadEnd) {
            const std::uint64_t state = *m_aheadNext++;
            m_block[0] = static_cast<std::uint32_t>(state);
            m_block[1] = static_cast<std::uint32_t>(state >> 32);
        } else {
            Step();
        }
        return static_cast<std::int32_t>(m_block[0]) >> ((32 - bits) % 32);
    }
    // Moves the state on by one where no state is handed over: from the chain ahead, or by hashing it. Most draws
    // take a state handed over, so this call keeps every register of its caller, which then keeps its values in
    // them across the draw.
    KINFOLDS_KEEPS_CALLERS_REGISTERS void Step() noexcept;
    // Moves the state in `block` on by one: the first two words become those of the block's digest.
    static void HashState(std::array<std::uint32_t, 16>& block);
    // A state set from elsewhere is not on the chain worked out ahead, so the generator hashes every state itself.
    void LeaveChainAhead();

    // The block that MD5 hashes, in the words it reads: the 8-byte state in the first two, least significant byte
    // first, then the padding of a message of 64 bits, which never changes. Held as words, a draw writes and reads
    // the state whole, where bytes would wait on one another in memory.
    static_assert(std::endian::native == std::endian::little, "MD5 reads its block least significant byte first");
    std::array<std::uint32_t, 16> m_block{0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0};
    bool m_debugEnabled = false;
    RandomChainAhead* m_ahead = nullptr;
    // The states that the chain ahead has handed over and the generator has not yet taken, from the next to the end,
    // each the digest of the one before. A copy takes none of them.
    const std::uint64_t* m_aheadNext = nullptr;
    const std::uint64_t* m_aheadEnd = nullptr;
};

// Draws from a range whose lower end is x and whose upper end is y.
struct RandomMD5Extensions {
    // In [x, y); x without a draw when the range is empty.
    static int NextInt(RandomMD5& random, Int2 range) {
        // The server takes the span in 32 bits, wrap-around included.
        const auto lower = static_cast<std::uint32_t>(range.x);
        const auto span = static_cast<int>(static_cast<std::uint32_t>(range.y) - lower);
        return static_cast<int>(lower + static_cast<std::uint32_t>(random.NextInt(span)));
    }
    // One of the `precision` + 1 evenly spaced values from x to y.
    static double NextDouble(RandomMD5& random, Float2 range, int precision = 3) {
        const double lower = range.x;
        return lower + (range.y - lower) * random.NextDouble(precision);
    }
};

}  // namespace kinfolds::foundation
