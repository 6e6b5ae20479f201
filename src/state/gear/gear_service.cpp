/*
 * Answers questions about the player's gear, picks the best pieces for a hero and carries out
 * changes. Equipping and unequipping have two halves that callers run separately: the Perform
 * methods alter the local hero and broadcast it, and the Send methods ask the server and report
 * the outcome through a callback. Those two requests are tracked only once the server has said
 * yes. Heroes and stats are injected after construction and must be there before a method reaches
 * for them.
 */
#include "state/gear/gear_service.h"

#include <algorithm>
#include <tuple>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/gear_type.h"
#include "content/tables/hero.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/text/string_utils.h"
#include "gear/gearActions.pb.h"
#include "network/network_service.h"
#include "protocol/enum_names.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rewards/random_service.h"
#include "state/rules/content_rows.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {
namespace {

using foundation::GearInstance;
using foundation::GearList;
using foundation::LogChannels;
using network::ResponseStatus;
namespace Actions = NetworkActionsNames::Gear;
namespace Events = foundation::MessengerEvents;

// Equipping, unequipping and setting gear are answered and logged alike.
template <class Request, class Response>
void SendWearRequest(network::INetworkService& network, protocol::ActionName<Request, Response> action,
                     Request& request, GearService::ResultCallback callback) {
    // Either handler ends in the callback: a response passes on whether its status is SUCCESS, a
    // failed request passes false. The action and the callback are captured by value because the
    // reply can arrive after this function has returned.
    network.SendGameAction(
        action, request,
        [action, callback](const Response& response) {
            const bool success = response.status() == Response::SUCCESS;
            if (!success)
                LogChannels::Gear().LogErrorFormat("{0} request error code: {1}", action.name,
                                                   protocol::EnumName(response.status()));
            InvokeIfSet(callback, success);
        },
        [action, callback](const ResponseStatus& status) {
            LogChannels::Gear().LogErrorFormat("{0} request error: {1}", action.name, status.ErrorDetail);
            InvokeIfSet(callback, false);
        });
}

// Statuses without a case, SUCCESS among them, log nothing, so the caller can pass in each reply
// unfiltered.
void LogLevelUpRefusal(int status) {
    using Response = rpc::gear::LevelUpResponse;
    const auto& log = LogChannels::Gear();
    switch (status) {
        case Response::ERROR_GEAR_NOT_OWNED: return log.LogError("Error: the player doenst own this gear");
        case Response::ERROR_INCORRECT_RARITY: return log.LogError("Error: this gear rarity doesnt allow level up ");
        case Response::ERROR_DESTROY_GEAR_NOT_OWNED:
            return log.LogError("Level up error: the gear to destroy is not owned by the player");
        case Response::ERROR_DESTROY_GEAR_STILL_EQUIPPED:
            return log.LogError("Level up error: cannot destroy an item that is equipped");
    }
}

void LogSubstatRefusal(int status) {
    using Response = rpc::gear::AddSubstatResponse;
    const auto& log = LogChannels::Gear();
    switch (status) {
        case Response::ERROR_NOT_ENOUGH_CURRENCIES:
            return log.LogError("Add substat error: not enough currency to perform this operation ");
        case Response::UNKNOWN_ERROR: return log.LogError("Add substat error: something failed :(");
    }
}

}  // namespace

// m_rules is built from the catalogue of m_contentService, which must therefore be declared before
// it in the class: members are initialised in declaration order, whatever the order of this list.
GearService::GearService(std::shared_ptr<IContentService> contentService,
                         std::shared_ptr<PersistenceDataGear> gearPersistenceData,
                         std::shared_ptr<RandomService> randomService,
                         std::shared_ptr<IPlayerProfileService> playerProfileService,
                         std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                         std::shared_ptr<IProgressRecorderService> progressRecorder,
                         std::shared_ptr<foundation::IMessengerService> messengerService,
                         std::shared_ptr<network::INetworkService> networkService)
    : m_contentService(NotNull(std::move(contentService), "contentService")),
      m_rules(*m_contentService->catalog()),
      m_gear(NotNull(std::move(gearPersistenceData), "gearPersistenceData")),
      m_randomService(NotNull(std::move(randomService), "randomService")),
      m_networkService(NotNull(std::move(networkService), "networkService")),
      m_playerProfileService(NotNull(std::move(playerProfileService), "playerProfileService")),
      m_analyticsService(NotNull(std::move(analyticsService), "analyticsService")),
      m_progressRecorder(NotNull(std::move(progressRecorder), "progressRecorder")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")) {}

// The two services are held as weak pointers, so this one does not keep them alive. Heroes and
// Stats lock them on each use and run into the null check before injection or after the services
// are gone.
void GearService::InjectDependencies(const std::shared_ptr<StatsService>& statsService,
                                     const std::shared_ptr<IHeroesService>& heroesService) {
    m_statsService = statsService;
    m_heroesService = heroesService;
}

std::shared_ptr<IHeroesService> GearService::Heroes() const {
    return NotNull(m_heroesService.lock(), "heroesService");
}

std::shared_ptr<StatsService> GearService::Stats() const {
    return NotNull(m_statsService.lock(), "statsService");
}

bool GearService::CanBeLeveledUp(const std::string& gearInstanceId) const {
    const GearPtr gear = m_gear->RequireGear(gearInstanceId);
    return CanBeLeveledUp(gear->contentId, gear->level);
}

int GearService::GetXpGivenByGear(const std::string& gearInstanceId) const {
    const GearPtr gear = m_gear->RequireGear(gearInstanceId);
    return m_rules.GetXpGivenByGear(gear->contentId, gear->level);
}

// An id that occurs twice is counted twice, and an empty list gives 0.
int GearService::GetXpSumGivenByGear(const std::vector<std::string>& gearIds) const {
    int sum = 0;
    for (const std::string& id : gearIds) {
        // Plain int addition could overflow on a huge selection; this stops at the limit.
        sum = SaturatingAdd(sum, GetXpGivenByGear(id));
    }
    return sum;
}

Substats GearService::GenerateRandomSubstats(int contentId) {
    return m_rules.GenerateRandomSubstats(contentId, *m_randomService->Item(RandomService::GearKey));
}

int GearService::GetGearCountByContentId(int contentId) const {
    return Count(m_gear->GetGearByContentId(contentId));
}

GearList GearService::GetAllEquippedGear() const {
    GearList worn;
    for (const auto& hero : Heroes()->heroesPersistenceData()->GetAllHeroes()) {
        worn.insert(worn.end(), hero->equippedGear().begin(), hero->equippedGear().end());
    }
    return worn;
}

GearList GearService::GetAllNotEquippedGear() const {
    // By id, because heroes may wear instances from before the record was rebuilt.
    OrderedSet<std::string> wornIds;
    for (const GearPtr& gear : GetAllEquippedGear()) {
        wornIds.insert(gear->instanceId);
    }
    // A local copy of the list, so erasing here leaves the persistence record as it was; the
    // pieces themselves are shared.
    GearList pieces = m_gear->GetAllGear();
    std::erase_if(pieces, [&](const GearPtr& gear) { return wornIds.contains(gear->instanceId); });
    return pieces;
}

std::optional<std::vector<std::string>> GearService::GetEquippedGear(const std::string& heroId) const {
    const auto hero = Heroes()->heroesPersistenceData()->GetHero(heroId);
    // No value means that the hero is unknown; an empty list means a known hero who wears nothing.
    if (!hero) return std::nullopt;
    std::vector<std::string> ids;
    for (const GearPtr& gear : hero->equippedGear()) {
        ids.push_back(gear->instanceId);
    }
    return ids;
}

// Goes through the gear types one by one, starting from the worn piece and moving to a free one
// whenever that beats the best so far. Only changes are returned, in the order of the type table:
// with the best weapon already worn and a better helmet free, the list holds just the helmet.
// Pieces on other heroes are left out, so equipping the result takes nothing from them.
std::vector<std::string> GearService::GetOptimalGearToEquip(const std::string& heroId) const {
    const auto hero = Heroes()->heroesPersistenceData()->RequireHero(heroId);
    const auto& catalog = *m_contentService->catalog();
    const auto& heroRow = RequireRow(catalog.HeroTable(), hero->contentId);
    const GearList freePieces = GetAllNotEquippedGear();
    std::vector<std::string> chosen;
    for (const std::string& typeSku : catalog.GearTypeTable()->GetDefinitionSkus()) {
        // The projection reads gearTypeSku through the pointer. A hero with no piece of this type
        // starts from null, and then the first matching free piece becomes the best.
        const auto wornAt = std::ranges::find(hero->equippedGear(), typeSku, &GearInstance::gearTypeSku);
        const GearPtr worn = wornAt == hero->equippedGear().end() ? nullptr : *wornAt;
        GearPtr best = worn;
        for (const GearPtr& gear : freePieces) {
            // Role is a hard condition, while faction only breaks ties in IsBetterGear.
            if (gear->gearTypeSku != typeSku || gear->roleSku != heroRow.RoleSku()) continue;
            if (!best || IsBetterGear(*gear, *best, heroRow.FactionSku())) best = gear;
        }
        // Equal pointers mean that nothing better was found, including the case where both are
        // null, so best is not null inside.
        if (best != worn) chosen.push_back(best->instanceId);
    }
    return chosen;
}

// Compares rarity first, then power, then whether the faction fits the hero. Rarity 4 with power
// 100 beats rarity 3 with power 900; at equal rarity, power 501 beats 500 whatever the faction,
// and at 500 each the matching faction wins. Full equality gives false, so GetOptimalGearToEquip
// keeps the worn piece.
bool GearService::IsBetterGear(const GearInstance& gearA, const GearInstance& gearB,
                               const std::string& heroFaction) const {
    if (gearA.rarityNumeric != gearB.rarityNumeric) return gearA.rarityNumeric > gearB.rarityNumeric;
    const auto stats = Stats();
    const auto merit = [&](const GearInstance& gear) {
        return std::tuple(stats->GetGearPower(gear), gear.factionSku == heroFaction);
    };
    return merit(gearA) > merit(gearB);
}

// Changes local state only and sends no request. The ids are taken by value, so they last through
// the broadcasts whatever happens to the caller's strings. Unknown ids end the call silently.
void GearService::PerformEquipGearClient(std::string heroId, std::string gearId) {
    const auto hero = Heroes()->heroesPersistenceData()->GetHero(heroId);
    const GearPtr gear = m_gear->GetGear(gearId);
    if (!hero || !gear) return;
    // The old owner gives the piece up first, so that two heroes do not wear it at once. If that
    // owner is this same hero, the piece comes off and goes on again, and both events are sent.
    if (const auto owner = Heroes()->FindOwner(gear)) {
        owner->UnequipGear(gear);
        // Tracked here because the equip request names only the new hero, and its reply tracks
        // that hero alone.
        TrackingUnequipGear(gearId, owner->instanceId);
        Announce(Events::GearItemUnequipped, gear, owner);
    }
    hero->EquipGear(gear);
    m_progressRecorder->RecordProgressInventory(ObjectiveSkus::GearEquip);
    Announce(Events::GearItemEquipped, gear, hero);
}

// The analytics event is not sent here but in SendUnequipGearRequest, after the server's success.
void GearService::PerformUnequipGearClient(std::string heroId, std::string gearId) {
    const auto hero = Heroes()->heroesPersistenceData()->GetHero(heroId);
    const GearPtr gear = m_gear->GetGear(gearId);
    if (!hero || !gear) return;
    hero->UnequipGear(gear);
    Announce(Events::GearItemUnequipped, gear, hero);
}

// Called after the hero has changed, so a listener that looks at it finds the new state. The gear
// event carries the objects, HeroUpdated only the hero's id.
void GearService::Announce(const char* eventName, const GearPtr& gear,
                           const std::shared_ptr<foundation::HeroInstance>& hero) const {
    m_messengerService->Broadcast(eventName, foundation::GearMessageData{gear, hero});
    m_messengerService->Broadcast(Events::HeroUpdated, hero->instanceId);
}

// Records the level that the instance has at the moment of the call, so the new level must already
// be in place.
void GearService::RecordGearHasLevelUp(const GearInstance& gearInstance) {
    const auto& row = RequireRow(m_contentService->catalog()->GearTable(), gearInstance.contentId);
    m_progressRecorder->RecordProgress(
        ObjectiveSkus::GearLevelUp,
        GearLevelUpProgressData(row.Rarity(), ToText(gearInstance.level), row.TypeSku(), row.RoleSku()));
}

void GearService::SendEquipGearRequest(const std::string& heroId, const std::string& gearId, bool autoEquip,
                                       ResultCallback callback, bool flushActions) {
    rpc::gear::EquipRequest request;
    request.set_heroinstanceid(heroId);
    request.set_gearinstanceid(gearId);
    // [=] copies the ids, which are references that may be gone when the reply arrives. Tracking
    // comes before the callback, so the event shows hero and gear as they were before the callback
    // can change them.
    SendWearRequest(*m_networkService, Actions::Equip, request, Bind(this, [=, this](bool success) {
        if (success) TrackingEquipGear(gearId, heroId, autoEquip);
        InvokeIfSet(callback, success);
    }));
    if (flushActions) m_networkService->FlushGameActions();
}

void GearService::SendUnequipGearRequest(const std::string& heroId, const std::string& gearId, ResultCallback callback,
                                         bool flushActions) {
    rpc::gear::UnequipRequest request;
    // The request identifies the piece by its own id; heroId serves the tracking on success.
    request.set_gearinstanceid(gearId);
    SendWearRequest(*m_networkService, Actions::Unequip, request, Bind(this, [=, this](bool success) {
        if (success) TrackingUnequipGear(gearId, heroId);
        InvokeIfSet(callback, success);
    }));
    if (flushActions) m_networkService->FlushGameActions();
}

// Sends the pieces as one list and flushes at once. No analytics event follows the reply, unlike
// the single-piece requests.
void GearService::SendSetGearRequest(const std::string& heroId, const std::vector<std::string>& gearIds,
                                     ResultCallback callback) {
    rpc::gear::SetGearRequest request;
    request.set_heroinstanceid(heroId);
    request.mutable_gearinstanceids()->Assign(gearIds.begin(), gearIds.end());
    SendWearRequest(*m_networkService, Actions::SetGear, request, std::move(callback));
    m_networkService->FlushGameActions();
}

// The level in the local record and the pieces in gearToDestroy are not touched here; the callback
// only learns whether the server agreed.
void GearService::SendLevelUpGearRequest(const std::string& gearId, const std::vector<std::string>& gearToDestroy,
                                         ResultCallback callback) {
    rpc::gear::LevelUpRequest request;
    request.set_gearinstanceid(gearId);
    request.mutable_geartodestroyids()->Assign(gearToDestroy.begin(), gearToDestroy.end());
    m_networkService->SendGameAction(
        Actions::LevelUp, request,
        [callback](const rpc::gear::LevelUpResponse& response) {
            LogLevelUpRefusal(response.status());
            InvokeIfSet(callback, response.status() == rpc::gear::LevelUpResponse::SUCCESS);
        },
        [callback](const ResponseStatus&) {
            LogChannels::Gear().LogError("Gear level up action failed");
            InvokeIfSet(callback, false);
        });
}

// The price is only compared with the wallet; nothing is deducted here, and the price is not part
// of the request.
void GearService::AddSubstat(const std::string& gearId, const Price& price, SubstatCallback callback) {
    if (foundation::ServiceWrapper<ICurrencyService>()->HasEnough(price))
        SendAddSubstatRequest(gearId, std::move(callback));
}

void GearService::SendAddSubstatRequest(const std::string& gearId, SubstatCallback callback) {
    rpc::gear::AddSubstatRequest request;
    request.set_gearinstanceid(gearId);
    m_networkService->SendGameAction(
        Actions::AddSubstat, request,
        [callback](const rpc::gear::AddSubstatResponse& response) {
            LogSubstatRefusal(response.status());
            const bool success = response.status() == rpc::gear::AddSubstatResponse::SUCCESS;
            // On failure the substat is -1, because an unset protobuf number would read as 0 and
            // could pass for a real one.
            InvokeIfSet(callback, success, success ? response.substat() : -1);
        },
        [callback](const ResponseStatus&) {
            LogChannels::Gear().LogError("Gear level up action failed");
            InvokeIfSet(callback, false, -1);
        });
    m_networkService->FlushGameActions();
}

void GearService::SendGetAllGearRequest() {
    // The status is not read: a player without gear is answered with NOT_FOUND and an empty list.
    auto onReply = [this](const rpc::gear::GetAllResponse& response) {
        // The record is filled before the flag and the broadcast, so listeners that query gear
        // find the new collection.
        m_gear->LoadFromRpc(response);
        allGearReceivedFromServer = true;
        m_messengerService->Broadcast(Events::GearCollectionUpdated);
    };
    // A failed request leaves the record and the flag as they were.
    m_networkService->SendGameAction(Actions::GetAll, {}, Bind(this, onReply), [](const ResponseStatus&) {
        LogChannels::Gear().LogError("Gear collection not received");
    });
}

void GearService::TrackingEquipGear(const std::string& gearInstanceId, const std::string& heroInstanceId,
                                    bool autoEquip) const {
    Track(autoEquip ? GearChange::EquippedAutomatically : GearChange::EquippedManually, gearInstanceId, heroInstanceId);
}

void GearService::TrackingUnequipGear(const std::string& gearInstanceId, const std::string& heroInstanceId) const {
    Track(GearChange::Unequipped, gearInstanceId, heroInstanceId);
}

void GearService::Track(GearChange change, const std::string& gearInstanceId, const std::string& heroInstanceId) const {
    auto* reporter = m_analyticsService->reporter();
    const auto hero = Heroes()->heroesPersistenceData()->GetHero(heroInstanceId);
    const GearPtr gear = m_gear->GetGear(gearInstanceId);
    // The reporter can be null while analytics has not been initialised, and the hero or the gear
    // may have gone by the time a reply arrives; the event is then dropped without a log entry.
    if (!reporter || !hero || !gear) return;
    const auto& row = RequireRow(m_contentService->catalog()->GearTable(), gear->contentId);
    using Reporter = analytics::GameAnalyticsReporter;
    // Both reporter methods share one signature, which lets a single argument list serve either.
    const auto send =
        change == GearChange::Unequipped ? &Reporter::SendGameGearUnequipped : &Reporter::SendGameGearEquipped;
    (reporter->*send)(row.Sku(), gearInstanceId, row.TypeSku(), row.Rarity(), gear->level, hero->sku,
                      change == GearChange::EquippedAutomatically ? "Automatically" : "Manually",
                      foundation::StringUtils::FormatNumber(m_playerProfileService->GetPlayerLevel()),
                      m_playerProfileService->GetSessionCount(), Stats()->GetHeroWithGearPower(*hero), hero->level,
                      hero->rank, heroInstanceId);
}

}  // namespace kinfolds::state
