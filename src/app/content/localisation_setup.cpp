#include "app/content/localisation_setup.h"

#include <map>

#include "engine/assets/player_prefs.h"
#include "foundation/kernel/logging/log_channels.h"
#include "platform/device_info.h"
#include "ui/text/qs_text.h"

namespace kinfolds::app {

content::SystemLanguage LocaliserDevice::Language() const {
    using enum content::SystemLanguage;
    static const std::map<std::string, content::SystemLanguage> s_byCode = {
        {"ca", Catalan}, {"de", German},  {"en", English},           {"es", Spanish}, {"eu", Basque},
        {"fr", French},  {"it", Italian}, {"ja", Japanese},          {"ko", Korean},  {"pt", Portuguese},
        {"ru", Russian}, {"tr", Turkish}, {"zh", ChineseSimplified},
    };
    const auto language = ValueOr(s_byCode, platform::DeviceInfo::Language(), Unknown);
    const std::string territory = platform::DeviceInfo::Territory();
    const bool isTraditional = territory == "TW" || territory == "HK" || territory == "MO";
    return language == ChineseSimplified && isTraditional ? ChineseTraditional : language;
}

std::string LocaliserDevice::GetPreference(const std::string& key) const {
    return engine::PlayerPrefs::GetString(key);
}

void LocaliserDevice::SetPreference(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}

void LocaliserDevice::DeletePreference(const std::string& key) {
    engine::PlayerPrefs::DeleteKey(key);
}

std::shared_ptr<foundation::ILocalizationService> CreateLocalizationServiceWithGameContent(
    std::shared_ptr<foundation::IMessengerService> messengerService) {
    const auto localiser = content::Localiser::CreateWithGameContent();
    ui::QsText::Setup(localiser, &foundation::LogChannels::Localization());
    return std::make_shared<foundation::LocalizationService>(localiser, std::move(messengerService));
}

}  // namespace kinfolds::app
