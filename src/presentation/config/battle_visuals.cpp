/*
 * Ties battles to the assets they show: shared effects in one database, environments in another.
 * For an environment, GetEnvironmentBySku picks the config for a sku, or the default one, and that
 * config's GetAddressReference turns its scene name into an address. The scene names are matched
 * against a table fixed in code, so data alone cannot add a scene to it.
 */
#include "presentation/config/battle_visuals.h"

#include "device/assets/address_references.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/loop/grid_visuals.h"

namespace kinfolds::presentation {

void GlobalVisualsDatabase::Describe(engine::Fields<GlobalVisualsDatabase>& fields) {
    fields.Optional("m_loopView", &GlobalVisualsDatabase::m_loopView);
    fields.Optional("m_clickerVfx", &GlobalVisualsDatabase::m_clickerVfx);
    fields.Optional("m_spotlightMoment", &GlobalVisualsDatabase::m_spotlightMoment);
    fields.Optional("m_projectileBehaviour", &GlobalVisualsDatabase::m_projectileBehaviour);
    fields.Optional("m_laserBehaviour", &GlobalVisualsDatabase::m_laserBehaviour);
    fields.Optional("m_cheatFlyingNumber", &GlobalVisualsDatabase::m_cheatFlyingNumber);
    fields.Required("m_battleVisualConfig", &GlobalVisualsDatabase::m_battleVisualConfig);
    fields.Optional("m_bloodDecalsVfx", &GlobalVisualsDatabase::m_bloodDecalsVfx);
}

// Put together by hand, so a new reference field is reported only once it is added here. Nothing
// is filtered out: with three blood decals the list has seven entries, and with none it has four.
std::vector<engine::AssetReference> GlobalVisualsDatabase::GetAllAssetReferences() const {
    std::vector references{m_clickerVfx, m_projectileBehaviour};
    references.insert(references.end(), m_bloodDecalsVfx.begin(), m_bloodDecalsVfx.end());
    references.insert(references.end(), {m_spotlightMoment, m_laserBehaviour});
    return references;
}

void EnvironmentVisualsConfig::Describe(engine::Fields<EnvironmentVisualsConfig>& fields) {
    fields.Required("m_scene", &EnvironmentVisualsConfig::scene);
    fields.Optional("m_sceneAssetReference", &EnvironmentVisualsConfig::sceneReference);
    fields.Required("m_gridData", &EnvironmentVisualsConfig::gridData);
}

const std::map<std::string, const device::AddressReference*>& EnvironmentVisualsConfig::SceneAddressMapping() {
    using namespace device::AddressReferences::Scenes::Environments;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The entries point at the address constants and do not own them.
    static const std::map<std::string, const device::AddressReference*> s_mapping{
        {"SC_Env_Empty", &SC_Env_Empty},
        {"SC_Env_City_1", &SC_Env_City_1},
        {"SC_Env_City_2", &SC_Env_City_2},
        {"SC_Env_Sewers", &SC_Env_Sewers},
        {"SC_Env_Sewers_2", &SC_Env_Sewers_2},
        {"SC_Env_Countryside", &SC_Env_Countryside},
        {"SC_Env_Countryside_Farm", &SC_Env_Countryside_Farm},
        {"SC_Env_Headquarters", &SC_Env_Headquarters},
    };
    return s_mapping;
}

const device::AddressReference* EnvironmentVisualsConfig::GetAddressReference() const {
    // The name must match a key exactly, including case. The config's own sceneReference plays no
    // part in this lookup.
    return ValueOr(SceneAddressMapping(), scene);
}

void EnvironmentVisualsDatabase::Describe(engine::Fields<EnvironmentVisualsDatabase>& fields) {
    fields.Required("m_defaultEnvironment", &EnvironmentVisualsDatabase::m_defaultEnvironment);
    fields.Optional("m_environmentBySku", &EnvironmentVisualsDatabase::environmentBySku);
}

void EnvironmentVisualsDatabase::OnLoaded() {
    environmentBySku.tableIds = {17};
    environmentBySku.KeysLabel = "Environment Content Id";
}

const EnvironmentVisualsDatabase::ConfigPtr& EnvironmentVisualsDatabase::GetEnvironmentBySku(
    const std::string& envSku) const {
    // The result refers to the pointer held by this database, so copy it if it must outlive the
    // database or a change to the map. An unknown sku is logged and still yields an environment.
    if (const ConfigPtr* found = FindValue(environmentBySku, envSku)) return *found;
    foundation::LogChannels::Environment().LogWarningFormat(
        "Could not find environment with sku {0}. Returning default: {1}", envSku, m_defaultEnvironment->name);
    return m_defaultEnvironment;
}

std::vector<EnvironmentVisualsDatabase::ConfigPtr> EnvironmentVisualsDatabase::GetAllEnvVisualsConfig() const {
    std::vector<ConfigPtr> configs;
    // The default environment is listed only if the map holds it too, and a config entered under
    // two skus appears twice.
    for (const auto& [sku, config] : environmentBySku) {
        configs.push_back(config);
    }
    return configs;
}

}  // namespace kinfolds::presentation
