#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/kernel/localization/localiser.h"

namespace kinfolds::ui {

// The languages that the game can be shown in.
struct LocalisationUtils {
    static constexpr foundation::ELanguageId DEFAULT_LANGUAGE_ID = foundation::ELanguageId::English;

    static const std::vector<foundation::ELanguageId>& GetLanguageIds();
    static const std::vector<std::string>& GetLanguageNames();
    static const std::vector<std::string>& GetLanguageNamesAsStringArray() { return GetLanguageNames(); }
    static std::optional<std::string> LanguageIdToIsoCode(foundation::ELanguageId value);
    // None unless the name is exact.
    static foundation::ELanguageId NameToLanguageId(const std::string& key);
};

}  // namespace kinfolds::ui
