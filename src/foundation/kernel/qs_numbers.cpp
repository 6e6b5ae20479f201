#include "foundation/kernel/qs_numbers.h"

#include <zlib.h>

#include <algorithm>

#include "base/exceptions.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds::foundation {
namespace {

constexpr int BytesInInt = 4;

// Rewrites one of the provider's marks as the invariant one. False when the text already holds
// the invariant mark, which that culture does not accept.
bool Translate(std::string& text, std::string_view mark, std::string_view invariantMark) {
    if (mark == invariantMark) return true;
    if (ContainsText(text, invariantMark)) return false;
    text = ReplaceAll(text, mark, invariantMark);
    return true;
}

template <class T>
std::optional<T> ParseInvariant(std::string_view text) {
    if constexpr (std::is_integral_v<T>) {
        const auto wide = TryParse<std::int64_t>(text);
        return wide && std::in_range<T>(*wide) ? std::optional(static_cast<T>(*wide)) : std::nullopt;
    } else {
        return TryParse<T>(text);
    }
}

}  // namespace

template <class T>
bool QsNumber<T>::TryParse(std::string_view text, const FormatProvider& provider, T& value) {
    std::string invariant(text);
    const bool readable = Translate(invariant, provider.decimalSeparator, DefaultFormatProvider.decimalSeparator) &&
                          Translate(invariant, provider.negativeSign, DefaultFormatProvider.negativeSign);
    const auto parsed = readable ? ParseInvariant<T>(invariant) : std::nullopt;
    value = parsed.value_or(0);
    return parsed.has_value();
}

template <class T>
T QsNumber<T>::Parse(std::string_view text, const FormatProvider& provider) {
    T value{};
    if (!TryParse(text, provider, value)) {
        throw FormatException(Format("\"{0}\" is not a number, or is out of range.", text));
    }
    return value;
}

template <class T>
std::string QsNumber<T>::ToString(T value) {
    return ToText(value);
}

template struct QsNumber<std::uint8_t>;
template struct QsNumber<std::int16_t>;
template struct QsNumber<std::int32_t>;
template struct QsNumber<std::int64_t>;
template struct QsNumber<float>;
template struct QsNumber<double>;

std::uint32_t QsByte::Crc32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

std::uint32_t QsByte::Crc32(std::string_view bytes) {
    return Crc32({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void QsInt::CopyToByteArray(std::int32_t value, std::span<std::uint8_t> destination, int offset) {
    CopyToByteArrayLE(value, destination, offset);
    std::ranges::reverse(destination.subspan(offset, BytesInInt));
}

void QsInt::CopyToByteArrayLE(std::int32_t value, std::span<std::uint8_t> destination, int offset) {
    if (!destination.data()) throw ArgumentException("Destination array cannot be null");
    if (offset < 0 || std::ssize(destination) - offset < BytesInInt) {
        throw ArgumentException("Not enough room in the destination array");
    }
    for (int i = 0; i < BytesInInt; ++i) {
        destination[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

bool QsBool::TryParse(std::string_view text, bool& value) {
    value = text == "1" || EqualsIgnoreCase(text, "true");
    return value || text == "0" || EqualsIgnoreCase(text, "false");
}

bool QsBool::TryParseToByte(std::string_view text, std::uint8_t& value) {
    bool flag = false;
    const bool parsed = TryParse(text, flag);
    value = flag ? BOOL_AS_BYTE_TRUE : BOOL_AS_BYTE_FALSE;
    return parsed;
}

std::uint8_t QsBool::ParseToByte(std::string_view text) {
    std::uint8_t value = BOOL_AS_BYTE_FALSE;
    TryParseToByte(text, value);
    return value;
}

}  // namespace kinfolds::foundation
