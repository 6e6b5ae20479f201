#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "loops/main_loop/main_loop_service.h"

namespace kinfolds::ui {

using ErrorTextCallback = std::function<void(const std::string& text)>;

// What the main loop's screen asks of the game. Without a running main loop the answers are empty, 0 and false.
class IMainLoopScreenController {
public:
    virtual ~IMainLoopScreenController() = default;

    virtual int GetKinfoldPower() = 0;
    virtual std::string GetCurrentRegionNameTid() = 0;
    virtual int GetWaveCount() = 0;
    virtual bool CanAdvanceToNextRegion() = 0;
    // True once the server has sent the loop with its kinfold.
    virtual bool IsMainLoopReady() = 0;
    virtual void StartMainLoopIfUnlocked() = 0;
    virtual void SetRunInBackground(bool runInBackground) = 0;
    // Success is told by the region-changed message. The callback may be empty; bind it.
    virtual void ChangeToNextRegion(ErrorTextCallback onError) = 0;
    virtual void TrackingSendMainLoopMenuEntered() = 0;
};

// The screen's analytics. The event schema has nothing for entering it, so nothing is sent.
class MainLoopScreenTracking {
public:
    void TrackingSendMainLoopMenuEntered() const {}
};

class MainLoopScreenController : public IMainLoopScreenController {
public:
    static std::string OnChangeRegionError(loops::IMainLoopService::ChangeRegionError error);

    int GetKinfoldPower() override;
    std::string GetCurrentRegionNameTid() override;
    int GetWaveCount() override;
    bool CanAdvanceToNextRegion() override;
    bool IsMainLoopReady() override;
    void StartMainLoopIfUnlocked() override;
    void SetRunInBackground(bool runInBackground) override;
    void ChangeToNextRegion(ErrorTextCallback onError) override;
    void TrackingSendMainLoopMenuEntered() override { m_tracking.TrackingSendMainLoopMenuEntered(); }

private:
    std::shared_ptr<loops::MainLoopControllerClient> FindLoop() const;

    foundation::ServiceWrapper<loops::IMainLoopService> m_mainLoopService;
    foundation::ServiceWrapper<state::StatsService> m_statsService;
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    MainLoopScreenTracking m_tracking;
};

class IMainLoopRewardsPopupController {
public:
    virtual ~IMainLoopRewardsPopupController() = default;

    using CollectedCallback = loops::IMainLoopService::CollectedCallback;

    // Callbacks may be empty; bind them. onSuccess is told what was collected, which may be less than was pending,
    // and comes once the pending rewards hold only the rest.
    virtual void CollectRewards(Action onRequestSent, CollectedCallback onSuccess, ErrorTextCallback onError) = 0;
    virtual const battle::RewardPackResult& GetPendingRewards() = 0;
};

class MainLoopRewardsPopupController : public IMainLoopRewardsPopupController {
public:
    void CollectRewards(Action onRequestSent, CollectedCallback onSuccess, ErrorTextCallback onError) override;
    const battle::RewardPackResult& GetPendingRewards() override { return m_mainLoopService->GetPendingRewards(); }

private:
    foundation::ServiceWrapper<loops::IMainLoopService> m_mainLoopService;
};

}  // namespace kinfolds::ui
