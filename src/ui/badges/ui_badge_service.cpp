/*
 * Keeps the stored badge entries in step with the game and tells the badges on screen what
 * changed. Messages arrive at OnBroadcastMessage, which picks a handler from one table; the
 * handler works out a category and a sku and writes the entry as New or Done, usually followed by
 * a UIBadgeChanged broadcast. The first main-loop reset also looks for rewards, missions and
 * milestones that were already waiting. The constructor subscribes, and Dispose must undo that
 * before the object goes.
 */
#include "ui/badges/ui_badge_service.h"

#include "base/text.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/mission.h"
#include "content/tables/mission_context_milestone.h"
#include "foundation/constants.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/secondary_loops_service.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_badges.h"
#include "state/records/persistence_data_heroes.h"
#include "state/records/persistence_data_rewards.h"
#include "state/rules/content_rows.h"
#include "state/shops/shop_service.h"

namespace kinfolds::ui {
namespace {

namespace Events = foundation::MessengerEvents;
using Contexts = content::MissionContextDefinition;
using foundation::LogChannels;
using foundation::MissionMessageData;
using foundation::Constants::BadgeNotifications::PlayerProfile::ChangeName;
using foundation::Constants::BadgeNotifications::Sku::ClaimRewards;

constexpr double kDaysUntilRewardsReminder = 1;

// Zero stands for a payload without a loop id, and the loop handlers take it as nothing to do.
int LoopIdOf(const foundation::MessageData& data) {
    const int* id = data.TryAs<int>();
    return id ? *id : 0;
}

}  // namespace

// One table serves subscribing, unsubscribing and dispatch, so the three cannot drift apart: a new
// event needs one row and its handler.
const OrderedMap<std::string, UIBadgeService::Handler>& UIBadgeService::Handlers() {
    static const OrderedMap<std::string, Handler> s_handlers{
        {Events::ShopUpdated, &UIBadgeService::OnShopUpdated},
        {Events::HeroesCollectionUpdated, &UIBadgeService::OnHeroesCollectionUpdated},
        {Events::MainLoopRewardsCollected, &UIBadgeService::OnMainLoopRewardsCollected},
        {Events::SecondaryLoopFinished, &UIBadgeService::OnSecondaryLoopFinished},
        {Events::MainLoopCompleteReset, &UIBadgeService::OnMainLoopCompleteReset},
        {Events::MissionSetAsClaimable, &UIBadgeService::OnMissionClaimable},
        {Events::MissionHasBeenReseted, &UIBadgeService::OnMissionReset},
        {Events::MissionContextNewDayAvailable, &UIBadgeService::OnNewMissionDay},
        {Events::PlayerNameChanged, &UIBadgeService::OnPlayerNameChanged},
        {Events::SecondaryLoopUnlocked, &UIBadgeService::OnSecondaryLoopUnlocked},
        {Events::SecondaryLoopStarted, &UIBadgeService::OnSecondaryLoopStarted},
        {Events::MissionNewMilestoneClaimable, &UIBadgeService::OnMilestoneClaimable},
        {Events::ApplicationsKinfoldIncomingUpdated, &UIBadgeService::OnKinfoldApplicationsUpdated}};
    return s_handlers;
}

UIBadgeService::UIBadgeService(const std::shared_ptr<foundation::IPersistenceService>& persistenceService,
                               std::shared_ptr<state::ShopService> shopService,
                               std::shared_ptr<foundation::IMessengerService> messengerService,
                               std::shared_ptr<state::IHeroesService> heroesService,
                               std::shared_ptr<missions::IMissionService> missionsService,
                               std::shared_ptr<missions::IMissionContextService> missionEventsService,
                               std::shared_ptr<state::IContentService> contentService,
                               std::shared_ptr<loops::IMainLoopService> mainLoopService,
                               std::shared_ptr<loops::ISecondaryLoopsService> secondaryLoopsService)
    : m_messengerService(std::move(messengerService)),
      m_shopService(std::move(shopService)),
      m_persistence(NotNull(persistenceService->GetPersistence<state::PersistenceDataBadges>(), "badges record")),
      m_heroesService(std::move(heroesService)),
      m_persistenceRewards(
          NotNull(persistenceService->GetPersistence<state::PersistenceDataRewards>(), "rewards record")),
      m_missionsService(std::move(missionsService)),
      m_missionContextService(std::move(missionEventsService)),
      m_contentService(std::move(contentService)),
      m_mainLoopService(std::move(mainLoopService)),
      m_secondaryLoopsService(std::move(secondaryLoopsService)) {
    // Raised only when the record has no such entry. Consuming it later changes its state and does
    // not erase it, so the next start does not raise it again.
    if (!m_persistence->Exists(Category::PlayerProfile, ChangeName))
        AddNotification(Category::PlayerProfile, ChangeName);
    for (const auto& [eventName, handler] : Handlers()) {
        m_messengerService->AddListener(eventName, this);
    }
}

void UIBadgeService::Dispose() {
    // Listeners are registered by bare pointer, so they must leave before this object is
    // destroyed. They also leave before the heroes service is released, which the handlers use
    // without a check.
    for (const auto& [eventName, handler] : Handlers()) {
        m_messengerService->RemoveListener(eventName, this);
    }
    // The heroes service holds this one.
    m_heroesService.reset();
}

void UIBadgeService::OnBroadcastMessage(const std::string& eventName, const Payload& data) {
    if (const Handler handler = ValueOr(Handlers(), eventName)) (this->*handler)(data);
}

const UIBadgeService::Badges& UIBadgeService::badges() const {
    return m_persistence->badges;
}

void UIBadgeService::BroadcastChanges(Category category, const std::string& sku) {
    // UIBadge reads this payload by position, category name first and sku second, and drops any
    // other shape.
    m_messengerService->Broadcast(Events::UIBadgeChanged, std::vector{CategoryName(category), sku});
}

void UIBadgeService::MarkAsViewed(Category category, const std::string& sku) {
    // Only New becomes Viewed. An entry that is Done stays so, or looking at it would light its
    // badge again.
    if (m_persistence->GetState(category, sku) == State::New) SetAndBroadcast(category, sku, State::Viewed);
}

void UIBadgeService::ConsumeNotification(Category category, const std::string& sku) {
    if (!m_persistence->Exists(category)) {
        return LogChannels::UIBadges().LogInformationFormat("Could not find sub category for {0}",
                                                            CategoryName(category));
    }
    m_persistence->ChangeState(category, sku, State::Done);
    BroadcastChanges(category, sku);
}

void UIBadgeService::RemoveNotification(Category category, const std::string& sku) {
    SubCategory* subCategory = FindValue(m_persistence->badges, category);
    if (!subCategory) return;
    const auto item = std::ranges::find(subCategory->items, sku, &Item::sku);
    // Erasing leaves no trace, unlike Done, so AddNotification can raise the same sku as New
    // later. The caller has to broadcast.
    if (item != subCategory->items.end()) subCategory->items.erase(item);
}

bool UIBadgeService::HasPendingNotifications(Category category) const {
    const SubCategory* subCategory = FindValue(badges(), category);
    // Counts New alone, so a category badge goes dark once its items have been viewed, while the
    // check by sku below still finds them.
    return subCategory && subCategory->HasNewItems();
}

bool UIBadgeService::HasPendingNotifications(Category category, const std::string& sku) const {
    const SubCategory* subCategory = FindValue(badges(), category);
    return subCategory && std::ranges::any_of(subCategory->items, [&](const Item& item) {
               return item.HasNewOrViewedState() && EqualsIgnoreCase(item.sku, sku);
           });
}

// With onlyNewState, a list of one New, one Viewed and one Done item has just the first changed;
// without it, all three. Each change is broadcast separately.
void UIBadgeService::SetAllItemsToState(Category category, State newState, bool onlyNewState) {
    // A copy, since listeners may change the list.
    const SubCategory subCategory = ValueOr(badges(), category);
    for (const Item& item : subCategory.items) {
        if (onlyNewState && !item.HasNewState()) continue;
        m_persistence->ChangeState(category, item.sku, newState);
        BroadcastChanges(category, item.sku);
    }
}

// Updates the entry or adds it, even as Done, and sends no broadcast, so that a caller can write
// several entries before it announces them.
void UIBadgeService::SetNotificationState(Category category, const std::string& sku, State state) {
    if (m_persistence->Exists(category, sku)) return m_persistence->ChangeState(category, sku, state);
    m_persistence->AddBadge(category, sku, state);
}

std::vector<std::string> UIBadgeService::GetPendingNotifications(Category category) const {
    const SubCategory* subCategory = FindValue(badges(), category);
    return subCategory ? subCategory->GetNewItems() : std::vector<std::string>();
}

UIBadgeService::Category UIBadgeService::GetMissionCategoryFromContextId(int contextId) const {
    if (contextId == Contexts::WeeklyContextId) return Category::MissionCompletedWeekly;
    if (contextId == Contexts::DailyContextId) return Category::MissionCompletedDaily;
    // An unknown context is logged but still gets the onboarding category, so the caller always
    // has one to write to.
    if (contextId != Contexts::OnBoardingContextId) {
        LogChannels::UIBadges().LogInformationFormat("Could not find a mission category for context id {0}", contextId);
    }
    return Category::MissionCompletedOnboarding;
}

UIBadgeService::Category UIBadgeService::GetMilestoneCategoryFromContextId(int contextId) const {
    if (contextId == Contexts::WeeklyContextId) return Category::MissionMilestoneWeekly;
    if (contextId == Contexts::DailyContextId) return Category::MissionMilestoneDaily;
    if (contextId != Contexts::OnBoardingContextId) {
        LogChannels::UIBadges().LogInformationFormat("Could not find a milestone category for context id {0}",
                                                     contextId);
    }
    return Category::MissionMilestoneOnboarding;
}

void UIBadgeService::AddNotification(Category category, const std::string& sku) {
    // An entry already present keeps its state, so repeating the call does not relight something
    // viewed or done. The broadcast goes out either way.
    if (!m_persistence->Exists(category, sku)) m_persistence->AddBadge(category, sku, State::New);
    BroadcastChanges(category, sku);
}

// Overwrites any earlier state, so unlike AddNotification it can bring a Done entry back to New.
void UIBadgeService::SetAndBroadcast(Category category, const std::string& sku, State state) {
    SetNotificationState(category, sku, state);
    BroadcastChanges(category, sku);
}

void UIBadgeService::SetMissionNotification(const std::string& missionSku, int missionContextId, State state) {
    SetAndBroadcast(GetMissionCategoryFromContextId(missionContextId), missionSku, state);
}

void UIBadgeService::RaiseMilestone(int milestoneId) {
    // The callers have only the id; the row supplies the context that decides the category and the
    // sku that names the entry.
    const auto& milestone = state::RequireRow(m_contentService->catalog()->MissionContextMilestoneTable(), milestoneId);
    SetAndBroadcast(GetMilestoneCategoryFromContextId(milestone.MissionContextId()), milestone.Sku(), State::New);
}

void UIBadgeService::AddHeroRankUpIfNeeded(const std::string& instanceId) {
    if (m_heroesService->CanRankUp(instanceId)) SetAndBroadcast(Category::HeroRankUp, instanceId, State::New);
}

bool UIBadgeService::IsRegularOrUnknownLoop(int loopId) const {
    const auto loop = m_secondaryLoopsService->GetSecondaryLoopData(loopId);
    // A loop without data counts as regular, so its badge is shown rather than lost.
    return !loop || loop->loopTypeId == content::LoopTypeDefinition::RegularLoopId;
}

void UIBadgeService::CheckPendingRewardsToCollect() {
    // With no time on record the clock starts now, and the first reminder can come a day later at
    // the earliest.
    if (!m_persistenceRewards->IsLastTimeRewardCollectedDefined())
        return m_persistenceRewards->UpdateTimeRewardCollected();
    if (m_mainLoopService->GetPendingRewards().currencies().empty()) return;

    const DateTime now = foundation::ServiceWrapper<network::INetworkService>()->ServerTimeUTC();
    // Days are compared with their fractions, by server time: rewards last collected at noon give
    // 23 / 24 = 0.96 at eleven the next day, which is too early, and 1 at noon, which is enough.
    if ((now - m_persistenceRewards->GetLastTimeRewardCollected()).TotalDays() >= kDaysUntilRewardsReminder) {
        SetAndBroadcast(Category::PlayerClaimRewards, ClaimRewards, State::New);
    }
}

void UIBadgeService::CheckMissionsToCollect() {
    for (const int contextId : m_missionContextService->GetAllActiveContextsIds()) {
        for (const auto* mission : m_missionsService->GetMissionsPendingToClaim(contextId)) {
            SetMissionNotification(mission->Sku(), mission->MissionContextId(), State::New);
        }
    }
}

void UIBadgeService::CheckMilestonesToCollect() {
    for (const int contextId : m_missionContextService->GetAllActiveContextsIds()) {
        for (const auto& milestone : m_missionContextService->GetMilestonesPendingToClaim(contextId)) {
            RaiseMilestone(milestone.contentId);
        }
    }
}

void UIBadgeService::OnShopUpdated(const Payload& data) {
    const auto* update = data.TryAs<state::Shop::UpdateEventData>();
    // Ids from 1 up name one shop. A missing payload or a lower id stands for all shops.
    if (update && update->shopId >= 1) return AddNotification(Category::ShopRefresh, std::to_string(update->shopId));
    for (const auto& [shopId, shop] : m_shopService->shopsByContentId()) {
        AddNotification(Category::ShopRefresh, std::to_string(shopId));
    }
}

void UIBadgeService::OnHeroesCollectionUpdated(const Payload& data) {
    const auto* changedHero = data.TryAs<std::string>();
    // A message that names one hero is ignored; only one about the whole collection leads to the
    // scan.
    if (changedHero && !changedHero->empty()) return;
    for (const std::string& instanceId : m_heroesService->heroesPersistenceData()->GetHeroInstanceIds()) {
        // Heroes that already have an entry are passed over, so a consumed rank-up is not raised
        // again here.
        if (!m_persistence->Exists(Category::HeroRankUp, instanceId)) AddHeroRankUpIfNeeded(instanceId);
    }
}

void UIBadgeService::OnMainLoopRewardsCollected(const Payload& data) {
    const bool* collected = data.TryAs<bool>();
    if (collected && *collected) ConsumeNotification(Category::PlayerClaimRewards, ClaimRewards);
}

void UIBadgeService::OnMainLoopCompleteReset(const Payload&) {
    // The search runs at the first reset only. Missions and milestones that become claimable later
    // come by their own messages.
    if (std::exchange(m_mainLoopSynced, true)) return;
    CheckPendingRewardsToCollect();
    CheckMissionsToCollect();
    CheckMilestonesToCollect();
}

void UIBadgeService::OnSecondaryLoopFinished(const Payload& data) {
    const int loopId = LoopIdOf(data);
    if (loopId == 0) return;
    const std::string sku = std::to_string(loopId);
    // A loop that is known and not regular is recorded straight as Done, so finishing it lights
    // nothing.
    SetNotificationState(Category::AdventureLoopReadyToBeClaimed, sku,
                         IsRegularOrUnknownLoop(loopId) ? State::New : State::Done);
    // A finished loop is no longer new. Both entries are written before the broadcast, so a badge
    // that refreshes on it sees the two together.
    SetNotificationState(Category::NewAdventureLoop, sku, State::Done);
    BroadcastChanges(Category::AdventureLoopReadyToBeClaimed, sku);
}

void UIBadgeService::OnSecondaryLoopUnlocked(const Payload& data) {
    const int loopId = LoopIdOf(data);
    if (loopId != 0 && IsRegularOrUnknownLoop(loopId))
        SetAndBroadcast(Category::NewAdventureLoop, std::to_string(loopId), State::New);
}

void UIBadgeService::OnSecondaryLoopStarted(const Payload& data) {
    // A zero id ends here. Otherwise the entry becomes Done even if the unlock was never recorded,
    // because the setter adds what is missing.
    if (const int loopId = LoopIdOf(data))
        SetAndBroadcast(Category::NewAdventureLoop, std::to_string(loopId), State::Done);
}

void UIBadgeService::OnMissionClaimable(const Payload& data) {
    if (const auto* mission = data.TryAs<MissionMessageData>()) {
        SetMissionNotification(mission->missionSku, mission->missionContextId, State::New);
    }
}

void UIBadgeService::OnMissionReset(const Payload& data) {
    if (const auto* mission = data.TryAs<MissionMessageData>()) {
        // Done puts out a badge that the claimable message lit; both messages find the same entry
        // through sku and context.
        SetMissionNotification(mission->missionSku, mission->missionContextId, State::Done);
    }
}

void UIBadgeService::OnNewMissionDay(const Payload& data) {
    if (const auto* mission = data.TryAs<MissionMessageData>()) {
        SetAndBroadcast(Category::MissionRecentlyAdded, mission->missionSku, State::New);
    }
}

void UIBadgeService::OnMilestoneClaimable(const Payload& data) {
    if (const int* milestoneId = data.TryAs<int>()) RaiseMilestone(*milestoneId);
}

void UIBadgeService::OnPlayerNameChanged(const Payload&) {
    ConsumeNotification(Category::PlayerProfile, ChangeName);
}

// A request stays lit until the requests are looked at, and goes with its application, however that ended.
void UIBadgeService::OnKinfoldApplicationsUpdated(const Payload&) {
    const foundation::ServiceWrapper<kinfold::IKinfoldService> kinfolds;
    // Looked up at each message instead of being passed in at construction, and there may be none.
    if (!kinfolds.service()) return;
    std::vector<std::string> waiting;
    for (const kinfold::ApplicationIncomingKinfold& application : kinfolds->applications().GetIncoming()) {
        // The sender's id serves as the sku, so several pending requests from one player share an
        // entry.
        if (application.status == kinfold::ApplicationStatus::PENDING) waiting.push_back(application.senderId);
    }
    // A copy, because RemoveNotification erases from the recorded list during the loop.
    const SubCategory listed = ValueOr(badges(), Category::KinfoldJoinRequest);
    for (const Item& item : listed.items) {
        if (Contains(waiting, item.sku)) continue;
        // Removed, not set to Done, so that a later request from the same player can light up
        // again.
        RemoveNotification(Category::KinfoldJoinRequest, item.sku);
        BroadcastChanges(Category::KinfoldJoinRequest, item.sku);
    }
    // Requests already listed keep their state. With A viewed and B listed, and A and C waiting, B
    // is removed, A stays viewed and C is added as New.
    for (const std::string& playerId : waiting)
        AddNotification(Category::KinfoldJoinRequest, playerId);
}

}  // namespace kinfolds::ui
