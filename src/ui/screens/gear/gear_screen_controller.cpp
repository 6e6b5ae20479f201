/*
 * Stands between the gear screens and the player-state services: queries turn gear records into
 * view models, and changes go out as requests whose replies are then applied to the local records.
 * A reply handler does not hold the controller that sent the request; it asks ForReply for a fresh
 * one, and without one it skips the local change yet still runs the callback. For a level-up or a
 * new substat the gear record changes first, then the heroes' gear is updated, then messages are
 * broadcast, and the callback comes last. Methods that cannot go on without a piece get it from
 * RequireGear, which throws for an unknown id, while plain lookups return null or an empty list.
 */
#include "ui/screens/gear/gear_screen_controller.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "content/tables/gear_substats_per_type.h"
#include "content/tables/rank.h"
#include "content/tables/stat.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/text/string_utils.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_data.h"
#include "state/ports/progress_recorder_service.h"
#include "state/records/persistence_data_heroes.h"
#include "state/rules/content_rows.h"
#include "state/wallet/currency_service.h"
#include "state/wallet/currency_service_tracker.h"

namespace kinfolds::ui {

namespace Events = foundation::MessengerEvents;
using foundation::GearInstance;
using foundation::LogChannels;
using foundation::ServiceLocator;
using state::Price;

namespace {

constexpr auto kGearStats = foundation::StatsSource::Gear;

// For the services that the controller cannot work without; the name goes to NotNull to identify
// the one that is absent. The analytics service is fetched without this helper because the code
// copes without it.
template <class T>
std::shared_ptr<T> Require(const char* name) {
    return NotNull(ServiceLocator::Instance().Get<T>(), name);
}

// Looked up at each use instead of being kept as a member. The result may be null, so callers test
// it before broadcasting.
std::shared_ptr<foundation::IMessengerService> Messenger() {
    return ServiceLocator::Instance().Get<foundation::IMessengerService>();
}

// A hero's new gear, told as the gear service tells a single change: each piece that it now wears, or, with none,
// that its gear has come off.
void AnnounceGearChange(foundation::IMessengerService& messenger,
                        const std::shared_ptr<foundation::HeroInstance>& hero) {
    // An empty set of gear gives the loop below nothing to announce, so listeners would never
    // learn that the gear came off. The message carries a null piece because no single piece
    // stands for the change.
    if (hero->equippedGear().empty())
        return messenger.Broadcast(Events::GearItemUnequipped, foundation::GearMessageData{nullptr, hero});
    for (const auto& gear : hero->equippedGear()) {
        messenger.Broadcast(Events::GearItemEquipped, foundation::GearMessageData{gear, hero});
    }
}

// Pieces of one kind (content, level, experience, substats and faction) have the same stats and look alike, so a long
// list builds one view model per kind, which is the costly part, and copies it for each piece.
class GearKinds {
public:
    // The copy starts with the instance id of the first piece of its kind, so the id must be
    // overwritten here or every later piece of that kind would pass for the first one.
    UIGearDetailedDTOPtr Make(const GearInstance& gear) {
        // Indexing the map inserts a null pointer for a kind not met before, so a null prototype
        // means that this is the first piece of its kind. The reference lets the next line fill
        // the map entry in place.
        auto& prototype =
            m_kinds[std::tuple(gear.contentId, gear.level, gear.xp, gear.factionSku,
                               std::vector<std::pair<int, int>>(gear.subStatsLevel.begin(), gear.subStatsLevel.end()))];
        if (!prototype) prototype = std::make_shared<UIGearDTO>(gear);
        auto item = std::make_shared<UIGearDetailedDTO>(*prototype);
        item->instanceId = gear.instanceId;
        item->currentXp = gear.xp;
        return item;
    }

private:
    using Key = std::tuple<int, int, int, std::string, std::vector<std::pair<int, int>>>;
    // Lives only as long as one list is being built, so no prototype outlasts a change to the
    // records.
    std::map<Key, UIGearDTOPtr> m_kinds;
};

}  // namespace

// Throughout the class the first six services are used without null checks. Whatever is added here
// through Require must also be added to the test in ForReply, or a late reply could try to build a
// controller whose services are gone.
GearScreenController::GearScreenController()
    : m_contentService(Require<state::IContentService>("contentService")),
      m_heroesService(Require<state::IHeroesService>("heroesService")),
      m_currencyService(Require<state::ICurrencyService>("currencyService")),
      m_playerProfileService(Require<state::IPlayerProfileService>("playerProfileService")),
      m_gearService(Require<state::GearService>("gearService")),
      m_statsService(Require<state::StatsService>("statsService")),
      m_analyticsService(ServiceLocator::Instance().Get<analytics::IAnalyticsService>()) {}

// Tests exactly the services that the constructor requires, before constructing anything.
// Analytics is left out because its absence must not stop a reply from being applied.
std::shared_ptr<GearScreenController> GearScreenController::ForReply() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    const bool ready =
        locator.IsRegistered<state::IContentService>() && locator.IsRegistered<state::IHeroesService>() &&
        locator.IsRegistered<state::ICurrencyService>() && locator.IsRegistered<state::IPlayerProfileService>() &&
        locator.IsRegistered<state::GearService>() && locator.IsRegistered<state::StatsService>();
    return ready ? std::make_shared<GearScreenController>() : nullptr;
}

// Used where a missing piece means that the caller passed a wrong id. Code that can meet a
// vanished piece in normal running, such as ApplyLevelUp, asks the record directly and handles
// null.
std::shared_ptr<GearInstance> GearScreenController::RequireGear(const std::string& gearId) const {
    auto gear = m_gearService->gearPersistenceData()->GetGear(gearId);
    if (!gear) throw KeyNotFoundException(Format("The player has no gear {0}.", gearId));
    return gear;
}

UIHeroDTOPtr GearScreenController::GetHero(const std::string& heroId) const {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    return hero ? std::make_shared<UIHeroSelectableDTO>(*hero) : nullptr;
}

// An unknown hero is logged and gives an empty list, so a caller cannot tell it from a hero that
// wears nothing; GetHero makes that distinction by returning null.
std::vector<UIGearDTOPtr> GearScreenController::GetEquippedGear(const std::string& heroId) const {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    if (!hero) {
        LogChannels::Heroes().LogErrorFormat("Hero with id {0} not found", heroId);
        return {};
    }
    std::vector<UIGearDTOPtr> gear;
    for (const auto& worn : hero->equippedGear()) {
        gear.push_back(std::make_shared<UIGearDTO>(*worn));
    }
    return gear;
}

// Works in two modes. With excludeEquipped set, worn pieces are dropped, excludedOwnerId is
// ignored and the items carry no owner. Otherwise only the pieces of that one hero are dropped,
// and those worn by others stay in the list.
std::vector<UIGearDetailedDTOPtr> GearScreenController::GetOwnedGear(bool excludeEquipped,
                                                                     const std::string& excludedOwnerId) const {
    std::vector<UIGearDetailedDTOPtr> owned;
    GearKinds kinds;
    if (excludeEquipped) {
        const foundation::GearList worn = m_gearService->GetAllEquippedGear();
        for (const auto& gear : m_gearService->gearPersistenceData()->GetAllGear()) {
            // Pieces are matched by instance id, so the test holds even if the heroes and the gear
            // record keep separate objects for the same piece.
            const bool isWorn =
                std::ranges::any_of(worn, [&](const auto& piece) { return piece->instanceId == gear->instanceId; });
            if (!isWorn) owned.push_back(kinds.Make(*gear));
        }
        return owned;
    }
    const auto excludedHero = m_heroesService->heroesPersistenceData()->GetHero(excludedOwnerId);
    // Built once and shared by the items below. It stays null when the player does not own the
    // hero, and the list is still built.
    UIHeroDTOPtr newOwner = excludedHero ? std::make_shared<UIHeroDTO>(*excludedHero) : nullptr;
    for (const auto& gear : m_gearService->gearPersistenceData()->GetAllGear()) {
        const auto wearer = m_heroesService->FindOwner(gear);
        if (wearer && wearer->instanceId == excludedOwnerId) continue;
        auto item = kinds.Make(*gear);
        // Both ends of a possible move are set only on a piece that somebody wears, so an item
        // without an owner is free to be put on.
        if (wearer) {
            item->owner = std::make_shared<UIHeroDTO>(*wearer);
            item->newOwner = newOwner;
        }
        owned.push_back(std::move(item));
    }
    return owned;
}

// Unlike the items from GetOwnedGear, this one is built straight from the record and marked for
// display, with no owner filled in.
UIGearDetailedDTOPtr GearScreenController::GetGear(const std::string& gearId) const {
    const auto gear = m_gearService->gearPersistenceData()->GetGear(gearId);
    if (!gear) return nullptr;
    auto item = std::make_shared<UIGearDetailedDTO>(*gear);
    item->visible = item->selectable = true;
    return item;
}

// Resolves each substat in two steps: its id gives a substat row, and the SKU in that row gives
// the stat whose text id becomes the key. A gap in the content at the second step throws instead
// of leaving the substat out unnoticed. The map is keyed by stat, so two substats of one stat
// would leave a single entry, the later one.
void GearScreenController::AddSubstats(UIStatsDTO& stats, const GearInstance& gear) const {
    const auto& catalog = *m_contentService->catalog();
    for (const auto& [substatId, level] : gear.subStatsLevel) {
        const auto& substat = state::RequireRow(catalog.GearSubstatsPerTypeTable(), substatId);
        const auto* stat = catalog.StatTable()->GetDefinitionBySku(substat.StatSku());
        if (!stat) throw KeyNotFoundException(Format("The content has no stat {0}.", substat.StatSku()));
        stats.subStatsLevel[stat->TidName()] = level;
    }
}

// The stats service supplies the main stats and AddSubstats then adds the substat levels from the
// record. An id that the record does not hold makes RequireGear throw.
std::shared_ptr<UIStatsDTO> GearScreenController::GetGearStats(const std::string& gearId) const {
    auto stats = std::make_shared<UIStatsDTO>(m_statsService->GetGearStats(gearId), kGearStats, 0.0f);
    AddSubstats(*stats, *RequireGear(gearId));
    return stats;
}

// Only the main stats follow the given level; the substats are shown at the levels that the piece
// has now.
std::shared_ptr<UIStatsDTO> GearScreenController::GetGearStatsPreview(const std::string& gearId, int level) const {
    auto stats = std::make_shared<UIStatsDTO>(m_statsService->GetGearStatsPreview(gearId, level), kGearStats, 0.0f);
    AddSubstats(*stats, *RequireGear(gearId));
    return stats;
}

OrderedMap<std::string, float> GearScreenController::GetGearsStats(const std::string& gearId) const {
    return m_statsService->GetLocalizedStats(m_statsService->GetGearStats(gearId), true);
}

bool GearScreenController::CanBeLeveledUp(const std::string& gearId) const {
    return m_gearService->CanBeLeveledUp(gearId);
}

bool GearScreenController::CanBeLeveledUp(int gearContentId, int currentLevel) const {
    return m_gearService->CanBeLeveledUp(gearContentId, currentLevel);
}

// The argument is compared with the rank's name, not with its SKU, and the first match in table
// order wins.
std::string GearScreenController::GetRankSku(const std::string& rarityTid) const {
    for (const auto* rank : m_contentService->catalog()->RankTable()->GetDefinitions()) {
        if (rank->Name() == rarityTid) return rank->Sku();
    }
    return "";
}

bool GearScreenController::HasEnoughCurrencies(const Price& price) const {
    return m_currencyService->HasEnough(price);
}

// The content id and level come from the record, but the XP comes from the caller, so a screen can
// ask for the price of a state that is not stored yet.
Price GearScreenController::GetRequiredCurrenciesToReinforce(const std::string& gearId, int currentXp,
                                                             int targetLevel) const {
    const auto gear = RequireGear(gearId);
    return m_gearService->RequiredCurrenciesToReinforce(gear->contentId, gear->level, currentXp, targetLevel);
}

// The ids are captured by value because the caller's strings may be gone when the reply arrives.
// The callback receives the request's own result, even when the local change was skipped because
// ForReply gave nothing.
void GearScreenController::EquipGear(const std::string& heroId, const std::string& gearId, Callback callback) {
    auto onReply = [heroId, gearId, callback](bool success) {
        if (const auto self = ForReply(); success && self) self->m_gearService->PerformEquipGearClient(heroId, gearId);
        InvokeIfSet(callback, success);
    };
    m_gearService->SendEquipGearRequest(heroId, gearId, false, std::move(onReply), true);
}

// Mirrors EquipGear: the local records change only after a successful reply, and the callback runs
// after that, so a screen that refreshes from it reads the new state.
void GearScreenController::UnequipGear(const std::string& heroId, const std::string& gearId, Callback callback) {
    auto onReply = [heroId, gearId, callback](bool success) {
        if (const auto self = ForReply(); success && self)
            self->m_gearService->PerformUnequipGearClient(heroId, gearId);
        InvokeIfSet(callback, success);
    };
    m_gearService->SendUnequipGearRequest(heroId, gearId, std::move(onReply), true);
}

// Replaces the whole set at once. The ids are copied into the reply handler, so what is applied is
// what was requested, even if the caller edits its list in the meantime.
void GearScreenController::SetEquippedGear(const std::string& heroId, const GearIds& gearIds, Callback callback) {
    auto onReply = [heroId, gearIds, callback](bool success) {
        const auto self = ForReply();
        // The hero is looked up again when the reply arrives. It is null if the services are gone
        // or the player no longer owns the hero, and then no gear is touched.
        const auto hero = self ? self->m_heroesService->heroesPersistenceData()->GetHero(heroId) : nullptr;
        const auto messenger = Messenger();
        if (success && hero) {
            // Everything comes off first, so pieces missing from the new list do not stay on. The
            // pieces then go on in the order of gearIds, and an id that the record no longer holds
            // is skipped.
            hero->UnEquipAll();
            for (const std::string& gearId : gearIds) {
                if (auto gear = self->m_gearService->gearPersistenceData()->GetGear(gearId))
                    hero->EquipGear(std::move(gear));
            }
            if (const auto recorder = ServiceLocator::Instance().Get<state::IProgressRecorderService>())
                recorder->RecordProgressInventory(state::ObjectiveSkus::GearEquip);
            // Told as a single equip is, so that the kinfold's copy of the hero, which fights in its battle and
            // gives its power, takes the new gear too.
            if (messenger) AnnounceGearChange(*messenger, hero);
        }
        // Sent on failure as well as on success, so listeners must not read it as proof that the
        // gear changed.
        if (messenger) messenger->Broadcast(Events::HeroUpdated, heroId);
        InvokeIfSet(callback, success);
    };
    m_gearService->SendSetGearRequest(heroId, gearIds, std::move(onReply));
}

// Puts the piece's progress on a single scale counted from its first level. With 250 XP
// accumulated for its level, 30 inside that level and 140 from the destroyed pieces, the total is
// 420. The saturating sums keep a huge selection from wrapping round to a negative total, which
// would look like a loss of levels.
int GearScreenController::TotalXpAfterDestroying(const GearInstance& gear, const GearIds& gearToDestroyIds) const {
    const int rarityId = m_gearService->gearPersistenceData()->GetRarityId(gear.instanceId);
    return SaturatingAdd(SaturatingAdd(m_gearService->GetXpSumGivenByGear(gearToDestroyIds), gear.xp),
                         m_gearService->GetAccumulatedXp(rarityId, gear.level));
}

// Computes the outcome on a view model only; the record is untouched. It uses the same total and
// level lookup as ApplyLevelUp, so a change to the XP rule in one must be matched in the other or
// the screen will promise a different level from the one applied.
UIGearDTOPtr GearScreenController::GetLevelUpPreview(const std::string& gearId, const GearIds& gearToDestroyIds) const {
    const auto gear = RequireGear(gearId);
    const int rarityId = m_gearService->gearPersistenceData()->GetRarityId(gearId);
    int leftOver = 0;
    const int reached =
        m_gearService->GetLevelAtXp(rarityId, TotalXpAfterDestroying(*gear, gearToDestroyIds), leftOver);
    auto preview = std::make_shared<UIGearDTO>(*gear);
    // Below the maximum, the XP left over counts from the level reached. If level 3 begins at 250
    // and the total is 270, the preview shows level 3 with 20 XP towards level 4.
    if (reached < preview->maxLevel) {
        preview->level = reached;
        preview->currentXp = leftOver;
        preview->nextLevelXp = m_gearService->GetXpRequiredReachLevel(rarityId, reached + 1);
        preview->currentLevelXp = m_gearService->GetXpRequiredReachLevel(rarityId, reached);
    } else {
        // There is no next level to aim at, so the maximum level's own requirement serves as the
        // goal. The leftover is added on top of that goal, which keeps the current XP from falling
        // below it: a requirement of 500 with 60 left over gives 560.
        preview->level = preview->maxLevel;
        preview->nextLevelXp = m_gearService->GetXpRequiredReachLevel(rarityId, preview->maxLevel);
        preview->currentLevelXp = m_gearService->GetXpRequiredReachLevel(rarityId, reached);
        preview->currentXp = SaturatingAdd(preview->nextLevelXp, leftOver);
    }
    return preview;
}

void GearScreenController::LevelUp(const std::string& gearId, const std::shared_ptr<GearIds>& gearToDestroyIds,
                                   Callback callback, const std::string& currencySelectionMethod) {
    // The screen may change its selection while the request is out; the server destroys what was sent.
    const GearIds sent = gearToDestroyIds ? *gearToDestroyIds : GearIds();
    // A weak pointer, so a request under way does not keep the list alive after its screen has
    // dropped it. If the list is gone there is simply nothing to clear.
    std::weak_ptr<GearIds> selection = gearToDestroyIds;
    auto onReply = [gearId, sent, selection, callback, currencySelectionMethod](bool success) {
        if (const auto self = ForReply(); success && self) {
            // Emptied before the news goes out, so that whoever hears it finds no picks of gear now gone.
            if (const auto list = selection.lock()) list->clear();
            self->ApplyLevelUp(gearId, sent, currencySelectionMethod);
        }
        InvokeIfSet(callback, success);
    };
    m_gearService->SendLevelUpGearRequest(gearId, sent, std::move(onReply));
}

// The order matters here. The total must be worked out while the piece still has its old level and
// XP and the destroyed pieces are still in the record, because it is computed from both. The
// removals therefore come after the new level is stored.
void GearScreenController::ApplyLevelUp(const std::string& gearId, const GearIds& destroyed,
                                        const std::string& currencySelectionMethod) {
    const auto& record = m_gearService->gearPersistenceData();
    const auto gear = record->GetGear(gearId);
    if (!gear) return LogChannels::Gear().LogErrorFormat("The gear {0} that levelled up is gone.", gearId);
    // Taken before SetLevel, since the record may change the very object that gear points to;
    // analytics needs the old level.
    const int previousLevel = gear->level;
    int leftOver = 0;
    const int newLevel =
        m_gearService->GetLevelAtXp(record->GetRarityId(gearId), TotalXpAfterDestroying(*gear, destroyed), leftOver);
    // What is stored is the XP inside the new level, not the running total. Storing the total
    // would count the lower levels twice at the next level-up, since TotalXpAfterDestroying adds
    // them again.
    record->SetXp(gearId, leftOver);
    record->SetLevel(gearId, newLevel);
    m_heroesService->UpdateGearInHeroes(gearId);

    std::string skus;
    // The SKU has to be read before the piece is removed. Each one is followed by a comma, so two
    // pieces leave "a,b," and the last comma is taken off after the loop; the empty test covers
    // the case where no SKU was collected.
    for (const std::string& id : destroyed) {
        if (const auto piece = record->GetGear(id)) skus += piece->sku + ",";
        record->RemoveGear(id);
    }
    if (!skus.empty()) skus.pop_back();

    // Fetched again after the writes, so that listeners, the progress record and analytics all get
    // the piece at its new level.
    const auto updated = record->GetGear(gearId);
    if (const auto messenger = Messenger()) {
        messenger->Broadcast(Events::GearItemLevelUp, foundation::GearMessageData{updated, nullptr});
        messenger->Broadcast(Events::GearCollectionUpdated, gearId);
    }
    m_gearService->RecordGearHasLevelUp(*updated);
    TrackGearLevelUp(*updated, skus, previousLevel, newLevel, currencySelectionMethod);
}

// Purely reporting: every gap in the content or the analytics is logged or passed over, and
// nothing is thrown, so it cannot interrupt a level-up that is already stored.
void GearScreenController::TrackGearLevelUp(const GearInstance& gear, const std::string& destroyedSkus,
                                            int previousLevel, int newLevel,
                                            const std::string& currencySelectionMethod) const {
    const auto& catalog = *m_contentService->catalog();
    const auto* row = catalog.GearTable()->GetDefinition(gear.contentId);
    if (!row) {
        return LogChannels::Gear().LogError("Attempting to retrieve gear definition for id: \"" +
                                            std::to_string(gear.contentId) +
                                            "\" however it is null. Aborting gear level up tracking.");
    }
    // Goes out as it is when the rarity row is missing, so the event is still sent, with -1
    // marking an unknown maximum. A missing gear row, by contrast, ends the tracking above.
    int maxLevel = -1;
    if (const auto* rarity = catalog.GearRarityTable()->GetDefinition(row->RarityId())) {
        maxLevel = rarity->MaxLevel();
    } else {
        LogChannels::Gear().LogError("Could not find gear rarity definition for Sku: \"" + gear.sku + "\"");
    }
    // Both the service and its reporter may be absent, so each is tested before anything is sent.
    auto* reporter = m_analyticsService ? m_analyticsService->reporter() : nullptr;
    if (!reporter) return;
    reporter->SendGameGearLevelUp(gear.sku, gear.gearTypeSku, std::to_string(gear.rarityNumeric), gear.instanceId,
                                  previousLevel, newLevel, maxLevel, destroyedSkus, currencySelectionMethod,
                                  std::to_string(m_playerProfileService->GetPlayerLevel()),
                                  m_playerProfileService->GetSessionCount());
}

// The price depends on the piece's rarity, not on how many substats it already has. A price text
// that cannot be turned into a price gives an empty Price.
Price GearScreenController::SubstatPrice(const GearInstance& gear) const {
    const auto& catalog = *m_contentService->catalog();
    const auto& row = state::RequireRow(catalog.GearTable(), gear.contentId);
    const auto& rarity = state::RequireRow(catalog.GearRarityTable(), row.RarityId());
    return Price::PriceFromString(rarity.SubstatAddPrice()).value_or(Price());
}

// One price is worked out up front and used for the wallet check, the request and the later
// subtraction, so the amount taken matches the amount sent even if something else changes while
// the request is out. An unknown piece throws before anything is sent, and the callback is then
// not run.
void GearScreenController::AddSubstat(const std::string& gearId, Callback callback) {
    const auto gear = RequireGear(gearId);
    const Price price = SubstatPrice(*gear);
    const std::string transactionId = m_currencyService->GenerateTransactionId();
    // The gear service stays silent when the wallet cannot pay, which would leave the caller waiting.
    if (!m_currencyService->HasEnough(price)) return InvokeIfSet(callback, false);
    // Which substat is added is not chosen here: its id arrives with the reply. The wallet is
    // charged only at this point, so a failed request costs nothing locally.
    auto onReply = [gearId, price, transactionId, callback](bool success, int substatId) {
        if (const auto self = ForReply(); success && self) {
            using Tracker = state::CurrencyServiceTracker;
            self->m_currencyService->Subtract(price, Tracker::Source::AddGearSubstat, Tracker::Location::HeroScreen,
                                              transactionId);
            self->m_gearService->gearPersistenceData()->AddSubstat(gearId, substatId);
            self->m_heroesService->UpdateGearInHeroes(gearId);
            if (const auto messenger = Messenger()) messenger->Broadcast(Events::GearCollectionUpdated, gearId);
        }
        InvokeIfSet(callback, success);
    };
    m_gearService->AddSubstat(gearId, price, std::move(onReply));
}

// The tests run from the firmest obstacle to the weakest: a rarity without substats, then a full
// piece, then the price. The wallet is consulted only if the piece has room, so a poor player with
// a full piece is told that the maximum is reached. With a limit of 3, a piece with 2 substats
// gets a price and one with 3 does not.
IGearScreenController::AddSubstatData GearScreenController::CanAddSubstat(const std::string& gearId) const {
    const auto gear = RequireGear(gearId);
    const auto& catalog = *m_contentService->catalog();
    const auto& row = state::RequireRow(catalog.GearTable(), gear->contentId);
    const auto& rarity = state::RequireRow(catalog.GearRarityTable(), row.RarityId());
    AddSubstatData data;
    if (!rarity.Substats()) {
        data.substatsNotAllowed = true;
    } else if (Count(gear->subStatsLevel) < rarity.MaxSubstats()) {
        data.addSubstatPrice = SubstatPrice(*gear);
        data.notEnoughCurrency = !m_currencyService->HasEnough(data.addSubstatPrice);
    } else {
        data.maxSusbtatsReached = true;
    }
    return data;
}

// Works in two passes: candidates are taken in order until the target is met, then picks that turn
// out to be unneeded are dropped. If the candidates run out first, all of them are returned and
// the target stays unmet.
std::vector<UIGearDTOPtr> GearScreenController::GetGearToAutoSelect(const UIGearDTO& previewItemToUpgrade,
                                                                    const std::vector<UIGearDetailedDTOPtr>& candidates,
                                                                    const std::string& instanceId) const {
    const int rarity = previewItemToUpgrade.rarity;
    const bool atMax = previewItemToUpgrade.level >= previewItemToUpgrade.maxLevel;
    // The target is the accumulated XP at which the level after the previewed one begins. At the
    // maximum there is no such level, so the target is the total for the maximum itself.
    const int target =
        m_gearService->GetAccumulatedXp(rarity, atMax ? previewItemToUpgrade.level : previewItemToUpgrade.level + 1);
    const auto gear = RequireGear(instanceId);
    // Starts from the stored piece's level, not the previewed one, because the picks form a
    // complete selection and do not add to pieces already chosen.
    int total = m_gearService->GetAccumulatedXp(rarity, gear->level);

    struct Pick {
        std::string id;
        int xp;
    };
    std::vector<Pick> picks;
    for (const auto& candidate : candidates) {
        if (candidate->instanceId == instanceId) continue;
        const int xp = m_gearService->GetXpGivenByGear(candidate->instanceId);
        picks.push_back({candidate->instanceId, xp});
        total = SaturatingAdd(total, xp);
        if (total >= target) break;
    }
    // Early small picks can become needless once a larger one follows. With a start of 100, a
    // target of 200 and picks worth 30, 50 and 60, the total is 240. Dropping the 30 leaves 210,
    // which is still enough; dropping the 50 or the 60 as well would fall short, so both stay. An
    // exact hit ends the search at once. A lone pick is left alone.
    if (total > target && picks.size() >= 2) {
        for (auto pick = picks.begin(); pick != picks.end();) {
            const int rest = total - pick->xp;
            if (rest == target) {
                picks.erase(pick);
                break;
            }
            if (rest > target) {
                total = rest;
                // The erase returns the next position, since the old iterator is no longer valid;
                // the loop header therefore has no increment of its own.
                pick = picks.erase(pick);
            } else {
                ++pick;
            }
        }
    }
    std::vector<UIGearDTOPtr> result;
    // Walks the candidates again to turn the picked ids back into the caller's own view models, in
    // the caller's order.
    for (const auto& candidate : candidates) {
        if (std::ranges::any_of(picks, [&](const Pick& pick) { return pick.id == candidate->instanceId; }))
            result.push_back(candidate);
    }
    return result;
}

}  // namespace kinfolds::ui
