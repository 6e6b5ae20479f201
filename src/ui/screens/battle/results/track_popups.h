#pragma once

#include "device/assets/address_references.h"
#include "ui/screens/battle/results/loop_result_popup.h"
#include "ui/screens/battle/results/reward_pill_list.h"

namespace kinfolds::ui {

class ISecondaryLoopsTrackPopupScreenController;

// How far a regular loop has come and what it has earned. A running loop can be stopped here, and a completed one
// claimed, or claimed and started again. Each of these leaves for the loop's briefing.
class SecondaryLoopsTrackPopupBase : public LoopResultPopup {
public:
    static constexpr const char* TidUIClose = "TID_UI_CLOSE";

    static void Describe(engine::Fields<SecondaryLoopsTrackPopupBase>& fields);

    void OnClickBack();
    void OnClickStopButton();
    void OnClickClaimButton();
    void OnClickLaunchAgain();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void OnClose() override;

    std::shared_ptr<ISecondaryLoopsTrackPopupScreenController> m_controller;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void ShowErrorNotification(const std::string& text) override;

    void SetPopupCompleted();
    void PlayVictoryAnimationSequence(bool play);
    void PeriodicRefresh();
    // False, with a line in the log, without parameters.
    bool RefreshLoopData();
    void RefreshLoopProgressionInfo();
    void RefreshMaxWave();
    void RefreshNextRankUnlock();
    void RefreshHeroes();
    void RefreshRewards();
    void RefreshButtons();
    void HideAllButtons();
    bool IsCompleted() const;
    bool IsNewRecord() const;
    int GetMaxWaveReached() const;

    void StopLoop();
    // The rewards are read now, since the loop has forgotten them by the time the server answers.
    Action CollectRewardsAndCloseCallback();
    Task<> CollectRewardsAndClose(battle::RewardPackResult rewards);
    Task<> PlayClaimSequence(battle::RewardPackResult rewards);

    engine::Ref<engine::Text> m_loopLevelText;
    engine::Ref<engine::Transform> m_wavesCountGroup;
    engine::Ref<engine::Text> m_wavesText;
    engine::Ref<engine::Text> m_wavesTextShadow;
    engine::Ref<engine::Text> m_loopTimeText;
    engine::Ref<QsText> m_maxWaveText;
    engine::Ref<engine::SceneObject> m_maxWaveNewRecordGroup;
    engine::Ref<engine::SceneObject> m_nextRankUnlockInfoGroup;
    engine::Ref<QsText> m_nextRankUnlockInfoText;
    engine::Ref<QsText> m_nextRankUnlockedText;
    engine::Ref<engine::SceneObject> m_newRecordGroup;
    engine::Ref<engine::Transform> m_rewardsIconsHolder;
    // Said in place of the empty holder while the loop has earned nothing yet.
    engine::Ref<engine::SceneObject> m_noRewardsYet;
    engine::Ref<RewardPill> m_rewardPillTemplate;
    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<engine::Button> m_backgroundButton;
    engine::Ref<engine::Button> m_stopButton;
    engine::Ref<engine::Button> m_claimButton;
    engine::Ref<QsText> m_claimButtonText;
    engine::Ref<engine::Button> m_claimReLaunchButton;
    engine::Ref<engine::SceneObject> m_completedTitle;

    engine::RoutineHandle m_refreshRoutine;
    RewardPillList m_rewardPills;
    battle::RewardPackResult m_rewards;
    std::shared_ptr<UIRegularLoopDTO> m_uiLoopData;
    // As the template gave it.
    std::string m_claimTid;
    bool m_rewardsAreBeingClaimed = false;
};

// Opens when the loop ends, and puts its battle away when it closes.
class SecondaryLoopsTrackPopupScreen : public SecondaryLoopsTrackPopupBase {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecondaryLoops::PF_SecondaryLoopsTrackPopup;

private:
    void OnClose() override;
};

// Opens over a battle that goes on.
class SecondaryLoopsTrackPopupScreenProgress : public SecondaryLoopsTrackPopupBase {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBattle::PF_SecLoopsTrackPopup_Progress;
};

}  // namespace kinfolds::ui
