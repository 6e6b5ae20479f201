/*
 * Runs a popup with two tabs, each an IConfigView found on its own parent object. LoadController
 * has to come first, because it fills the view references through which TellViews passes on focus,
 * refresh and close. Both views get these calls whichever tab is visible. No separate field holds
 * the open tab: the active flag of the profile parent is the record, and the buttons are drawn
 * from it.
 */
#include "ui/screens/config/config_screen.h"

#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/config/player_profile_view.h"
#include "ui/screens/config/settings_view.h"
#include "ui/screens/consent/popup_consent.h"
#include "ui/screens/survey/in_game_survey_popup.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::ui {

void RegisterConfigTypes() {
    RegisterScreens<ConfigScreen, InGameSurveyPopup, PopupConsent_Loading, PopupConsent_Settings,
                    PopupConsent_LT_Loading, PopupConsent_LT_Settings>();
    engine::RegisterTypes<PlayerProfileView, SettingsView>();
}

void ConfigScreen::Describe(engine::Fields<ConfigScreen>& fields) {
    fields.Base<Popup>();
    fields.Required("m_playerProfileViewParent", &ConfigScreen::m_playerProfileViewParent);
    fields.Required("m_settingsViewParent", &ConfigScreen::m_settingsViewParent);
    fields.Required("m_playerProfileButton", &ConfigScreen::m_playerProfileButton);
    fields.Required("m_settingsButton", &ConfigScreen::m_settingsButton);
    fields.Required("m_closeButton", &ConfigScreen::m_closeButton);
    fields.Required("m_backgroundButton", &ConfigScreen::m_backgroundButton);
}

void ConfigScreen::Awake() {
    Popup::Awake();
    // These two are tied to the popup itself and not to its focus, so they are added once here,
    // while the tab buttons are added anew in OnGetFocus.
    m_closeButton->onClick.Add(this, &Screen::Close);
    m_backgroundButton->onClick.Add(this, &Screen::Close);
}

// The models are loaded before a tab is shown, and the popup starts on the profile.
void ConfigScreen::LoadController() {
    m_playerProfileView = m_playerProfileViewParent->GetComponent<IConfigView>();
    m_settingsView = m_settingsViewParent->GetComponent<IConfigView>();
    m_playerProfileView->LoadModel(*this);
    m_settingsView->LoadModel(*this);
    ShowTab(true);
}

void ConfigScreen::OnGetFocus() {
    // Ends the subscriptions made under the previous focus, so that gaining the focus twice does
    // not make one click count double.
    m_whileFocused.RenewLifetime();
    m_playerProfileButton->onClick.Add(&m_whileFocused, [this] { ShowTab(true); });
    m_settingsButton->onClick.Add(&m_whileFocused, [this] { ShowTab(false); });
    TellViews(&IConfigView::OnGetFocus);
}

void ConfigScreen::OnLoseFocus() {
    m_whileFocused.RenewLifetime();
    TellViews(&IConfigView::OnLoseFocus);
}

void ConfigScreen::OnRefresh() {
    TellViews(&IConfigView::OnRefresh);
    RefreshButtons();
}

void ConfigScreen::OnClose() {
    TellViews(&IConfigView::OnClose);
}

// The call through a member pointer is still virtual, so each view's own override runs, or the
// empty default where it has none. The profile goes first.
void ConfigScreen::TellViews(void (IConfigView::*operation)()) {
    (*m_playerProfileView.*operation)();
    (*m_settingsView.*operation)();
}

void ConfigScreen::ShowTab(bool isProfile) {
    m_playerProfileViewParent->SetActive(isProfile);
    m_settingsViewParent->SetActive(!isProfile);
    RefreshButtons();
}

// Exactly one button is toggled, since the second takes the opposite of the first.
void ConfigScreen::RefreshButtons() {
    const bool isProfile = m_playerProfileViewParent->ActiveSelf();
    m_playerProfileButton->SetToggled(isProfile);
    m_settingsButton->SetToggled(!isProfile);
}

}  // namespace kinfolds::ui
