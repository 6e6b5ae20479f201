#include "foundation/kernel/qs_string.h"

#include <unicode/unistr.h>

#include "base/exceptions.h"

namespace kinfolds::foundation {

std::string QsString::DecodeUtf8(std::span<const std::uint8_t> bytes, int count) {
    if (count < 0 || count > std::ssize(bytes)) {
        throw ArgumentOutOfRangeException("The count is outside the bytes to decode.");
    }
    std::string text;
    return icu::UnicodeString::fromUTF8({reinterpret_cast<const char*>(bytes.data()), count}).toUTF8String(text);
}

std::vector<std::uint8_t> QsString::GetBytes(std::string_view text, bool isUtf8) {
    if (isUtf8) return {text.begin(), text.end()};
    const auto units = icu::UnicodeString::fromUTF8(text);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < units.length(); ++i) {
        bytes.push_back(static_cast<std::uint8_t>(units[i]));
        bytes.push_back(static_cast<std::uint8_t>(units[i] >> 8));
    }
    return bytes;
}

}  // namespace kinfolds::foundation
