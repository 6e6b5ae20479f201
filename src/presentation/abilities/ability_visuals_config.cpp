/*
 * Describes to the engine how the visuals of abilities are read from assets, and looks the
 * settings of an ability up by its sku. The database holds one default and a dictionary by sku:
 * one lookup falls back to the default with a warning, while the other answers null in silence, so
 * a caller chooses by whether a missing entry is worth reporting. A derived config names its base
 * in its own description, so that the shared fields are described for it too.
 */
#include "presentation/abilities/ability_visuals_config.h"

#include "base/collections.h"
#include "content/tables/game_tables.h"
#include "engine/behaviour/behavior_tree.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::presentation {

namespace {

// One flag, or a list of them.
void ReadImmunityMode(AbilityVisualsConfig& config, const engine::Node& node) {
    for (const engine::Node& flag : node.IsList() ? node.Items() : std::vector{node}) {
        // The flags are or-ed into what the config already holds, so their order and any repeats
        // make no difference: a list of two flags leaves both set.
        config.immunityMode = config.immunityMode | flag.As<battle::ImmunityMode>();
    }
}

}  // namespace

void AbilityVisualsConfig::Describe(engine::Fields<AbilityVisualsConfig>& fields) {
    fields.Optional("m_animationMode", &AbilityVisualsConfig::animationMode);
    fields.Shorthand("m_immunityMode", ReadImmunityMode);
    fields.Optional("m_abilityBehaviourTree", &AbilityVisualsConfig::abilityBehaviourTree);
}

void GenericAbilityVisualsConfig::Describe(engine::Fields<GenericAbilityVisualsConfig>& fields) {
    fields.Base<AbilityVisualsConfig>();
    fields.Optional("m_lookAtTarget", &GenericAbilityVisualsConfig::lookAtTarget);
}

AbilityVisualsConfigBySkus::AbilityVisualsConfigBySkus()
    : SkuSerializableDictionary({content::GameTables::HeroAbilityTableId}) {}

void AbilitiesVisualsDatabase::Describe(engine::Fields<AbilitiesVisualsDatabase>& fields) {
    fields.Required("m_defaultAbilityConfig", &AbilitiesVisualsDatabase::m_defaultAbilityConfig);
    fields.Optional("m_abilityConfigPerSku", &AbilitiesVisualsDatabase::m_abilityConfigPerSku);
}

std::shared_ptr<AbilityVisualsConfig> AbilitiesVisualsDatabase::FindAbilityVisualsConfig(
    const std::string& abilitySku) const {
    const auto* found = FindValue(m_abilityConfigPerSku, abilitySku);
    return found ? *found : nullptr;
}

std::shared_ptr<AbilityVisualsConfig> AbilitiesVisualsDatabase::GetAbilityVisualsConfig(
    const std::string& abilitySku) const {
    // An entry is returned as it stands; only a sku without one leads to the default.
    if (const auto* found = FindValue(m_abilityConfigPerSku, abilitySku)) return *found;
    foundation::LogChannels::Battle().LogWarningFormat(
        "Could not find an ablity configuration for ability {0}. Returning default", abilitySku);
    return m_defaultAbilityConfig;
}

void IngredientEffectVisualsConfig::Describe(engine::Fields<IngredientEffectVisualsConfig>& fields) {
    fields.Optional("m_particlePrefab", &IngredientEffectVisualsConfig::particlePrefab);
}

}  // namespace kinfolds::presentation
