/*
 * Builds gear view models from an owned instance, from a row of the gear table or from two bare
 * skus, and copies them. The first two ways share ReadDefinition, which expects `sku` to be set
 * already. Copying follows the class hierarchy: the copy of the base class runs first and the
 * fields of the derived class are added after it, so a new field has to be added at the level that
 * declares it.
 */
#include "ui/view_models/gear_dtos.h"

#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "state/heroes/stats_service.h"
#include "ui/view_models/lookups.h"

namespace kinfolds::ui {

using namespace lookups;

namespace {

// By the value of the gear type.
constexpr std::array<std::string_view, 5> kTypeSkus{"", "gear_type_legs", "gear_type_chest", "gear_type_hands",
                                                    "gear_type_feet"};

std::shared_ptr<presentation::GearVisualsConfig> GearVisuals(const std::string& sku) {
    return Visuals().GetGearVisualsCollection()->GetConcreteVisualsConfig(sku, Catalog());
}

// Every stat but the power keeps its default of 0.
std::shared_ptr<UIStatsDTO> PowerOnly(float power) {
    auto stats = std::make_shared<UIStatsDTO>();
    stats->power = power;
    return stats;
}

}  // namespace

UIGearDTO::UIGearDTO(const foundation::GearInstance& gear)
    : contentId(gear.contentId),
      sku(gear.sku),
      instanceId(gear.instanceId),
      level(gear.level),
      gearType(SkuToType(gear.gearTypeSku)),
      currentXp(gear.xp) {
    ReadDefinition(RequiredRow(Catalog().GearTable(), contentId));
    stats = PowerOnly(static_cast<float>(Service<state::StatsService>().GetGearPower(gear)));
}

UIGearDTO::UIGearDTO(int gearContentId) : contentId(gearContentId) {
    const auto& definition = RequiredRow(Catalog().GearTable(), contentId);
    // Has to come before ReadDefinition, which finds the visuals by this member and not by the
    // definition.
    sku = definition.Sku();
    gearType = SkuToType(definition.TypeSku());
    ReadDefinition(definition);
}

// The visuals are looked up with the member, because the parameter has been moved from by then.
// This relies on `sku` being declared before `visualsConfig`.
UIGearDTO::UIGearDTO(std::string gearSku, std::string gearRaritySku)
    : sku(std::move(gearSku)), visualsConfig(GearVisuals(sku)), raritySku(std::move(gearRaritySku)) {}

void UIGearDTO::ReadDefinition(const content::IGearDefinition& definition) {
    const auto& rarityRow = RequiredRow(Catalog().GearRarityTable(), definition.RarityId());
    visualsConfig = GearVisuals(sku);
    role = definition.RoleSku();
    // The pointer is borrowed from the roles collection, so the view model does not keep the
    // config alive.
    roleVisualConfig = &Visuals().GetRolesCollection()->GetRoleVisualsConfig(role);
    rarity = definition.RarityId();
    raritySku = definition.Rarity();
    // The cap comes from the rarity's row, so two pieces of the same rarity have the same maximum
    // level.
    maxLevel = rarityRow.MaxLevel();
    tidName = definition.TidName();
    rarityTid = rarityRow.TidName();
}

void UIGearDTO::CopyGearFrom(const UIGearDTO& other) {
    contentId = other.contentId;
    sku = other.sku;
    visualsConfig = other.visualsConfig;
    gearType = other.gearType;
    maxLevel = other.maxLevel;
    tidName = other.tidName;
    rarityTid = other.rarityTid;
    instanceId = other.instanceId;
    level = other.level;
    raritySku = other.raritySku;
    rarity = other.rarity;
    role = other.role;
    roleVisualConfig = other.roleVisualConfig;
    // The copy gets a stats object of its own, so changing its power leaves the source alone. Gear
    // built from a content id or from two skus has null stats and cannot be the source.
    stats = PowerOnly(NotNull(other.stats, "gear.stats")->power);
}

UIGearDTOPtr UIGearDTO::CopyOf(const UIGearDTO& other) {
    auto copy = std::make_shared<UIGearDTO>();
    copy->CopyGearFrom(other);
    return copy;
}

// The position in kTypeSkus is the enum value: "gear_type_hands" is at 3, which is Hands. An
// unknown sku becomes None.
UIGearDTO::GearType UIGearDTO::SkuToType(std::string_view typeSku) {
    return static_cast<GearType>(std::max(0, IndexOf(kTypeSkus, typeSku)));
}

// A value outside the table, such as 5, throws std::out_of_range.
std::string UIGearDTO::TypeToSku(GearType type) {
    return std::string(kTypeSkus.at(static_cast<size_t>(type)));
}

engine::AssetReference UIGearDTO::GetUIIconAssetReference() const {
    return visualsConfig ? visualsConfig->GetUIIcon(presentation::IconSize::Small) : engine::AssetReference();
}

void UIGearSelectableDTO::CopySelectableFrom(const UIGearSelectableDTO& other) {
    CopyGearFrom(other);
    visible = other.visible;
    selected = other.selected;
    selectable = other.selectable;
    notification = other.notification;
    empty = other.empty;
}

// Give it a detailed piece and the copy comes back without the owners.
UIGearSelectableDTOPtr UIGearSelectableDTO::CopyOf(const UIGearSelectableDTO& other) {
    auto copy = std::make_shared<UIGearSelectableDTO>();
    copy->CopySelectableFrom(other);
    return copy;
}

std::shared_ptr<UIGearDetailedDTO> UIGearDetailedDTO::CopyOf(const UIGearDetailedDTO& other) {
    auto copy = std::make_shared<UIGearDetailedDTO>();
    copy->CopySelectableFrom(other);
    // Both owners are shared with the source, so a hero changed in place changes in both view
    // models.
    copy->owner = other.owner;
    copy->newOwner = other.newOwner;
    return copy;
}

}  // namespace kinfolds::ui
