#pragma once

#include <cstdint>
#include <string>

namespace kinfolds {

// A small general-purpose generator, for chance that client and server need not agree on. Not for secrets.
class Random {
public:
    // Seeded by the current Clock.
    Random();
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // The calling thread's generator: Random::Shared().Range(0, 3).
    static Random& Shared();

    std::uint64_t NextBits();
    // From `min` up to but not including `max`; `min` when the two are equal.
    int Range(int min, int max);
    // From `min` to `max`, both included.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // From 0 to 1, both included.
    float Value();
    // From 0 up to but not including 1.
    double NextDouble();

private:
    std::uint64_t m_state;
};

// A version 4 UUID as 36 lower-case characters, drawn from the Clock's seeds.
std::string NewGuid();

}  // namespace kinfolds
