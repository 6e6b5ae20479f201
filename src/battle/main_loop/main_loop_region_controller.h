#pragma once

#include <string>
#include <vector>

#include "base/event.h"
#include "battle/fwd.h"
#include "content/tables/fwd.h"

namespace kinfolds::battle {

// Knows which region the main loop is in and answers from that region's rows. Started at an index
// without a row it has no region, and answers 0, empty or null until SetNewRegion finds one.
class MainLoopRegionController {
public:
    // With the content ids of the old region and the new one.
    using OnRegionChanged = Event<int, int>;

    // An index of 0 means the first region.
    MainLoopRegionController(const content::IMainLoopRegionTable* regionsTable,
                             const content::IMainLoopRegionProgressionTable* regionsProgressionTable,
                             const content::IMainLoopRegionPositionTable* regionsPositionTable,
                             const content::ISettingsMainLoopDefinition* mainLoopSettings, int currentRegionIndex);

    // Every wave's end asks for both, and every wave's enemies for the id, so they are read once, when the region is
    // set.
    int GetCurrentRegionIndex() const { return m_currentRegionIndex; }
    int GetCurrentRegionId() const { return m_currentRegionId; }
    std::string GetCurrentRegionSku() const;
    std::string GetCurrentRegionNameTid() const;
    // Seconds until a fallen ally comes back.
    int GetCurrentReviveTime() const;
    int GetEnemyPerWaveForCurrentRegion() const;
    std::vector<std::string> GetEnemiesSkusForSlot(int slot) const;
    const content::IMainLoopRegionProgressionDefinition* GetCurrentRegionProgressDefinition() const;
    const content::IMainLoopRegionDefinition* GetRegionDefinitionByRegionIndex(int regionIndex) const;

    int GetMaxWaveForRegion(int regionIndex) const;
    int GetMaxWaveForCurrentRegion() const { return GetMaxWaveForRegion(GetCurrentRegionIndex()); }
    bool HasReachedFinalWaveOfThisRegion(int currentWave) const { return currentWave >= GetMaxWaveForCurrentRegion(); }

    // Whether or not such a region exists.
    int GetNextRegionIndex() const { return GetCurrentRegionIndex() + 1; }
    // Ignores an index without a row.
    void SetNewRegion(int regionIndex);

    // Raised while the old region is still the current one.
    OnRegionChanged onRegionChanged;

private:
    const content::IMainLoopRegionTable* m_regionsTable;
    const content::IMainLoopRegionProgressionTable* m_regionsProgressionTable;
    const content::IMainLoopRegionPositionTable* m_regionsPositionTable;
    const content::IMainLoopRegionDefinition* m_currentRegion;
    // Both 0 without a region.
    int m_currentRegionIndex = 0;
    int m_currentRegionId = 0;
    const content::ISettingsMainLoopDefinition* m_mainLoopSettings;
};

}  // namespace kinfolds::battle
