#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/fields.h"

namespace kinfolds::presentation {
class EnvironmentVisualsConfig;
class EnvironmentVisualsDatabase;
class GridData;
}  // namespace kinfolds::presentation

namespace kinfolds::devtools {

// One hero of a simulated battle. An empty sku is an empty enemy slot; slots count from 1 on each side.
class BattleSimulatorHeroData {
public:
    BattleSimulatorHeroData() = default;
    BattleSimulatorHeroData(std::string sku, int level, int rank, int slot, bool isAlive)
        : m_sku(std::move(sku)), m_level(level), m_rank(rank), m_slot(slot), m_isAlive(isAlive) {}

    const std::string& GetSku() const { return m_sku; }
    int GetLevel() const { return m_level; }
    int GetRank() const { return m_rank; }
    int GetSlot() const { return m_slot; }
    bool IsAlive() const { return m_isAlive; }

private:
    std::string m_sku;
    int m_level = 1;
    int m_rank = 1;
    int m_slot = 1;
    bool m_isAlive = true;
};

// The set-up of a simulated battle. The set-up scene writes it and the battle scene reads it in the same run: the asset
// is loaded once and kept while the engine runs, so nothing but this object carries the choices across.
class BattleSimulatorConfig : public engine::Asset {
public:
    static constexpr const char* kAddress = "Assets/Settings/Simulator/BattleSimulatorConfig.asset";

    static void Describe(engine::Fields<BattleSimulatorConfig>& fields);

    void Reset();
    void AddAlly(std::string sku, int level, int rank, int slot, bool isAlive);
    void AddEnemy(std::string sku, int level, int rank, int slot, bool isAlive);
    const std::vector<BattleSimulatorHeroData>& GetAllies() const { return m_allies; }
    const std::vector<BattleSimulatorHeroData>& GetEnemies() const { return m_enemies; }
    bool IsCharacterAvailable(const std::string& sku) const;
    void AddNewAvailableHero(const std::string& sku);

    bool useDebugCamera() const { return m_useDebugCamera; }
    const std::shared_ptr<presentation::EnvironmentVisualsDatabase>& environmentVisualsDatabase() const {
        return m_environmentVisualsDatabase;
    }
    const std::vector<std::shared_ptr<presentation::GridData>>& formations() const { return m_formations; }

    std::vector<std::string> characters;
    // Null is "None".
    std::shared_ptr<presentation::EnvironmentVisualsConfig> selectedEnvConfig;
    int sceneId = 0;
    int seed = 100000;
    bool isMainLoop = false;
    bool isIdleBattle = false;
    bool isPauseOnError = false;
    bool isPauseOnStart = false;
    bool isShowGridOnStart = false;
    bool showBlood = true;
    // 0 is the environment's own grid; k is the k-th formation.
    int formation = 0;
    float initialAbilityCooldownPercentage = 1.0f;

private:
    bool m_useDebugCamera = true;
    std::shared_ptr<presentation::EnvironmentVisualsDatabase> m_environmentVisualsDatabase;
    std::vector<std::shared_ptr<presentation::GridData>> m_formations;
    std::vector<BattleSimulatorHeroData> m_allies;
    std::vector<BattleSimulatorHeroData> m_enemies;
};

}  // namespace kinfolds::devtools
