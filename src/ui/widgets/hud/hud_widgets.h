#pragma once

#include "engine/animation/tween.h"
#include "foundation/messaging/message_data.h"
#include "ui/framework/panels/notifications.h"
#include "ui/framework/root/ui_container.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::engine {
class Canvas;
}
namespace kinfolds::foundation {
class CameraReferences;
}

namespace kinfolds::ui {

// The player's name, level and experience bar. New experience fills the bar once for each level that it crosses.
class PlayerInfoView : public engine::Component, public foundation::IMessageListener {
public:
    struct DisplayedInfo {
        float progress() const { return totalProgress - static_cast<float>(level); }
        float targetProgress() const { return targetTotalProgress - static_cast<float>(targetLevel); }

        int level = 0;
        int targetLevel = 1;
        // A level plus the fraction of its bar.
        float totalProgress = 0;
        float targetTotalProgress = 0;
    };

    static void Describe(engine::Fields<PlayerInfoView>& fields);
    static float CalculateLevelProgress(const foundation::PlayerXPData& data);

    void Refresh(bool animate);
    void RefreshPlayerName(const std::string& playerName);
    void RefreshXP(const foundation::PlayerXPData& data, bool animate);
    void SetXpFill(float levelProgress);
    void SetLevelText(int level);
    float ScaleLevelProgress(float levelProgress) const;
    void OnClick();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnProgressStep(float totalProgress);

    engine::Ref<engine::Image> m_picture;
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::TweenAnimation> m_levelTextAnimation;
    engine::Ref<engine::Slider> m_xpBar;
    // The slider's values for an empty and a full bar.
    engine::Vector2 m_xpBarFillScale{0, 1};
    float m_xpAnimDurationPerLoop = 1;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<state::IPlayerProfileService> m_playerProfileService;
    foundation::ServiceWrapper<state::ISocialService> m_socialService;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::PlayerXPData m_lastXpData;
    engine::Tween m_xpBarTween;
    DisplayedInfo m_displayedInfo;
};

// The bar of currencies, whose button opens the player's profile.
class HudCurrenciesWidget : public engine::Component {
public:
    static void Describe(engine::Fields<HudCurrenciesWidget>& fields);

    void OnOpenProfileClick();

private:
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Button> m_openProfileButton;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// Makes the button on its object open the profile and settings.
class SettingsButton : public engine::Component {
public:
    void OnButtonClick();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Button> m_button;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// Darkens the battle behind a hero whose ability is playing, unless that feature is off.
class BattleDarkerUI : public engine::Component, public IBattleDarker, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<BattleDarkerUI>& fields);

    void Initialize(engine::Ref<engine::Camera> darkeningCamera) override;
    void OnOpenDarker();
    void OnCloseDarker(bool skipAnimation);
    void OnClearDarker() { OnCloseDarker(true); }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::SceneObject> m_darkObject;
    engine::Ref<engine::Image> m_darkImage;
    float m_fadeToBlackSeconds = 0;
    float m_fadeToNormalSeconds = 0.4f;
    engine::Color m_defaultColor;
    engine::Color m_transparentColor;
    bool m_isListening = false;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

// A toast about a change of a stat, coloured by its sign.
class StatIncrementNotification : public TextNotification {
public:
    static void Describe(engine::Fields<StatIncrementNotification>& fields);

    void Init(const std::string& text, float durationSecs) override;

private:
    engine::Color m_positiveValueColor;
    engine::Color m_negativeValueColor;
};

// Provides the camera service in a mock-up scene, which does not run the start-up.
class MockupController : public engine::Component {
public:
    static void Describe(engine::Fields<MockupController>& fields);

private:
    void Awake() override;

    engine::Ref<foundation::CameraReferences> m_cameraReferences;
};

}  // namespace kinfolds::ui
