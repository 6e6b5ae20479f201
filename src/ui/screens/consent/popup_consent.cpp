/*
 * Drives the consent popups from opening to answer. Configuration hands the privacy service and
 * the apply mode to the controller first, because the consent setters act on that mode, and
 * gaining focus then attaches the controls. Switches and buttons change the controller, which
 * decides when a consent is passed on. The popups with an accept button settle the consents,
 * report them to analytics and close, in that order, while the settings popup applies each switch
 * as it moves and only reports and closes at the end.
 */
#include "ui/screens/consent/popup_consent.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/markup.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "platform/desktop.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/buttons/switch_toggle.h"

namespace kinfolds::ui {
namespace {

// Reads both consents from the controller at the moment of the call, so it must come after the
// last setter. A missing service is logged and a missing reporter is passed over in silence; in
// both cases the caller goes on to close the popup.
void ReportAnswer(const IPopupConsentController& controller, const char* popupName) {
    const auto analytics = foundation::ServiceLocator::Instance().Get<analytics::IAnalyticsService>();
    if (!analytics) {
        foundation::QsLogger::Instance().LogErrorFormat("Analytics Service is null in {0}.", popupName);
    } else if (auto* reporter = analytics->reporter()) {
        reporter->SendGameConsentPopup(controller.analyticsConsent(), controller.marketingConsent());
    }
}

}  // namespace

void PopupConsent::Describe(engine::Fields<PopupConsent>& fields) {
    fields.Base<Popup>();
    fields.Required("m_analyticsToggle", &PopupConsent::m_analyticsToggle);
    fields.Required("m_marketingToggle", &PopupConsent::m_marketingToggle);
    fields.Required("m_legalDocumentationLink", &PopupConsent::m_legalDocumentationLink);
    fields.Optional("m_partnersLink", &PopupConsent::m_partnersLink);
}

void PopupConsent::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    const auto given = NotNull(ParametersAs<Params>(parameters), "parameters");
    // Must come before the consent setters: the mode passed here decides whether they only store a
    // value or apply it at once. Under Immediate, with a new controller and both initial values
    // true, analytics is updated twice, first with (true, false) and then with (true, true).
    m_controller->Initialize(given->privacyService, applyMode(), isLoadingScreen());
    // The switch is set without raising onValueChanged, so the controller gets the starting value
    // from the explicit call that follows.
    m_analyticsToggle->SetIsOnWithoutNotify(given->initialAnalyticsConsent);
    m_controller->SetAnalyticsConsent(given->initialAnalyticsConsent);
    m_marketingToggle->SetIsOnWithoutNotify(given->initialMarketingConsent);
    m_controller->SetMarketingConsent(given->initialMarketingConsent);
}

void PopupConsent::OnGetFocus() {
    // Ends the previous focus period's listeners before new ones are added, so a popup that
    // regains focus does not answer one click twice.
    m_whileFocused.RenewLifetime();
    m_legalDocumentationLink->onClick.Add(&m_whileFocused, [this] { OnLegalDocumentationClick(); });
    // The only optional control here; a layout without a partners link leaves it null.
    if (m_partnersLink) m_partnersLink->onClick.Add(&m_whileFocused, [this] { OnPartnersClick(); });
    m_analyticsToggle->onValueChanged.Add(&m_whileFocused, [this](bool isOn) { OnAnalyticsToggled(isOn); });
    m_marketingToggle->onValueChanged.Add(&m_whileFocused, [this](bool isOn) { OnMarketingToggled(isOn); });
}

void PopupConsent_Loading::Describe(engine::Fields<PopupConsent_Loading>& fields) {
    fields.Base<PopupConsent>();
    fields.Required("m_showPreferencesButton", &PopupConsent_Loading::m_showPreferencesButton);
    fields.Required("m_hidePreferencesButton", &PopupConsent_Loading::m_hidePreferencesButton);
    fields.Required("m_preferencesPanel", &PopupConsent_Loading::m_preferencesPanel);
    fields.Required("m_acceptButton", &PopupConsent_Loading::m_acceptButton);
}

// Starts with the panel folded, whatever state the layout was saved in.
void PopupConsent_Loading::Awake() {
    PopupConsent::Awake();
    ShowPreferences(false);
}

void PopupConsent_Loading::OnGetFocus() {
    // The base renews m_whileFocused, so it has to run first; listeners added before it would be
    // dropped.
    PopupConsent::OnGetFocus();
    m_showPreferencesButton->onClick.Add(&m_whileFocused, [this] { ShowPreferences(true); });
    m_hidePreferencesButton->onClick.Add(&m_whileFocused, [this] { ShowPreferences(false); });
    m_acceptButton->onClick.Add(&m_whileFocused, [this] { OnAccept(); });
}

// Exactly one of the show and hide buttons is active at a time, and the hide button goes with the
// panel.
void PopupConsent_Loading::ShowPreferences(bool show) {
    m_showPreferencesButton->GetSceneObject().SetActive(!show);
    m_hidePreferencesButton->GetSceneObject().SetActive(show);
    m_preferencesPanel->SetActive(show);
}

// SetAccepted comes first because this popup's mode holds both consents back until then. If
// applying them throws, nothing is reported and the popup stays open.
void PopupConsent_Loading::OnAccept() {
    controller()->SetAccepted();
    ReportAnswer(*controller(), "PopupConsent_Loading");
    Close();
}

void PopupConsent_Settings::Describe(engine::Fields<PopupConsent_Settings>& fields) {
    fields.Base<PopupConsent>();
    fields.Required("m_closeButton", &PopupConsent_Settings::m_closeButton);
    fields.Required("m_settingsAppliedNotification", &PopupConsent_Settings::m_settingsAppliedNotification);
    fields.Optional("m_settingsAppliedNotificationDuration",
                    &PopupConsent_Settings::m_settingsAppliedNotificationDuration);
}

void PopupConsent_Settings::Awake() {
    PopupConsent::Awake();
    m_settingsAppliedNotification->Hide(true);
}

void PopupConsent_Settings::OnGetFocus() {
    PopupConsent::OnGetFocus();
    m_closeButton->onClick.Add(&m_whileFocused, [this] { OnCloseClick(); });
}

// The base passes the value on before the notice appears, so a change that throws while being
// applied is not announced as applied.
void PopupConsent_Settings::OnAnalyticsToggled(bool isOn) {
    PopupConsent::OnAnalyticsToggled(isOn);
    ShowSettingsApplied();
}

void PopupConsent_Settings::OnMarketingToggled(bool isOn) {
    PopupConsent::OnMarketingToggled(isOn);
    ShowSettingsApplied();
}

void PopupConsent_Settings::ShowSettingsApplied() {
    m_settingsAppliedNotification->Show();
    // Stops the hide left from an earlier change, so the notice stays for the full duration after
    // the latest one. With a duration of 2, changes at 0 and 1.5 hide it at 3.5, not at 2.
    m_pendingHide.Stop();
    m_pendingHide = foundation::CoroutineManager::DelayedCall(
        this, [this] { m_settingsAppliedNotification->Hide(); }, m_settingsAppliedNotificationDuration);
}

// Does not call SetAccepted: the consents were applied as the switches moved, so isAccepted()
// stays false and the privacy flow is not marked completed from here.
void PopupConsent_Settings::OnCloseClick() {
    ReportAnswer(*controller(), "PopupConsent_Settings");
    Close();
}

void PopupConsent_LT::Describe(engine::Fields<PopupConsent_LT>& fields) {
    fields.Base<Popup>();
    fields.Required("m_privacyPolicyLink", &PopupConsent_LT::m_privacyPolicyLink);
    fields.Required("m_acceptButton", &PopupConsent_LT::m_acceptButton);
}

// No starting consents are passed, so both stay false in the controller until OnAccept sets them.
void PopupConsent_LT::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    m_controller->Initialize(NotNull(ParametersAs<Params>(parameters), "parameters")->privacyService,
                             IPopupConsentController::ApplyMode::OnAccept, isLoadingScreen());
}

void PopupConsent_LT::OnGetFocus() {
    m_whileFocused.RenewLifetime();
    m_privacyPolicyLink->onClick.Add(&m_whileFocused, [this] { OnPrivacyPolicyLink(); });
    m_acceptButton->onClick.Add(&m_whileFocused, [this] { OnAccept(); });
}

// The browser opens beside the game, or not at all on a desktop without one; either way the player is told, once the
// desktop has answered, and is given the address to open it elsewhere.
void PopupConsent_LT::OnPrivacyPolicyLink() {
    // The task is captured by its own completion handler, which reads the outcome from it.
    // Result() is read only after IsSucceeded(), so a task that failed counts as a page that did
    // not open.
    const Task<bool> opening = m_controller->OpenPrivacyPolicy();
    opening.OnCompleted(
        Bind(this, [this, opening] { ShowPrivacyPolicyOutcome(opening.IsSucceeded() && opening.Result()); }));
}

void PopupConsent_LT::ShowPrivacyPolicyOutcome(bool opened) {
    if (opened) return uiService()->ShowTextNotification(foundation::Localise("TID_UI_CONSENT_LINK_OPENED"));
    const std::string address = m_controller->privacyPolicyURL();
    // The clipboard gets the raw address, ready to paste; only the copy shown in the notification
    // is escaped, so that its characters are not taken for markup.
    platform::Desktop::SetClipboard(address);
    uiService()->ShowTextNotification(
        foundation::Localise("TID_UI_CONSENT_LINK_COPIED", {engine::EscapeMarkup(address)}));
}

void PopupConsent_LT::OnAccept() {
    // Both setters must precede SetAccepted. In OnAccept mode they only store, and SetAccepted
    // sends what is stored; the other way round it would send false for both.
    m_controller->SetAnalyticsConsent(true);
    m_controller->SetMarketingConsent(true);
    m_controller->SetAccepted();
    ReportAnswer(*m_controller, "PopupConsent_LT");
    Close();
}

}  // namespace kinfolds::ui
