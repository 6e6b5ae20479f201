/*
 * Works out gear experience, reinforcing prices and random substats from the content rows, which
 * are looked up again on each call. A gear content id leads to its rarity, whose row supplies the
 * numbers for the curve and the price. Required, given and accumulated experience share one curve,
 * while the price has a formula of its own. The object holds just a pointer to the catalog, so the
 * catalog must outlive it.
 */
#include "state/rules/gear_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "content/tables/gear_substats_per_type.h"
#include "content/tables/gear_substats_value.h"
#include "foundation/kernel/random_md5.h"
#include "state/rules/content_rows.h"

namespace kinfolds::state {
namespace {

constexpr uint64_t kSoftCurrencyPerXp = 100;
constexpr int kSpecialLevelInterval = 5;

// What a level needs and what a piece of that level gives are one curve, as on the server.
int XpOfLevel(const content::IGearRarityDefinition& rarity, int levelNumber) {
    const auto level = static_cast<float>(levelNumber);
    // The floor makes the curve jump at each multiple of the divider. With a divider of 5 and a
    // base of 10, level 4 gives (0 * 4 + 4) * 10 = 40 and level 5 gives (1 * 5 + 5) * 10 = 100.
    const float xp = (std::floor(level / static_cast<float>(rarity.GearXpDivider())) * level + level) *
                     static_cast<float>(rarity.BaseXpGiven());
    // A divider of 0 makes the curve endless, which reads as the smallest whole number.
    if (xp == std::numeric_limits<float>::infinity()) return std::numeric_limits<int>::min();
    return ToInt(xp);
}

// Prices the single step that ends at this level. With a divider of 5, a base need of 10 and a
// maximum level above 5, level 5 costs 5 * 1 + 5 * 10 = 55 experience, 5500 soft currency and,
// from 2.5 rounded up, 3 special experience.
Price ReinforcePriceOfLevel(const content::IGearRarityDefinition& rarity, int levelNumber) {
    const auto level = static_cast<float>(levelNumber);
    // Integer division by zero is undefined, so a divider of 0 counts as no steps.
    const int steps = rarity.GearXpDivider() == 0 ? 0 : levelNumber / rarity.GearXpDivider();
    const auto xp =
        ToInt<uint64_t>(level * static_cast<float>(steps) + level * static_cast<float>(rarity.BaseXpNeeded()));
    Price price;
    price.Add(CurrencySkus::Xp, xp);
    price.Add(CurrencySkus::Soft, SaturatingMultiply(kSoftCurrencyPerXp, xp));
    // A rarity whose maximum is 5 or lower has no special cost, not even at level 5.
    if (levelNumber % kSpecialLevelInterval == 0 && rarity.MaxLevel() > kSpecialLevelInterval) {
        price.Add(CurrencySkus::GearSpecialXp, CeilToInt<uint64_t>(level * 0.5f));
    }
    return price;
}

}  // namespace

int GearRules::GetRarityId(int gearContentId) const {
    return m_catalog->GearRarityTable()->GetIdFromSku(Gear(gearContentId).Rarity());
}

int GearRules::GetMaxLevel(int gearRarityId) const {
    return Rarity(gearRarityId).MaxLevel();
}

bool GearRules::CanBeLeveledUp(int gearContentId, int currentLevel) const {
    // The comparison is strict, so an item at its maximum level cannot go further.
    return currentLevel < GetMaxLevel(GetRarityId(gearContentId));
}

int GearRules::GetXpRequiredReachLevel(int gearRarityId, int levelToReach) const {
    return levelToReach < 2 ? 0 : XpOfLevel(Rarity(gearRarityId), levelToReach);
}

int GearRules::GetXpGivenByGear(int gearContentId, int level) const {
    // Level 1 is not exempt here as it is in GetXpRequiredReachLevel: an item of level 1 still
    // gives experience when consumed.
    return XpOfLevel(Rarity(GetRarityId(gearContentId)), level);
}

int GearRules::GetAccumulatedXp(int gearRarityId, int level) const {
    int xp = 0;
    // Adds the costs of levels 2 up to the given one. If level 2 costs 20 and level 3 costs 30,
    // level 3 has accumulated 50; level 1 or lower gives 0.
    for (int below = 1; below < level; ++below) {
        xp = SaturatingAdd(xp, GetXpRequiredReachLevel(gearRarityId, below + 1));
    }
    return xp;
}

// Pays for levels one by one. With costs of 20, 30 and 40 for levels 2 to 4, 60 experience leaves
// 40 and then 10, which is level 3 with 10 remaining. If the maximum were 2, the result would be
// 2, still with 10 remaining.
int GearRules::GetLevelAtXp(int gearRarityId, int xp, int& remainingXp) const {
    int level = 1;
    remainingXp = xp;
    // A rarity whose levels cost nothing would never use the experience up.
    for (int needed = GetXpRequiredReachLevel(gearRarityId, 2); needed > 0 && remainingXp >= needed;
         needed = GetXpRequiredReachLevel(gearRarityId, level + 1)) {
        remainingXp -= needed;
        ++level;
    }
    return std::min(level, GetMaxLevel(gearRarityId));
}

Price GearRules::RequiredCurrenciesToReinforce(int gearContentId, int currentLevel, int currentXp,
                                               int targetLevel) const {
    const int rarityId = GetRarityId(gearContentId);
    const int lastPaidLevel =
        currentXp < GetXpRequiredReachLevel(rarityId, targetLevel) ? targetLevel - 1 : targetLevel;
    Price price;
    // Each pass prices the level after the current one: from level 3 to a last paid level of 5,
    // the prices of 4 and 5 are added. If the range is empty, so is the price.
    for (int level = currentLevel; level < lastPaidLevel; ++level) {
        price = price + ReinforcePriceOfLevel(Rarity(rarityId), level + 1);
    }
    return price;
}

Substats GearRules::GenerateRandomSubstats(int gearContentId, foundation::RandomMD5& random) const {
    const auto& rarity = Rarity(GetRarityId(gearContentId));
    const auto candidates = m_catalog->GearSubstatsPerTypeTable()->GetGearSubstatsByType(Gear(gearContentId).TypeSku());
    Substats substats;
    for (int draw = 0; draw < rarity.InitialSubStats(); ++draw) {
        // The roll is taken before the candidates are checked, so each draw uses the generator
        // even when there is nothing to pick. Changing this order would change the substats that a
        // given generator state leads to.
        const bool succeeds = rarity.SubStatProbability() * 100 >= static_cast<float>(random.NextInt(100));
        if (!succeeds || !candidates || candidates->empty()) continue;
        const auto* candidate = (*candidates)[random.NextInt(Count(*candidates))];
        // A substat drawn for the first time enters at level 1, and drawing it again raises it. A
        // draw on a substat at its maximum is spent without effect, so the levels can add up to
        // less than the number of draws.
        int& level = substats[candidate->Id()];
        if (level == 0 || level < m_catalog->GearSubstatsValueTable()->GetMaxLevelBySubstatType(candidate->Sku()))
            ++level;
    }
    return substats;
}

const content::IGearDefinition& GearRules::Gear(int gearContentId) const {
    return RequireRow(m_catalog->GearTable(), gearContentId);
}

const content::IGearRarityDefinition& GearRules::Rarity(int gearRarityId) const {
    return RequireRow(m_catalog->GearRarityTable(), gearRarityId);
}

}  // namespace kinfolds::state
