#pragma once

#include "battle/abilities/effect_parameters.h"
#include "battle/passives/passive.h"
#include "content/tables/fwd.h"

#include <map>

namespace kinfolds::battle {

// The words that the passive tables use.
struct PassiveConstants {
    static constexpr std::string_view ModifyStats = "modifyStats";
    static constexpr std::string_view ModifyDamageSourceDone = "modifyDamageSourceDone";
    static constexpr std::string_view ModifyDamageSourceReceived = "modifyDamageSourceReceived";
    static constexpr std::string_view ModifyCooldowns = "modifyCooldowns";
    static constexpr std::string_view ModifyRewards = "modifyRewards";
    static constexpr std::string_view ModifyHealingDone = "modifyHealingDone";
    static constexpr std::string_view ModifyHealingReceived = "modifyHealingReceived";
    static constexpr std::string_view AddBounceBack = "addBounceBack";

    static constexpr std::string_view Percentage = "percentage";
    static constexpr std::string_view StatSource = "statSource";
    static constexpr std::string_view Stat = "stat";
    static constexpr std::string_view TagToScalate = "tagToScalate";
    static constexpr std::string_view Source = "damageSource";
    static constexpr std::string_view Multiplier = "multiplier";
    static constexpr std::string_view StatusEffectTriggerSku = "statusEffectTriggerSku";
    static constexpr std::string_view Modification = "modification";
    static constexpr std::string_view AffectedCurrencySkus = "affectedCurrencySkus";
    static constexpr std::string_view TargetTagSku = "targetTagSku";
    static constexpr std::string_view TargetHeroSku = "targetHeroSku";

    static constexpr std::string_view SelfTeam = "self";
    static constexpr std::string_view AllyTeam = "ally";
    static constexpr std::string_view EnemyTeam = "enemy";
};

// The lowest rank from which some effect of the hero's passive works, as GeneratePassive unlocks them; 0 for a hero
// whose passive has no effect to unlock.
int RankThatUnlocksPassive(const content::IKinfoldsContentCatalog& catalog, int heroContentId);

// Builds a hero's passive from the content, with the effects that its rank has unlocked. A
// faulty effect is logged and left out. Every wave asks again, so each passive is built once.
class PassiveFactory {
public:
    explicit PassiveFactory(const content::IKinfoldsContentCatalog& catalog);

    // Never null.
    std::shared_ptr<const Passive> GeneratePassive(int heroContentId, int heroRank);

    // Null with both flags true for an effect that is missing, disabled or still locked.
    std::unique_ptr<PassiveEffect> ParsePassiveEffect(std::string_view effectSku, int heroRank, bool& validEffectType,
                                                      bool& validParameters);
    // Valid until the next call.
    const EffectParameters& ParsePassiveParameters(std::string_view effectSku);
    std::unique_ptr<PassiveEffectTarget> ParsePassiveEffectTarget(int targetId) const;
    PassiveEffectCondition ParsePassiveEffectCondition(int conditionId) const;
    static bool ParseModificationParameter(std::string_view text) { return text != "decrease"; }

private:
    std::shared_ptr<const Passive> BuildPassive(int heroContentId, int heroRank);
    std::vector<Tag> TagsOf(std::string_view list) const;

    const content::IHeroTable* m_heroTable;
    const content::IHeroPassiveTable* m_heroPassiveTable;
    const content::IHeroPassiveEffectTable* m_heroPassiveEffectTable;
    const content::IPassiveParameterTable* m_passiveParameterTable;
    const content::IAbilityParameterTypeTable* m_abilityParameterTypeTable;
    const content::IHeroPassiveEffectTargetTable* m_heroPassiveEffectTargetTable;
    const content::IHeroesPassiveEffectConditionTable* m_heroPassiveEffectConditionTable;
    const content::IStatTable* m_statTable;
    const content::ITagTable* m_tagTable;
    EffectParameters m_parametersBuffer;
    std::map<std::pair<int, int>, std::shared_ptr<const Passive>> m_passiveByHeroAndRank;
};

}  // namespace kinfolds::battle
