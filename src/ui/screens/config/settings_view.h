#pragma once

#include "ui/screens/config/config_screen.h"

namespace kinfolds::engine {
class Slider;
}
namespace kinfolds::presentation {
class AudioService;
class QualitySettingsService;
}  // namespace kinfolds::presentation

namespace kinfolds::ui {

class ISettingsScreenController {
public:
    virtual ~ISettingsScreenController() = default;

    virtual std::string GetUserId() const = 0;
    virtual std::string GetTrackingId() const = 0;
    virtual bool CanChangePrivacySettings() const = 0;
    virtual void OpenPrivacySettings() = 0;
    // The id of the first survey that the player has declined; empty when there is none.
    virtual std::string GetNextAvailableSurvey() const = 0;
    virtual void OpenSurvey() = 0;
    // The volumes are percentages.
    virtual void TrackSettingChanges(int quality, int music, int effects) = 0;
};

class SettingsScreenController : public ISettingsScreenController {
public:
    std::string GetUserId() const override;
    std::string GetTrackingId() const override;
    bool CanChangePrivacySettings() const override;
    void OpenPrivacySettings() override;
    std::string GetNextAvailableSurvey() const override;
    void OpenSurvey() override;
    void TrackSettingChanges(int quality, int music, int effects) override;
};

// Quality and volumes, which take effect while a slider moves and are reported when the popup closes, and the ways to
// the privacy settings and to a declined survey.
class SettingsView : public engine::UiComponent, public IConfigView {
public:
    static void Describe(engine::Fields<SettingsView>& fields);

    void LoadModel(Screen& screen) override;
    void OnGetFocus() override;
    void OnLoseFocus() override { m_whileFocused.RenewLifetime(); }
    void OnRefresh() override;
    void OnClose() override;

private:
    void OnQualityChanged(float value);
    void OnMusicVolumeChanged(float value);
    void OnSoundEffectVolumeChanged(float value);
    void OnSurveyClick();
    void RefreshSurveyButton();

    engine::Ref<engine::Button> m_privacySettingsButton;
    engine::Ref<engine::SceneObject> m_privacySettingsGroup;
    engine::Ref<engine::Slider> m_qualitySlider;
    engine::Ref<engine::Slider> m_musicSlider;
    engine::Ref<engine::Slider> m_effectsSlider;
    engine::Ref<engine::Button> m_surveyButton;
    std::shared_ptr<ISettingsScreenController> m_controller;
    std::shared_ptr<presentation::QualitySettingsService> m_qualitySettingsService;
    std::shared_ptr<presentation::AudioService> m_audioService;
    float m_initialQualitySetting = -1;
    float m_initialMusicSetting = -1;
    float m_initialEffectsSetting = -1;
    Owner m_whileFocused;
};

}  // namespace kinfolds::ui
