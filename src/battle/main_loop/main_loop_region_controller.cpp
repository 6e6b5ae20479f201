/*
 * Looks up a region's row by index, at construction and in SetNewRegion, and answers from that row
 * until the next change. Without a row each getter falls back to its own zero, empty or null
 * value. Enemy skus and progression take a second step, with a sku from the region's row as key
 * into another table.
 */
#include "battle/main_loop/main_loop_region_controller.h"

#include "base/numbers.h"
#include "battle/content_rows.h"
#include "content/tables/main_loop_region.h"
#include "content/tables/main_loop_region_position.h"
#include "content/tables/main_loop_region_progression.h"
#include "content/tables/settings_main_loop.h"

namespace kinfolds::battle {

// Members are initialised in the order the header declares them, and the lookup relies on it: the
// regions table must be set before it runs, and m_currentRegion before the index and id read from
// it.
MainLoopRegionController::MainLoopRegionController(
    const content::IMainLoopRegionTable* regionsTable,
    const content::IMainLoopRegionProgressionTable* regionsProgressionTable,
    const content::IMainLoopRegionPositionTable* regionsPositionTable,
    const content::ISettingsMainLoopDefinition* mainLoopSettings, int currentRegionIndex)
    : m_regionsTable(regionsTable),
      m_regionsProgressionTable(regionsProgressionTable),
      m_regionsPositionTable(regionsPositionTable),
      m_currentRegion(GetRegionDefinitionByRegionIndex(currentRegionIndex == 0 ? 1 : currentRegionIndex)),
      m_currentRegionIndex(m_currentRegion ? m_currentRegion->RegionIndex() : 0),
      m_currentRegionId(m_currentRegion ? m_currentRegion->Id() : 0),
      m_mainLoopSettings(NotNull(mainLoopSettings, "mainLoopSettings")) {}

std::string MainLoopRegionController::GetCurrentRegionSku() const {
    return m_currentRegion ? m_currentRegion->Sku() : "";
}

std::string MainLoopRegionController::GetCurrentRegionNameTid() const {
    return m_currentRegion ? m_currentRegion->Name() : "";
}

int MainLoopRegionController::GetCurrentReviveTime() const {
    return m_currentRegion ? m_currentRegion->ReviveTimer() : 0;
}

int MainLoopRegionController::GetEnemyPerWaveForCurrentRegion() const {
    return m_currentRegion ? m_currentRegion->EnemyPerWave() : 0;
}

std::vector<std::string> MainLoopRegionController::GetEnemiesSkusForSlot(int slot) const {
    if (!m_currentRegion) return {};
    const auto* position =
        m_regionsPositionTable->GetRegionPositionDefinitionByRegionSkuAndSlot(m_currentRegion->Sku(), slot);
    // A slot without a position row gives the same empty list as having no region.
    return position ? SplitList(position->EnemySkus()) : std::vector<std::string>();
}

const content::IMainLoopRegionProgressionDefinition* MainLoopRegionController::GetCurrentRegionProgressDefinition()
    const {
    return m_currentRegion ? m_regionsProgressionTable->GetDefinitionBySku(m_currentRegion->RegionProgressionSku())
                           : nullptr;
}

const content::IMainLoopRegionDefinition* MainLoopRegionController::GetRegionDefinitionByRegionIndex(
    int regionIndex) const {
    return m_regionsTable->GetRegionDefinitionsByRegionIndex(regionIndex);
}

int MainLoopRegionController::GetMaxWaveForRegion(int regionIndex) const {
    // Rounded once, after the whole product: a multiplier of 1.25, a base of 10 and region 2 give
    // 25, where rounding 12.5 first would give 24 or 26.
    return RoundToInt(m_mainLoopSettings->RegionWavesMult() *
                      static_cast<float>(m_mainLoopSettings->RegionWavesBase()) * static_cast<float>(regionIndex));
}

void MainLoopRegionController::SetNewRegion(int regionIndex) {
    const auto* region = GetRegionDefinitionByRegionIndex(regionIndex);
    if (!region) return;
    // The ids are not compared, so setting the current region again raises the event with the same
    // id twice.
    onRegionChanged.Invoke(GetCurrentRegionId(), region->Id());
    // These three change together, or the stored index and id would disagree with the row.
    m_currentRegion = region;
    m_currentRegionIndex = region->RegionIndex();
    m_currentRegionId = region->Id();
}

}  // namespace kinfolds::battle
