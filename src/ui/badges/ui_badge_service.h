/*
 * Declares the badge service, which takes changes from two sides: direct calls through
 * state::IUIBadgeService and game messages through OnBroadcastMessage. An item is addressed by a
 * category and a sku, and pending items can be asked for by whole category or by single sku. The
 * private handlers share one signature, so that one table keyed by event name can hold them. A
 * state set with SetNotificationState is announced in a second step, by BroadcastChanges with the
 * same category and sku.
 */
#pragma once

#include "foundation/messaging/messenger_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/state_fwd.h"

namespace kinfolds::loops {
// Forward declarations are enough here, because std::shared_ptr accepts an incomplete type as long
// as nothing is called on it. A source file that calls these services has to include their
// headers.
class IMainLoopService;
class ISecondaryLoopsService;
}  // namespace kinfolds::loops
namespace kinfolds::missions {
class IMissionContextService;
class IMissionService;
}  // namespace kinfolds::missions
namespace kinfolds::state {
class PersistenceDataBadges;
}

namespace kinfolds::ui {

// Keeps the notification dots in the "badges" record, and raises those that follow from game events by itself. Consumed
// items stay in the record, so that the same news is not announced twice. Changes are broadcast as "UIBadgeChanged",
// except by SetNotificationState and RemoveNotification, whose callers do that.
class UIBadgeService : public state::IUIBadgeService, public foundation::IMessageListener {
public:
    UIBadgeService(const std::shared_ptr<foundation::IPersistenceService>& persistenceService,
                   std::shared_ptr<state::ShopService> shopService,
                   std::shared_ptr<foundation::IMessengerService> messengerService,
                   std::shared_ptr<state::IHeroesService> heroesService,
                   std::shared_ptr<missions::IMissionService> missionsService,
                   std::shared_ptr<missions::IMissionContextService> missionEventsService,
                   std::shared_ptr<state::IContentService> contentService,
                   std::shared_ptr<loops::IMainLoopService> mainLoopService,
                   std::shared_ptr<loops::ISecondaryLoopsService> secondaryLoopsService);

    void Dispose() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    const Badges& badges() const override;
    void BroadcastChanges(Category category, const std::string& sku) override;
    void MarkAsViewed(Category category, const std::string& sku) override;
    void ConsumeNotification(Category category, const std::string& sku) override;
    void RemoveNotification(Category category, const std::string& sku) override;
    bool HasPendingNotifications(Category category) const override;
    bool HasPendingNotifications(Category category, const std::string& sku) const override;
    void SetAllItemsToState(Category category, State newState, bool onlyNewState) override;
    void SetNotificationState(Category category, const std::string& sku, State state) override;
    // Returns a vector of its own, so a caller can consume or remove items while walking the list.
    // The reference from badges() gives no such independence.
    std::vector<std::string> GetPendingNotifications(Category category) const override;
    Category GetMissionCategoryFromContextId(int contextId) const override;
    Category GetMilestoneCategoryFromContextId(int contextId) const override;

private:
    using Payload = foundation::MessageData;
    using Handler = void (UIBadgeService::*)(const Payload&);

    // The entries are pointers to member functions and carry no object, so one static table can
    // serve any instance, and a call has to supply the object, as in (this->*handler)(data). To
    // fit the table, a handler must return void and take a single const Payload&.
    static const OrderedMap<std::string, Handler>& Handlers();

    // An item that exists keeps its state.
    void AddNotification(Category category, const std::string& sku);
    void SetAndBroadcast(Category category, const std::string& sku, State state);
    void SetMissionNotification(const std::string& missionSku, int missionContextId, State state);
    void RaiseMilestone(int milestoneId);
    void AddHeroRankUpIfNeeded(const std::string& instanceId);
    bool IsRegularOrUnknownLoop(int loopId) const;
    void CheckPendingRewardsToCollect();
    void CheckMissionsToCollect();
    void CheckMilestonesToCollect();

    // Payload does not show in its type what a message carries. A handler that reads its data must
    // ask for the type that its event is sent with, and the compiler cannot catch a mismatch.
    void OnShopUpdated(const Payload& data);
    void OnHeroesCollectionUpdated(const Payload& data);
    void OnMainLoopRewardsCollected(const Payload& data);
    void OnMainLoopCompleteReset(const Payload& data);
    void OnSecondaryLoopFinished(const Payload& data);
    void OnSecondaryLoopUnlocked(const Payload& data);
    void OnSecondaryLoopStarted(const Payload& data);
    void OnMissionClaimable(const Payload& data);
    void OnMissionReset(const Payload& data);
    void OnNewMissionDay(const Payload& data);
    void OnMilestoneClaimable(const Payload& data);
    void OnPlayerNameChanged(const Payload& data);
    void OnKinfoldApplicationsUpdated(const Payload& data);

    // Members are initialised in the order declared here, whatever the order of the constructor's
    // parameters, so an initialiser may read only members that stand above its own.
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<state::ShopService> m_shopService;
    std::shared_ptr<state::PersistenceDataBadges> m_persistence;
    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<state::PersistenceDataRewards> m_persistenceRewards;
    std::shared_ptr<missions::IMissionService> m_missionsService;
    std::shared_ptr<missions::IMissionContextService> m_missionContextService;
    std::shared_ptr<state::IContentService> m_contentService;
    std::shared_ptr<loops::IMainLoopService> m_mainLoopService;
    std::shared_ptr<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    bool m_mainLoopSynced = false;
};

}  // namespace kinfolds::ui
