/*
 * Carries the player's side loops from unlocking, through a run, to collecting the reward. The
 * record in m_services holds what lasts, such as state, start time, heroes and battle snapshot,
 * while m_loops holds the controllers that play a loop on screen. Work that depends on the kind of
 * loop is chosen by its type id and handed to the regular or the campaign module. Showing a loop
 * takes two steps: SetLoopAsLive puts the old one away and asks the loader for the new one, then
 * SetLiveLoopController rebuilds the battle from the record. StartLoop changes the record first
 * and tells the server afterwards.
 */
#include "loops/secondary/secondary_loops_service.h"

#include <limits>

#include "battle/content_rows.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "battle/snapshot/loop_data_parser.h"
#include "content/currency/loop_table.h"
#include "content/tables/campaign_loop_stage.h"
#include "content/tables/campaign_loop_wave.h"
#include "content/tables/secondary_loops.h"
#include "device/notifications/push_notification_service.h"
#include "device/prefs/player_prefs.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/type_name.h"
#include "foundation/triggers/conditional_trigger.h"
#include "loops/secondary/modules/module_support.h"
#include "loops/secondary/modules/secondary_loop_snapshots_module.h"
#include "loops/secondary/modules/secondary_loops_application_pause_module.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "loops/secondary/secondary_loop_live_loader.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/loop/loop_view.h"
#include "protocol/enum_names.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::loops {

using namespace secondary;
using battle::LoopDataParser;
namespace MessengerEvents = foundation::MessengerEvents;

// Persistence is fetched and checked first because the record is read out of it. The other
// services are stored as the locator returns them, without a check here. The designated
// initialisers must stay in the order in which the struct declares its fields.
SecondaryLoopsDependencies SecondaryLoopsDependencies::FromLocator() {
    const auto& locator = foundation::ServiceLocator::Instance();
    const auto persistence = NotNull(locator.Get<foundation::IPersistenceService>(), "persistence");
    return {.record = persistence->GetPersistence<PersistenceDataSecondaryLoops>(),
            .messenger = locator.Get<foundation::IMessengerService>(),
            .network = locator.Get<network::INetworkService>(),
            .content = locator.Get<state::IContentService>(),
            .heroes = locator.Get<state::IHeroesService>(),
            .random = locator.Get<state::RandomService>(),
            .rewards = locator.Get<state::RewardsService>(),
            .wallet = locator.Get<state::ICurrencyService>(),
            .stats = locator.Get<state::StatsService>(),
            .profile = locator.Get<state::IPlayerProfileService>(),
            .camera = locator.Get<ICameraKinfoldsService>(),
            .progress = locator.Get<state::IProgressRecorderService>(),
            .engineEvents = locator.Get<foundation::IEngineEventsService>(),
            .pushNotifications = locator.Get<device::IPushNotificationService>(),
            .analytics = locator.Get<analytics::IAnalyticsService>(),
            .prefs = locator.Get<device::IPlayerPrefsService>(),
            .persistence = persistence};
}

// typeid(data) looks through the reference to the object's real class, so the line names both the
// kind that was asked for and the kind that was found.
void ISecondaryLoopsService::LogWrongKind(const SecondaryLoopData& data, const std::type_info& wanted) {
    Log().LogErrorFormat("Trying to obtain loop data for loop {0} as {1}, but it is of type {2}!", data.loopContentId,
                         foundation::SimpleTypeName(wanted), foundation::SimpleTypeName(typeid(data)));
}

// The managed contents are built before the campaign and secondary modules, which take them as
// arguments. The modules receive this service while it is still being constructed, so a module's
// constructor must not call into a module that is created after it.
SecondaryLoopsService::SecondaryLoopsService(SecondaryLoopsDependencies dependencies)
    : m_services(std::move(dependencies)) {
    NotNull(m_services.record, "record");
    const auto& catalog = *NotNull(m_services.content, "content")->catalog();
    m_regularLoopManagedContent = std::make_shared<battle::RegularLoopManagedContent>(catalog);
    m_campaignLoopManagedContent = std::make_shared<battle::CampaignLoopManagedContent>(catalog);
    m_snapshotsModule = std::make_unique<SecondaryLoopSnapshotsModule>(*this);
    m_applicationPauseModule = std::make_unique<SecondaryLoopsApplicationPauseModule>(*this, m_liveLoopContentId);
    m_campaignModule = std::make_unique<SecondaryLoopsCampaignModule>(*this, m_campaignLoopManagedContent);
    m_secondaryModule = std::make_unique<SecondaryLoopsSecondaryModule>(*this, m_regularLoopManagedContent);
}

SecondaryLoopsService::~SecondaryLoopsService() = default;

// Ends the service's own lifetime first, then that of its modules, before any data is taken apart,
// so that a late reply does not find half of it gone.
void SecondaryLoopsService::Dispose() {
    EndLifetime();
    m_applicationPauseModule->Dispose();
    m_campaignModule->EndLifetime();
    m_secondaryModule->EndLifetime();
    // The conditions of the unlock triggers, and the controllers, hold services that hold this one.
    for (const SecondaryLoopDataPtr& data : GetAllSecondaryLoops()) {
        if (const auto regular = std::dynamic_pointer_cast<RegularLoopData>(data)) {
            // The exchange empties the field in the record before Clear runs, so nothing can reach
            // the trigger through the record while it is being cleared, and a second Dispose finds
            // nothing to clear.
            if (const auto trigger = std::exchange(regular->unlockConditionalTrigger, nullptr)) trigger->Clear();
        }
    }
    // Drops this service's share of the controllers without calling Destroy on them, unlike
    // RegisterSecondaryLoop.
    m_loops.clear();
    // The live id keeps its value, but with this flag down GetShownController returns null for
    // every loop.
    m_liveLoopHasController = false;
}

SecondaryLoopSnapshotsModule& SecondaryLoopsService::snapshotsModule() const {
    return *m_snapshotsModule;
}

SecondaryLoopsCampaignModule& SecondaryLoopsService::GetCampaignModule() const {
    return *m_campaignModule;
}

SecondaryLoopsSecondaryModule& SecondaryLoopsService::GetSecondaryModule() const {
    return *m_secondaryModule;
}

// Records.

const std::vector<SecondaryLoopDataPtr>& SecondaryLoopsService::GetAllSecondaryLoops() const {
    return m_services.record->secondaryLoops();
}

std::vector<SecondaryLoopDataPtr> SecondaryLoopsService::GetAllEnabledSecondaryLoops() const {
    std::vector<SecondaryLoopDataPtr> enabled;
    for (const SecondaryLoopDataPtr& data : GetAllSecondaryLoops()) {
        // A loop without a row in this table counts as not enabled and is left out, whatever its
        // kind.
        const auto* row = m_regularLoopManagedContent->secondaryLoopsTable->GetDefinition(data->loopContentId);
        if (row && row->Enabled()) enabled.push_back(data);
    }
    return enabled;
}

SecondaryLoopDataPtr SecondaryLoopsService::GetSecondaryLoopData(int loopContentId) const {
    return m_services.record->GetSecondaryLoopData(loopContentId);
}

// The kind is found by casting the record, not by the type id from the content tables, so this
// works without a content row.
std::shared_ptr<CampaignLoopData> SecondaryLoopsService::GetCampaignLoopData() const {
    for (const SecondaryLoopDataPtr& data : GetAllSecondaryLoops()) {
        if (auto campaign = std::dynamic_pointer_cast<CampaignLoopData>(data)) return campaign;
    }
    return nullptr;
}

bool SecondaryLoopsService::GetSecondaryLoopDataActive(int loopContentId) const {
    return m_services.record->GetSecondaryLoopDataActive(loopContentId);
}

bool SecondaryLoopsService::GetAutoAbilitiesFromPersistence(int loopContentId) const {
    return m_services.record->GetLoopAutoAbilities(loopContentId);
}

void SecondaryLoopsService::SaveAutoAbilitiesInPersistence(int loopContentId, bool autoAbilities) {
    Log().LogInformationFormat("Setting auto abilities in loop {0} as {1}", loopContentId, autoAbilities);
    m_services.record->SetLoopAutoAbilities(loopContentId, autoAbilities);
}

// Only a locked loop may pass. Without the check, a repeated unlock would put a running or
// completed loop back to runnable, and its run or its uncollected reward could no longer be
// reached through the state.
void SecondaryLoopsService::OnLoopUnlocked(int loopContentId) {
    if (m_services.record->RequireLoop(loopContentId).state != SecondaryLoopState::Locked) {
        Log().LogWarningFormat("Attempting to unlock loop {0}, but it is already unlocked! Request will be ignored.",
                               loopContentId);
        return;
    }
    m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Runnable);
    BroadcastUpdated(loopContentId);
}

// Sent after the record has been changed, because listeners get only the id and have to read the
// new state from the record.
void SecondaryLoopsService::BroadcastUpdated(int loopContentId) const {
    m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopStateChanged, loopContentId);
}

// For regular loops only: a campaign has no rank, so callers test the type before they ask.
int SecondaryLoopsService::GetRank(int loopContentId) const {
    return m_services.record->RequireRegularLoop(loopContentId).loopRank;
}

// Content.

int SecondaryLoopsService::GetLoopTypeId(int loopContentId) const {
    // An id without a row gives -1 instead of an error. Callers that choose by type then end up in
    // their last branch, which logs, returns a neutral value or, in CanHeroBeAssignedToLoop,
    // throws.
    const auto* row = m_services.content->catalog()->LoopTable()->GetDefinition(loopContentId);
    return row ? row->LoopTypeDef()->Id() : -1;
}

std::string SecondaryLoopsService::GetLoopSku(int loopContentId) const {
    return battle::RequiredRow(m_services.content->catalog()->LoopTable(), loopContentId).Sku();
}

bool SecondaryLoopsService::IsCampaignLoop(int loopContentId) const {
    return GetLoopTypeId(loopContentId) == kCampaignLoop;
}

std::vector<int> SecondaryLoopsService::GetPossibleEnemies(int loopContentId, int stageLevel) const {
    // The stage is passed on for campaigns only. A type that is neither kind yields an empty list
    // and an information line, not an error.
    const int type = GetLoopTypeId(loopContentId);
    if (type == kRegularLoop) return m_secondaryModule->GetPossibleEnemies(loopContentId);
    if (type == kCampaignLoop) return m_campaignModule->GetPossibleEnemies(loopContentId, stageLevel);
    Log().LogInformationFormat("Possible enemies for loop type {0} not implemented", type);
    return {};
}

std::string SecondaryLoopsService::GetPotentialRewards(int loopContentId, int stageLevel) const {
    const int type = GetLoopTypeId(loopContentId);
    if (type == kRegularLoop) return m_secondaryModule->GetPotentialRewards(loopContentId);
    if (type == kCampaignLoop) return m_campaignModule->GetPotentialRewards(loopContentId, stageLevel);
    Log().LogInformationFormat("Potentail rewards for loop type {0} not implemented", type);
    return {};
}

bool SecondaryLoopsService::IsBossStage(int campaignLoopId, int chapter, int stage) const {
    const auto* row =
        m_campaignLoopManagedContent->GetStageDefinitionByCampaignChapterAndStage(campaignLoopId, chapter, stage);
    // The waves hang on the stage's row id, so a stage that is not in the content has no waves to
    // look up and is reported as no boss stage.
    const auto waves =
        row ? m_campaignLoopManagedContent->campaignLoopWaveTable->GetDefinitionsByStageId(row->Id()) : nullptr;
    // One wave with a boss is enough. With boss indexes of {}, {} and {2} for three waves the
    // answer is true; with three empty lists, or no waves at all, it is false.
    return waves && std::ranges::any_of(*waves, [](const auto* wave) { return !wave->BossIndexes().empty(); });
}

bool SecondaryLoopsService::IsSpecialRewardStage(int campaignLoopId, int chapter, int stage) const {
    const auto* row =
        m_campaignLoopManagedContent->GetStageDefinitionByCampaignChapterAndStage(campaignLoopId, chapter, stage);
    if (!row) return false;
    // The stage's reward expression is expanded into the rewards it can give, and only the
    // presence of one of the three skus below counts, not its amount.
    const auto rewards = m_services.rewards->GetAllPotentialRewards(row->Rewards());
    return rewards.contains(state::CurrencySkus::Hard) || rewards.contains("singleHeroShopTicket") ||
           rewards.contains("heroShopTicket");
}

// End times.

int SecondaryLoopsService::GetEndTimeCondition(int loopContentId) const {
    // A regular loop's limit depends on its rank, so it can change when the rank does; a
    // campaign's depends on the loop alone. The 0 returned for an unknown type is read by both
    // callers below as no time limit, so they answer infinity.
    const int type = GetLoopTypeId(loopContentId);
    if (type == kRegularLoop)
        return m_regularLoopManagedContent->GetEndTimeCondition(loopContentId, GetRank(loopContentId));
    if (type == kCampaignLoop) return m_campaignLoopManagedContent->GetEndTimeCondition(loopContentId);
    Log().LogErrorFormat("Could not find remaining seconds for loop to finish: {0}", loopContentId);
    return 0;
}

double SecondaryLoopsService::GetSecondsLeftToReachEndTimeCondition(int loopContentId) const {
    // Uses the server's clock, the same one that StartLocally stamps the start with, so a changed
    // device clock does not shift the result.
    return GetSecondsLeftToReachEndTimeCondition(loopContentId, m_services.network->ServerTimeUTC());
}

// Measures clock time since the start, whether or not the battle has been simulated that far. With
// a limit of 3600, a loop started 600 seconds ago has 3000 left, and one started 4000 seconds ago
// gives 0, not -400.
double SecondaryLoopsService::GetSecondsLeftToReachEndTimeCondition(int loopContentId, DateTime now) const {
    const int endTime = GetEndTimeCondition(loopContentId);
    // Tested before the subtraction, since a limit of 0 would otherwise come out as a loop whose
    // time has already run out.
    if (endTime == 0) return std::numeric_limits<double>::infinity();
    const TimeSpan elapsed = now - m_services.record->RequireLoop(loopContentId).loopStartedAt;
    return std::max(0.0, endTime - elapsed.TotalSeconds());
}

// Measures against the time that the stored battle has run, not against the clock. With a limit of
// 600 and a battle that has run for 630 seconds the answer is -30; it is deliberately left below
// zero, unlike the clock version above.
double SecondaryLoopsService::GetBattleSecondsForLoopToFinish(int loopContentId) const {
    const int endTime = GetEndTimeCondition(loopContentId);
    if (endTime == 0) return std::numeric_limits<double>::infinity();
    return endTime - m_services.record->RequireLoop(loopContentId).GetSecondsLoopHasRanFor();
}

// Heroes.

int SecondaryLoopsService::GetPlayerHeroesPower(const std::vector<std::string>& heroInstanceIds) const {
    std::vector<std::shared_ptr<battle::HeroInstance>> heroes;
    for (const std::string& id : heroInstanceIds) {
        // An id given twice is counted twice, as nothing here removes duplicates.
        if (auto hero = m_services.heroes->heroesPersistenceData()->GetHero(id)) heroes.push_back(std::move(hero));
    }
    return GetPlayerHeroesPower(heroes);
}

// Battle heroes are reduced to their underlying models, so the sum uses the same power as the
// other overloads and ignores what has happened to the hero in battle.
int SecondaryLoopsService::GetPlayerHeroesPower(const battle::HeroList& heroes) const {
    std::vector<std::shared_ptr<battle::HeroInstance>> models;
    for (const battle::HeroPtr& hero : heroes) {
        models.push_back(hero->model());
    }
    return GetPlayerHeroesPower(models);
}

// The overload that the other two end in. An empty list gives 0, and each pointer is dereferenced,
// so the list must not hold a null.
int SecondaryLoopsService::GetPlayerHeroesPower(
    const std::vector<std::shared_ptr<battle::HeroInstance>>& heroes) const {
    int power = 0;
    for (const auto& hero : heroes) {
        // The sum stops at the largest int instead of overflowing, which would be undefined
        // behaviour and could turn a very strong team into a negative power.
        power = SaturatingAdd(power, m_services.stats->GetHeroWithGearPower(*hero));
    }
    return power;
}

int SecondaryLoopsService::GetEnemiesPowerFromCampaignStage(int stageContentId) const {
    return m_campaignModule->GetEnemiesPowerFromCampaignStage(stageContentId, 1);
}

// Goes by the type stored in each loop's record, not by GetLoopTypeId, so no content row is needed
// for the comparison.
bool SecondaryLoopsService::IsHeroInTypeOfLoop(const std::string& heroInstanceId, int loopTypeId) const {
    return std::ranges::any_of(m_snapshotsModule->GetSecondaryLoopsWithThisHero(heroInstanceId),
                               [&](const SecondaryLoopDataPtr& data) { return data->loopTypeId == loopTypeId; });
}

bool SecondaryLoopsService::IsHeroInASecondaryLoop(const std::string& heroInstanceId) const {
    return IsHeroInARegularLoop(heroInstanceId) || IsHeroInACampaignLoop(heroInstanceId);
}

bool SecondaryLoopsService::IsHeroInARegularLoop(const std::string& heroInstanceId) const {
    return IsHeroInTypeOfLoop(heroInstanceId, kRegularLoop);
}

bool SecondaryLoopsService::IsHeroInACampaignLoop(const std::string& heroInstanceId) const {
    return IsHeroInTypeOfLoop(heroInstanceId, kCampaignLoop);
}

foundation::Range SecondaryLoopsService::GetLoopRequiredHeroAmount(int loopContentId) const {
    const int type = GetLoopTypeId(loopContentId);
    if (type == kRegularLoop)
        return m_regularLoopManagedContent->GetHeroAmountRequirements(loopContentId, GetRank(loopContentId));
    if (type == kCampaignLoop) return m_campaignLoopManagedContent->GetHeroAmountRequirements(loopContentId);
    Log().LogErrorFormat("Loop with id {0} does not have it hero Range requirements set up", loopContentId);
    // Unknown types still get a usable range, 1 to 5 heroes, so a caller can go on after the error
    // line.
    return {1, MaxHeroesInASecondaryLoop};
}

// A hero that the player does not own is turned down before the type is looked at, so the
// exception below can only occur for an owned hero.
bool SecondaryLoopsService::CanHeroBeAssignedToLoop(const std::string& heroInstanceId, int loopContentId) const {
    if (!m_services.heroes->heroesPersistenceData()->GetHero(heroInstanceId)) return false;
    const int type = GetLoopTypeId(loopContentId);
    if (type == kRegularLoop) return m_secondaryModule->CanHeroBeAssignedToLoop(heroInstanceId, loopContentId);
    if (type == kCampaignLoop) return m_campaignModule->CanHeroBeAssignedToLoop(heroInstanceId, loopContentId);
    // Throws where the other lookups by type fall back to a default, because neither true nor
    // false would be a sound answer for a kind of loop whose rules are not known here.
    throw InvalidOperationException(
        Format("The check if a hero can be used in loop of type {0} is not implemented", type));
}

// The controller is required before the hero is looked up, so a loop without one throws even when
// the hero id is unknown. The controller turns the owned hero into a battle instance that fights
// on the ally side with the player's current stats, then puts it in the slot. The record is not
// touched; StartLocally stores the heroes when the run begins.
void SecondaryLoopsService::AddHeroToLoop(int loopContentId, int battleSlot, const std::string& heroInstanceId) {
    LoopClientControllerBase& controller = RequireController(loopContentId);
    auto hero = m_services.heroes->heroesPersistenceData()->GetHero(heroInstanceId);
    if (!hero) return;
    battle::BattleStatusData status;
    status.heroType = battle::BattleStatusData::HeroTypeAlly;
    status.stats = m_services.stats->GetPlayerHeroStats(heroInstanceId);
    controller.AddHeroToLoop(controller.GenerateHeroBattleInstance(std::move(hero), status), battleSlot);
}

void SecondaryLoopsService::ExtractHeroTrackingData(int maxHeroes, const HeroesBySlot& heroes,
                                                    std::span<std::string> skus, std::span<int> ranks,
                                                    std::span<int> levels, std::span<int> powers) const {
    // The four spans are parallel columns, so all must have exactly maxHeroes entries. On a
    // mismatch nothing is written and the caller's values stay as they were.
    if (Count(skus) != maxHeroes || Count(ranks) != maxHeroes || Count(levels) != maxHeroes ||
        Count(powers) != maxHeroes) {
        Log().LogError(
            "Attempting to extract hero data for tracking, however collections lengths do not match. Aborting.");
        return;
    }
    for (int i = 0; i < maxHeroes; ++i) {
        // Slots count from 1 and the spans from 0, so index 0 reads slot 1. An id that no longer
        // belongs to an owned hero reads the same as an empty slot.
        const auto hero = m_services.heroes->heroesPersistenceData()->GetHero(ValueOr(heroes, i + 1));
        skus[i] = hero ? hero->sku : "NULL_SKU";
        ranks[i] = hero ? hero->rank : -1;
        levels[i] = hero ? hero->level : -1;
        powers[i] = hero ? m_services.stats->GetHeroWithGearPower(*hero) : -1;
    }
}

// Controllers.

ISecondaryLoopsService::ControllerPtr SecondaryLoopsService::GetLoopById(int loopContentId) const {
    return ValueOr(m_loops, loopContentId);
}

// The reference stays good only while the controller is kept alive elsewhere, normally by m_loops.
// Do not hold it across RegisterSecondaryLoop for the same id or across Dispose.
LoopClientControllerBase& SecondaryLoopsService::RequireController(int loopContentId) const {
    const ControllerPtr controller = GetLoopById(loopContentId);
    if (!controller) throw InvalidOperationException(Format("Loop {0} has no controller.", loopContentId));
    return *controller;
}

bool SecondaryLoopsService::IsSecondaryLoopRegistered(int loopContentId) const {
    return m_loops.contains(loopContentId);
}

// Only stores the controller; the loop counts as shown after SetLiveLoopController. Do not pass
// the controller that is already registered for this id, as it would be destroyed and then stored
// again.
void SecondaryLoopsService::RegisterSecondaryLoop(int loopContentId, ControllerPtr controller) {
    if (const ControllerPtr previous = GetLoopById(loopContentId)) previous->Destroy();
    m_loops[loopContentId] = std::move(controller);
}

// Does nothing for an id without a controller, which lets SetLoopAsLive call it with -1 when no
// loop was live.
void SecondaryLoopsService::ClearDataFromLoopController(int loopContentId) {
    if (const ControllerPtr controller = GetLoopById(loopContentId)) controller->ClearAllData();
}

// The broadcast comes last, so listeners find the snapshot gone and the state already runnable.
void SecondaryLoopsService::ResetLoopDataCompletely(int loopContentId) {
    m_services.record->ClearBattleSnapshot(loopContentId);
    // A loop that has left the screen was cleared then, and the view that it would reset now shows another battle.
    if (loopContentId == m_liveLoopContentId) ClearDataFromLoopController(loopContentId);
    m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Runnable);
    BroadcastUpdated(loopContentId);
}

// The live loop.

SecondaryLoopLiveLoader& SecondaryLoopsService::liveLoopLoader() {
    // Called for its side effect of filling m_liveLoopLoader; the answer is ignored, and a missing
    // loader shows up when the empty reference is used on the next line.
    HasLiveLoopLoader();
    return *m_liveLoopLoader;
}

bool SecondaryLoopsService::HasLiveLoopLoader() {
    // The scene is searched only while the cached reference is empty, so repeated calls are cheap
    // and a loader that appears later is still found.
    if (!m_liveLoopLoader) m_liveLoopLoader = engine::FindObjectOfType<SecondaryLoopLiveLoader>(true);
    return static_cast<bool>(m_liveLoopLoader);
}

int SecondaryLoopsService::GetLiveLoopContentId() const {
    return m_liveLoopContentId;
}

bool SecondaryLoopsService::KeepLiveLoopAsOnQuit() {
    return m_applicationPauseModule->KeepLiveLoop();
}

ISecondaryLoopsService::ControllerPtr SecondaryLoopsService::GetShownController(int loopContentId) const {
    // Both tests are needed. Between SetLoopAsLive and SetLiveLoopController the id is already the
    // new loop's, and m_loops may still hold its controller from an earlier showing, which must
    // not be taken for the current one.
    return m_liveLoopHasController && loopContentId == m_liveLoopContentId ? GetLoopById(loopContentId) : nullptr;
}

// Only starts the change: the old loop is put away, the new id is set, and the loader is asked to
// create the loop. Until SetLiveLoopController follows, the loop is live but has no shown
// controller.
void SecondaryLoopsService::SetLoopAsLive(int loopContentId) {
    Log().LogInformationFormat("Changing live loop from {0} to {1}", m_liveLoopContentId, loopContentId);
    // Asking for the loop that is already live changes nothing: it is neither saved nor loaded
    // again.
    if (loopContentId == m_liveLoopContentId) return;
    // Save first, then clear, then change the id. Clearing first would empty the battle before it
    // was saved, and both calls need the id of the loop that is leaving.
    m_snapshotsModule->SaveLiveLoopSnapshot(m_liveLoopContentId);
    ClearDataFromLoopController(m_liveLoopContentId);
    m_liveLoopContentId = loopContentId;
    m_liveLoopHasController = false;
    // A restart takes the game scene, and the loader with it, away a few frames before this service ends. The screens
    // are stopped by then, but an application resumed meanwhile, or a tutorial action, may still show a loop.
    if (HasLiveLoopLoader()) liveLoopLoader().CreateSecondaryLoop(loopContentId);
}

// Leaves no loop live. The snapshot is saved while the id still names the loop, and the id and
// flag are reset before the loader runs. Unlike SetLoopAsLive, this needs the loader to be
// present, and if it is missing the throw comes after the reset.
void SecondaryLoopsService::ClearLoopView() {
    Log().LogInformationFormat("Clearing view for live loop {0}", m_liveLoopContentId);
    m_snapshotsModule->SaveLiveLoopSnapshot(m_liveLoopContentId);
    m_liveLoopContentId = NonLiveLoopContentID;
    m_liveLoopHasController = false;
    liveLoopLoader().ClearLoopView();
}

void SecondaryLoopsService::RunBlackboxToCurrentTimestamp(int loopContentId) {
    m_snapshotsModule->RunBlackboxToCurrentTimestamp(loopContentId);
}

// Second half of showing a loop: brings the controller to the state in the record. The controller
// must already be registered under this id, because a running loop that turns out to be finished
// goes on to OnLiveLoopCompleted, which looks it up again. The live id is not set here, so
// SetLoopAsLive has to come first.
void SecondaryLoopsService::SetLiveLoopController(const ControllerPtr& controller, int loopContentId) {
    const SecondaryLoopData& data = m_services.record->RequireLoop(loopContentId);
    Log().LogInformationFormat("Setting live loop controller for: {0}. HasBattleData: {1}. LoopState {2}",
                               GetLoopSku(loopContentId), data.hasBattleData, data.state);
    // Raised before the switch, so that anything called from there can already get the controller
    // from GetShownController.
    m_liveLoopHasController = true;
    m_services.camera->SetNextCameraChangeAsCut();
    controller->loopView()->ToggleBattleSpots(false);
    switch (data.state) {
        // Returns instead of breaking, because ResumeRunningLoop sends its own state machine event
        // and the reset at the end would follow on top of it.
        case SecondaryLoopState::Running: ResumeRunningLoop(*controller, data); return;
        case SecondaryLoopState::Runnable:
        case SecondaryLoopState::Locked:
            Log().LogInformation("Loop is locked or runnable, showing default view");
            controller->loopView()->UpdateUI();
            break;
        case SecondaryLoopState::Completed:
            Log().LogInformation("Loop is completed, just show final state");
            // A completed loop has nothing left to simulate, so its stored final snapshot is shown
            // as it is.
            controller->GenerateLoopStateFromData(data.battleSnapshot, false);
            break;
        default: Log().LogErrorFormat("Loop {0} cannot be shown in state {1}", loopContentId, data.state); return;
    }
    // Reached by locked, runnable and completed loops, none of which has a battle to play.
    controller->battleCommander().fsm->SendEvent(LoopEvents::LoopReset);
}

// Simulates the time that passed while the loop was not shown, rebuilds the battle from the
// result, then either finishes the run or lets it go on. data refers to the record and is not a
// copy, so the lines after the simulation read what it has stored there.
void SecondaryLoopsService::ResumeRunningLoop(LoopClientControllerBase& controller, const SecondaryLoopData& data) {
    Log().LogInformation("Loop is running, run BBox simulation");
    RunBlackboxToCurrentTimestamp(data.loopContentId);
    // Set after the simulation, so the model's clock agrees with the caught-up snapshot and not
    // with the moment the loop was last seen.
    controller.GetLoopModel()->SetCurrentTimestamp(data.GetSecondsLoopHasRanFor());
    // A snapshot that was read from text, and has not been caught up since, has no stats for its allies.
    const bool lacksStats = std::ranges::any_of(data.battleSnapshot.alliesMembers, [](const auto& ally) {
        // One ally is enough: hit points of 900, 0 and 700 make lacksStats true for the whole
        // snapshot.
        return ally.heroBattleDTO.battleStatus.stats.hp <= 0;
    });
    controller.GenerateLoopStateFromData(data.battleSnapshot, lacksStats);
    // Asked only once the model has been rebuilt, since the condition is judged on the model. A
    // finished run returns before the visuals are queued, and OnLiveLoopCompleted sends the reset
    // event for it.
    if (controller.GetLoopModel()->HasReachEndCondition()) {
        Log().LogInformation("Loop finished during the BBox simulation, perform the loop completed flow");
        OnLiveLoopCompleted(data.loopContentId, true);
        return;
    }
    Log().LogInformation("Loop still running after the BBox simulation, restore visuals");
    // Queued before the start event, so the saved visuals are already waiting when the battle
    // begins.
    controller.QueueVisualRestoreData(data.battleVisualSnapshot);
    controller.battleCommander().fsm->SendEvent(LoopEvents::LoopBattleStart);
}

// A run from start to collection.

void SecondaryLoopsService::StartLoop(int loopContentId, Action onRequestSent, Action onSuccess,
                                      OnFailure<StartLoopError> onFailure) {
    // A reference into the record, not a copy. That is why the heroes and the snapshot passed to
    // the request further down are those that StartLocally has just written.
    const SecondaryLoopData& data = m_services.record->RequireLoop(loopContentId);
    if (data.state != SecondaryLoopState::Runnable) {
        Log().LogErrorFormat("Cannot start loop because its state is not {0} ({1}: {2}, current state: {3})",
                             SecondaryLoopState::Runnable, "loopContentId", loopContentId, data.state);
        // Reported at once, before anything has changed, and neither onRequestSent nor onSuccess
        // is called.
        InvokeIfSet(onFailure, StartLoopError::InvalidState);
        return;
    }
    // Must run before the request is built, which reads the heroes and snapshot it stores. A loop
    // without a controller throws here, while its record is still untouched.
    StartLocally(RequireController(loopContentId), loopContentId);

    const DateTime now = m_services.network->ServerTimeUTC();
    if (IsCampaignLoop(loopContentId)) {
        // The stored pair has the chapter first, whereas the request below takes the stage first;
        // keep the two apart when changing either.
        const auto [chapter, stage] = m_services.record->RequireCampaign(loopContentId).currentStage;
        m_campaignModule->SendStartCampaignLoopRequest(loopContentId, data.lastUsedHeroes, data.battleSnapshot, now,
                                                       std::move(onSuccess), std::move(onFailure), stage, chapter);
    } else {
        m_secondaryModule->SendStartSecondaryLoopRequest(loopContentId, data.lastUsedHeroes, data.battleSnapshot, now,
                                                         std::move(onSuccess), std::move(onFailure));
    }
    // Called when the request has been handed over, before the server has answered. The flush then
    // sends the queued actions without waiting for a later one.
    InvokeIfSet(onRequestSent);
    m_services.network->FlushGameActions();
    BroadcastUpdated(loopContentId);
}

void SecondaryLoopsService::StartLocally(LoopClientControllerBase& controller, int loopContentId) {
    controller.battleCommander().fsm->SendEvent(LoopEvents::LoopBattleStart);
    controller.loopView()->ToggleBattleSpots(false);

    // One time serves as both the loop's start and the snapshot's time, so the first snapshot lies
    // exactly at the beginning of the run.
    const DateTime now = m_services.network->ServerTimeUTC();
    m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Running);
    m_services.record->SetLoopStartTimestamp(loopContentId, now);
    // The line-up comes from the allies placed in the controller, so they must be in their slots
    // before StartLoop is called.
    m_services.record->SetLastUsedHeroes(loopContentId, AlliesBySlot(controller));

    // A rank that starts at a later wave is paid for the waves that it skips.
    battle::LoopModel& model = *controller.GetLoopModel();
    if (GetLoopTypeId(loopContentId) == kRegularLoop) {
        // The starting wave itself is not paid here. A run that starts at wave 4 gets the rewards
        // of waves 1, 2 and 3, and one that starts at wave 1 gets none.
        for (int wave = 1; wave < model.currentWaveCount; ++wave) {
            model.AddReward(controller.rewardProvider()->GetRewardForWave(wave));
        }
    }
    // Taken last, so the snapshot that is stored and sent with the start request includes the
    // rewards for skipped waves.
    m_snapshotsModule->SetBattleSnapshot(loopContentId, LoopDataParser::LoopModelToLoopRawState(controller), now);
}

// Ends a run that was played on screen as well as one that ended during the catch-up simulation.
// The controller is required first, so a loop without one throws before its record is changed.
void SecondaryLoopsService::OnLiveLoopCompleted(int loopContentId, bool completedThroughBlackbox) {
    LoopClientControllerBase& controller = RequireController(loopContentId);
    m_services.record->SetLoopCompletedThroughBlackbox(loopContentId, completedThroughBlackbox);
    m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Completed);

    const int type = GetLoopTypeId(loopContentId);
    if (type == kRegularLoop) {
        // The module's end handling runs before the snapshot is taken below, so what it changes in
        // the controller is part of the result that is stored and sent.
        m_secondaryModule->ProcessRegularLoopOnEnd(loopContentId);
    } else if (type == kCampaignLoop) {
        m_campaignModule->ProcessCampaignLoopOnEnd(loopContentId);
    } else {
        Log().LogErrorFormat("Loop type {0} does not have an OnLiveLoop implementation", type);
    }
    controller.loopView()->OnSloopCompleted();
    // After a simulated end the player has seen no final moment of the battle, so the state
    // machine is just reset; a battle that ended on screen gets the end event instead.
    controller.battleCommander().fsm->SendEvent(completedThroughBlackbox ? LoopEvents::LoopReset
                                                                         : LoopEvents::LoopEndConditionReached);

    const battle::LoopRawState snapshot = LoopDataParser::LoopModelToLoopRawState(controller);
    const DateTime now = m_services.network->ServerTimeUTC();
    // The same snapshot and time are stored locally and sent, so the record and the server
    // describe the same final battle. The flush below sends it at once instead of leaving it in
    // the queue.
    m_snapshotsModule->SetBattleSnapshot(loopContentId, snapshot, now);
    SendSaveSnapshotRequest(loopContentId, true, snapshot, now);
    m_services.network->FlushGameActions();

    BroadcastUpdated(loopContentId);
    // Follows the general state change, so listeners to either message find the loop completed and
    // its final snapshot stored.
    m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopFinished, loopContentId);
}

// Only a completed loop can be collected; in another state the failure is reported at once and
// nothing is sent. Here onRequestSent runs before the request is built, whereas StartLoop calls it
// afterwards. The rewards are left to the module and its reply.
void SecondaryLoopsService::CollectLoopReward(int loopContentId, Action onRequestSent, Action onSuccess,
                                              OnFailure<CollectRewardError> onFailure) {
    if (m_services.record->RequireLoop(loopContentId).state != SecondaryLoopState::Completed) {
        InvokeIfSet(onFailure, CollectRewardError::InvalidState);
        return;
    }
    InvokeIfSet(onRequestSent);
    if (IsCampaignLoop(loopContentId)) {
        m_campaignModule->SendCollectCampaignLoopRequest(loopContentId, std::move(onSuccess), std::move(onFailure));
    } else {
        m_secondaryModule->CollectAdventureLoopRewards(loopContentId, false, {}, std::move(onSuccess),
                                                       std::move(onFailure));
    }
    m_services.network->FlushGameActions();
}

void SecondaryLoopsService::SendSaveSnapshotRequest(int loopContentId, bool hasLoopEnded,
                                                    const battle::LoopRawState& snapshot, DateTime savedAt) {
    using rpc::secondaryLoops::SaveSnapshotResponse;
    static constexpr auto action = NetworkActionsNames::SecondaryLoops::SaveSnapshot;
    // Lets OnLiveLoopCompleted call this for both kinds without testing the type itself.
    if (IsCampaignLoop(loopContentId)) return;

    rpc::secondaryLoops::SaveSnapshotRequest request;
    request.set_sloopcontentid(loopContentId);
    request.set_sloopbattlesnapshot(LoopDataParser::LoopRawToJson(snapshot));
    request.set_hassloopended(hasLoopEnded);
    *request.mutable_battlesnapshotstoredat() = protocol::ToTimestamp(savedAt);
    Log().LogInformationFormat("Send Sloop {0} Snapshot with timestamp {1} and ended flag {2}", loopContentId, savedAt,
                               hasLoopEnded);
    Log().LogInformation(SnapshotText(snapshot));

    // The reply changes no local state: EMPTY means no error, and anything else is only logged.
    // The callback is bound to this service, so one that arrives after Dispose is dropped.
    const auto onReply = [](const SaveSnapshotResponse& reply) {
        if (reply.error() != SaveSnapshotResponse::EMPTY)
            OnErrorResponse(action.name, protocol::EnumName(reply.error()));
    };
    m_services.network->SendGameAction(action, request, Bind(this, onReply), OnFailedExchange(this, action.name));
}

void SecondaryLoopsService::OnErrorResponse(std::string_view actionName, std::string_view message) {
    foundation::LogChannels::LogServerActionError(Log(), actionName, message);
}

void SecondaryLoopsService::OnException(std::string_view actionName, const std::exception& exception) {
    foundation::LogChannels::LogServerActionException(Log(), actionName, exception);
}

}  // namespace kinfolds::loops
