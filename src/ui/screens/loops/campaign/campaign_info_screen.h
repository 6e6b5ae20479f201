#pragma once

#include "base/task.h"
#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/loops/campaign/campaign_info_screen_controller.h"

namespace kinfolds::engine {
class Animator;
class Button;
class Text;
}  // namespace kinfolds::engine
namespace kinfolds::presentation {
class ICameraKinfoldsService;
}

namespace kinfolds::ui {

class AfkRewardsTeaser;
class CampaignLoopMap;
class QsText;
class RewardPill;

// The campaign's briefing, over an idle battle: where the player stands, the chapter's stages and their rewards, and
// the way to the next fight. While a stage is being fought or waits to be claimed it sends the player there instead.
// Without a campaign it stays empty.
class CampaignInfoScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBriefing::Campaign::PF_CampaignInfoScreen;
    static constexpr float RefreshFrequencySecs = 1;

    static void Describe(engine::Fields<CampaignInfoScreen>& fields);

    bool screenIsRoot() const override { return true; }
    void OnChapterUnlockedAnimationFinished();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    void OnInitialize() override;
    bool CheckForRedirect() override;
    void OnOpen() override;
    void OnClose() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void Update() override;

    void RefreshChangeScreenIfNeeded();
    void RefreshCampaignInfo();
    void RefreshAfkTeaserPeriodical();
    void OpenEndPopup();

    void OnClickChangeAfkCamera();
    void ChangeAfkCamera(const presentation::LoopView& view);
    void RefreshCameraName();
    void RestartCameraTimer();

    void OnClickBattleButton();
    void OnClickAFKInfoButton();
    void OnClickStagePill(int stage);
    void OnBackToCurrenStage();
    void ShowRewardsPopup(int stage);
    void OnClickCloseRewardsPopup(bool scrollToCurrentStage);
    bool IsRewardsPopupShown() const;
    void ShowStageSelection(bool show);

    bool ShowNewChapterAnimationIfNeeded();
    Task<> OpenInGameSurveyIfNeeded();

    engine::Ref<engine::Button> m_afkInfoButton;
    engine::Ref<AfkRewardsTeaser> m_afkRewardsTeaser;
    engine::Ref<QsText> m_environmentName;
    engine::Ref<engine::Button> m_changeAfkCameraButton;
    engine::Ref<engine::Text> m_cameraName;
    engine::Ref<engine::Animator> m_transitionAnimator;
    // Whole seconds, from x up to but not including y.
    engine::Vector2 m_changeCameraTimerInterval{10, 15};
    engine::Ref<ShowHideAnimator> m_campaignPanelAnimator;
    engine::Ref<engine::Button> m_battleButton;
    engine::Ref<QsText> m_campaignLoopChapterName;
    engine::Ref<engine::Text> m_campaignChapterText;
    engine::Ref<engine::Text> m_campaignLevel;
    engine::Ref<engine::SceneObject> m_panelCurrentStage;
    engine::Ref<engine::SceneObject> m_panelBossStage;
    engine::Ref<engine::SceneObject> m_panelLockedStage;
    engine::Ref<CampaignLoopMap> m_campaignMap;
    engine::Ref<ShowHideAnimator> m_rewardsPopupAnimator;
    engine::Ref<RewardPill> m_rewardPillTemplate;
    engine::Ref<engine::Transform> m_rewardsContainer;
    engine::Ref<engine::Text> m_popupSelectedLevel;
    engine::Ref<engine::Button> m_closePopupButton;
    engine::Ref<engine::Button> m_closePopupClickableBackground;
    engine::Ref<engine::SceneObject> m_newChapterAnimator;
    engine::Ref<engine::Text> m_chapterText;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<ICampaignInfoScreenController> m_controller;
    std::shared_ptr<UICampaignLoopDTO> m_uiCampaignDTO;
    int m_currentStage = 0;
    engine::RoutineHandle m_teaserRefresh;
    float m_afkCameraElapsedTime = 0;
    float m_afkCameraTimer = 0;
    bool m_isScreenOpened = false;
    // A new chapter's announcement that another screen cut short, to be played again when the screen is back.
    bool m_newChapterCutShort = false;
    foundation::ServiceWrapper<presentation::ICameraKinfoldsService> m_cameraService;
};

// Tells the briefing that the animation of a new chapter is over.
class ChapterUnlockedAnimController : public engine::Component {
public:
    static void Describe(engine::Fields<ChapterUnlockedAnimController>& fields);

    void OnAnimationFinished() { m_campaignInfoScreen->OnChapterUnlockedAnimationFinished(); }

private:
    engine::Ref<CampaignInfoScreen> m_campaignInfoScreen;
};

}  // namespace kinfolds::ui
