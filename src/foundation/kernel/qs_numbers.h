#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/kernel/qs_types.h"

namespace kinfolds::foundation {

// Reads and writes one type of number the same way on every device. White space and a sign may
// surround the digits; group separators and hexadecimal are refused.
template <class T>
struct QsNumber {
    static constexpr FormatProvider DefaultFormatProvider = QsTypes::DefaultFormatProvider;

    // False, with `value` 0, for a text that is malformed or out of range.
    static bool TryParse(std::string_view text, T& value) { return TryParse(text, DefaultFormatProvider, value); }
    static bool TryParse(std::string_view text, const FormatProvider& provider, T& value);
    // Throws FormatException where TryParse fails.
    static T Parse(std::string_view text, const FormatProvider& provider = DefaultFormatProvider);
    static std::string ToString(T value);
};

struct QsByte : QsNumber<std::uint8_t> {
    // The CRC-32 of IEEE 802.3.
    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
    static std::uint32_t Crc32(std::string_view bytes);
};

struct QsInt : QsNumber<std::int32_t> {
    // Most significant byte first. Both throw ArgumentException, writing nothing, unless all four bytes fit.
    static void CopyToByteArray(std::int32_t value, std::span<std::uint8_t> destination, int offset);
    static void CopyToByteArrayLE(std::int32_t value, std::span<std::uint8_t> destination, int offset);
};

using QsShort = QsNumber<std::int16_t>;
using QsLong = QsNumber<std::int64_t>;
using QsFloat = QsNumber<float>;
using QsDouble = QsNumber<double>;

// Reads "1", "0", and "true" or "false" in any case, with no white space around them.
struct QsBool {
    static constexpr std::uint8_t BOOL_AS_BYTE_TRUE = 1;
    static constexpr std::uint8_t BOOL_AS_BYTE_FALSE = 0;

    static bool TryParse(std::string_view text, bool& value);
    static bool TryParseToByte(std::string_view text, std::uint8_t& value);
    // 0 for a text that is no flag.
    static std::uint8_t ParseToByte(std::string_view text);
};

}  // namespace kinfolds::foundation
