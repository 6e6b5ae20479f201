/*
 * Creates, finds and removes the heroes and gear behind unique currencies by switching on the
 * currency's type id. Nothing is kept here: each call fetches the record from its service, so that
 * service has to be registered before the wallet touches such an item. Creating a hero also
 * announces it and marks it discovered, while gear is just added to its record.
 */
#include "state/wallet/non_fungible_currency_factory.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::state {
namespace {

using foundation::ServiceWrapper;
using InstancePtr = NonFungibleCurrencyFactory::InstancePtr;

std::shared_ptr<PersistenceDataGear> GearRecord() {
    return ServiceWrapper<GearService>()->gearPersistenceData();
}

std::shared_ptr<PersistenceDataHeroes> HeroesRecord() {
    return ServiceWrapper<IHeroesService>()->heroesPersistenceData();
}

// The hero goes into the record before the broadcast, so that a listener that looks it up finds
// it. The starting rank comes from the hero's table row, so heroes may begin at different ranks.
InstancePtr CreateHero(int contentId, const std::string& instanceId) {
    const auto catalog = ServiceWrapper<IContentService>()->catalog();
    const int rank = HeroRules(*catalog).GetInitialRank(RequireRow(catalog->HeroTable(), contentId));
    InstancePtr hero = HeroesRecord()->AddHero(instanceId, contentId, 1, rank);
    ServiceWrapper<foundation::IMessengerService>()->Broadcast(foundation::MessengerEvents::HeroesCollectionUpdated);
    ServiceWrapper<IHeroesService>()->AddDiscoveredHero(contentId);
    return hero;
}

// Returns null so that a default case can log and return in one statement; DestroyInstance ignores
// the result.
InstancePtr Unrecognized(int currencyTypeContentId) {
    foundation::LogChannels::Currencies().LogErrorFormat(
        "Unrecognized currency type with content Id {0}, or it is a fungible type.", currencyTypeContentId);
    return nullptr;
}

}  // namespace

InstancePtr NonFungibleCurrencyFactory::CreateInstance(int currencyTypeContentId, int contentId,
                                                       const std::string& instanceId) {
    switch (currencyTypeContentId) {
        case GearCurrencyTypeId: return GearRecord()->AddGear(instanceId, contentId, 0, 1);
        case HeroCurrencyTypeId: return CreateHero(contentId, instanceId);
        default: return Unrecognized(currencyTypeContentId);
    }
}

InstancePtr NonFungibleCurrencyFactory::GetInstance(int currencyTypeContentId, const std::string& instanceId) {
    switch (currencyTypeContentId) {
        case GearCurrencyTypeId: return GearRecord()->GetGear(instanceId);
        case HeroCurrencyTypeId: return HeroesRecord()->GetHero(instanceId);
        default: return Unrecognized(currencyTypeContentId);
    }
}

void NonFungibleCurrencyFactory::DestroyInstance(int currencyTypeContentId, const std::string& instanceId) {
    if (currencyTypeContentId == GearCurrencyTypeId) {
        GearRecord()->RemoveGear(instanceId);
        // The gear has left the record by now, so the heroes service updates its heroes against a
        // record without it.
        ServiceWrapper<IHeroesService>()->UpdateGearInHeroes(instanceId);
    } else if (currencyTypeContentId == HeroCurrencyTypeId) {
        HeroesRecord()->RemoveHero(instanceId);
    } else {
        Unrecognized(currencyTypeContentId);
    }
}

}  // namespace kinfolds::state
