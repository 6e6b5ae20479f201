#pragma once

#include "battle/abilities/ability.h"
#include "battle/abilities/area_effects.h"
#include "battle/abilities/effect_parameters.h"
#include "content/tables/fwd.h"

#include <unordered_map>

namespace kinfolds::battle {

// Assembles abilities from content rows. Faulty content is logged and never thrown: a faulty
// condition is dropped, and a faulty target or effect makes the whole ability null. A subclass
// supplies the parts that differ between battles with and without frames.
class AbilityFactory {
public:
    using PositionType = AreaEffect::PositionType;
    using EffectPtr = std::shared_ptr<IngredientEffect>;

    static constexpr char AbilityConditionSkuSeparator = ';';

    explicit AbilityFactory(const content::IKinfoldsContentCatalog& catalog);
    virtual ~AbilityFactory() = default;

    // Built once for each hero row, and remembered even when null.
    std::shared_ptr<Ability> GenerateAbility(int heroContentId);
    std::shared_ptr<Ability> GenerateAbility(std::string_view abilitySku);
    std::shared_ptr<AbilityIngredient> GenerateIngredient(std::string_view effectSku);

    // Reads "previous", or a side and a kind as in "enemy:lessHp".
    static std::unique_ptr<IngredientTarget> ParseTargetType(std::string_view text, std::string_view effectType);
    IngredientConditions GenerateConditions(std::string_view conditionSkus) const;
    EffectPtr ParseEffectType(std::string_view effectSku, std::string_view effectType);
    // Valid until the next call.
    const EffectParameters& ParseAbilityParameters(std::string_view effectSku);

protected:
    virtual std::shared_ptr<AbilityIngredient> ConstructAbilityIngredient(std::unique_ptr<IngredientTarget> target,
                                                                          IngredientConditions conditions,
                                                                          EffectPtr effect) = 0;
    virtual EffectPtr ConstructDamageAoeEffect(float amount, int area, PositionType positionType) = 0;
    virtual EffectPtr ConstructDamageAoeEffect(float percentage, const content::IStatDefinition* statDef,
                                               bool statSource, int area, PositionType positionType) = 0;
    virtual EffectPtr ConstructSleepAoeEffect(float duration, int area, PositionType positionType) = 0;
    virtual EffectPtr ConstructTauntAoeEffect(float duration, int area, PositionType positionType) = 0;
    virtual EffectPtr ConstructDamageOverTimeAoeEffect(float percentage, const content::IStatDefinition* statDef,
                                                       bool statSource, float duration, int area,
                                                       PositionType positionType, float interval) = 0;
    virtual EffectPtr ConstructPushEffect(int distance) = 0;
    virtual EffectPtr ConstructPushAoeEffect(int distance, int area, PositionType positionType) = 0;

private:
    class EffectRow;

    EffectPtr BuildHitPointEffect(EffectRow& row);
    EffectPtr BuildStatusEffect(EffectRow& row);
    EffectPtr BuildPositionalEffect(EffectRow& row);

    const content::IHeroTable* m_heroTable;
    const content::IHeroAbilityTable* m_heroAbilityTable;
    const content::IHeroAbilityEffectTable* m_heroAbilityEffectTable;
    const content::IHeroesAbilityEffectConditionTable* m_heroAbilityEffectConditionTable;
    const content::IAbilityParameterTable* m_abilityParameterTable;
    const content::IAbilityParameterTypeTable* m_abilityParameterTypeTable;
    const content::IStatTable* m_statTable;
    std::unordered_map<int, std::shared_ptr<Ability>> m_abilityByHeroContentId;
    EffectParameters m_parametersBuffer;
};

}  // namespace kinfolds::battle
