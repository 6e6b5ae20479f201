#pragma once

#include "content/fwd.h"
#include "state/rules/currencies_collection.h"
#include "state/rules/price.h"

namespace kinfolds::foundation {
class RandomMD5;
}

namespace kinfolds::state {

// The gear experience curve, the price of reinforcing and the substat draws, over the content.
// An id without a row is the caller's mistake and throws.
class GearRules {
public:
    explicit GearRules(const content::IConsumerContentCatalog& catalog) : m_catalog(&catalog) {}

    // Found through the rarity sku of the gear row.
    int GetRarityId(int gearContentId) const;
    int GetMaxLevel(int gearRarityId) const;
    bool CanBeLeveledUp(int gearContentId, int currentLevel) const;

    // From the level below; 0 for levels below 2.
    int GetXpRequiredReachLevel(int gearRarityId, int levelToReach) const;
    // What an item of that level gives when it is consumed.
    int GetXpGivenByGear(int gearContentId, int level) const;
    int GetAccumulatedXp(int gearRarityId, int level) const;
    // The level is capped at the rarity's maximum; the remainder goes on past the cap.
    int GetLevelAtXp(int gearRarityId, int xp, int& remainingXp) const;

    Price RequiredCurrenciesToReinforce(int gearContentId, int currentLevel, int currentXp, int targetLevel) const;
    Substats GenerateRandomSubstats(int gearContentId, foundation::RandomMD5& random) const;

private:
    const content::IGearDefinition& Gear(int gearContentId) const;
    const content::IGearRarityDefinition& Rarity(int gearRarityId) const;

    const content::IConsumerContentCatalog* m_catalog;
};

}  // namespace kinfolds::state
