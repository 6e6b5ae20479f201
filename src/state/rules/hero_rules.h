#pragma once

#include <span>
#include <string>

#include "content/fwd.h"
#include "state/rules/price.h"

namespace kinfolds::state {

// A hero offered as a sacrifice, without naming an instance.
struct Martyr {
    std::string sku;
    int rank = 0;

    std::string ToString() const;
};

// The formulas of hero progression, over the content. A formula whose table has no rows logs that and gives 0.
class HeroRules {
public:
    explicit HeroRules(const content::IConsumerContentCatalog& catalog) : m_catalog(&catalog) {}

    // The numeric value of the rank that a new hero of this row has.
    int GetInitialRank(const content::IHeroDefinition& hero) const;
    int GetMaxLevelPerRank(int rank) const;

    int GetXpPriceToLevelUp(int nextLevel) const;
    int GetScPriceToLevelUp(int nextLevel) const;
    int GetSpecialXpPriceToLevelUp(int nextLevel) const;
    Price GetLevelUpPrice(int nextLevel) const;
    // The sum over every level above the current one, up to the target.
    Price GetLevelUpPrice(int currentLevel, int targetLevel) const;
    // Milestones lie just below each multiple of the special level; the rank's maximum is the last.
    int GetNextMilestoneLevel(int currentLevel, int rank, int specialLevel) const;

    bool IsMaxRankReachedForRank(int rank) const;
    int GetMartyrsNeeded(int rank) const;
    bool IsValidMartyr(const std::string& heroSku, int heroRank, const Martyr& martyr) const;
    bool IsValidRankUp(const std::string& heroSku, int heroRank, std::span<const Martyr> martyrs) const;

private:
    const content::IRankUpRequirementsDefinition* FindRankUpRequirements(int rank) const;

    const content::IConsumerContentCatalog* m_catalog;
};

}  // namespace kinfolds::state
