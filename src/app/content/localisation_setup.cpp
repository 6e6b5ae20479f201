/*
 * Passes the localiser's questions about language and stored preferences straight to the device
 * and the engine, and builds a localisation service from the game's own content.
 */
#include "app/content/localisation_setup.h"

#include "engine/assets/player_prefs.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/content/device_language.h"
#include "ui/text/qs_text.h"

namespace kinfolds::app {

content::SystemLanguage LocaliserDevice::Language() const {
    return state::DeviceLanguage();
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

// The text class and the returned service share one localiser, so both work from the same language
// and texts. Nothing is registered here, which leaves that to the caller.
std::shared_ptr<foundation::ILocalizationService> CreateLocalizationServiceWithGameContent(
    std::shared_ptr<foundation::IMessengerService> messengerService) {
    const auto localiser = content::Localiser::CreateWithGameContent();
    ui::QsText::Setup(localiser, &foundation::LogChannels::Localization());
    return std::make_shared<foundation::LocalizationService>(localiser, std::move(messengerService));
}

}  // namespace kinfolds::app
