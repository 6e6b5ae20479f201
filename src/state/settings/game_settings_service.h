#pragma once

#include <optional>

#include "content/tables/fwd.h"
#include "foundation/kernel/settings/player_package_suite.h"
#include "foundation/services/service_locator.h"
#include "network/settings/environment.h"

namespace kinfolds::state {

// What the settings package says of this build, and the default rows of the two settings tables.
class IGameSettingsService : public virtual foundation::IService {
public:
    virtual foundation::Version GetGameVersion() = 0;
    virtual network::Environment GetNetworkEnvironment() = 0;
    virtual std::optional<foundation::PipelineJob> GetPipelineJob() = 0;
    // These two need the content service, and throw when the content lacks the row.
    virtual const content::ISettingsKinfoldsDefinition& GetSettingsKinfold() const = 0;
    virtual const content::ISettingsMainLoopDefinition& GetSettingsMainLoop() const = 0;
};

// Loads the package when it is first asked. Without one the version is 0.0.0 and the environment is of type None.
class GameSettingsService : public IGameSettingsService {
public:
    static constexpr const char* DefaultKinfoldsSettingsSku = "settings_kinfolds_default";
    static constexpr const char* DefaultMainLoopSettingsSku = "settings_ml_default";

    foundation::Version GetGameVersion() override;
    network::Environment GetNetworkEnvironment() override;
    std::optional<foundation::PipelineJob> GetPipelineJob() override;
    const content::ISettingsKinfoldsDefinition& GetSettingsKinfold() const override;
    const content::ISettingsMainLoopDefinition& GetSettingsMainLoop() const override;
    void Dispose() override;

private:
    template <class Property>
    std::shared_ptr<Property> Find();

    std::shared_ptr<foundation::PlayerPackageSuite> m_package;
    std::shared_ptr<network::PlayerNetworkManagerProperty> m_networkProperty;
};

}  // namespace kinfolds::state
