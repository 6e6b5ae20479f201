#pragma once

#include <string>
#include <string_view>

namespace kinfolds::server {

// The rules for names that players choose, for themselves and for kinfolds. A name is kept and shown as it was typed;
// these only decide whether it may be used and which other names it would be mistaken for.
namespace names {

enum class Verdict {
    Usable,
    // It holds something that would change how the text around it is drawn or read: a control or format character,
    // a direction override, a line break, or text that is not UTF-8.
    Inappropriate,
    // Too short or too long once the characters that cannot be seen are left out, or nothing but those; or longer
    // than twice the longest, those characters included.
    WrongLength,
};

// Lengths count the characters that can be seen; a name may hold at most as many again that cannot be.
Verdict Judge(std::string_view name, int shortest, int longest);

// What the name looks like, whatever its case, spacing or the alphabet of its letters: two names with the same
// skeleton would be taken for each other. Empty for text that is not UTF-8.
std::string Skeleton(std::string_view name);

}  // namespace names
}  // namespace kinfolds::server
