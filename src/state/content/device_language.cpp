/*
 * Turns the device's language code into the game's language enum through a fixed table, then uses
 * the territory to split Chinese into its two scripts.
 */
#include "state/content/device_language.h"

#include <map>

#include "base/collections.h"
#include "platform/device_info.h"

namespace kinfolds::state {

content::SystemLanguage DeviceLanguage() {
    using enum content::SystemLanguage;
    static const std::map<std::string, content::SystemLanguage> s_byCode = {
        {"ca", Catalan}, {"de", German},  {"en", English},           {"es", Spanish}, {"eu", Basque},
        {"fr", French},  {"it", Italian}, {"ja", Japanese},          {"ko", Korean},  {"pt", Portuguese},
        {"ru", Russian}, {"tr", Turkish}, {"zh", ChineseSimplified},
    };
    // Codes outside the table give Unknown.
    const auto language = ValueOr(s_byCode, platform::DeviceInfo::Language(), Unknown);
    const std::string territory = platform::DeviceInfo::Territory();
    const bool isTraditional = territory == "TW" || territory == "HK" || territory == "MO";
    // "zh" with "HK" gives ChineseTraditional, "zh" with another territory such as "SG" stays
    // simplified, and "pt" with "MO" stays Portuguese.
    return language == ChineseSimplified && isTraditional ? ChineseTraditional : language;
}

}  // namespace kinfolds::state
