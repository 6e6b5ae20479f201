/*
 * Turns content rows into the passive of a hero at a given rank. The hero's row leads to a passive
 * row, whose list of skus leads to the effect rows; each that is enabled and unlocked has its
 * parameters, target and condition parsed, and EffectBuilder then picks the effect class by the
 * row's type. An effect that can't be built is logged and left out, and the others still count.
 * Finished passives are cached, while the parameters pass through one buffer that is refilled for
 * each effect.
 */
#include "battle/passives/passive_factory.h"

#include "battle/content_rows.h"
#include "battle/passives/passive_effects.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

using namespace content;
using Words = PassiveConstants;

// Builds one effect from its row's parts, and notes whether the row had what its type needs.
struct EffectBuilder {
    std::unique_ptr<PassiveEffect> Build(std::string_view type) {
        // Both reads come before the type is known and before Make checks what the row has, so
        // they also run for rows that lack these parameters; a bounce-back, for one, doesn't
        // require a modification.
        const bool increase = PassiveFactory::ParseModificationParameter(Text(Words::Modification));
        const float percentage = parameters.Get<float>(Words::Percentage);
        if (type == Words::ModifyStats) {
            // The tag is not among the required parameters, since an empty one only turns the
            // counting off. Make takes its arguments by value, so the table goes in a std::cref,
            // which turns back into a reference at the constructor.
            return Make<ModifyStatsEffect>({Words::Stat, Words::Percentage, Words::Modification}, Text(Words::Stat),
                                           percentage, increase, Tag(tagTable, Text(Words::TagToScalate)),
                                           std::cref(statTable));
        }
        if (type == Words::ModifyRewards) {
            return Make<ModifyRewardsEffect>({Words::Percentage, Words::Modification, Words::AffectedCurrencySkus},
                                             percentage, increase, SplitList(Text(Words::AffectedCurrencySkus)));
        }
        if (type == Words::ModifyHealingDone || type == Words::ModifyHealingReceived) {
            return Make<ModifyHealingEffect>({Words::Percentage, Words::Modification}, type == Words::ModifyHealingDone,
                                             percentage, increase);
        }
        if (type == Words::ModifyDamageSourceDone || type == Words::ModifyDamageSourceReceived) {
            // The word "all" sets modifyAll, and the effect then ignores the parsed source. The
            // tag and hero filters are optional and so are not in the required list.
            return Make<ModifyDamageSourceEffect>({Words::Source, Words::Percentage, Words::Modification},
                                                  type == Words::ModifyDamageSourceDone, Text(Words::Source) == "all",
                                                  parameters.Get<DamageSource>(Words::Source), percentage, increase,
                                                  Tag(tagTable, Text(Words::TargetTagSku)), Text(Words::TargetHeroSku));
        }
        if (type == Words::ModifyCooldowns) {
            return Make<ModifyCooldownsEffect>({Words::Percentage, Words::Modification}, percentage, increase);
        }
        if (type == Words::AddBounceBack) {
            return Make<AddBounceBackEffect>({Words::StatusEffectTriggerSku, Words::Percentage},
                                             Text(Words::StatusEffectTriggerSku), percentage);
        }
        // Reached only when no type above matched, which lets BuildPassive tell an unknown type
        // from missing parameters.
        validEffectType = false;
        return nullptr;
    }

    template <class Effect, class... Arguments>
    std::unique_ptr<PassiveEffect> Make(std::initializer_list<std::string_view> required, Arguments... arguments) {
        validParameters = parameters.HasParameters(required);
        // Returns before target and condition are moved from. On success both have been given
        // away, so a builder can make only one effect.
        if (!validParameters) return nullptr;
        return std::make_unique<Effect>(std::move(target), std::move(condition), std::move(arguments)...);
    }

    std::string Text(std::string_view name) const { return parameters.Get<std::string>(name); }

    const IStatTable& statTable;
    const ITagTable* tagTable;
    // Refers to the factory's shared buffer and not to a copy, so Build has to finish before the
    // parameters of another effect are parsed.
    const EffectParameters& parameters;
    std::unique_ptr<PassiveEffectTarget> target;
    PassiveEffectCondition condition;
    bool& validEffectType;
    bool& validParameters;
};

}  // namespace

PassiveFactory::PassiveFactory(const IKinfoldsContentCatalog& catalog)
    : m_heroTable(catalog.GetTable<IHeroTable>()),
      m_heroPassiveTable(catalog.GetTable<IHeroPassiveTable>()),
      m_heroPassiveEffectTable(catalog.GetTable<IHeroPassiveEffectTable>()),
      m_passiveParameterTable(catalog.GetTable<IPassiveParameterTable>()),
      m_abilityParameterTypeTable(catalog.GetTable<IAbilityParameterTypeTable>()),
      m_heroPassiveEffectTargetTable(catalog.GetTable<IHeroPassiveEffectTargetTable>()),
      m_heroPassiveEffectConditionTable(catalog.GetTable<IHeroesPassiveEffectConditionTable>()),
      m_statTable(catalog.GetTable<IStatTable>()),
      m_tagTable(catalog.GetTable<ITagTable>()) {}

// Finds the lowest unlocking rank among the passive's enabled effects: ranks 5 and 3 give 3. Zero
// also stands for a missing hero, a missing or disabled passive, or one with no enabled effect.
int RankThatUnlocksPassive(const IKinfoldsContentCatalog& catalog, int heroContentId) {
    const auto* hero = catalog.GetTable<IHeroTable>()->GetDefinition(heroContentId);
    const auto* row = hero ? catalog.GetTable<IHeroPassiveTable>()->GetDefinitionBySku(hero->PassiveSku()) : nullptr;
    if (!row || !row->Enabled()) return 0;
    std::optional<int> lowest;
    for (const std::string& sku : SplitList(row->PassiveEffectSkus())) {
        const auto* effect = catalog.GetTable<IHeroPassiveEffectTable>()->GetDefinitionBySku(sku);
        if (effect && effect->Enabled())
            lowest = std::min(lowest.value_or(effect->PassiveRankToUnlock()), effect->PassiveRankToUnlock());
    }
    return lowest.value_or(0);
}

std::shared_ptr<const Passive> PassiveFactory::GeneratePassive(int heroContentId, int heroRank) {
    // A reference to the map's entry, so the passive built below is stored by the assignment
    // itself. Later calls with the same hero and rank share that one object.
    auto& passive = m_passiveByHeroAndRank[{heroContentId, heroRank}];
    if (!passive) passive = BuildPassive(heroContentId, heroRank);
    return passive;
}

std::shared_ptr<const Passive> PassiveFactory::BuildPassive(int heroContentId, int heroRank) {
    const auto* hero = m_heroTable->GetDefinition(heroContentId);
    const auto* row = hero ? m_heroPassiveTable->GetDefinitionBySku(hero->PassiveSku()) : nullptr;
    if (!row || !row->Enabled()) return Passive::Empty();

    std::vector<std::unique_ptr<PassiveEffect>> effects;
    for (const std::string& sku : SplitList(row->PassiveEffectSkus())) {
        bool validEffectType = true;
        bool validParameters = true;
        // A null effect with both flags still true is one that is missing, disabled or not yet
        // unlocked at this rank, which is normal and so isn't logged.
        if (auto effect = ParsePassiveEffect(sku, heroRank, validEffectType, validParameters)) {
            effects.push_back(std::move(effect));
        } else if (!validEffectType) {
            foundation::StandaloneLog::LogError("[PassiveFactory] The HeroPassiveEffectDefinition with sku " + sku +
                                                " does not have a valid effect type. Returning null.");
        } else if (!validParameters) {
            foundation::StandaloneLog::LogError("[PassiveFactory] The passive effect " + sku +
                                                " does have missing parameters. Returning null.");
        }
    }
    if (effects.empty()) return Passive::Empty();
    return std::make_shared<Passive>(row->Id(), row->Stackable(), std::move(effects));
}

std::unique_ptr<PassiveEffect> PassiveFactory::ParsePassiveEffect(std::string_view effectSku, int heroRank,
                                                                  bool& validEffectType, bool& validParameters) {
    validEffectType = true;
    validParameters = true;
    const auto* row = m_heroPassiveEffectTable->GetDefinitionBySku(effectSku);
    // The unlocking rank itself is enough: an effect that unlocks at 3 is built for rank 3 and
    // left out at rank 2.
    if (!row || !row->Enabled() || heroRank < row->PassiveRankToUnlock()) return nullptr;

    EffectBuilder builder{*m_statTable,
                          m_tagTable,
                          ParsePassiveParameters(row->Sku()),
                          ParsePassiveEffectTarget(row->TargetId()),
                          ParsePassiveEffectCondition(row->ConditionId()),
                          validEffectType,
                          validParameters};
    return builder.Build(row->EffectType());
}

const EffectParameters& PassiveFactory::ParsePassiveParameters(std::string_view effectSku) {
    // Cleared before the lookup, so that an effect without parameter rows gets an empty buffer and
    // not the values of the effect parsed before it.
    m_parametersBuffer.Clear();
    RowList<IPassiveParameterDefinition> rows;
    if (!m_passiveParameterTable->GetPassiveParameterDefsByAbilityEffectSku(effectSku, rows)) return m_parametersBuffer;
    for (const auto* row : *rows) {
        const auto* type = m_abilityParameterTypeTable->GetDefinition(row->ParameterTypeId());
        // A row that is disabled or of unknown type is passed over silently; if its parameter was
        // required, the check in Make is what notices.
        if (row->Enabled() && type) {
            m_parametersBuffer.AddFromContent(
                row->ParameterTypeSku(), *type, [row] { return row->NumericValueByPassiveRank(); },
                row->StringValueByPassiveRank());
        }
    }
    return m_parametersBuffer;
}

std::unique_ptr<PassiveEffectTarget> PassiveFactory::ParsePassiveEffectTarget(int targetId) const {
    const auto& row = RequiredRow(m_heroPassiveEffectTargetTable, targetId);
    if (row.TargetTeam() == Words::SelfTeam) return std::make_unique<PassiveEffectSelfTarget>();
    // Any team word other than those for self and ally counts as the opposing side. The tag and
    // hero lists are read only here, so a self target ignores them.
    return std::make_unique<PassiveEffectTarget>(row.TargetTeam() == Words::AllyTeam, row.AffectAllTargetTeam(),
                                                 TagsOf(row.TagSkus()), SplitList(row.HeroSkus()));
}

PassiveEffectCondition PassiveFactory::ParsePassiveEffectCondition(int conditionId) const {
    const auto& row = RequiredRow(m_heroPassiveEffectConditionTable, conditionId);
    const bool countsHeroes = !row.HeroSkuToCheck().empty();
    // A hero sku takes precedence, and the row's tag is then not looked at. Only the tag form
    // passes on an id, which the Tag gets from the table.
    if (countsHeroes) return {row.HeroSkuToCheck(), true, 1, row.TeamToCheck() == Words::AllyTeam};
    const Tag tag(m_tagTable, row.TagSkuToCheck());
    return {tag.sku, false, 1, row.TeamToCheck() == Words::AllyTeam, tag.id};
}

std::vector<Tag> PassiveFactory::TagsOf(std::string_view list) const {
    std::vector<Tag> tags;
    // Taken by non-const reference so that each string can be moved into its tag; the list is a
    // temporary that lasts until the loop ends.
    for (std::string& sku : SplitList(list)) {
        tags.emplace_back(m_tagTable, std::move(sku));
    }
    return tags;
}

}  // namespace kinfolds::battle
