/*
 * Passes progress events to the persisted record that holds the counters and then broadcasts the
 * objective's SKU. The write comes before the broadcast, so a listener that reads the counters in
 * response finds the new values. Obtained rewards are broken down into currency, gear and hero
 * events with the help of the catalog, and worn gear is counted from the heroes themselves.
 * Reading progress and creating or deleting contexts go straight to the record and announce
 * nothing.
 */
#include "missions/progress/progress_recorder_service.h"

#include <algorithm>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "foundation/messaging/messenger_service.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/rules/content_rows.h"
#include "state/rules/currencies_collection.h"

namespace kinfolds::missions {
namespace {

using state::ObjectiveSkus;
namespace Events = foundation::MessengerEvents;

// One piece for each gear type.
constexpr int kMostGearWorn = 4;

}  // namespace

ProgressRecorderService::ProgressRecorderService(std::shared_ptr<PersistenceDataProgressRecorder> persistenceData,
                                                 std::shared_ptr<foundation::IMessengerService> messengerService,
                                                 std::shared_ptr<state::IContentService> contentService)
    : m_persistenceData(NotNull(std::move(persistenceData), "persistenceData")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_contentService(NotNull(std::move(contentService), "contentService")) {}

std::shared_ptr<ProgressContext> ProgressRecorderService::CreateNewProgressContext(int contextId) {
    return m_persistenceData->CreateNewProgressContext(contextId);
}

std::shared_ptr<ProgressContext> ProgressRecorderService::GetProgressContextWithId(int contextId) {
    return m_persistenceData->GetProgressContextWithId(contextId);
}

void ProgressRecorderService::DeleteProgressContext(int contextId) {
    m_persistenceData->DeleteProgresContext(contextId);
}

void ProgressRecorderService::UsubscribeToProgressContext(int contextId) {
    // The context is not deleted, only told to take no new progress. The id must belong to an
    // existing context, because the result is used at once.
    GetProgressContextWithId(contextId)->SetRecordingNewProgress(false);
}

void ProgressRecorderService::RecordProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) {
    m_persistenceData->RecordProgress(objectiveSku, data);
    m_messengerService->Broadcast(Events::NewProgressRecorded, objectiveSku);
}

void ProgressRecorderService::RecordProgressInContext(int contextId, const std::string& objectiveSku,
                                                      const ObjectiveProgressData& data) {
    m_persistenceData->RecordProgressInContext(contextId, objectiveSku, data);
    m_messengerService->Broadcast(Events::NewProgressRecorded, objectiveSku);
}

void ProgressRecorderService::RecordProgressInventory(const std::string& objectiveSku) {
    // Only worn gear is derived from what the player has; for another objective nothing is written
    // or broadcast.
    if (objectiveSku != ObjectiveSkus::GearEquip) return;
    // Looked up at the time of the call, since the heroes service itself needs a recorder to be
    // built.
    const auto heroes = foundation::ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetAllHeroes();
    // Each count from 0 to 4 is written, zeros included, so a count that no hero has any more is
    // still reported. Heroes wearing 4, 4, 1 and 0 pieces give 1 for "0", 1 for "1", 0 for "2", 0
    // for "3" and 2 for "4".
    for (int worn = 0; worn <= kMostGearWorn; ++worn) {
        const auto wearers =
            std::ranges::count_if(heroes, [worn](const auto& hero) { return Count(hero->equippedGear()) == worn; });
        // Writes to the record directly and not through RecordProgress, so that one broadcast
        // follows the five writes and listeners do not act on a half-updated set.
        m_persistenceData->RecordProgress(
            objectiveSku, state::GearEquipProgressData(std::to_string(worn), static_cast<int>(wearers)));
    }
    m_messengerService->Broadcast(Events::NewProgressRecorded, objectiveSku);
}

void ProgressRecorderService::RecordGetProgress(const state::CurrenciesCollection& obtained,
                                                const std::string& source) {
    for (const auto& [contentId, amount] : obtained.fungibles()) {
        // An id without a row in the currency table has no SKU to record and is passed over.
        // Amounts are limited to the range of int: 3,000,000,000 counts as 2,147,483,647.
        if (const auto* currency = m_contentService->catalog()->CurrencyTable()->GetDefinition(contentId)) {
            RecordProgress(ObjectiveSkus::CurrencyGet,
                           state::CurrencyGetProgressData(source, currency->Sku(), Saturate<int>(amount)));
        }
    }
    for (const auto& [contentId, items] : obtained.nonFungibles()) {
        // An event describes a single item, so three copies of one piece of gear make three events
        // and three broadcasts. The items themselves are not read; the content id is enough.
        for (size_t item = 0; item < items.size(); ++item) {
            RecordUniqueItem(contentId, source);
        }
    }
}

void ProgressRecorderService::RecordUniqueItem(int contentId, const std::string& source) {
    const auto& catalog = *m_contentService->catalog();
    const auto* currency = catalog.CurrencyTable()->GetDefinition(contentId);
    if (!currency) return;
    const std::string& typeSku = currency->CurrencyTypeDef()->Sku();
    // The currency row tells the type, and the same id then finds the row in the gear or hero
    // table. Items of other types record nothing.
    if (typeSku == content::CurrencyDefinition::Gear) {
        const auto& gear = state::RequireRow(catalog.GearTable(), contentId);
        RecordProgress(ObjectiveSkus::GearGet,
                       state::GearGetProgressData(source, gear.TypeSku(), gear.RoleSku(), gear.Rarity()));
    } else if (typeSku == content::CurrencyDefinition::Hero) {
        // The rank recorded is the initial one from the hero's row, not the rank of a hero the
        // player owns.
        const auto& hero = state::RequireRow(catalog.HeroTable(), contentId);
        RecordProgress(ObjectiveSkus::HeroGet, state::HeroGetProgressData(source, hero.Sku(), hero.InitialRankSku(),
                                                                          hero.FactionSku(), hero.RoleSku()));
    }
}

int ProgressRecorderService::GetProgress(int contextId, const content::IMissionDefinition& mission) {
    return m_persistenceData->GetProgressGeneric(contextId, mission);
}

int ProgressRecorderService::GetProgress(int contextId, const std::string& objectiveSku,
                                         const ObjectiveProgressData& data) {
    return m_persistenceData->GetProgressGeneric(contextId, objectiveSku, data);
}

void ProgressRecorderService::DeleteProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) {
    m_persistenceData->DeleteProgress(objectiveSku, data);
    // A different event from the one for new progress, so a deletion does not make MissionService
    // look for completed missions.
    m_messengerService->Broadcast(Events::ProgressDeleted, objectiveSku);
}

}  // namespace kinfolds::missions
