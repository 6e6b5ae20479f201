/*
 * Tests pieces of gear against optional filters for item, rarity range, type and wearer. The
 * CheckSingleItem overloads feed one another, from instance id to instance to described piece to
 * four plain ids, where -1 stands for whatever is unknown. Content tables and the rows of the
 * rarity bounds are looked up on first use and kept until Clear. GearItemEquippedCondition runs
 * this test over all the player's gear, and over the single piece in a message to decide whether a
 * new check is worthwhile.
 */
#include "loops/conditions/gear_conditions.h"

#include "battle/content_rows.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "foundation/messaging/message_data.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_gear.h"

namespace kinfolds::loops {

void GearCondition::Describe(engine::Fields<GearCondition>& fields) {
    fields.Optional("itemContentId", &GearCondition::itemContentId);
    fields.Optional("minRarityContentId", &GearCondition::minRarityContentId);
    fields.Optional("maxRarityContentId", &GearCondition::maxRarityContentId);
    fields.Optional("gearTypeContentId", &GearCondition::gearTypeContentId);
    fields.Optional("heroContentId", &GearCondition::heroContentId);
}

// The cached pointers lead into content tables, so they are dropped together with the service that
// supplied them.
void GearCondition::Clear() {
    TriggerCondition::Clear();
    m_gearTable = nullptr;
    m_rarityTable = nullptr;
    m_minRarityDef = nullptr;
    m_maxRarityDef = nullptr;
    m_gearService.ClearService();
    m_heroesService.ClearService();
    m_contentService.ClearService();
}

void GearCondition::ConsolidateDependencies() {
    // One test covers both tables because m_gearTable is set last: once it is there, so is
    // m_rarityTable.
    if (!m_gearTable) {
        m_rarityTable = m_contentService->catalog()->GearRarityTable();
        m_gearTable = m_contentService->catalog()->GearTable();
    }
    // A row is looked up once. Changing a bound's id after that has no effect on the comparison
    // until Clear.
    if (minRarityFilter() && !m_minRarityDef) m_minRarityDef = &battle::RequiredRow(m_rarityTable, minRarityContentId);
    if (maxRarityFilter() && !m_maxRarityDef) m_maxRarityDef = &battle::RequiredRow(m_rarityTable, maxRarityContentId);
}

GearItemData GearCondition::DescribeItem(const std::shared_ptr<foundation::GearInstance>& gearInstance) {
    if (!gearInstance) return {};
    ConsolidateDependencies();
    return {gearInstance, m_gearTable->GetDefinition(gearInstance->contentId),
            m_heroesService->FindOwner(gearInstance)};
}

bool GearCondition::CheckSingleItem(const std::string& gearInstanceId) {
    return CheckSingleItem(m_gearService->gearPersistenceData()->GetGear(gearInstanceId));
}

bool GearCondition::CheckSingleItem(const std::shared_ptr<foundation::GearInstance>& gearInstance) {
    return CheckSingleItem(DescribeItem(gearInstance));
}

// A missing part becomes -1, which fails a filter that is set and passes one that is not. A piece
// that nobody wears thus fails only if a hero is asked for.
bool GearCondition::CheckSingleItem(const GearItemData& item) {
    return CheckSingleItem(item.gearInstance ? item.gearInstance->contentId : -1,
                           item.gearDef ? item.gearDef->RarityId() : -1, item.gearDef ? item.gearDef->TypeId() : -1,
                           item.owner ? item.owner->contentId : -1);
}

bool GearCondition::CheckSingleItem(int itemId, int rarityId, int gearTypeId, int heroId) {
    // Needed here too, since callers can enter with bare ids, and the rarity tests below use the
    // cached rows without a null check.
    ConsolidateDependencies();
    return CheckItemContentId(itemId) && CheckMinRarity(rarityId) && CheckMaxRarity(rarityId) &&
           CheckGearType(gearTypeId) && CheckHero(heroId);
}

// Ids say nothing about order, so priorities are compared, the bound included: for a bound of
// priority 30, a piece of 30 passes and one of 20 fails. With no bound its row is null, but then
// ValidateContentIds returns false and the row is not touched.
bool GearCondition::CheckMinRarity(int id) const {
    bool result = false;
    return ValidateContentIds(minRarityContentId, id, result) ? PriorityOf(id) >= m_minRarityDef->RarityPriority()
                                                              : result;
}

bool GearCondition::CheckMaxRarity(int id) const {
    bool result = false;
    return ValidateContentIds(maxRarityContentId, id, result) ? m_maxRarityDef->RarityPriority() >= PriorityOf(id)
                                                              : result;
}

// Filter -1 returns false with result true, a pass. Filter 5 with candidate -1 returns false with
// result false, a fail. Filter 5 with candidate 8 returns true, and the caller compares them and
// ignores result.
bool GearCondition::ValidateContentIds(int filter, int candidate, bool& result) {
    result = filter < 0;
    return filter >= 0 && candidate >= 0;
}

bool GearCondition::CompareContentIds(int filter, int candidate) {
    bool result = false;
    return ValidateContentIds(filter, candidate, result) ? filter == candidate : result;
}

int GearCondition::PriorityOf(int rarityId) const {
    return battle::RequiredRow(m_rarityTable, rarityId).RarityPriority();
}

void GearItemEquippedCondition::Describe(engine::Fields<GearItemEquippedCondition>& fields) {
    fields.Base<GearCondition>();
}

bool GearItemEquippedCondition::Check() {
    // Without this, a player who wears nothing would fail a condition that asks for nothing.
    if (!itemFilter() && !minRarityFilter() && !maxRarityFilter() && !gearTypeFilter() && !heroFilter()) return true;
    return std::ranges::any_of(m_gearService->gearPersistenceData()->GetAllInstances(), [this](const auto& gear) {
        const GearItemData item = DescribeItem(gear);
        // One worn piece has to pass all the filters; two pieces that each pass half of them do
        // not add up.
        return item.owner && CheckSingleItem(item);
    });
}

void GearItemEquippedCondition::OnEnable() {
    m_messengerService->AddListener(foundation::MessengerEvents::GearItemEquipped, this);
}

void GearItemEquippedCondition::OnDisable() {
    m_messengerService->RemoveListener(foundation::MessengerEvents::GearItemEquipped, this);
}

void GearItemEquippedCondition::OnBroadcastMessage(const std::string& /*eventName*/,
                                                   const foundation::MessageData& data) {
    // The payload must be GearMessageData, as nothing here handles another type. With a hero
    // filter, the piece's owner must already be recorded when the message goes out, or no check is
    // asked for.
    if (CheckSingleItem(data.As<foundation::GearMessageData>().gearInstance)) onCheckRequired.Invoke();
}

}  // namespace kinfolds::loops
