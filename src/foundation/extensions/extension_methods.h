#pragma once

#include <bit>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_names.h"

namespace kinfolds::foundation {

namespace detail {
template <class E, int... Bits>
std::vector<E> NamedFlags(std::integer_sequence<int, Bits...>) {
    std::vector<E> flags;
    // Each spelling has one entry if that bit has a name, and none otherwise.
    ((kinfolds::detail::ReadEnumSpelling(kinfolds::detail::SpellValues<static_cast<E>(1ull << Bits)>()).empty()
          ? void()
          : flags.push_back(static_cast<E>(1ull << Bits))),
     ...);
    return flags;
}
}  // namespace detail

// The single-bit enumerators that are set in the value, lowest first.
template <NamedEnum E>
std::vector<E> GetUniqueFlags(E value) {
    using Bits = std::underlying_type_t<E>;
    static const std::vector<E> s_flags =
        detail::NamedFlags<E>(std::make_integer_sequence<int, std::numeric_limits<Bits>::digits>());
    std::vector<E> flags = s_flags;
    std::erase_if(flags, [&](E flag) { return (static_cast<Bits>(value) & static_cast<Bits>(flag)) == 0; });
    return flags;
}

// At most the first maxLength characters of UTF-8 text; no character is split.
inline std::string Truncate(std::string_view text, int maxLength) {
    size_t end = 0;
    for (int characters = 0; end < text.size(); ++end) {
        const bool startsCharacter = (text[end] & 0xC0) != 0x80;
        if (startsCharacter && characters++ >= maxLength) break;
    }
    return std::string(text.substr(0, end));
}

}  // namespace kinfolds::foundation
