#pragma once

#include "ui/screens/battle/battle_screen_parameters.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::engine {
class Animator;
class SignalReceiver;
}  // namespace kinfolds::engine

namespace kinfolds::foundation {
struct LoopScreenData;
}

namespace kinfolds::presentation {
class CutsceneService;
}

namespace kinfolds::state {
class FeatureService;
}

namespace kinfolds::ui {

class HeroInteractablePortraitsModule;
class ISecLoopsBattleScreenController;

// What lies over the battle of a secondary loop: the life of both sides, the time left, a title and the ability
// portraits. It keeps the loop that it watches live, and leads to that loop's results once it has completed.
class SecLoopsBattleScreen : public Screen, public foundation::IMessageListener {
public:
    static constexpr float TIME_HP_BAR_ANIMATION = 1;

    static void Describe(engine::Fields<SecLoopsBattleScreen>& fields);

    virtual void OpenRewardsPopupDelayed(bool playVictoryAnimation) = 0;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnClose() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;

    // Starts the end sequence of a loop that has completed.
    virtual void RefreshCheckBattleState() = 0;

    void RefreshLoopData();
    // Leaves for the briefing when the loop has not started, and for its results when it has completed.
    bool RedirectUnlessRunning(const std::string& briefingScreenId);
    // True once for a completed loop, however many refreshes follow its end.
    bool BeginEndSequence();
    // False when cutscenes are switched off or none suits the survivors.
    bool TryPlayVictoryCutscene(bool isCampaignLoop);
    // The delay is in seconds of real time.
    void OpenRewardsPopupInternal(bool playVictoryAnimation, float delay);
    void ShowAnimatedTitle(const std::string& title);

    engine::Ref<HeroInteractablePortraitsModule> m_portraitsModule;
    engine::Ref<engine::SceneObject> m_animatedTitleGroup;
    std::shared_ptr<ISecLoopsBattleScreenController> m_controller;
    int m_selectedLoopContentId = 0;
    UISecondaryLoopDTOPtr m_uiLoopDTO;

private:
    void MakeSelectedLoopLive();
    void ShowBattleData(const foundation::LoopScreenData& battle);
    void RefreshHeroPortraits();
    void RefreshPeriodical();
    void RefreshTimer();
    void OnCutsceneFinished() { OpenRewardsPopupDelayed(true); }
    // The winners' close-up is shown bare: no bars, numbers or titles over it.
    void OnCutsceneStarted();
    void ShowBattleHud(bool show);

    engine::Ref<engine::SignalReceiver> m_timelineSignalReceiver;
    engine::Ref<engine::Slider> m_playerHpAnimationBar;
    engine::Ref<engine::Slider> m_enemyHpAnimationBar;
    engine::Ref<engine::Slider> m_playerHpBar;
    engine::Ref<engine::Slider> m_enemyHpBar;
    engine::Ref<engine::Text> m_loopTimerText;
    engine::Ref<engine::Animator> m_animatedTitleAnimator;
    engine::Ref<engine::Text> m_animatedTitleText;
    // What a victory cutscene takes off the screen.
    std::vector<engine::Ref<engine::SceneObject>> m_battleHud;
    std::shared_ptr<SecLoopsBattleScreenParameters> m_parameters;
    int m_liveLoopId = 0;
    double m_lastRemainingSecs = 0;
    bool m_endSequenceBegun = false;
    engine::RoutineHandle m_periodicRefresh;
    engine::RoutineHandle m_pendingRewardsPopup;
    foundation::ServiceWrapper<presentation::CutsceneService> m_cutsceneService;
    foundation::ServiceWrapper<state::FeatureService> m_featureService;
};

}  // namespace kinfolds::ui
