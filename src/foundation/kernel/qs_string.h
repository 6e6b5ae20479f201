#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::foundation {

// Text to bytes and back. Bytes that are not UTF-8 become U+FFFD.
struct QsString {
    // Throws ArgumentOutOfRangeException when there are fewer than `count` bytes.
    static std::string DecodeUtf8(std::span<const std::uint8_t> bytes, int count);
    // UTF-8, or else UTF-16 with the low byte of each unit first.
    static std::vector<std::uint8_t> GetBytes(std::string_view text, bool isUtf8);
};

}  // namespace kinfolds::foundation
