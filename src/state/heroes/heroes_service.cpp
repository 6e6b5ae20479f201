/*
 * Keeps the player's heroes: levelling, ranking up, worn gear, discovery and loading the
 * collection. The limits and prices come from HeroRules, the hero objects live in the shared store
 * m_heroes, and the methods here tie the two to the wallet, the network and the listeners. LevelUp
 * and RankUp check first, change the local state at once and send the action without waiting; the
 * reply then feeds analytics. The collection requests work the other way round and fill the store
 * when the reply arrives. Broadcasts come last in each flow, so that listeners read the finished
 * state.
 */
#include "state/heroes/heroes_service.h"

#include <algorithm>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "cheats/cheats.pb.h"
#include "content/tables/hero.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/text/string_utils.h"
#include "heroes/heroesActions.pb.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/game_ports.h"
#include "state/ports/progress_recorder_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/rules/content_rows.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;
using foundation::StringUtils;
using network::ResponseStatus;
using LevelUpRequirements = IHeroesService::LevelUpRequirements;
namespace Events = foundation::MessengerEvents;

// Shared failure handler of both collection requests. It leaves the store as it was and broadcasts
// nothing.
void LogCollectionNotReceived(const ResponseStatus&) {
    LogChannels::Heroes().LogError("Heroes collection not received");
}

// Matches by instance id rather than by pointer, so it finds the piece even when the hero holds a
// different object for the same id. The projection dereferences each entry, so the worn list must
// not contain null. Gives null when the hero does not wear the piece.
IHeroesService::GearPtr FindWorn(const foundation::HeroInstance& hero, const std::string& gearInstanceId) {
    const auto found = std::ranges::find(hero.equippedGear(), gearInstanceId, &foundation::GearInstance::instanceId);
    return found == hero.equippedGear().end() ? nullptr : *found;
}

}  // namespace

// The loop mediator is the one service taken without a NotNull check. It may be absent, so every
// use of m_loopMediator has to test it first.
HeroesService::HeroesService(std::shared_ptr<IHeroContentService> heroContentService,
                             std::shared_ptr<PersistenceDataHeroes> persistenceDataHeroes,
                             std::shared_ptr<GearService> gearService, const content::IRankTable* rankTable,
                             const content::IRankUpRequirementsTable* rankUpRequirementsTable,
                             std::shared_ptr<ICurrencyService> currencyService,
                             std::shared_ptr<ILoopsMediator> loopMediator,
                             std::shared_ptr<IProgressRecorderService> progressRecorder,
                             std::shared_ptr<foundation::IMessengerService> messengerService,
                             std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                             std::shared_ptr<IPlayerProfileService> playerProfileService)
    : m_heroes(NotNull(std::move(persistenceDataHeroes), "persistenceDataHeroes")),
      m_gearService(NotNull(std::move(gearService), "gearService")),
      m_progressRecorder(NotNull(std::move(progressRecorder), "progressRecorder")),
      m_heroContentService(NotNull(std::move(heroContentService), "heroContentService")),
      m_loopMediator(std::move(loopMediator)),
      m_rankTable(rankTable),
      m_rankUpRequirementsTable(rankUpRequirementsTable),
      m_currencyService(NotNull(std::move(currencyService), "currencyService")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_analyticsService(NotNull(std::move(analyticsService), "analyticsService")),
      m_playerProfileService(NotNull(std::move(playerProfileService), "playerProfileService")) {}

// Once the mediator is released, IsHeroAssignedToAnyLoop answers false for every hero and level or
// rank changes are no longer passed on to the loops.
void HeroesService::Dispose() {
    EndLifetime();
    // The mediator holds this service in turn.
    m_loopMediator.reset();
}

// Builds the rules anew on each call from the catalog the content service holds at that moment, so
// no rules linger after the catalog is replaced. The pointer is dereferenced unchecked: a catalog
// must be present before any level, price or rank question is asked.
HeroRules HeroesService::Rules() const {
    return HeroRules(*m_contentService->catalog());
}

LevelUpRequirements HeroesService::CanBeLeveledUp(int heroLevel, int heroRank) const {
    return CanBeLeveledUpToSpecificLevel(heroLevel, heroLevel + 1, heroRank);
}

// The cap is tested before the wallet, so a capped hero reports MaxLevelReached even when the
// player is also short of currency. With a cap of 20, going from 18 to 21 is refused outright
// rather than cut down to 20, while 18 to 20 goes on to the price of the whole range.
LevelUpRequirements HeroesService::CanBeLeveledUpToSpecificLevel(int currentHeroLevel, int targetLevel,
                                                                 int heroRank) const {
    const int maxLevel = Rules().GetMaxLevelPerRank(heroRank);
    if (currentHeroLevel >= maxLevel || targetLevel > maxLevel) return LevelUpRequirements::MaxLevelReached;
    const bool canPay = m_currencyService->HasEnough(Rules().GetLevelUpPrice(currentHeroLevel, targetLevel));
    return canPay ? LevelUpRequirements::Success : LevelUpRequirements::NotEnoughCurrency;
}

Price HeroesService::GetLevelUpPrice(const std::string& heroId) const {
    return GetLevelUpPrice(m_heroes->RequireHero(heroId)->level + 1);
}

// The argument is the level to be reached, not the present one: a hero at level 4 is priced with
// 5, as the overload above does.
Price HeroesService::GetLevelUpPrice(int nextLevel) const {
    return Rules().GetLevelUpPrice(nextLevel);
}

int HeroesService::GetNextMilestoneLevel(int currentHeroLevel, int heroRank, int specialLevel) const {
    return Rules().GetNextMilestoneLevel(currentHeroLevel, heroRank, specialLevel);
}

// Adds up the price of each step and stops at the first total the wallet cannot cover. If levels
// 2, 3 and 4 cost 10, 20 and 30 of one currency and the player has 35, a level 1 hero passes at 10
// and 30, fails at 60 and gets 3. The result is currentHeroLevel when not even one step is
// affordable.
int HeroesService::GetMaximumLevelHeroCanLevelUpRightNow(int currentHeroLevel, int heroRank) const {
    const int maxLevel = Rules().GetMaxLevelPerRank(heroRank);
    Price total;
    for (int level = currentHeroLevel; level < maxLevel; ++level) {
        total = total + GetLevelUpPrice(level + 1);
        if (!m_currencyService->HasEnough(total)) return level;
    }
    // Reached when every step up to the cap can be paid, and also when the hero is already at or
    // above the cap and the loop never runs.
    return maxLevel;
}

bool HeroesService::IsMaxLevelReached(int currentHeroLevel, int heroRank) const {
    return currentHeroLevel >= Rules().GetMaxLevelPerRank(heroRank);
}

// The id is taken by value, so it stays valid while the store and the listeners change the heroes
// it may have come from.
LevelUpRequirements HeroesService::LevelUp(std::string heroInstanceId, int targetLevel, bool refreshAll) {
    const HeroPtr hero = m_heroes->RequireHero(heroInstanceId);
    // Saved before the loop below raises the hero, because the price, the progress records and the
    // request count all start from the old level.
    const int oldLevel = hero->level;
    // -1 stands for "the next level".
    if (targetLevel == -1) targetLevel = oldLevel + 1;
    const LevelUpRequirements result = CanBeLeveledUpToSpecificLevel(oldLevel, targetLevel, hero->rank);
    // With refreshAll false this is a dry run: the caller learns whether the level-up would
    // succeed, and nothing is changed, paid or sent.
    if (result != LevelUpRequirements::Success || !refreshAll) return result;

    // The server applies one level for each action.
    for (int level = oldLevel + 1; level <= targetLevel; ++level) {
        m_heroes->LevelUpHero(heroInstanceId);
        // Only the last action flushes. Going from 3 to 6 issues three actions, for 4, 5 and 6,
        // and the flush comes with 6.
        SendLevelUpRequest(heroInstanceId, level == targetLevel);
    }
    // Charges the whole range in one transaction, using the same price call as the check above, so
    // the amount taken is the amount that was tested. It must use oldLevel, since the hero has
    // moved on by now.
    m_currencyService->Subtract(Rules().GetLevelUpPrice(oldLevel, targetLevel), ICurrencyService::Source::HeroLevelUp,
                                ICurrencyService::Location::HeroScreen, m_currencyService->GenerateTransactionId());
    // The loops hear once about the whole jump, while the progress recorder below gets an entry
    // for each level.
    if (m_loopMediator) m_loopMediator->NotifyHeroNewLevel(heroInstanceId, hero->level);

    const auto& row = RequireRow(m_heroContentService->heroTable(), hero->contentId);
    for (int level = oldLevel + 1; level <= targetLevel; ++level) {
        // Going from 4 to 6 records 5 and then 6, so an objective tied to level 5 is not skipped
        // by a jump over it.
        m_progressRecorder->RecordProgress(
            ObjectiveSkus::HeroLevelUp,
            HeroLevelUpProgressData(hero->sku, ToText(hero->rank), ToText(level), row.FactionSku(), row.RoleSku()));
    }
    m_messengerService->Broadcast(Events::HeroUpdated, heroInstanceId);
    return result;
}

// Pass false for flushGameActions when more actions follow, and true on the last one.
void HeroesService::SendLevelUpRequest(const std::string& heroInstanceId, bool flushGameActions) {
    rpc::heroes::LevelUpRequest request;
    request.set_heroinstanceid(heroInstanceId);
    // The failure handler copies the id, because it runs after this call has returned and the
    // reference may no longer be valid.
    m_networkService->SendGameAction(
        NetworkActionsNames::Heroes::LevelUp, request,
        Bind(this, [this](const rpc::heroes::LevelUpResponse& response) { TrackLevelUp(response.hero()); }),
        [heroInstanceId](const ResponseStatus&) {
            LogChannels::Heroes().LogErrorFormat("Error performing Level Up action for hero {0}", heroInstanceId);
        });
    if (flushGameActions) m_networkService->FlushGameActions();
}

// Works from the level in the reply, not from the local hero, which may have gained more levels
// meanwhile. A reply with level 5 is tracked as a step from 4 to 5, so each action of a longer
// jump gets its own event.
void HeroesService::TrackLevelUp(const rpc::dtos::heroes::HeroDTO& reported) const {
    // The hero may have been sacrificed since.
    const HeroPtr hero = m_heroes->GetHero(reported.instanceid());
    auto* reporter = m_analyticsService->reporter();
    if (!hero || !reporter) return;
    reporter->SendGameHeroLevelUp(hero->sku, hero->instanceId, reported.level() - 1, std::max(1, reported.level()),
                                  Rules().GetMaxLevelPerRank(reported.rank()),
                                  StringUtils::FormatNumber(m_playerProfileService->GetPlayerLevel()),
                                  m_playerProfileService->GetSessionCount());
}

// The rank test comes first and short-circuits, so the martyr requirement is never looked up for a
// hero at the top rank.
bool HeroesService::CanRankUp(const std::string& heroInstanceId) const {
    return !IsMaxRankReached(heroInstanceId) && HasEnoughValidMartyrsToRankUp(heroInstanceId);
}

int HeroesService::GetMartyrsNeeded(int heroCurrentRank) const {
    return Rules().GetMartyrsNeeded(heroCurrentRank);
}

// Starts from every owned hero and drops the unsuitable ones. The hero itself is in that list too
// and falls out in IsValidMartyr.
std::vector<std::string> HeroesService::GetValidMartyrs(const std::string& heroInstanceId) const {
    std::vector<std::string> martyrs = m_heroes->GetHeroInstanceIds();
    std::erase_if(martyrs, [&](const std::string& id) { return !IsValidMartyr(heroInstanceId, id); });
    return martyrs;
}

// Compares numbers only: three candidates satisfy a need for two. Whether a particular selection
// is acceptable is decided by IsValidRankUp.
bool HeroesService::HasEnoughValidMartyrsToRankUp(const std::string& heroInstanceId) const {
    return Count(GetValidMartyrs(heroInstanceId)) >= GetMartyrsNeeded(m_heroes->RequireHero(heroInstanceId)->rank);
}

bool HeroesService::IsMaxRankReached(const std::string& heroInstanceId) const {
    return IsMaxRankReachedForRank(m_heroes->RequireHero(heroInstanceId)->rank);
}

bool HeroesService::IsMaxRankReachedForRank(int currentRank) const {
    return Rules().IsMaxRankReachedForRank(currentRank);
}

// Adds the checks that need live heroes: both must exist, they must be different heroes, and the
// martyr must not be busy in a loop. The overload below then judges sku and rank alone.
bool HeroesService::IsValidMartyr(const std::string& heroInstanceId, const std::string& martyrInstanceId) const {
    const HeroPtr hero = m_heroes->GetHero(heroInstanceId);
    const HeroPtr martyr = m_heroes->GetHero(martyrInstanceId);
    if (!hero || !martyr || hero == martyr || IsHeroAssignedToAnyLoop(martyrInstanceId)) return false;
    return IsValidMartyr(hero->sku, hero->rank, martyr->sku, martyr->rank);
}

bool HeroesService::IsValidMartyr(const std::string& heroSku, int heroRank, const std::string& martyrSku,
                                  int martyrRank) const {
    return Rules().IsValidMartyr(heroSku, heroRank, {martyrSku, martyrRank});
}

// Rejects the whole selection if a single martyr fails. An empty selection passes the loop
// untouched and is left for the rules to judge.
bool HeroesService::IsValidRankUp(const std::string& heroInstanceId,
                                  const std::vector<std::string>& martyrsInstanceId) const {
    const HeroPtr hero = m_heroes->GetHero(heroInstanceId);
    if (!hero) return false;
    std::vector<Martyr> martyrs;
    for (const std::string& id : martyrsInstanceId) {
        const HeroPtr martyr = m_heroes->GetHero(id);
        // One hero must not pay for two places. In the selection {a, b, a} the first a already
        // counts 2, so the answer is false at once.
        const bool isRepeated = std::ranges::count(martyrsInstanceId, id) > 1;
        if (!martyr || martyr == hero || isRepeated || IsHeroAssignedToAnyLoop(id)) return false;
        martyrs.push_back({martyr->sku, martyr->rank});
    }
    return IsValidRankUp(hero->sku, hero->rank, martyrs);
}

bool HeroesService::IsValidRankUp(const std::string& heroSku, int heroCurrentRank,
                                  const std::vector<Martyr>& martyrs) const {
    return Rules().IsValidRankUp(heroSku, heroCurrentRank, martyrs);
}

// An invalid selection ends the call silently, with nothing removed or sent. The check has to come
// before the sacrifices, since it looks the martyrs up in the store and they are gone afterwards.
void HeroesService::RankUp(std::string heroInstanceId, std::vector<std::string> heroesToSacrifice) {
    if (!IsValidRankUp(heroInstanceId, heroesToSacrifice)) return;
    for (const std::string& martyrInstanceId : heroesToSacrifice) {
        Sacrifice(martyrInstanceId);
    }
    m_heroes->RankUpHero(heroInstanceId);
    // The martyrs have left the store by now, but the request needs just their ids, which this
    // method holds in its own copy.
    SendRankUpRequest(heroInstanceId, heroesToSacrifice);

    // Read after RankUpHero, so the progress record and the loop notification carry the new rank.
    const HeroPtr hero = m_heroes->RequireHero(heroInstanceId);
    const auto& row = RequireRow(m_heroContentService->heroTable(), hero->contentId);
    m_progressRecorder->RecordProgress(
        ObjectiveSkus::HeroRankUp,
        HeroRankUpProgressData(hero->sku, ToText(hero->rank), row.FactionSku(), row.RoleSku()));
    if (m_loopMediator) m_loopMediator->NotifyHeroNewRank(heroInstanceId, hero->rank);
    m_messengerService->Broadcast(Events::HeroUpdated, heroInstanceId);
    // Sent in addition to HeroUpdated because the martyrs have left the collection; LevelUp, which
    // removes nobody, does without it.
    m_messengerService->Broadcast(Events::HeroesCollectionUpdated);
}

// Also clears the martyr's badges, which are keyed by hero id and would otherwise point at a hero
// that no longer exists.
void HeroesService::Sacrifice(const std::string& martyrInstanceId) {
    m_heroes->RemoveHero(martyrInstanceId);
    // The badge service is built on this one, so it is looked up when needed.
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<IUIBadgeService>()) return;
    using Category = IUIBadgeService::Category;
    for (const Category category : {Category::HeroRankUp, Category::HeroLevelUp, Category::HeroBetterGear}) {
        locator.Get<IUIBadgeService>()->RemoveNotification(category, martyrInstanceId);
    }
}

// Unlike SendLevelUpRequest, this does not flush the game actions itself.
void HeroesService::SendRankUpRequest(const std::string& heroInstanceId,
                                      const std::vector<std::string>& heroesToSacrifice) {
    rpc::heroes::RankUpRequest request;
    request.set_heroinstanceid(heroInstanceId);
    request.mutable_heroestosacrifice()->Assign(heroesToSacrifice.begin(), heroesToSacrifice.end());
    m_networkService->SendGameAction(
        NetworkActionsNames::Heroes::RankUp, request,
        Bind(this, [this](const rpc::heroes::RankUpResponse& response) { TrackRankUp(response.hero()); }),
        [heroInstanceId](const ResponseStatus& status) {
            LogChannels::Heroes().LogErrorFormat("Error performing the Rank Up action for hero {0}. Error: {1}",
                                                 heroInstanceId, status);
        });
}

// Takes the rank from the reply, as TrackLevelUp does with the level: a reported rank of 3 is
// tracked as a step from 2 to 3. Nothing is sent if the hero has since left the store or there is
// no reporter.
void HeroesService::TrackRankUp(const rpc::dtos::heroes::HeroDTO& reported) const {
    const HeroPtr hero = m_heroes->GetHero(reported.instanceid());
    auto* reporter = m_analyticsService->reporter();
    if (!hero || !reporter) return;
    reporter->SendGameHeroRankUp(hero->sku, hero->instanceId, reported.rank() - 1, std::max(1, reported.rank()),
                                 StringUtils::FormatNumber(m_playerProfileService->GetPlayerLevel()),
                                 m_playerProfileService->GetSessionCount());
}

IHeroesService::HeroPtr HeroesService::FindOwner(const GearPtr& instance) const {
    return instance ? FindWearer(instance->instanceId) : nullptr;
}

// Gear is searched for through the heroes, so the cost grows with the heroes and the pieces they
// wear. Null means that nobody wears it.
IHeroesService::HeroPtr HeroesService::FindWearer(const std::string& gearInstanceId) const {
    for (const HeroPtr& hero : m_heroes->GetAllHeroes()) {
        if (FindWorn(*hero, gearInstanceId)) return hero;
    }
    return nullptr;
}

// Does nothing for a null piece or one that no hero wears.
void HeroesService::UnequipGear(const GearPtr& gearInstance) {
    if (const HeroPtr owner = FindOwner(gearInstance)) owner->UnequipGear(gearInstance);
}

// Brings the wearer's copy of a piece in line with the gear store, by taking off the object the
// hero holds and putting on the one stored under the same id. If the store no longer has the
// piece, the hero is simply left without it.
void HeroesService::UpdateGearInHeroes(std::string gearInstanceId) {
    const HeroPtr wearer = FindWearer(gearInstanceId);
    if (!wearer) return;
    // Takes off the object found on the hero, not the stored one, as the two may be different
    // objects with the same id.
    wearer->UnequipGear(FindWorn(*wearer, gearInstanceId));
    if (GearPtr current = m_gearService->gearPersistenceData()->GetGear(gearInstanceId)) {
        wearer->EquipGear(foundation::GearList{std::move(current)});
    }
}

// True only the first time a content id is seen; later copies change nothing. The hero is marked
// and queued before the broadcast, so a listener already finds it in newHeroesPendingToShow.
bool HeroesService::AddDiscoveredHero(int heroContentId) {
    if (Contains(m_heroes->GetHeroesDiscovered(), heroContentId)) return false;
    m_heroes->DiscoverHero(heroContentId);
    newHeroesPendingToShow.push_back(heroContentId);
    m_messengerService->Broadcast(Events::NewHeroDiscovered, heroContentId);
    return true;
}

// The discovered list lives on the device only, so heroes that the server hands over (the starting crew, or a
// collection brought to a new device) would otherwise be announced as new the first time another copy is recruited.
// They are the player's already and are not queued for the new-hero presentation.
void HeroesService::DiscoverOwnedHeroes() {
    for (const auto& hero : m_heroes->GetAllHeroes()) {
        // The discovered list is read again for each hero, so three copies of one hero add a
        // single entry.
        if (!Contains(m_heroes->GetHeroesDiscovered(), hero->contentId)) m_heroes->DiscoverHero(hero->contentId);
    }
}

// Counts copies, not distinct heroes: with content ids 7, 7 and 9 owned, asking for 7 gives 2.
int HeroesService::GetHeroesCountByContentId(int contentId) const {
    return static_cast<int>(
        std::ranges::count(m_heroes->GetAllHeroes(), contentId, &foundation::HeroInstance::contentId));
}

// Without a mediator no hero counts as busy, so none is barred from being a martyr on that ground.
bool HeroesService::IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const {
    return m_loopMediator && m_loopMediator->IsHeroAssignedToAnyLoop(heroInstanceId);
}

void HeroesService::SendGetHeroesRequest() {
    auto onReply = [this](const rpc::heroes::GetResponse& response) {
        // The order matters: DiscoverOwnedHeroes walks the heroes just loaded, and listeners are
        // told once both steps are done.
        m_heroes->LoadFromRpc(response);
        DiscoverOwnedHeroes();
        m_messengerService->Broadcast(Events::HeroesCollectionUpdated);
    };
    m_networkService->SendGameAction(NetworkActionsNames::Heroes::Get, {}, Bind(this, onReply),
                                     LogCollectionNotReceived);
}

void HeroesService::SendGetHeroesWithGearRequest() {
    auto onReply = [this](const rpc::heroes::GetWithGearResponse& response) {
        m_heroes->LoadFromRpc(response, *m_gearService);
        DiscoverOwnedHeroes();
        m_messengerService->Broadcast(Events::HeroesCollectionUpdated);
    };
    m_networkService->SendGameAction(NetworkActionsNames::Heroes::GetWithGear, {}, Bind(this, onReply),
                                     LogCollectionNotReceived);
}

// A level or rank of 0 means "leave it": 10 and 0 set the level to 10 and keep the rank. Unlike
// LevelUp, the local hero changes only when the reply arrives, and no price or cap is checked
// here.
void HeroesService::SendCheatUpdateHero(const std::string& heroInstanceId, int newLevel, int newRank) {
    rpc::cheats::UpdateHeroCheatRequest request;
    request.set_heroinstanceid(heroInstanceId);
    request.set_level(newLevel);
    request.set_rank(newRank);
    // The handler holds a shared pointer to the hero, so the object stays alive until the reply
    // even if it leaves the store meanwhile.
    auto onReply = [this, hero = m_heroes->RequireHero(heroInstanceId), newLevel,
                    newRank](const rpc::cheats::UpdateHeroCheatResponse&) {
        if (newLevel != 0) hero->level = newLevel;
        if (newRank != 0) hero->rank = newRank;
        // The fields are written straight on the hero, bypassing the store's own methods, so the
        // store has to be marked as changed by hand.
        if (newLevel != 0 || newRank != 0) m_heroes->SetDirty(true);
        m_messengerService->Broadcast(Events::HeroUpdated, hero->instanceId);
        m_messengerService->Broadcast(Events::HeroesCollectionUpdated);
    };
    m_networkService->SendGameAction(NetworkActionsCheatNames::Cheat::Hero::Update, request, Bind(this, onReply),
                                     [heroInstanceId](const ResponseStatus&) {
                                         LogChannels::Heroes().LogErrorFormat(
                                             "Error performing the Cheat hero Update action for hero {0}",
                                             heroInstanceId);
                                     });
}

}  // namespace kinfolds::state
