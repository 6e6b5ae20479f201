/*
 * Computes the level cap of a rank, the price of hero levels in three currencies, and whether
 * offered martyrs satisfy a rank-up. The level formulas take their parameters from the first row
 * of their tables, and the price of a range is summed from the prices of single levels. The
 * rank-up methods all go through the requirements row of the hero's present rank; having no such
 * row is what marks the last rank.
 */
#include "state/rules/hero_rules.h"

#include <algorithm>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/max_level_per_rank.h"
#include "content/tables/rank.h"
#include "content/tables/rank_up_requirements.h"
#include "content/tables/sc_variables.h"
#include "content/tables/special_xp_variables.h"
#include "content/tables/xp_variables.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/rules/content_rows.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;

// Rows after the first are ignored. Callers must handle null, which they turn into a result of 0.
template <class Table>
const typename Table::RowType* FirstRow(const Table* table, const char* tableName) {
    if (table->GetDefinitionIds().empty()) {
        LogChannels::Content().LogErrorFormat("No definitions found in {0}", tableName);
        return nullptr;
    }
    return table->GetDefinition(table->GetDefinitionIds().front());
}

// A special level of 0 would make the remainder undefined, so then level 0 alone counts as
// special. With 20, the special levels are 20, 40 and so on.
bool IsSpecialLevel(int level, int specialLevel) {
    return (specialLevel == 0 ? level : level % specialLevel) == 0;
}

}  // namespace

std::string Martyr::ToString() const {
    return Format("Martyr{{sku = \"{0}\", rank = {1}}}", sku, rank);
}

int HeroRules::GetInitialRank(const content::IHeroDefinition& hero) const {
    const auto* ranks = m_catalog->RankTable();
    return RequireRow(ranks, ranks->GetIdFromSku(hero.InitialRankSku())).NumericValue();
}

int HeroRules::GetMaxLevelPerRank(int rank) const {
    const auto* row = FirstRow(m_catalog->MaxLevelPerRankTable(), "MaxLevelPerRankTable");
    // With an initial maximum of 20 and an increment of 10, rank 3 allows 20 + 10 * 2 = 40. The
    // subtraction and product are done in 64 bits, so a large rank does not overflow before the
    // result is narrowed.
    return row ? Saturate<int>(row->InitialMaxLvl() + row->IncrementMaxLvl() * (int64_t{rank} - 1)) : 0;
}

int HeroRules::GetXpPriceToLevelUp(int nextLevel) const {
    const auto* row = FirstRow(m_catalog->XpVariablesTable(), "XpVariablesTable");
    if (!row) return 0;
    float price = row->XpMult() * static_cast<float>(row->BaseValue()) * static_cast<float>(nextLevel);
    if (IsSpecialLevel(nextLevel, row->SpecialLevel())) price *= row->SpecialLevelValue();
    // From the wall level on, the price is also multiplied by the number of walls reached. With a
    // wall at 10 of value 2, a price of 400 at level 20 becomes 2 * 2 * 400 = 1600. A special
    // level's multiplier is already in the price by then.
    if (nextLevel >= row->WallLevel()) {
        const auto walls = static_cast<float>(std::floor(static_cast<double>(nextLevel) / row->WallLevel()));
        price = walls * static_cast<float>(row->WallValue()) * price;
    }
    return FloorToInt(price);
}

int HeroRules::GetScPriceToLevelUp(int nextLevel) const {
    const auto* row = FirstRow(m_catalog->ScVariablesTable(), "ScVariablesTable");
    if (!row) return 0;
    const auto baseValue = static_cast<float>(row->BaseValue());
    // Level 1 costs the base value alone. With a multiplier of 0.5 and a base of 100, level 5
    // costs 0.5 * 100 * 4 + 100 = 300, and a special level multiplies that whole sum.
    float price = row->ScMult() * baseValue * static_cast<float>(nextLevel - 1) + baseValue;
    if (IsSpecialLevel(nextLevel, row->SpecialLevel())) price *= row->SpecialLevelValue();
    return FloorToInt(price);
}

int HeroRules::GetSpecialXpPriceToLevelUp(int nextLevel) const {
    const auto* row = FirstRow(m_catalog->SpecialXpVariablesTable(), "SpecialXpVariablesTable");
    // Levels between the special ones cost no special experience. On a special level the price
    // grows with the square of the level.
    if (!row || !IsSpecialLevel(nextLevel, row->SpecialLevel())) return 0;
    const auto level = static_cast<float>(nextLevel);
    return FloorToInt(level * level * static_cast<float>(row->BaseValue()) * row->SpecialLevelUpMult());
}

Price HeroRules::GetLevelUpPrice(int nextLevel) const {
    Price price;
    price.Add(CurrencySkus::Soft, Saturate<uint64_t>(GetScPriceToLevelUp(nextLevel)));
    price.Add(CurrencySkus::Xp, Saturate<uint64_t>(GetXpPriceToLevelUp(nextLevel)));
    price.Add(CurrencySkus::SpecialXp, Saturate<uint64_t>(GetSpecialXpPriceToLevelUp(nextLevel)));
    return price;
}

Price HeroRules::GetLevelUpPrice(int currentLevel, int targetLevel) const {
    Price price;
    // The current level is already paid for: going from 3 to 5 adds the prices of 4 and 5. A
    // target at or below the current level gives an empty price.
    for (int level = currentLevel; level < targetLevel; ++level) {
        price = price + GetLevelUpPrice(level + 1);
    }
    return price;
}

int HeroRules::GetNextMilestoneLevel(int currentLevel, int rank, int specialLevel) const {
    const int maxLevel = GetMaxLevelPerRank(rank);
    if (specialLevel < 1) return maxLevel;
    // Adding 1 before dividing moves a hero who stands on a milestone to the next one. With a
    // special level of 20, level 18 leads to 19 and level 19 leads to 39, or to 30 if that is the
    // rank's maximum.
    return std::min(((currentLevel + 1) / specialLevel + 1) * specialLevel - 1, maxLevel);
}

bool HeroRules::IsMaxRankReachedForRank(int rank) const {
    // Answering true makes IsValidRankUp refuse rank 0.
    if (rank == 0) {
        LogChannels::Heroes().LogError("Reached Max Rank: Rank 0 is not a valid Rank");
        return true;
    }
    return !FindRankUpRequirements(rank);
}

int HeroRules::GetMartyrsNeeded(int rank) const {
    const auto* requirements = FindRankUpRequirements(rank);
    return requirements ? requirements->HeroesNeeded() : 0;
}

bool HeroRules::IsValidMartyr(const std::string& heroSku, int heroRank, const Martyr& martyr) const {
    const auto* requirements = FindRankUpRequirements(heroRank);
    if (!requirements) return false;
    const auto* neededRank = m_catalog->RankTable()->GetDefinitionBySku(requirements->RankNeededSku());
    // The rank must match exactly; a martyr of a higher rank does not count.
    const bool hasNeededRank = neededRank && martyr.rank == neededRank->NumericValue();
    if (requirements->TypeNeeded() == "duplicate") return hasNeededRank && martyr.sku == heroSku;
    // A type other than "duplicate" and "faction" accepts the martyr without regard to its rank or
    // sku.
    if (requirements->TypeNeeded() != "faction") return true;
    const auto* heroRow = m_catalog->HeroTable()->GetDefinitionBySku(heroSku);
    const auto* martyrRow = m_catalog->HeroTable()->GetDefinitionBySku(martyr.sku);
    // Both hero rows must exist before their factions are compared, so an unknown sku is refused.
    return hasNeededRank && heroRow && martyrRow && heroRow->FactionSku() == martyrRow->FactionSku();
}

bool HeroRules::IsValidRankUp(const std::string& heroSku, int heroRank, std::span<const Martyr> martyrs) const {
    // The last rank has to be ruled out first: GetMartyrsNeeded gives 0 there, which an empty list
    // of martyrs would match.
    if (IsMaxRankReachedForRank(heroRank) || Count(martyrs) != GetMartyrsNeeded(heroRank)) return false;
    return std::ranges::all_of(martyrs, [&](const Martyr& martyr) { return IsValidMartyr(heroSku, heroRank, martyr); });
}

const content::IRankUpRequirementsDefinition* HeroRules::FindRankUpRequirements(int rank) const {
    // The requirements are keyed by rank sku, so the numeric rank is translated through the rank
    // table first.
    return m_catalog->RankUpRequirementsTable()->GetRankUpRequirementsByBaseRank(
        m_catalog->RankTable()->GetSkuByNumericValue(rank));
}

}  // namespace kinfolds::state
