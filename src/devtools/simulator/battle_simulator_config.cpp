/*
 * Holds the logic behind the simulated battle's set-up asset: binding its stored fields, clearing
 * the last choices and adding heroes to either side. A set-up starts with Reset, then adds heroes
 * one by one; the battle later reads both lists in the order they were filled.
 */
#include "devtools/simulator/battle_simulator_config.h"

#include <algorithm>

#include "presentation/config/battle_visuals.h"
#include "presentation/loop/grid_visuals.h"

namespace kinfolds::devtools {

// The strings are the stored names and several differ from their members, so renaming a member
// must leave its string alone. The two hero lists are not bound here.
void BattleSimulatorConfig::Describe(engine::Fields<BattleSimulatorConfig>& fields) {
    fields.Optional("m_useDebugCamera", &BattleSimulatorConfig::m_useDebugCamera);
    fields.Optional("m_characters", &BattleSimulatorConfig::characters);
    fields.Required("m_environmentVisualsDatabase", &BattleSimulatorConfig::m_environmentVisualsDatabase);
    fields.Optional("m_selectedEnvConfig", &BattleSimulatorConfig::selectedEnvConfig);
    fields.Optional("m_formations", &BattleSimulatorConfig::m_formations);
    fields.Optional("sceneId", &BattleSimulatorConfig::sceneId);
    fields.Optional("m_seed", &BattleSimulatorConfig::seed);
    fields.Optional("m_isMainLoop", &BattleSimulatorConfig::isMainLoop);
    fields.Optional("m_isIdleBattle", &BattleSimulatorConfig::isIdleBattle);
    fields.Optional("m_pauseOnError", &BattleSimulatorConfig::isPauseOnError);
    fields.Optional("m_pauseOnStart", &BattleSimulatorConfig::isPauseOnStart);
    fields.Optional("m_showGridOnStart", &BattleSimulatorConfig::isShowGridOnStart);
    fields.Optional("m_showBlood", &BattleSimulatorConfig::showBlood);
    fields.Optional("m_formation", &BattleSimulatorConfig::formation);
    fields.Optional("m_initialAbilityCooldownPercentage", &BattleSimulatorConfig::initialAbilityCooldownPercentage);
}

// Clears just the environment and the two teams. Seed, formation, flags and the list of available
// characters stay as they were.
void BattleSimulatorConfig::Reset() {
    selectedEnvConfig.reset();
    m_allies.clear();
    m_enemies.clear();
}

// Takes the values as given: a slot already in use or an unknown sku is still appended.
void BattleSimulatorConfig::AddAlly(std::string sku, int level, int rank, int slot, bool isAlive) {
    m_allies.emplace_back(std::move(sku), level, rank, slot, isAlive);
}

void BattleSimulatorConfig::AddEnemy(std::string sku, int level, int rank, int slot, bool isAlive) {
    m_enemies.emplace_back(std::move(sku), level, rank, slot, isAlive);
}

bool BattleSimulatorConfig::IsCharacterAvailable(const std::string& sku) const {
    return std::ranges::find(characters, sku) != characters.end();
}

// Adding the same sku twice leaves one entry; the comparison is exact, including case.
void BattleSimulatorConfig::AddNewAvailableHero(const std::string& sku) {
    if (!IsCharacterAvailable(sku)) characters.push_back(sku);
}

}  // namespace kinfolds::devtools
