/*
 * Turns content rows into abilities. An ability row lists effect rows, and each effect row becomes
 * an ingredient made of a target, its conditions and an effect. The effect's parameters are first
 * gathered into one buffer, then offered to three builders in turn until one recognises both the
 * type and the parameters. Effects that depend on positions, and the ingredient itself, are
 * created through virtual calls that a subclass answers. That buffer and the cache by hero id
 * belong to the factory, so calls on one factory must not overlap.
 */
#include "battle/abilities/ability_factory.h"

#include "base/numbers.h"
#include "base/text.h"
#include "battle/abilities/direct_effects.h"
#include "battle/abilities/ingredient_conditions.h"
#include "battle/abilities/ingredient_targets.h"
#include "battle/content_rows.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

using namespace content;
using foundation::StandaloneLog;
using Effects = AbilityConstants::Effects;

// Maps the kind word to its target class. An unknown kind is logged and gives null.
std::unique_ptr<IngredientTarget> MakeTarget(const std::string& kind, bool ally) {
    // The qualified name is the content word and the bare name is the class, here and in the lines
    // below.
    if (kind == AbilityConstants::AllTarget) return std::make_unique<AllTarget>(ally);
    if (kind == AbilityConstants::RandomTarget) return std::make_unique<RandomTarget>(ally);
    // One class serves both buff kinds, and the flag chooses between fewer and more buffs.
    if (kind == AbilityConstants::LessBuffTarget) return std::make_unique<BuffTarget>(ally, false);
    if (kind == AbilityConstants::MoreBuffTarget) return std::make_unique<BuffTarget>(ally, true);
    // The self, normal and previous kinds take no side, so "ally:self" and "enemy:self" give the
    // same target.
    if (kind == AbilityConstants::SelfTarget) return std::make_unique<SelfTarget>();
    if (kind == AbilityConstants::DeadTarget) return std::make_unique<DeadTarget>(ally);
    if (kind == AbilityConstants::GreatestAttackTarget) return std::make_unique<GreatestAttackTarget>(ally);
    if (kind == AbilityConstants::NormalTarget) return std::make_unique<NormalTarget>();
    if (kind == AbilityConstants::PreviousTarget) return std::make_unique<PreviousTarget>();
    if (kind == AbilityConstants::LessHpTarget) return std::make_unique<LessHPTarget>(ally);
    StandaloneLog::LogError("[AbilityFactory] AbilityTarget type " + kind + " is not implemented yet. Returning null.");
    return nullptr;
}

// These pick their own victims, so they are handed the whole side. An area taunt is not among them.
bool NeedsWholeSide(std::string_view effectType) {
    return Contains(std::array{Effects::DamageAoe, Effects::DamageOverTimeAoe, Effects::SleepAoe, Effects::PushAoe},
                    effectType);
}

// Accepts a comparison as a number or as a name. The number is tried first and cast straight to
// the enum, so "2" means the enumerator whose value is 2, and renumbering the enum would change
// what such rows mean.
std::optional<IngredientCondition::Type> ParseComparison(std::string_view text) {
    if (const auto number = TryParse<int>(text)) return static_cast<IngredientCondition::Type>(*number);
    return ParseEnum<IngredientCondition::Type>(text);
}

// Null tells the caller to drop this one condition. The comparison is checked before the condition
// type, so a row with both wrong logs just the comparison.
std::unique_ptr<IngredientCondition> MakeCondition(const IHeroesAbilityEffectConditionDefinition& row) {
    const auto comparison = ParseComparison(row.Condition());
    if (!comparison) {
        StandaloneLog::LogError("[AbilityFactory] AbilityCondition with sku " + row.Sku() +
                                " has a wrong Condition parameter: [" + row.Condition() +
                                "]. This condition will not be applied.");
        return nullptr;
    }
    if (row.ConditionType() == AbilityConstants::EnemyHPCondition) {
        return std::make_unique<EnemyHPCondition>(row.Value(), *comparison);
    }
    if (row.ConditionType() == AbilityConstants::TargetIsBossCondition) {
        return std::make_unique<TargetIsBossCondition>(row.Value(), *comparison);
    }
    StandaloneLog::LogError("[AbilityFactory] The condition type " + row.ConditionType() +
                            " is not implemented yet. This condition will not be applied.");
    return nullptr;
}

}  // namespace

// One effect row being turned into an effect. It remembers whether any builder knew the type,
// which tells missing parameters from an unknown type.
class AbilityFactory::EffectRow {
public:
    // Keeps a view and references, not copies. The parameters are the factory's shared buffer, so
    // no other effect may be parsed while this row is in use.
    EffectRow(std::string_view type, const EffectParameters& parameters, const IStatTable& statTable)
        : m_type(type), m_parameters(parameters), m_statTable(statTable) {}

    // Whether the row is of the type and has the parameters.
    bool Is(std::string_view type, std::initializer_list<std::string_view> required) {
        // The type is noted as known before the parameters are checked. A "damage" row with no
        // usable parameters thus fails each check but still leaves TypeIsKnown true, and is
        // reported as incomplete instead of unknown.
        if (type != m_type) return false;
        m_typeIsKnown = true;
        return m_parameters.HasParameters(required);
    }
    bool TypeIsKnown() const { return m_typeIsKnown; }

    float Number(std::string_view name) const { return m_parameters.Get<float>(name); }
    // Whole parameters are read as float like the others and converted here.
    int Whole(std::string_view name) const { return ToInt(Number(name)); }
    float Percentage() const { return Number("percentage"); }
    float Time() const { return Number("time"); }
    // No builder lists "interval" as required, so the number read goes through UsableInterval
    // before an effect gets it.
    float Interval() const { return StatusEffect::UsableInterval(Number("interval")); }
    int Area() const { return Whole("area"); }
    std::string StatSku() const { return m_parameters.Get<std::string>("stat"); }
    // The area effects store this pointer for later damage calculations, so the stat table must
    // outlive them.
    const IStatDefinition* Stat() const { return m_statTable.GetDefinitionBySku(StatSku()); }
    // The word "self" means the caster's stat; another word gives false.
    bool StatOfCaster() const { return m_parameters.Get<std::string>("statSource") == "self"; }
    // The word "target" centres the effect on the target, and other words centre it on the caster.
    PositionType Position() const {
        return m_parameters.Get<std::string>("position") == "target" ? PositionType::target : PositionType::caster;
    }

private:
    std::string_view m_type;
    const EffectParameters& m_parameters;
    const IStatTable& m_statTable;
    bool m_typeIsKnown = false;
};

// The tables are looked up once and kept as plain pointers that the factory does not own, so they
// must live as long as it does.
AbilityFactory::AbilityFactory(const IKinfoldsContentCatalog& catalog)
    : m_heroTable(catalog.GetTable<IHeroTable>()),
      m_heroAbilityTable(catalog.GetTable<IHeroAbilityTable>()),
      m_heroAbilityEffectTable(catalog.GetTable<IHeroAbilityEffectTable>()),
      m_heroAbilityEffectConditionTable(catalog.GetTable<IHeroesAbilityEffectConditionTable>()),
      m_abilityParameterTable(catalog.GetTable<IAbilityParameterTable>()),
      m_abilityParameterTypeTable(catalog.GetTable<IAbilityParameterTypeTable>()),
      m_statTable(catalog.GetTable<IStatTable>()) {}

// Heroes with the same content id share one Ability object, and with it the effects inside. A
// remembered null is returned as it is, so a hero first asked for while EnableFeature was false
// keeps its null later. An id without a hero row is not remembered and is looked up again on each
// call.
std::shared_ptr<Ability> AbilityFactory::GenerateAbility(int heroContentId) {
    if (const auto* cached = FindValue(m_abilityByHeroContentId, heroContentId)) return *cached;
    const auto* hero = m_heroTable->GetDefinition(heroContentId);
    if (!hero) return nullptr;
    return m_abilityByHeroContentId[heroContentId] = GenerateAbility(hero->AbilitySku());
}

// Nothing is cached on this path: each successful call builds a new ability.
std::shared_ptr<Ability> AbilityFactory::GenerateAbility(std::string_view abilitySku) {
    const auto* row = m_heroAbilityTable->GetDefinitionBySku(abilitySku);
    // A switched-off feature, a missing row and a disabled row all give null without a log entry.
    if (!AbilityConstants::EnableFeature || !row || !row->Enabled()) return nullptr;

    Ability::Ingredients ingredients;
    // Ingredients keep the order in which the row lists its effects.
    for (const std::string& effectSku : SplitList(row->AbilityEffectSkus())) {
        ingredients.push_back(GenerateIngredient(effectSku));
        // One null ingredient ends the build and discards those already made. With three effects
        // of which the second is disabled, the result is null and the third is never parsed, so
        // its faults are not logged.
        if (!ingredients.back()) return nullptr;
    }
    return std::make_shared<Ability>(row->Sku(), row->Cooldown(), std::move(ingredients));
}

// A missing or disabled effect row gives null silently, and through GenerateAbility that makes the
// whole ability null.
std::shared_ptr<AbilityIngredient> AbilityFactory::GenerateIngredient(std::string_view effectSku) {
    const auto* row = m_heroAbilityEffectTable->GetDefinitionBySku(effectSku);
    if (!row || !row->Enabled()) return nullptr;

    // All three are parsed before giving up, so that every fault of the row is logged.
    auto target = ParseTargetType(row->Target(), row->EffectType());
    // Conditions take no part in the null check below. A dropped condition leaves an ingredient
    // that is simply not limited by it.
    auto conditions = GenerateConditions(row->ConditionSku());
    auto effect = ParseEffectType(effectSku, row->EffectType());
    if (!target || !effect) return nullptr;
    return ConstructAbilityIngredient(std::move(target), std::move(conditions), std::move(effect));
}

std::unique_ptr<IngredientTarget> AbilityFactory::ParseTargetType(std::string_view text, std::string_view effectType) {
    // Tested before the split because "previous" has no side and would fail the two-part check. It
    // also returns ahead of the whole-side rule, so an area effect can work on the previous
    // targets.
    if (text == AbilityConstants::PreviousTarget) return std::make_unique<PreviousTarget>();
    // "enemy:lessHp" splits into "enemy" and "lessHp" and passes. "lessHp" alone gives one part,
    // is logged and gives null.
    const auto parts = Split(text, ':');
    if (parts.size() != 2) {
        StandaloneLog::LogError(
            Format("[AbilityFactory] The input for AbilityTarget {0} has a wrong format. Returning null.", text));
        return nullptr;
    }
    const bool ally = parts[0] == AbilityConstants::AllyTarget;
    // Built even when the next line replaces it, so that an unknown kind is logged for area
    // effects too.
    auto target = MakeTarget(parts[1], ally);
    // An area effect selects by position from the list it is given, so a narrower target would
    // hide heroes inside the area. For "enemy:lessHp" with "damageAoe" the result is AllTarget for
    // the enemy side.
    if (NeedsWholeSide(effectType)) return std::make_unique<AllTarget>(ally);
    return target;
}

// Skus are separated by semicolons. From "a;b;c" where b has no row, the conditions of a and c
// result, in that order. A missing row is skipped without a log, while a row that cannot be used
// is logged by MakeCondition.
IngredientConditions AbilityFactory::GenerateConditions(std::string_view conditionSkus) const {
    IngredientConditions conditions;
    for (const std::string& sku : Split(conditionSkus, AbilityConditionSkuSeparator)) {
        const auto* row = m_heroAbilityEffectConditionTable->GetDefinitionBySku(sku);
        if (auto condition = row ? MakeCondition(*row) : nullptr) conditions.push_back(std::move(condition));
    }
    return conditions;
}

AbilityFactory::EffectPtr AbilityFactory::ParseEffectType(std::string_view effectSku, std::string_view effectType) {
    // One row object passes through all three builders, so TypeIsKnown afterwards covers every
    // type they compared.
    EffectRow row(effectType, ParseAbilityParameters(effectSku), *m_statTable);
    if (auto effect = BuildHitPointEffect(row)) return effect;
    if (auto effect = BuildStatusEffect(row)) return effect;
    if (auto effect = BuildPositionalEffect(row)) return effect;

    if (!row.TypeIsKnown()) {
        StandaloneLog::LogError(
            Format("[AbilityFactory] The ability type {0} is not implemented yet. Returning null.", effectType));
    } else if (effectType != Effects::Push) {
        // The buffer still holds what was parsed for this effect, so the message shows which
        // parameters were found. A "push" row does not get here and returns null without a log.
        StandaloneLog::LogError(
            Format("[AbilityFactory] The ability effect {0} does not have the right parameters. {1}. Returning null.",
                   effectSku, m_parametersBuffer));
    }
    return nullptr;
}

// Refills the one shared buffer and returns a reference to it, so the result of an earlier call
// changes as well.
const EffectParameters& AbilityFactory::ParseAbilityParameters(std::string_view effectSku) {
    // Cleared before the lookup, so an effect without parameter rows gets an empty set and not the
    // values of the effect before it.
    m_parametersBuffer.Clear();
    RowList<IAbilityParameterDefinition> rows;
    if (!m_abilityParameterTable->GetAbilityParameterDefsByAbilityEffectSku(effectSku, rows)) return m_parametersBuffer;
    for (const auto* row : *rows) {
        // A parameter of unknown type is skipped silently. It shows up later, when a builder that
        // requires it does not match.
        if (const auto* type = m_abilityParameterTypeTable->GetDefinitionBySku(row->ParameterTypeSku())) {
            // The number is passed as a function, so it is read from the row only if
            // AddFromContent asks for it.
            m_parametersBuffer.AddFromContent(
                row->ParameterTypeSku(), *type, [row] { return row->NumericValue(); }, row->StringValues());
        }
    }
    return m_parametersBuffer;
}

// The order of checks decides between the forms of one type. A "damage" row that has "amount" as
// well as "percentage", "stat" and "statSource" becomes the fixed-amount effect, because that form
// is tried first. Healing follows the same rule.
AbilityFactory::EffectPtr AbilityFactory::BuildHitPointEffect(EffectRow& row) {
    if (row.Is(Effects::Damage, {"amount"})) return std::make_shared<DamageEffect>(row.Number("amount"));
    // "damageLifesteal" is read but not required, so a row without it still matches.
    if (row.Is(Effects::Damage, {"percentage", "stat", "statSource"})) {
        return std::make_shared<DamageEffect>(row.Percentage(), row.Stat(), row.StatOfCaster(),
                                              row.Number("damageLifesteal"));
    }
    if (row.Is(Effects::Heal, {"amount"})) return std::make_shared<HealEffect>(row.Number("amount"));
    if (row.Is(Effects::Heal, {"percentage", "stat", "statSource"})) {
        return std::make_shared<HealEffect>(row.Percentage(), row.Stat(), row.StatOfCaster());
    }
    if (row.Is(Effects::DamageOverTime, {"time", "percentage", "stat", "statSource"})) {
        return std::make_shared<DamageOverTimeEffect>(row.Percentage(), row.Stat(), row.StatOfCaster(), row.Time(),
                                                      row.Interval());
    }
    if (row.Is(Effects::HealOverTime, {"time", "percentage"})) {
        return std::make_shared<HealOverTimeEffect>(row.Percentage(), row.Time(), row.Interval());
    }
    // MultiHitEffect takes the stat source before the stat, the reverse of the effects above.
    if (row.Is(Effects::MultiHit, {"percentage", "statSource", "stat", "bounces"})) {
        return std::make_shared<MultiHitEffect>(row.Percentage(), row.StatOfCaster(), row.Stat(), row.Whole("bounces"));
    }
    if (row.Is(Effects::InstaKill, {"successRate"}))
        return std::make_shared<InstakillEffect>(row.Number("successRate"));
    return nullptr;
}

// Builds the effects that last for a time, and stealing. Time and percentage are both floats and
// their order varies between the constructors, so the compiler will not notice a swap.
AbilityFactory::EffectPtr AbilityFactory::BuildStatusEffect(EffectRow& row) {
    if (row.Is(Effects::Shield, {"percentage", "time", "stat", "statSource"})) {
        return std::make_shared<ShieldEffect>(row.Percentage(), row.Time(), row.Stat(), row.StatOfCaster());
    }
    // Stat changes take the stat's sku instead of its definition and use the default interval; an
    // "interval" in the row is not read.
    if (row.Is(Effects::IncreaseStat, {"time", "stat", "percentage"})) {
        return std::make_shared<IncreaseStatsEffect>(row.Time(), StatusEffect::DefaultInterval, row.StatSku(),
                                                     row.Percentage());
    }
    if (row.Is(Effects::DecreaseStat, {"time", "stat", "percentage"})) {
        return std::make_shared<DecreaseStatsEffect>(row.Time(), StatusEffect::DefaultInterval, row.StatSku(),
                                                     row.Percentage());
    }
    if (row.Is(Effects::BounceBack, {"percentage", "time"}))
        return std::make_shared<BounceBackEffect>(row.Percentage(), row.Time());
    if (row.Is(Effects::Sleep, {"time"})) return std::make_shared<SleepEffect>(row.Time());
    if (row.Is(Effects::Silence, {"time"})) return std::make_shared<SilenceEffect>(row.Time());
    if (row.Is(Effects::Taunt, {"time"})) return std::make_shared<TauntEffect>(row.Time());
    // Requires no parameters, so the type alone is enough to match.
    if (row.Is(Effects::Steal, {})) return std::make_shared<StealEffect>();
    return nullptr;
}

// Matches rows as the other builders do, but leaves the creation to the subclass, which knows
// whether there is a battlefield.
AbilityFactory::EffectPtr AbilityFactory::BuildPositionalEffect(EffectRow& row) {
    // As with single-target damage, the fixed amount is tried before the percentage.
    if (row.Is(Effects::DamageAoe, {"area", "position", "amount"})) {
        return ConstructDamageAoeEffect(row.Number("amount"), row.Area(), row.Position());
    }
    if (row.Is(Effects::DamageAoe, {"area", "position", "percentage", "stat", "statSource"})) {
        return ConstructDamageAoeEffect(row.Percentage(), row.Stat(), row.StatOfCaster(), row.Area(), row.Position());
    }
    if (row.Is(Effects::DamageOverTimeAoe, {"time", "percentage", "stat", "statSource"})) {
        return ConstructDamageOverTimeAoeEffect(row.Percentage(), row.Stat(), row.StatOfCaster(), row.Time(),
                                                row.Area(), row.Position(), row.Interval());
    }
    if (row.Is(Effects::SleepAoe, {"time", "area", "position"}))
        return ConstructSleepAoeEffect(row.Time(), row.Area(), row.Position());
    if (row.Is(Effects::TauntAoe, {"time", "area", "position"}))
        return ConstructTauntAoeEffect(row.Time(), row.Area(), row.Position());
    // Distance, area and position are all that is passed on; the rotation that PushAoeEffect also
    // needs has to come from the subclass.
    if (row.Is(Effects::PushAoe, {"distance", "area", "position"})) {
        return ConstructPushAoeEffect(row.Whole("distance"), row.Area(), row.Position());
    }
    if (row.Is(Effects::Push, {"distance"})) return ConstructPushEffect(row.Whole("distance"));
    return nullptr;
}

}  // namespace kinfolds::battle
