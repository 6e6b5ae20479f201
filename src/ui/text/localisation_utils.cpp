/*
 * Lists the game's languages and converts between their ids, names and locale codes. All
 * conversions go by position in the list of ids, so the three lists must keep the same order.
 */
#include "ui/text/localisation_utils.h"

#include "base/collections.h"
#include "base/enum_names.h"

namespace kinfolds::ui {

using foundation::ELanguageId;

const std::vector<ELanguageId>& LocalisationUtils::GetLanguageIds() {
    // Built once, on first use, in the order of EnumValues. The reference stays valid afterwards.
    static const auto s_languageIds = [] {
        std::vector<ELanguageId> ids = EnumValues<ELanguageId>();
        std::erase(ids, ELanguageId::None);
        return ids;
    }();
    return s_languageIds;
}

const std::vector<std::string>& LocalisationUtils::GetLanguageNames() {
    static const auto s_languageNames = [] {
        std::vector<std::string> names;
        std::ranges::transform(GetLanguageIds(), std::back_inserter(names), EnumName<ELanguageId>);
        return names;
    }();
    return s_languageNames;
}

std::optional<std::string> LocalisationUtils::LanguageIdToIsoCode(ELanguageId value) {
    // Paired with GetLanguageIds by position: index 2 gives "en". A language added or moved in the
    // enum needs the same change here, since at() throws for an index past the twelfth code.
    constexpr std::array kCodes{"zh_CN", "zh_TW", "en", "fr", "de", "it", "ja", "ko", "pt", "ru", "es", "tr"};
    const int index = IndexOf(GetLanguageIds(), value);
    return index < 0 ? std::nullopt : std::optional<std::string>(kCodes.at(index));
}

ELanguageId LocalisationUtils::NameToLanguageId(const std::string& key) {
    const int index = IndexOf(GetLanguageNames(), key);
    return index < 0 ? ELanguageId::None : GetLanguageIds()[index];
}

}  // namespace kinfolds::ui
