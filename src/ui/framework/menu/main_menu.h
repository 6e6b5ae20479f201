#pragma once

#include "foundation/messaging/messenger_service.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::state {
class FeatureService;
class ICurrencyService;
class IUIBadgeService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

class ShowHideInScreens;

class MainMenuButton : public ExtendedButton {
public:
    static void Describe(engine::Fields<MainMenuButton>& fields);

    void SetLocked(bool locked);

private:
    engine::Ref<engine::SceneObject> m_lockIcon;
};

// The bar of buttons that leads to the game's main screens. It marks the button of the screen in front, locks those of
// features that are not open yet, and keeps the shop's ticket badge up to date.
class MainMenu : public engine::Component, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<MainMenu>& fields);

    bool IsVisible() const;
    bool IsScreenActive(const std::string& screenId) const;

    void RefreshLockedButtons();
    void RefreshShopNotification();
    void CheckScreen(const std::string& screenId);
    // Catches taps for that much game time.
    void ShowBlocker(float durationSecs);
    void OnShow();

    void OnClickShopButton();
    void OnClickCampaignButton() { OpenFrom(*m_campaignButton, "CampaignInfoScreen"); }
    void OnClickMainLoopButton();
    void OnClickHeroesButton() { OpenFrom(*m_heroesButton, "HeroSelectionScreen"); }
    void OnClickSecondaryLoopButton();
    void OnClickQuestsButton() { OpenFrom(*m_questsButton, "MissionsScreen"); }
    void OnClickSocialButton();

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Says in a toast what unlocks the feature, when it is locked.
    template <class Feature>
    bool RequireUnlocked(Feature feature) const;
    void OpenFrom(const MainMenuButton& button, const std::string& screenId);
    void Open(const std::string& screenId);

    engine::Ref<MainMenuButton> m_shopButton;
    engine::Ref<MainMenuButton> m_campaignButton;
    engine::Ref<MainMenuButton> m_secondaryLoopButton;
    engine::Ref<MainMenuButton> m_heroesButton;
    engine::Ref<MainMenuButton> m_questsButton;
    engine::Ref<MainMenuButton> m_socialButton;
    engine::Ref<MainMenuButton> m_mainLoopButton;
    engine::Ref<engine::SceneObject> m_blocker;
    float m_interactionBlockDurationSecs = 0;
    engine::Ref<ShowHideInScreens> m_showHideInScreens;

    foundation::ServiceWrapper<state::FeatureService> m_featureService;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    foundation::ServiceWrapper<state::IUIBadgeService> m_badgeService;
};

}  // namespace kinfolds::ui
