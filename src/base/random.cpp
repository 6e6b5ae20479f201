/*
 * Steps a 64-bit state and scrambles it into bits, from which Range, Value and NextDouble cut
 * their numbers. NewGuid uses no generator and draws two seeds from the Clock.
 */
#include "base/random.h"

#include <fmt/format.h>

#include "base/clock.h"

namespace kinfolds {

Random::Random() : m_state(Clock::Current().NextSeed()) {}

Random& Random::Shared() {
    thread_local Random s_shared;
    return s_shared;
}

// SplitMix64.
std::uint64_t Random::NextBits() {
    std::uint64_t bits = m_state += 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    return bits ^ bits >> 31;
}

int Random::Range(int min, int max) {
    // Taken in 64 bits, since max - min can overflow an int. Range(5, 8) with a draw of 0.9 cuts
    // 2.7 to 2 and gives 7.
    const std::int64_t span = std::int64_t{max} - min;
    return static_cast<int>(min + static_cast<std::int64_t>(NextDouble() * static_cast<double>(span)));
}

float Random::Value() {
    // The top 24 bits fit a float exactly, and dividing by their greatest value lets the result
    // reach 1.
    return static_cast<float>(NextBits() >> 40) / 0xFFFFFF;
}

double Random::NextDouble() {
    return static_cast<double>(NextBits() >> 11) * 0x1p-53;
}

std::string NewGuid() {
    const std::uint64_t high = Clock::Current().NextSeed();
    const std::uint64_t low = Clock::Current().NextSeed();
    // The fixed 4 is the version; the mask and 0x8000 make the fourth group start with 8, 9, a or
    // b.
    return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", high >> 32, high >> 16 & 0xFFFF, high & 0xFFF,
                       (low >> 48 & 0x3FFF) | 0x8000, low & 0xFFFF'FFFF'FFFF);
}

}  // namespace kinfolds
