/*
 * Turns content rows into battle stats through small calculators, each of which takes stats and
 * returns changed ones. Their constructors fetch the tables they need from the catalog, and the
 * lookups happen again on every call. Region, regular-loop and tutorial scaling all end in the
 * same ApplyStatModifier, while gear adds flat amounts and buffs work on shares of the current
 * value. Only the tutorial calculator holds state that changes after construction.
 */
#include "battle/stats/stats_calculators.h"

#include "base/numbers.h"
#include "battle/content_rows.h"
#include "battle/stats/stat_modifier.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/kernel/item_instances.h"

namespace kinfolds::battle {
namespace {

using namespace content;
using RegionModifiers = std::vector<const IMainLoopRegionModifierDefinition*>;

// The trigger wave itself counts. A trigger of 2.5 is first met at wave 3.
bool IsTriggered(const IMainLoopRegionModifierDefinition& modifier, int wave) {
    return modifier.WaveTrigger() <= static_cast<float>(wave);
}

// The place of the last one that the wave has triggered, or else 0.
std::size_t ChooseModifierIndex(const RegionModifiers& modifiers, int wave) {
    // An empty list gives 0 as well, so whoever indexes with the result must have a list with at
    // least one entry.
    std::size_t chosen = 0;
    for (std::size_t index = 0; index < modifiers.size(); ++index) {
        // The place in the list decides, not the size of the trigger: with triggers 0, 20, 10 at
        // wave 20, the choice is the third.
        if (IsTriggered(*modifiers[index], wave)) chosen = index;
    }
    return chosen;
}

// Relies on GetModifiers never returning an empty list.
const IMainLoopRegionModifierDefinition& ChooseModifier(const RegionModifiers& modifiers, int wave) {
    return *modifiers[ChooseModifierIndex(modifiers, wave)];
}

// Adds, for every `stepWaves` waves up to the current one, `increase` and the increment of that step's modifier.
int Grow(int start, int stepWaves, int currentWave, int increase, const RegionModifiers& modifiers,
         int (IMainLoopRegionModifierDefinition::*increment)() const) {
    // Only completed steps count, and a step length of 0 or less means no growth instead of a
    // division by zero. With start 1, 5 waves a step, wave 23, increase 2 and two modifiers
    // triggered at 0 and 10 with increments 0 and 1, there are 4 steps: the first adds 2, the
    // second reaches the final modifier, and 3 times 3 is added at once, giving 12.
    const int steps = stepWaves > 0 ? currentWave / stepWaves : 0;
    const std::size_t finalIndex = ChooseModifierIndex(modifiers, steps * stepWaves);
    // Summed in 64 bits, so that a total beyond int is clamped at the end rather than overflowing
    // on the way.
    std::int64_t total = start;
    for (int done = 0; done < steps; ++done) {
        // Each step is judged at the wave that completes it, so the first step already uses the
        // modifier triggered at wave `stepWaves`.
        const std::size_t index = ChooseModifierIndex(modifiers, (done + 1) * stepWaves);
        const std::int64_t gain = std::int64_t{increase} + (modifiers[index]->*increment)();
        // The choice only moves down the list, so once it reaches the last step's place every step is the same.
        // A row listed twice is the same row at two places, so the places are compared and not the rows.
        if (index == finalIndex) return Saturate<int>(total + gain * (steps - done));
        total += gain;
    }
    return Saturate<int>(total);
}

}  // namespace

ResolvedStatModifier BuffedStatsCalculator::Resolve(const StatModifier& modifier, const IStatTable& statTable) {
    const IStatDefinition* stat = statTable.GetDefinitionBySku(modifier.statSku);
    return {stat ? stat->statsDataMatchingField() : nullptr, modifier.buff, modifier.multiplier};
}

StatsData BuffedStatsCalculator::ApplyBuffedStats(StatsData stats, std::span<const StatModifier> modifiers,
                                                  const IStatTable& statTable) {
    for (const StatModifier& modifier : modifiers) {
        // Resolves and applies one modifier at a time, so the rules for unknown skus and zero
        // values live in the other overload alone.
        stats = ApplyBuffedStats(stats, std::array{Resolve(modifier, statTable)});
    }
    return stats;
}

StatsData BuffedStatsCalculator::ApplyBuffedStats(StatsData stats, std::span<const ResolvedStatModifier> modifiers) {
    for (const ResolvedStatModifier& modifier : modifiers) {
        // Reading through a null member pointer would be undefined, so an unresolved modifier is
        // passed over.
        if (!modifier.field) continue;
        float& value = stats.*modifier.field;
        // No share of 0 is anything, so there the multiplier counts as a plain amount.
        const float step = value == 0 ? modifier.multiplier : modifier.multiplier * value;
        // A value of 100 with a buff of 0.2 and then a debuff of 0.5 becomes 120 and then 60. A
        // value of 0 with two buffs of 0.1 becomes 0.1 and then 0.11, since only the first finds
        // it at zero.
        value = modifier.buff ? value + step : value - step;
    }
    return stats;
}

ContentStatsCalculator::ContentStatsCalculator(const IKinfoldsContentCatalog& catalog)
    : m_heroTable(catalog.GetTable<IHeroTable>()) {}

StatsData ContentStatsCalculator::GetHeroContentStats(int heroContentId) const {
    const IHeroDefinition& hero = RequiredRow(m_heroTable, heroContentId);
    // The designated initializers must keep the order in which StatsData declares its fields. The
    // casts are explicit because braces refuse a narrowing conversion.
    return {
        .hp = static_cast<float>(hero.Hp()),
        .attack = static_cast<float>(hero.Attack()),
        .attackSpeed = hero.AttackSpeed(),
        .critChance = hero.CritChance(),
        .critDmg = hero.CritDmg(),
        .def = static_cast<float>(hero.Def()),
        .magicAtk = hero.MagicAtk(),
        .physicAtk = hero.PhysicAtk(),
        .magicRes = hero.MagicRes(),
        .physicRes = hero.PhysicRes(),
        .lifesteal = hero.Lifesteal(),
    };
}

BaseStatsCalculator::BaseStatsCalculator(const IKinfoldsContentCatalog& catalog)
    : m_heroTable(catalog.GetTable<IHeroTable>()),
      m_archetypeSpecialIncreaseTable(catalog.GetTable<IArchetypeSpecialIncreaseTable>()),
      m_levelUpParameters(&RequiredRow(catalog.GetTable<ILevelUpParametersTable>(), StatIncreaseParametersContentId)) {}

// Only these three stats grow; the others pass through as they came. The hero's role selects the
// special increases, and a role without such a row throws.
StatsData BaseStatsCalculator::ModifyStats(StatsData contentStats, int heroContentId, int level, int rank) const {
    const std::string& role = RequiredRow(m_heroTable, heroContentId).RoleSku();
    const auto& special = Required(m_archetypeSpecialIncreaseTable->GetDefinitionFromRoleSku(role), role);
    contentStats.hp = ModifyStat(contentStats.hp, level, rank, special.HpIncrease());
    contentStats.attack = ModifyStat(contentStats.attack, level, rank, special.AttackIncrease());
    contentStats.def = ModifyStat(contentStats.def, level, rank, special.DefenceIncrease());
    return contentStats;
}

// Sums a ranked base, a smooth growth by level and a bonus for each full block of levels. For a
// stat of 100 at level 25 and rank 3, with rank increase 0.5, special level 10, speed control 50,
// exponent 2 and special increase 0.1: ranked is 200, steps 2, growth 0.25, and the result 40 +
// 250 = 290.
float BaseStatsCalculator::ModifyStat(float stat, int level, int rank, float specialIncrease) const {
    const ILevelUpParametersDefinition& parameters = *m_levelUpParameters;
    // Rank 1 leaves the stat as it is. The subtraction is done in 64 bits so that the lowest int
    // cannot overflow.
    const float ranked = (parameters.RankIncrease() * static_cast<float>(std::int64_t{rank} - 1) + 1) * stat;
    // Rounded down, so the bonus jumps: with a special level of 10, level 9 has no step and level
    // 10 has one.
    const auto steps = static_cast<float>(FloorToInt(static_cast<double>(level) / parameters.SpecialLevel()));
    const double pace = static_cast<float>(level) / parameters.SpeedControl();
    const auto growth = static_cast<float>(std::pow(pace, double{parameters.ExponentialValues()}));
    return (ranked * steps) * specialIncrease + (ranked + ranked * growth);
}

RegionStatsCalculator::RegionStatsCalculator(const IKinfoldsContentCatalog& catalog)
    : m_mainLoopRegionTable(catalog.GetTable<IMainLoopRegionTable>()),
      m_mainLoopRegionProgressionTable(catalog.GetTable<IMainLoopRegionProgressionTable>()),
      m_mainLoopRegionModifierTable(catalog.GetTable<IMainLoopRegionModifierTable>()),
      m_mainLoopStatModifierTable(catalog.GetTable<IMainLoopStatModifierTable>()) {}

void RegionStatsCalculator::ModifyEnemyLevelAndRank(int& level, int& rank, int minimumRank, int regionContentId,
                                                    int currentWave) const {
    const auto& progression = GetProgression(regionContentId);
    const RegionModifiers modifiers = GetModifiers(progression);
    level = Grow(progression.InitialLevel(), progression.WavesToLevelUp(), currentWave, progression.LevelIncrease(),
                 modifiers, &IMainLoopRegionModifierDefinition::LvlIncrement);
    // The minimum lifts the starting rank and is not a floor for the result: an initial rank of 2
    // with a minimum of 4 starts at 4 and grows from there. Rank has its own step length but
    // shares the modifier list with level.
    rank = Grow(std::max(progression.InitialRank(), minimumRank), progression.WavesToRankUp(), currentWave,
                progression.RankIncrease(), modifiers, &IMainLoopRegionModifierDefinition::RankIncrement);
}

StatsData RegionStatsCalculator::ModifyStats(const StatsData& stats, int regionContentId, int currentWave) const {
    const RegionModifiers modifiers = GetModifiers(GetProgression(regionContentId));
    // Chosen at the exact wave, whereas level and rank look at the last completed step. With 5
    // waves a step, a modifier triggered at wave 22 already scales stats at wave 23 but does not
    // yet affect growth. Before any trigger the first modifier applies.
    const std::string& sku = ChooseModifier(modifiers, currentWave).StatsModifierSku();
    return ApplyStatModifier(stats, m_mainLoopStatModifierTable->GetDefinitionBySku(sku));
}

StatsData RegionStatsCalculator::ApplyStatModifier(StatsData stats, const IMainLoopStatModifierDefinition* modifier) {
    // Callers pass the result of a lookup straight in, so null is an ordinary case here.
    if (!modifier) return stats;
    stats.hp *= modifier->HpModifier();
    stats.attack *= modifier->AttackModifier();
    stats.def *= modifier->DefModifier();
    stats.critChance *= modifier->CritChanceModifier();
    stats.critDmg *= modifier->CritDmgModifier();
    stats.magicAtk *= modifier->MagicAtkModifier();
    stats.physicAtk *= modifier->PhysicAtkModifier();
    stats.magicRes *= modifier->MagicResModifier();
    stats.physicRes *= modifier->PhysicResModifier();
    stats.lifesteal *= modifier->LifestealModifier();
    stats.attackSpeed *= modifier->AttackSpeedModifier();
    return stats;
}

// Goes from region to progression by sku; either row missing throws.
const IMainLoopRegionProgressionDefinition& RegionStatsCalculator::GetProgression(int regionContentId) const {
    const auto& region = RequiredRow(m_mainLoopRegionTable, regionContentId);
    return RequiredRow(m_mainLoopRegionProgressionTable, region.RegionProgressionSku());
}

RegionModifiers RegionStatsCalculator::GetModifiers(const IMainLoopRegionProgressionDefinition& progression) const {
    RegionModifiers modifiers;
    for (const std::string& sku : SplitList(progression.RegionModifierSkus())) {
        // Keeps the order of the cell, and duplicates too, because the choice among modifiers goes
        // by place. The pointers refer to rows that the table owns.
        modifiers.push_back(&RequiredRow(m_mainLoopRegionModifierTable, sku));
    }
    // ChooseModifier and Grow index the list without checking, so an empty one has to stop here.
    if (modifiers.empty()) {
        throw content::UnusableCellException("mainLoopRegionProgression", progression.Sku(), "regionModifierSkus",
                                             "it lists no modifier");
    }
    return modifiers;
}

GearStatsCalculator::GearStatsCalculator(const IKinfoldsContentCatalog& catalog)
    : m_gearTable(catalog.GetTable<IGearTable>()),
      m_gearRarityTable(catalog.GetTable<IGearRarityTable>()),
      m_gearSubstatsPerTypeTable(catalog.GetTable<IGearSubstatsPerTypeTable>()),
      m_gearSubstatsValueTable(catalog.GetTable<IGearSubstatsValueTable>()),
      m_statTable(catalog.GetTable<IStatTable>()) {}

StatsData GearStatsCalculator::GetGearStats(const GearInstance& gear) const {
    const IGearDefinition& row = RequiredRow(m_gearTable, gear.contentId);
    const IGearRarityDefinition& rarity = RequiredRow(m_gearRarityTable, row.Rarity());
    StatsData stats;
    for (const auto& [statSku, value] : ContentDataConversionUtils::StringToFloatDictionary(row.StatsValues())) {
        // The level adds to the written value instead of replacing it: a value of 10 at level 3
        // with a multiplier of 0.5 gives 15 + 10 = 25, and level 0 gives the plain 10.
        AddToStat(stats, statSku, (value * static_cast<float>(gear.level)) * rarity.StatMultiplier() + value);
    }
    // The rarity decides, so substats that a piece carries are ignored when its rarity has none.
    if (rarity.Substats()) AddSubstats(stats, gear);
    return stats;
}

StatsData GearStatsCalculator::ApplyGearStats(StatsData stats, const foundation::GearList& gear) const {
    for (const auto& piece : gear) {
        stats = ApplyGearStats(stats, *piece);
    }
    return stats;
}

StatsData GearStatsCalculator::ApplyGearStats(const StatsData& stats, const GearInstance& gear) const {
    // A piece's amounts come from its own rows and never from the wearer's stats, so one piece
    // does not amplify another. A list passed to the other overload must hold no null pointer.
    return stats + GetGearStats(gear);
}

void GearStatsCalculator::AddSubstats(StatsData& stats, const GearInstance& gear) const {
    for (const auto& [substatId, level] : gear.subStatsLevel) {
        const auto& substat = RequiredRow(m_gearSubstatsPerTypeTable, substatId);
        const auto* value =
            m_gearSubstatsValueTable->GetDefinitionByGearSubstatsPerTypeSkuAndLevel(substat.Sku(), level);
        // A level without a value row adds nothing, while an unknown substat id has already thrown
        // above.
        if (value) AddToStat(stats, substat.StatSku(), value->Value());
    }
}

void GearStatsCalculator::AddToStat(StatsData& stats, std::string_view statSku, float amount) const {
    const IStatDefinition& stat = RequiredRow(m_statTable, statSku);
    // Reads the current value and writes back the sum, so main stats and substats naming the same
    // stat add up. An unknown sku throws here, where a StatModifier with one is skipped.
    stat.SetValue(amount + stat.GetValue(stats), stats);
}

RegularStatsCalculator::RegularStatsCalculator(const IKinfoldsContentCatalog& catalog)
    : m_secondaryLoopsTable(catalog.GetTable<ISecondaryLoopsTable>()),
      m_slRankUpsTable(catalog.GetTable<ISlRankUpsTable>()),
      m_slStartingDifficultyTable(catalog.GetTable<ISlStartingDifficultyTable>()),
      m_mainLoopStatModifierTable(catalog.GetTable<IMainLoopStatModifierTable>()) {}

StatsData RegularStatsCalculator::ModifyStats(const StatsData& stats, int loopContentId, int loopRank) const {
    return ModifyStats(stats, RequiredRow(m_secondaryLoopsTable, loopContentId).Sku(), loopRank);
}

StatsData RegularStatsCalculator::ModifyStats(const StatsData& stats, std::string_view loopSku, int loopRank) const {
    // A rank without a row for this loop throws, but a difficulty whose multiplier sku has no row
    // leaves the stats unchanged.
    const auto& rankUp = Required(m_slRankUpsTable->GetDefinitionByLoopSkuAndLevel(loopSku, loopRank), loopSku);
    const auto& difficulty = RequiredRow(m_slStartingDifficultyTable, rankUp.StartingDifficultyId());
    return RegionStatsCalculator::ApplyStatModifier(
        stats, m_mainLoopStatModifierTable->GetDefinitionBySku(difficulty.DiffMultiplierSku()));
}

TutorialStatsCalculator::TutorialStatsCalculator(const IKinfoldsContentCatalog& catalog)
    : m_mainLoopStatModifierTable(catalog.GetTable<IMainLoopStatModifierTable>()) {}

StatsData TutorialStatsCalculator::ModifyStats(const StatsData& stats, int loopContentId) const {
    // A loop with no entry yields null, and its stats come back unchanged.
    return RegionStatsCalculator::ApplyStatModifier(stats, ValueOr(m_modifiersPerLoop, loopContentId));
}

void TutorialStatsCalculator::SetModifier(int loopContentId, int statModifierContentId) {
    // A second call for the same loop replaces the first, so modifiers do not stack.
    m_modifiersPerLoop[loopContentId] = m_mainLoopStatModifierTable->GetDefinition(statModifierContentId);
}

void TutorialStatsCalculator::ClearModifier(int loopContentId) {
    // Erasing a loop that has no entry does nothing, so this may be called without a matching
    // SetModifier.
    m_modifiersPerLoop.erase(loopContentId);
}

}  // namespace kinfolds::battle
