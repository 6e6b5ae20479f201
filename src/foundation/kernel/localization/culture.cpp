/*
 * Picks a culture's number marks from the language part of an ISO code.
 */
#include "foundation/kernel/localization/localiser.h"

namespace kinfolds::foundation {

Culture Culture::FromIsoCode(std::string_view isoCode) {
    const std::string name(isoCode);
    // Without a hyphen, find returns npos and substr keeps the whole code, so "fr" matches just as
    // "fr-CA" does.
    const std::string_view language = isoCode.substr(0, isoCode.find('-'));
    for (const char* groupsWithPoint : {"de", "es", "it", "pt", "tr"}) {
        if (language == groupsWithPoint) return {name, ".", ","};
    }
    if (language == "fr" || language == "ru") return {name, "\u00A0", ","};
    return {name};
}

}  // namespace kinfolds::foundation
