#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "battle/snapshot/loop_raw_state.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/fwd.h"
#include "protocol/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::kinfold {
class IKinfoldService;
struct MainLoopSyncChangeData;
}  // namespace kinfolds::kinfold

namespace kinfolds::loops {

// Tells the server, once a wave, what the main loop has killed and earned, and applies its answer: the counts, the
// region and the kinfold's heroes. What a failed sync carried is not sent again, as the server may have counted it.
class MainLoopSyncModule : public foundation::IMessageListener {
public:
    enum class SyncState {
        Loading = 0,
        WaitingSyncResponse = 1,
        ReadyToApplySyncChanges = 2,
        ApplyingSyncChanges = 3,
        SyncChangesDone = 4
    };

    explicit MainLoopSyncModule(MainLoopControllerClient& controller);
    ~MainLoopSyncModule() override;
    void Destroy();
    // The first "MainLoopCompleteReset" is what allows a sync.
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    void SendSyncRequest();
    // A reply that still comes is applied at the next sync, in place of that sync's request.
    void AbortSyncRequest();
    // The loop has been replaced by a replay of the time away: a sync still out, or a reply not yet applied, tells of
    // the loop before it and is left out, so that the next wave syncs the replayed loop.
    void SetAsideSyncFromBeforeCatchUp();
    bool IsSyncReadyToApplyChanges() const { return m_state == SyncState::ReadyToApplySyncChanges; }
    bool AreSyncChangesComplete() const { return m_state == SyncState::SyncChangesDone; }
    void ProcessLastestSync();

    void AddEnemyKilledSinceLastSync(int enemyContentId);
    void AddRewardSinceLastSync(const battle::RewardPackResult& reward);
    const std::vector<int>& GetEnemiesKilledSinceLastSync() const { return m_enemiesKilledSinceLastSync; }
    // A member with battle slot 0 when the state has no ally there.
    static battle::LoopMemberRawData GetLoopMemberDataFromSlot(const battle::LoopRawState& state, int battleSlot);

private:
    void SendMainLoopSyncRequest();
    void UpdateLoopWithSyncData(const kinfold::MainLoopSyncChangeData& changes, const battle::LoopRawState& state);
    void UpdateBattleSlot(int battleSlot, const battle::LoopRawState& state);
    void AddAlly(const battle::LoopMemberRawData& member);

    SyncState m_state = SyncState::Loading;
    MainLoopControllerClient& m_controller;
    std::unique_ptr<rpc::mainLoop::SyncResponse> m_lastestSyncResponse;
    std::vector<int> m_enemiesKilledSinceLastSync;
    battle::RewardPackResult m_rewardsSinceLastSync;
    foundation::ServiceWrapper<IMainLoopService> m_loopsService;
    foundation::ServiceWrapper<network::INetworkService> m_networkService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    // Syncs sent so far, and the first of them whose reply is still wanted.
    int m_syncsSent = 0;
    int m_firstSyncWanted = 0;
};

}  // namespace kinfolds::loops
