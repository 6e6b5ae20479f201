#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "battle/snapshot/loop_raw_state.h"
#include "foundation/services/service_locator.h"
#include "kinfold/kinfold_ports.h"
#include "loops/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::kinfold {
class IKinfoldService;
}

namespace kinfolds::state {
class FeatureService;
}

namespace kinfolds::loops {

class MainLoopSnapshotsModule;

// The main loop as part of the player's state: the server's last word on it, the controller that runs it, and the
// rewards that wait to be collected. Bind every callback to its owner; any of them may be empty.
class IMainLoopService : public virtual foundation::IService,
                         public state::IMainLoopAllies,
                         public kinfold::IKinfoldMainLoop {
public:
    enum class ChangeRegionError {
        KinfoldNotFound = 0,
        ConditionsNotMeet = 1,
        InvalidRegion = 2,
        RegionNotFound = 3,
        TryToChangeToLowerRegion = 4,
        NotEnoughCompletedWaves = 5,
        Unknown = 6
    };
    enum class CollectRewardsError { Unknown = 0 };

    using ChangeRegionErrorCallback = std::function<void(ChangeRegionError)>;
    using CollectRewardsErrorCallback = std::function<void(CollectRewardsError)>;
    using CollectedCallback = std::function<void(const battle::RewardPackResult& collected)>;

    // Null until the server has answered.
    virtual const rpc::mainLoop::GetResponse* getResponse() const = 0;
    virtual void SetGetResponse(const rpc::mainLoop::GetResponse& response) = 0;

    // Destroys the controller registered before.
    virtual void RegisterMainLoop(std::shared_ptr<MainLoopControllerClient> loopController) = 0;
    virtual void InjectDependencies(std::shared_ptr<kinfold::IKinfoldService> kinfoldService) = 0;
    // Null, with a log line, while there is none. Ask HasMainLoopController when polling.
    virtual std::shared_ptr<MainLoopControllerClient> GetMainLoopController() const = 0;
    virtual bool HasMainLoopController() const = 0;

    virtual void ChangeToNextRegion(ChangeRegionErrorCallback onError) = 0;
    // Always false: fighting here keeps no hero from anything else.
    virtual bool IsHeroAssignedToMainLoop(const std::string& heroInstanceId) const = 0;
    virtual void StartMainLoopIfUnlocked() = 0;
    virtual void SetMainLoopState(const battle::LoopRawState& loopState) = 0;
    // Applies the server's last reply and broadcasts "MainLoopInitialized".
    virtual void InitializeMainLoop() = 0;
    // The allies, the counts and the region; the server's enemies are not used.
    virtual battle::LoopRawState ParseServerDTOToLoopRawState(
        const rpc::dtos::mainLoop::MainLoopDTO& mainLoopDTO,
        const rpc::dtos::kinfolds::KinfoldDTO& kinfoldDTO) const = 0;

    virtual void EnqueuePendingReward(const battle::RewardPackResult& reward) = 0;
    // The wallet changes only once the server has agreed. One request carries at most `state::MostItemsAtOnce` unique
    // items and the rest stays pending, so onSuccess is told what this one collected, after the wallet and the pending
    // rewards have taken it.
    virtual void SendCollectPendingRewards(Action onRequestSent, CollectedCallback onSuccess,
                                           CollectRewardsErrorCallback onError) = 0;
    virtual const battle::RewardPackResult& GetPendingRewards() const = 0;

    virtual void SendGetMainLoopRequest() = 0;
    virtual void SendMainLoopRegionChangeRequest(int regionIndexToChangeTo, ChangeRegionErrorCallback onError) = 0;
    virtual void SendCheatChangeRegionAndWaveRequest(int waveToChangeTo, int regionToChangeTo,
                                                     Action onResponseReceived) = 0;
    virtual void SendCheatStartMainLoopRequest() = 0;
};

// It also saves the loop when the application is paused, and replays the missed time when it comes back.
class MainLoopService : public IMainLoopService {
public:
    MainLoopService(std::shared_ptr<network::INetworkService> networkService,
                    std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                    std::shared_ptr<foundation::IMessengerService> messengerService,
                    std::shared_ptr<state::RewardsService> rewardsService,
                    const content::IKinfoldsContentCatalog& kinfoldsContentCatalog,
                    std::shared_ptr<state::IProgressRecorderService> progressRecorderService,
                    std::shared_ptr<state::IPlayerProfileService> playerProfileService,
                    std::shared_ptr<state::FeatureService> featureService);
    ~MainLoopService() override;
    void Dispose() override;

    const rpc::mainLoop::GetResponse* getResponse() const override { return m_getResponse.get(); }
    void SetGetResponse(const rpc::mainLoop::GetResponse& response) override;
    void RegisterMainLoop(std::shared_ptr<MainLoopControllerClient> loopController) override;
    void InjectDependencies(std::shared_ptr<kinfold::IKinfoldService> kinfoldService) override;
    std::shared_ptr<MainLoopControllerClient> GetMainLoopController() const override;
    bool HasMainLoopController() const override { return m_mainLoopController != nullptr; }
    void ChangeToNextRegion(ChangeRegionErrorCallback onError) override;
    bool IsHeroAssignedToMainLoop(const std::string&) const override { return false; }
    void StartMainLoopIfUnlocked() override;
    void SetMainLoopState(const battle::LoopRawState& loopState) override;
    void InitializeMainLoop() override;
    battle::LoopRawState ParseServerDTOToLoopRawState(const rpc::dtos::mainLoop::MainLoopDTO& mainLoopDTO,
                                                      const rpc::dtos::kinfolds::KinfoldDTO& kinfoldDTO) const override;
    void EnqueuePendingReward(const battle::RewardPackResult& reward) override { m_mainLoopPendingRewards.Add(reward); }
    void SendCollectPendingRewards(Action onRequestSent, CollectedCallback onSuccess,
                                   CollectRewardsErrorCallback onError) override;
    const battle::RewardPackResult& GetPendingRewards() const override { return m_mainLoopPendingRewards; }
    void SendGetMainLoopRequest() override;
    void SendMainLoopRegionChangeRequest(int regionIndexToChangeTo, ChangeRegionErrorCallback onError) override;
    void SendCheatChangeRegionAndWaveRequest(int waveToChangeTo, int regionToChangeTo,
                                             Action onResponseReceived) override;
    void SendCheatStartMainLoopRequest() override;

    std::shared_ptr<foundation::HeroInstance> FindAllyHero(int battlePosition) const override;
    void SetMainLoopFromServer(const rpc::dtos::mainLoop::MainLoopDTO& mainLoop,
                               const rpc::dtos::kinfolds::KinfoldDTO& kinfold) override;
    std::optional<Standing> GetStanding() const override;

private:
    void SetPendingRewardsFromServer(const rpc::dtos::rewards::RewardsMap& rewards);
    void TakeOutOfPendingRewards(const battle::RewardPackResult& collected);
    void CreateKinfoldIfNeeded();
    void OnMainLoopChangeRegionResponse(const rpc::mainLoop::ChangeRegionResponse& reply,
                                        const ChangeRegionErrorCallback& onError);
    MainLoopControllerClient& RequireController() const;
    void OnApplicationPause(bool paused) { OnApplicationPausedMainLoopRestore(paused); }
    void OnApplicationPausedMainLoopRestore(bool paused);
    void CatchUpAfterPause();

    std::unique_ptr<rpc::mainLoop::GetResponse> m_getResponse;
    battle::RewardPackResult m_mainLoopPendingRewards;
    bool m_isCollecting = false;
    bool m_isChangingRegion = false;
    std::shared_ptr<MainLoopControllerClient> m_mainLoopController;
    std::unique_ptr<MainLoopSnapshotsModule> m_mainLoopSnapshotsModule;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    std::shared_ptr<state::RewardsService> m_rewardsService;
    std::shared_ptr<state::IProgressRecorderService> m_progressRecorderService;
    std::shared_ptr<state::IPlayerProfileService> m_playerProfileService;
    std::weak_ptr<kinfold::IKinfoldService> m_kinfoldService;
    const content::IKinfoldsContentCatalog& m_kinfoldsContentCatalog;
    std::shared_ptr<state::FeatureService> m_featureService;
};

}  // namespace kinfolds::loops
