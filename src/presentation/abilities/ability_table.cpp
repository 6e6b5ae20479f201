/*
 * Maps an ability's sku to the function that makes its performance, with AbilityGeneric for a sku
 * that has no entry. It also gathers the registration of the performance configs, group by group,
 * into one call.
 */
#include <map>

#include "presentation/abilities/ability_behaviour.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/abilities/performances/performances.h"

namespace kinfolds::presentation {

namespace {

using Factory = std::shared_ptr<AbilityBehaviour> (*)();

// The abilities that have a performance of their own, by sku.
const std::map<std::string_view, Factory> kPerformances = {
    {"biohazardSpell1", MakeAbilityBiohazard}, {"blitzSpell1", MakeAbilityBlitz},
    {"bruteSpell1", MakeAbilityBrute},         {"bruteHeroSpell1", MakeAbilityBrute},
    {"hydroSpell1", MakeAbilityHydro},         {"kabukiSpell1", MakeAbilityKabuki},
    {"nuclearSpell1", MakeAbilityNuclear},     {"shadeSpell1", MakeAbilityShade},
    {"wonderKidSpell1", MakeAbilityWonderKid}, {"racerSpell1", MakeAbilityRacer},
    {"voltSpell1", MakeAbilityVolt},           {"thunderSpell1", MakeAbilityThunder},
    {"valkyrieSpell1", MakeAbilityValkyrie},   {"ironvaleSpell1", MakeAbilityIronvale},
    {"theBossSpell1", MakeAbilityTheBoss},
};

}  // namespace

// The match is exact, case included: "bruteSpell1" finds MakeAbilityBrute, while "BruteSpell1"
// gets a new AbilityGeneric. The table is filled during static initialisation, so a call from
// another file's static initialiser could come too early.
std::shared_ptr<AbilityBehaviour> AbilityVisualsConfig::GetAbilityBehaviour(std::string_view sku) {
    const auto found = kPerformances.find(sku);
    return found != kPerformances.end() ? found->second() : std::make_shared<AbilityGeneric>();
}

// A new group of configs needs its own call here.
void RegisterPerformanceConfigs() {
    RegisterBeamConfigs();
    RegisterCastConfigs();
    RegisterDashConfigs();
    RegisterLeapConfigs();
    RegisterStrikeConfigs();
    RegisterWhirlConfigs();
}

}  // namespace kinfolds::presentation
