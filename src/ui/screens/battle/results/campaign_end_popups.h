#pragma once

#include "device/assets/address_references.h"
#include "ui/screens/battle/results/loop_result_popup.h"
#include "ui/screens/battle/results/reward_pill_list.h"

namespace kinfolds::ui {

class ExtendedButton;
class ICampaignLoopsDefeatPopupScreenController;
class ICampaignLoopsEndStatePopupScreenControllerBase;
class ICampaignLoopsVictoryPopupScreenController;

// Shows the stage that has ended and the heroes that fought it. Opening it puts the battle behind it away.
class CampaignLoopsEndStatePopupScreenBase : public LoopResultPopup {
public:
    static void Describe(engine::Fields<CampaignLoopsEndStatePopupScreenBase>& fields);

    void OnBroadcastMessage(const std::string&, const foundation::MessageData&) override { Refresh(); }

protected:
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnRefresh() override;
    // A failed collection has reset the loop, which leaves this popup nothing to offer.
    void ShowErrorNotification(const std::string& text) override;

    virtual ICampaignLoopsEndStatePopupScreenControllerBase& baseController() const = 0;
    virtual void RefreshHeroPills();
    virtual void RefreshLoopInfo();

    void OpenBriefing() const;
    Task<> TriggerNarrativeAfter(int milliseconds);

private:
    engine::Ref<engine::Text> m_currentCampaignStageText;
    // The chapter of the stage that the popup speaks of, under the campaign's name.
    engine::Ref<QsText> m_chapterNameText;
    std::shared_ptr<UICampaignLoopDTO> m_uiLoopData;
};

// Lists the rewards of a won stage and claims them. A narrative or the new heroes may follow, over the briefing.
class CampaignLoopsVictoryPopupScreen : public CampaignLoopsEndStatePopupScreenBase {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecondaryLoops::CampaignLoops::PF_CampaignLoopsVictoryPopup;

    static void Describe(engine::Fields<CampaignLoopsVictoryPopupScreen>& fields);

    void OnClickClaimButton();
    void SetPopupCompleted();
    void PlayVictoryAnimationSequence();

private:
    void LoadController() override;
    void OnInitialize() override { m_rewardPills.Initialize(m_rewardsIconsHolder, m_rewardIconPillTemplate); }
    void OnOpen() override;
    void OnRefresh() override;
    ICampaignLoopsEndStatePopupScreenControllerBase& baseController() const override;

    void RefreshRewards();
    Task<> PlayClaimSequence(battle::RewardPackResult rewards);

    engine::Ref<engine::Transform> m_rewardsIconsHolder;
    engine::Ref<RewardPill> m_rewardIconPillTemplate;
    std::shared_ptr<ICampaignLoopsVictoryPopupScreenController> m_controller;
    RewardPillList m_rewardPills;
};

// Offers to leave, to try the stage again or to upgrade the heroes. The first two settle the lost battle first.
class CampaignLoopsDefeatPopupScreen : public CampaignLoopsEndStatePopupScreenBase {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecondaryLoops::CampaignLoops::PF_CampaignLoopsDefeatPopup;

    static void Describe(engine::Fields<CampaignLoopsDefeatPopupScreen>& fields);

    void OnClickExitButton();
    void OnClickTryAgain();
    void OnClickUpgradeHeroes();

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    ICampaignLoopsEndStatePopupScreenControllerBase& baseController() const override;

    void AcceptDefeatAndOpen(std::string screenId, ScreenParametersPtr parameters);

    engine::Ref<ExtendedButton> m_buttonExit;
    engine::Ref<ExtendedButton> m_buttonUpgradeHeroes;
    std::shared_ptr<ICampaignLoopsDefeatPopupScreenController> m_controller;
};

}  // namespace kinfolds::ui
