#pragma once

#include "content/localiser/localiser.h"
#include "foundation/localization/localization_service.h"

namespace kinfolds::app {

// Gives the localiser the user's language and the engine's preference store.
class LocaliserDevice final : public content::ILocaliserDevice {
public:
    content::SystemLanguage Language() const override;
    std::string GetPreference(const std::string& key) const override;
    void SetPreference(const std::string& key, const std::string& value) override;
    void DeletePreference(const std::string& key) override;
};

// For tools: a service over the shipped English texts, which text components use from then on.
std::shared_ptr<foundation::ILocalizationService> CreateLocalizationServiceWithGameContent(
    std::shared_ptr<foundation::IMessengerService> messengerService);

}  // namespace kinfolds::app
