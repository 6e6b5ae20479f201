#pragma once

#include "content/localiser/localiser.h"

namespace kinfolds::app {

// Gives the localiser the user's language and the engine's preference store.
class LocaliserDevice final : public content::ILocaliserDevice {
public:
    content::SystemLanguage Language() const override;
    std::string GetPreference(const std::string& key) const override;
    void SetPreference(const std::string& key, const std::string& value) override;
    void DeletePreference(const std::string& key) override;
};

}  // namespace kinfolds::app
