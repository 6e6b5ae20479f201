/*
 * Turns hero instances, rows of the hero table, sku pairs and kinfold slots into view models, and
 * one of these back into a hero instance. For instances and rows, ReadDefinition fills in what the
 * hero table leads to, and SetRarity then adds what depends on the rank. Copies go through
 * CopyHeroFrom, so a field left out there is lost in the copy. The selectable and slot variants
 * start from a finished hero and add where it is used or whose it is.
 */
#include "ui/view_models/hero_dtos.h"

#include "base/text.h"
#include "battle/passives/passive_factory.h"
#include "content/tables/hero.h"
#include "content/tables/hero_ability.h"
#include "content/tables/hero_passive.h"
#include "content/tables/rank.h"
#include "content/tables/role.h"
#include "content/tables/tag.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "state/features/feature_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/stats_service.h"
#include "state/records/persistence_data_gear.h"
#include "ui/view_models/kinfold_dtos.h"
#include "ui/view_models/lookups.h"

namespace kinfolds::ui {

using foundation::HeroInstance;
using namespace lookups;

namespace {

// "faction_2" is 2.
int ParseFaction(const std::string& factionSku) {
    const std::vector<std::string> pieces = Split(factionSku, '_');
    // A sku without an underscore gives a single piece, so this check protects the access to
    // pieces[1].
    if (pieces.size() < 2) throw FormatException(Format("The faction sku \"{0}\" has no number.", factionSku));
    return Parse<int>(pieces[1]);
}

}  // namespace

// Power and range are not part of StatsData: the service works out the power for the given source,
// and the caller supplies the range.
UIStatsDTO::UIStatsDTO(const foundation::StatsData& stats, foundation::StatsSource source, float range)
    : power(static_cast<float>(Service<state::StatsService>().GetStatsPower(source, stats))),
      hp(stats.hp),
      defense(stats.def),
      attack(stats.attack),
      attackSpeed(stats.attackSpeed),
      attackRange(range),
      criticalChance(stats.critChance),
      criticalDamage(stats.critDmg),
      magicAttack(stats.magicAtk),
      physicalAttack(stats.physicAtk),
      magicResistance(stats.magicRes),
      physicalResistance(stats.physicRes),
      lifeSteal(stats.lifesteal) {}

UIHeroDTO::UIHeroDTO(const HeroInstance& hero)
    : contentId(hero.contentId), sku(hero.sku), instanceId(hero.instanceId), level(hero.level), rank(hero.rank) {
    const content::IRankTable* ranks = Catalog().RankTable();
    ReadDefinition(RequiredRow(Catalog().HeroTable(), contentId));
    SetRarity(ranks->GetSkuByNumericValue(rank));
    // With 6 rows in the rank table, rank 8 gives 2 stars, and rank 4 gives max(0, -2), which is
    // 0.
    starsNumeral = std::max(0, rank - Count(ranks->GetDefinitionIds()));
    // Has to follow ReadDefinition: the attack range is read from `visualsConfig`, and would be 0
    // while that is still null.
    stats = CreateStatsDTOForHeroInstance(hero);
}

// The null replaces the member's default of empty stats, so a table row can be told from a hero
// whose stats are 0.
UIHeroDTO::UIHeroDTO(int heroContentId) : contentId(heroContentId), stats(nullptr) {
    const auto& definition = RequiredRow(Catalog().HeroTable(), contentId);
    sku = definition.Sku();
    ReadDefinition(definition);
    // Only the rarity follows the initial rank; `rank` itself stays 0.
    SetRarity(definition.InitialRankSku());
}

// The lookups use the members, since the parameters have been moved from, and so rely on both skus
// being declared before the configs. SetRarity is not called, which leaves `tidRank` empty.
UIHeroDTO::UIHeroDTO(std::string heroSku, std::string heroRaritySku)
    : sku(std::move(heroSku)),
      raritySku(std::move(heroRaritySku)),
      visualsConfig(Visuals().GetHeroVisualsConfig(sku)),
      rarityVisualConfig(&Visuals().GetHeroRarityCollection()->GetPrefab(raritySku)),
      stats(nullptr) {}

UIHeroDTO::UIHeroDTO(const UIHeroDTO& hero, const foundation::StatsData& newStats, int newPower, int newRank,
                     std::string newRaritySku) {
    // Checked first because the copy of null stats is null, and the lines below write through it.
    NotNull(hero.stats, "hero.stats");
    CopyHeroFrom(hero);
    // CopyHeroFrom has cloned the stats, so these writes do not reach the source. Stats that are
    // not named here, such as the attack speed, keep their old values.
    stats->hp = newStats.hp;
    stats->defense = newStats.def;
    stats->attack = newStats.attack;
    stats->power = static_cast<float>(newPower);
    rank = newRank;
    SetRarity(std::move(newRaritySku));
}

// Meant for a new object with `sku` already set: the tags are appended without clearing the list
// first.
void UIHeroDTO::ReadDefinition(const content::IHeroDefinition& definition) {
    const auto& catalog = Catalog();
    visualsConfig = Visuals().GetHeroVisualsConfig(sku);
    tidName = definition.Name();
    faction = ParseFaction(definition.FactionSku());

    role = definition.RoleSku();
    // Borrowed from the collection, not owned by the view model.
    roleVisualConfig = &Visuals().GetRolesCollection()->GetRoleVisualsConfig(role);
    tidRole = RequiredRow(catalog.RoleTable(), role).Name();

    const auto& ability = RequiredRow(catalog.HeroAbilityTable(), definition.AbilitySku());
    tidAbilityName = ability.TidName();
    tidAbilityDescription = ability.TidDescription();
    // The passive is optional, unlike the role and the ability: without a row, both of its texts
    // stay empty.
    if (const auto* passive = catalog.HeroPassiveTable()->GetDefinitionBySku(definition.PassiveSku())) {
        tidSinergyName = passive->TidName();
        tidSinergyDescription = passive->TidDescription();
    }
    synergyUnlockRank = battle::RankThatUnlocksPassive(catalog, definition.Id());
    // A rank that leads to no row, as can happen with 0, leaves the name empty.
    if (const auto* unlocking =
            catalog.RankTable()->GetDefinitionBySku(catalog.RankTable()->GetSkuByNumericValue(synergyUnlockRank)))
        tidSynergyUnlockRank = unlocking->Name();
    // Unknown tags are dropped and the order of the others is kept: if only b of "a;b;c" has no
    // row, the texts of a and c remain.
    for (const std::string& tagSku : Split(definition.TagsSku(), ';')) {
        if (const auto* tag = catalog.TagTable()->GetDefinitionBySku(tagSku)) tidTags.push_back(tag->Tid());
    }
}

// Sets the three fields that must agree with each other, so change the rarity through here. The
// sku is one from the rank table, and it is read from the member after the move.
void UIHeroDTO::SetRarity(std::string rankSku) {
    raritySku = std::move(rankSku);
    rarityVisualConfig = &Visuals().GetHeroRarityCollection()->GetPrefab(raritySku);
    tidRank = RequiredRow(Catalog().RankTable(), raritySku).Name();
}

void UIHeroDTO::CopyHeroFrom(const UIHeroDTO& other) {
    tidName = other.tidName;
    contentId = other.contentId;
    sku = other.sku;
    raritySku = other.raritySku;
    role = other.role;
    visualsConfig = other.visualsConfig;
    rarityVisualConfig = other.rarityVisualConfig;
    roleVisualConfig = other.roleVisualConfig;
    showLevel = other.showLevel;
    tidAbilityDescription = other.tidAbilityDescription;
    tidAbilityName = other.tidAbilityName;
    tidSinergyDescription = other.tidSinergyDescription;
    tidSinergyName = other.tidSinergyName;
    synergyUnlockRank = other.synergyUnlockRank;
    tidSynergyUnlockRank = other.tidSynergyUnlockRank;
    tidRole = other.tidRole;
    tidRank = other.tidRank;
    tidTags = other.tidTags;
    instanceId = other.instanceId;
    level = other.level;
    rank = other.rank;
    starsNumeral = other.starsNumeral;
    // Stats are changed in place, so the copy needs its own object; null stays null. The visuals
    // configs above are shared with the source.
    stats = other.stats ? std::make_shared<UIStatsDTO>(*other.stats) : nullptr;
    faction = other.faction;
}

// The result is a plain hero even if the source is a selectable one or a kinfold slot.
UIHeroDTOPtr UIHeroDTO::CopyOf(const UIHeroDTO& other) {
    auto copy = std::make_shared<UIHeroDTO>();
    copy->CopyHeroFrom(other);
    return copy;
}

// Only the ids, the sku, the level and the rank come from the view model. Its stats are not
// carried over, and the gear is looked up by instance id.
std::shared_ptr<HeroInstance> UIHeroDTO::CreateHeroInstanceFromDTO(const UIHeroDTO& dto) {
    auto hero = std::make_shared<HeroInstance>(dto.instanceId, dto.contentId, dto.sku, dto.level, dto.rank);
    const auto& gearService = Service<state::GearService>();
    // Without an entry for this instance id the hero gets no gear.
    for (const std::string& gearId : gearService.GetEquippedGear(dto.instanceId).value_or(std::vector<std::string>())) {
        // An equipped id without a gear record is skipped.
        if (auto gear = gearService.gearPersistenceData()->GetGear(gearId)) hero->EquipGear(std::move(gear));
    }
    return hero;
}

engine::AssetReference UIHeroDTO::GetUIIconAssetReference() const {
    return visualsConfig ? visualsConfig->GetUIIcon(presentation::IconSize::Small) : engine::AssetReference();
}

std::shared_ptr<UIStatsDTO> UIHeroDTO::CreateStatsDTOForHeroInstance(const HeroInstance& hero) const {
    // The range is kept with the visuals and not with the hero's stats; without visuals it is 0.
    const float range = visualsConfig ? static_cast<float>(visualsConfig->attackRange.x) : 0;
    return std::make_shared<UIStatsDTO>(Service<state::StatsService>().GetHeroStats(hero),
                                        foundation::StatsSource::Hero, range);
}

// The flags are a snapshot taken here. A hero assigned to a loop later needs a new view model or
// an update of the flags.
UIHeroSelectableDTO::UIHeroSelectableDTO(const HeroInstance& hero) : UIHeroDTO(hero) {
    const auto& secondaryLoops = Service<loops::ISecondaryLoopsService>();
    isInMainLoop = Service<loops::IMainLoopService>().IsHeroAssignedToMainLoop(instanceId);
    isInSecondaryLoop = secondaryLoops.IsHeroInASecondaryLoop(instanceId);
    isInARegularLoop = secondaryLoops.IsHeroInARegularLoop(instanceId);
    isInACampaignLoop = secondaryLoops.IsHeroInACampaignLoop(instanceId);
    isMainLoopUnlocked = Service<state::FeatureService>().IsFeatureUnlocked(state::FeatureService::Feature::MainLoop);
}

UIHeroSelectableDTOPtr UIHeroSelectableDTO::CopyOf(const UIHeroSelectableDTO& other) {
    // The cast selects the constructor that goes through CopyHeroFrom. Without it the implicit
    // copy constructor would be chosen, and both view models would share one stats object.
    auto copy = std::make_shared<UIHeroSelectableDTO>(static_cast<const UIHeroDTO&>(other));
    copy->visible = other.visible;
    copy->selected = other.selected;
    copy->selectable = other.selectable;
    copy->notification = other.notification;
    copy->empty = other.empty;
    copy->isInMainLoop = other.isInMainLoop;
    copy->isInSecondaryLoop = other.isInSecondaryLoop;
    copy->isInARegularLoop = other.isInARegularLoop;
    copy->isInACampaignLoop = other.isInACampaignLoop;
    copy->isMainLoopUnlocked = other.isMainLoopUnlocked;
    return copy;
}

// The slot has to be one of the member's, since its number is asked from the member. It must also
// hold a hero, from which the base class is built before the other fields.
UIKinfoldSlotDTO::UIKinfoldSlotDTO(const std::shared_ptr<kinfold::KinfoldSlotInstance>& slot,
                                   const kinfold::KinfoldMemberInstance& member)
    : UIHeroDTO(*NotNull(slot->heroInstance, "slot.heroInstance")),
      kinfoldSlot(member.GetSlotIndex(slot)),
      battlePosition(slot->battlePosition),
      memberName(member.name),
      isThePlayer(member.uuid == Service<network::INetworkService>().GetUUID()),
      kinfoldRole(member.privilegesRole),
      memberUid(member.uuid),
      isStandIn(member.isStandIn) {}

}  // namespace kinfolds::ui
