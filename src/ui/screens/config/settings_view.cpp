/*
 * Puts the quality, music and effects sliders to work and leads to the privacy settings and a
 * survey. LoadModel sets the sliders from the services and remembers where they started. Each
 * later movement is applied at once, and OnClose compares the sliders with those starting values
 * to decide whether to report a change. The controller keeps nothing between calls and looks up
 * its services each time, while the view allows for a missing quality or audio service.
 */
#include "ui/screens/config/settings_view.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "engine/ui/controls/slider.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "loops/ports/tutorial_progress.h"
#include "network/network_service.h"
#include "presentation/audio/audio_service.h"
#include "presentation/config/quality_settings_service.h"
#include "state/privacy/privacy_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/consent/popup_consent_controller.h"
#include "ui/screens/survey/in_game_survey_popup.h"

namespace kinfolds::ui {
namespace {

using foundation::ServiceLocator;
using foundation::ServiceWrapper;
using presentation::QualityProfile;
using presentation::QualitySettingsService;

// A game with no tutorial progress registered counts as past its initial sequence, so the privacy
// group is not held back for want of that service.
bool IsInitialSequenceCompleted() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    return !locator.IsRegistered<loops::ITutorialProgress>() ||
           locator.Get<loops::ITutorialProgress>()->IsInitialSequenceCompleted();
}

// Scales by the slider's own maximum: a value of 0.5 on a slider that ends at 2 gives 25. The
// maximum must not be 0.
int Percentage(const engine::Slider& slider) {
    return ToInt(slider.Value() / slider.MaxValue() * 100);
}

}  // namespace

std::string SettingsScreenController::GetUserId() const {
    // The service may be absent here, and the id is then empty.
    const auto network = ServiceLocator::Instance().Get<network::INetworkService>();
    return network ? network->GetCachedUUID() : "";
}

std::string SettingsScreenController::GetTrackingId() const {
    return ServiceWrapper<analytics::IAnalyticsService>()->GetQVRTrackingId();
}

// Without a provider there is no consent to change, so the answer is false and the group stays
// hidden.
bool SettingsScreenController::CanChangePrivacySettings() const {
    const auto provider = ServiceWrapper<state::IPrivacyService>()->provider();
    return provider && provider->GetFeaturesInformation().CanUserChangeConsent();
}

void SettingsScreenController::OpenPrivacySettings() {
    PopupConsentController::OpenPopupFromSettings(ServiceLocator::Instance().Get<state::IPrivacyService>());
}

// Only a survey in the Declined state counts, and the service's order decides between several. If
// the second and third of three are declined, the second's id is returned; if none is, the result
// is empty.
std::string SettingsScreenController::GetNextAvailableSurvey() const {
    for (const state::SurveyPtr& survey : ServiceWrapper<state::IInGameSurveyService>()->GetAllSurveys()) {
        if (survey->state() == state::InGameSurvey::SurveyState::Declined) return survey->config.id;
    }
    return {};
}

void SettingsScreenController::OpenSurvey() {
    // Looked up again at the click, since the states may have changed after the button was last
    // refreshed.
    const std::string id = GetNextAvailableSurvey();
    if (id.empty()) return;
    ServiceWrapper<IUIService>()->OpenPopup<InGameSurveyPopup>(std::make_shared<InGameSurveyPopup::Params>(id));
}

// Music and effects are percentages, while quality is the number of a QualityProfile and is sent
// as its name, next to the original profile for comparison. A missing analytics service is logged
// as an error, but a missing reporter is passed over in silence.
void SettingsScreenController::TrackSettingChanges(int quality, int music, int effects) {
    const auto analytics = ServiceLocator::Instance().Get<analytics::IAnalyticsService>();
    if (!analytics) {
        foundation::QsLogger::Instance().LogError(
            "Attempting to track Setting Changes however analytics service is null");
    } else if (auto* reporter = analytics->reporter()) {
        const int original = ServiceWrapper<QualitySettingsService>()->GetOriginalQualityProfile();
        reporter->SendGameSettingChange(EnumName(static_cast<QualityProfile>(quality)),
                                        EnumName(static_cast<QualityProfile>(original)), music, effects);
    }
}

void SettingsView::Describe(engine::Fields<SettingsView>& fields) {
    fields.Required("m_privacySettingsButton", &SettingsView::m_privacySettingsButton);
    fields.Required("m_privacySettingsGroup", &SettingsView::m_privacySettingsGroup);
    fields.Required("m_qualitySlider", &SettingsView::m_qualitySlider);
    fields.Required("m_musicSlider", &SettingsView::m_musicSlider);
    fields.Required("m_effectsSlider", &SettingsView::m_effectsSlider);
    fields.Required("m_surveyButton", &SettingsView::m_surveyButton);
    fields.Operation("OnQualityChanged", &SettingsView::OnQualityChanged);
    fields.Operation("OnMusicVolumeChanged", &SettingsView::OnMusicVolumeChanged);
    fields.Operation("OnSoundEffectVolumeChanged", &SettingsView::OnSoundEffectVolumeChanged);
}

void SettingsView::LoadModel(Screen&) {
    m_qualitySettingsService = ServiceLocator::Instance().Get<QualitySettingsService>();
    m_audioService = ServiceLocator::Instance().Get<presentation::AudioService>();
    m_controller = std::make_shared<SettingsScreenController>();
    if (m_qualitySettingsService) {
        // Set without a notification, or loading would count as a change by the player and the
        // value would be applied and saved again.
        m_qualitySlider->SetValueWithoutNotify(static_cast<float>(m_qualitySettingsService->GetQualityProfile()));
    }
    if (m_audioService) {
        m_musicSlider->SetValueWithoutNotify(m_audioService->musicVolume());
        m_effectsSlider->SetValueWithoutNotify(m_audioService->sfxVolume());
    }
    // Read back from the sliders and not from the services, so that they match what OnClose will
    // read even if a slider has adjusted its value. Without a service, the slider's own value is
    // the starting point.
    m_initialQualitySetting = m_qualitySlider->Value();
    m_initialMusicSetting = m_musicSlider->Value();
    m_initialEffectsSetting = m_effectsSlider->Value();
}

void SettingsView::OnGetFocus() {
    m_whileFocused.RenewLifetime();
    m_privacySettingsButton->onClick.Add(&m_whileFocused, [this] { m_controller->OpenPrivacySettings(); });
    m_surveyButton->onClick.Add(&m_whileFocused, [this] { OnSurveyClick(); });
}

void SettingsView::OnRefresh() {
    // The sequence is checked first, so the privacy service is not asked before it is completed.
    m_privacySettingsGroup->SetActive(IsInitialSequenceCompleted() && m_controller->CanChangePrivacySettings());
    RefreshSurveyButton();
}

// Only the end positions count: music moved from 0.8 to 0.5 and back to 0.8 sends nothing. The
// exact comparison of floats suits this, as an untouched slider returns the very value that was
// stored. One changed slider is enough to report all three.
void SettingsView::OnClose() {
    const bool isUnchanged = m_qualitySlider->Value() == m_initialQualitySetting &&
                             m_musicSlider->Value() == m_initialMusicSetting &&
                             m_effectsSlider->Value() == m_initialEffectsSetting;
    if (isUnchanged) return;
    m_controller->TrackSettingChanges(ToInt(m_qualitySlider->Value()), Percentage(*m_musicSlider),
                                      Percentage(*m_effectsSlider));
}

// Takes effect as the slider moves, with no confirming step. The slider's value is the number of
// the profile.
void SettingsView::OnQualityChanged(float value) {
    if (m_qualitySettingsService) m_qualitySettingsService->SetQualityProfile(ToInt(value));
}

void SettingsView::OnMusicVolumeChanged(float value) {
    if (!m_audioService) return;
    // The volume is set before the preferences are saved, so that the new value is there to be
    // stored. This happens at each change, not just when the slider is let go.
    m_audioService->SetMusicVolume(value);
    m_audioService->SaveAudioPrefs();
}

void SettingsView::OnSoundEffectVolumeChanged(float value) {
    if (!m_audioService) return;
    m_audioService->SetSoundEffectVolume(value);
    m_audioService->SaveAudioPrefs();
}

// The button is checked again afterwards, because whether it shows depends on the survey states.
void SettingsView::OnSurveyClick() {
    m_controller->OpenSurvey();
    RefreshSurveyButton();
}

// Uses the same lookup as OpenSurvey, so the button is visible just when a click has a survey to
// open.
void SettingsView::RefreshSurveyButton() {
    m_surveyButton->GetSceneObject().SetActive(!m_controller->GetNextAvailableSurvey().empty());
}

}  // namespace kinfolds::ui
