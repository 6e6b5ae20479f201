#include "foundation/kernel/random_md5.h"

#include "base/date_time.h"
#include "foundation/kernel/random_chain_ahead.h"

#include <fmt/ranges.h>

#include <utility>

namespace kinfolds::foundation {

RandomMD5::RandomMD5() {
    SetSeed(DateTime::Now().Millisecond());
}

void RandomMD5::SetSeed(std::int64_t seed) {
    if (seed != GetSeed()) LeaveChainAhead();
    const auto bits = static_cast<std::uint64_t>(seed);
    m_block[0] = static_cast<std::uint32_t>(bits);
    m_block[1] = static_cast<std::uint32_t>(bits >> 32);
}

std::int64_t RandomMD5::GetSeed() const {
    return static_cast<std::int64_t>(std::uint64_t{m_block[0]} | std::uint64_t{m_block[1]} << 32);
}

std::string RandomMD5::ByteArrayToString(std::span<const std::uint8_t> bytes) {
    return fmt::format("{:02x}", fmt::join(bytes, ""));
}

namespace {

// MD5's 64 additive constants and rotations, and the word of the block that each of its steps reads.
constexpr std::array<std::uint32_t, 64> StepConstants{
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::array<int, 16> Rotations{7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
constexpr std::array<std::uint32_t, 4> InitialWords{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

constexpr int WordOfStep(int step) {
    switch (step / 16) {
        case 0: return step;
        case 1: return (5 * step + 1) % 16;
        case 2: return (3 * step + 5) % 16;
        default: return 7 * step % 16;
    }
}

// Keeps the compiler from moving an addition past this point. Each step's chain runs through the word that the
// step before wrote; the terms that do not depend on it are summed first, so they are ready when it is.
[[gnu::always_inline]] inline void SumUpToHere(std::uint32_t& sum) {
    asm("" : "+r"(sum));
}

// One step: `a` becomes `b` plus the rotated sum of `a`, the step's constant, its word of the block and the round's
// function of `b`, `c` and `d`. Only the first two words of the block vary; the others are the fixed padding, so
// their sums with the constants are worked out at compile time.
template <int Step>
[[gnu::always_inline]] inline void MixStep(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                           std::uint32_t low, std::uint32_t high) {
    constexpr int word = WordOfStep(Step);
    constexpr std::array<std::uint32_t, 16> padding{0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0};
    std::uint32_t sum = a + (StepConstants[Step] + padding[word]);
    if constexpr (word == 0) sum += low;
    if constexpr (word == 1) sum += high;
    SumUpToHere(sum);
    if constexpr (Step < 16) {
        sum += d ^ (b & (c ^ d));
    } else if constexpr (Step < 32) {
        // (b & d) | (c & ~d) as a sum of its two disjoint halves, of which only the first waits on b.
        sum += c & ~d;
        SumUpToHere(sum);
        sum += b & d;
    } else if constexpr (Step < 48) {
        sum += b ^ (c ^ d);
    } else {
        sum += c ^ (b | ~d);
    }
    a = b + std::rotl(sum, Rotations[Step / 16 * 4 + Step % 4]);
}

template <int... Steps>
[[gnu::always_inline]] inline void MixSteps(std::array<std::uint32_t, 4>& words, std::uint32_t low, std::uint32_t high,
                                            std::integer_sequence<int, Steps...>) {
    auto& [a, b, c, d] = words;
    (
        [&] {
            if constexpr (Steps % 4 == 0) MixStep<Steps>(a, b, c, d, low, high);
            if constexpr (Steps % 4 == 1) MixStep<Steps>(d, a, b, c, low, high);
            if constexpr (Steps % 4 == 2) MixStep<Steps>(c, d, a, b, low, high);
            if constexpr (Steps % 4 == 3) MixStep<Steps>(b, c, d, a, low, high);
        }(),
        ...);
}

}  // namespace

// The 8-byte state always fits one block, padded as the constructor does, so a draw is MD5's 64 steps over that
// block alone, without the streaming calls around them: a replay of a week away makes millions. The digest starts
// with the words A and B, which become the state.
void RandomMD5::HashState(std::array<std::uint32_t, 16>& block) {
    std::array<std::uint32_t, 4> words = InitialWords;
    MixSteps(words, block[0], block[1], std::make_integer_sequence<int, 64>{});
    block[0] = words[0] + InitialWords[0];
    block[1] = words[1] + InitialWords[1];
}

void RandomMD5::Step() noexcept {
    if (m_ahead != nullptr) {
        m_ahead->Advance(m_block);
    } else {
        HashState(m_block);
    }
}

void RandomMD5::LeaveChainAhead() {
    if (m_ahead != nullptr) m_ahead->Stop();
    m_aheadNext = m_aheadEnd = nullptr;
}

}  // namespace kinfolds::foundation
