/*
 * Declares two families of consent popup, one with a switch for each consent and one with a single
 * accept button. The concrete classes choose the asset, the source reported when the popup is
 * displayed and, in the switch family, the moment at which consents are applied. Every popup makes
 * its own controller in LoadController and hands it out through IPopupConsent, so a caller can
 * read the answer without knowing the class. The controller must exist before
 * OnConfigureWithParams, which dereferences it.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/consent/popup_consent_controller.h"

namespace kinfolds::engine {
class Button;
}

namespace kinfolds::ui {

class SwitchToggle;

// The base of the popups with a switch for each consent and links to the legal pages.
class PopupConsent : public Popup, public IPopupConsent {
public:
    using ApplyMode = IPopupConsentController::ApplyMode;

    // The initial values go to both the switches and the controller, so the two agree before the
    // player touches anything.
    struct Params : ScreenParameters {
        bool initialAnalyticsConsent = false;
        bool initialMarketingConsent = false;
        // Not read: the popup's class decides.
        bool applyValues = false;
        // Replaces the service that the controller looked up for itself. It must be set, since the
        // controller requires it whenever it applies a consent or opens a link.
        std::shared_ptr<state::IPrivacyService> privacyService;
    };

    static void Describe(engine::Fields<PopupConsent>& fields);

    std::shared_ptr<IPopupConsentController> controller() const override { return m_controller; }

protected:
    // Read once, when the popup is configured. A value that changed later would have no effect on
    // the controller.
    virtual ApplyMode applyMode() const = 0;
    // Only selects the source named in the display report.
    virtual bool isLoadingScreen() const = 0;
    // An override must call this base version, as it is the step that gives the new value to the
    // controller. The same holds for the marketing switch.
    virtual void OnAnalyticsToggled(bool isOn) { m_controller->SetAnalyticsConsent(isOn); }
    virtual void OnMarketingToggled(bool isOn) { m_controller->SetMarketingConsent(isOn); }
    virtual void OnLegalDocumentationClick() { m_controller->OpenLegalDocumentation(); }
    virtual void OnPartnersClick() { m_controller->OpenPartners(); }

    // A new controller starts with both consents false, nothing accepted and the mode DontApply,
    // until configuration fills it.
    void LoadController() override { m_controller = std::make_shared<PopupConsentController>(); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnGetFocus() override;
    // Drops the listeners, so the controls stay without effect until OnGetFocus attaches them
    // again.
    void OnLoseFocus() override { m_whileFocused.RenewLifetime(); }

    // Owns the listeners of the controls.
    Owner m_whileFocused;

private:
    engine::Ref<SwitchToggle> m_analyticsToggle;
    engine::Ref<SwitchToggle> m_marketingToggle;
    engine::Ref<engine::Button> m_legalDocumentationLink;
    // Null when the layout has no such link.
    engine::Ref<engine::Button> m_partnersLink;
    std::shared_ptr<IPopupConsentController> m_controller;
};

// Keeps the switches folded away until asked, and applies them when the player accepts.
class PopupConsent_Loading : public PopupConsent {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::PopupConsent::PF_PopupConsent_Loading;

    static void Describe(engine::Fields<PopupConsent_Loading>& fields);

private:
    // Moving a switch only stores the value; a popup that goes away without OnAccept has applied
    // nothing.
    ApplyMode applyMode() const override { return ApplyMode::OnAccept; }
    bool isLoadingScreen() const override { return true; }
    void Awake() override;
    void OnGetFocus() override;
    void ShowPreferences(bool show);
    void OnAccept();

    engine::Ref<engine::Button> m_showPreferencesButton;
    engine::Ref<engine::Button> m_hidePreferencesButton;
    engine::Ref<engine::SceneObject> m_preferencesPanel;
    engine::Ref<engine::Button> m_acceptButton;
};

// Applies each change at once, and says so for a moment.
class PopupConsent_Settings : public PopupConsent {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::PopupConsent::PF_PopupConsent_Settings;

    static void Describe(engine::Fields<PopupConsent_Settings>& fields);

private:
    // Each setter call applies at once, including the two made during configuration with the
    // initial values.
    ApplyMode applyMode() const override { return ApplyMode::Immediate; }
    bool isLoadingScreen() const override { return false; }
    void Awake() override;
    void OnGetFocus() override;
    void OnAnalyticsToggled(bool isOn) override;
    void OnMarketingToggled(bool isOn) override;
    void ShowSettingsApplied();
    void OnCloseClick();

    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<ShowHideAnimator> m_settingsAppliedNotification;
    // Stands when the layout gives no duration, since the field is optional.
    float m_settingsAppliedNotificationDuration = 2;
    // Kept so that the next change can stop the hide that is still waiting.
    engine::RoutineHandle m_pendingHide;
};

// The base of the live-test popups, whose one button grants both consents.
class PopupConsent_LT : public Popup, public IPopupConsent {
public:
    // Carries no initial consents, because accepting sets both to true whatever they were before.
    struct Params : ScreenParameters {
        std::shared_ptr<state::IPrivacyService> privacyService;
    };

    static void Describe(engine::Fields<PopupConsent_LT>& fields);

    std::shared_ptr<IPopupConsentController> controller() const override { return m_controller; }

protected:
    virtual bool isLoadingScreen() const = 0;
    virtual void OnPrivacyPolicyLink();
    void ShowPrivacyPolicyOutcome(bool opened);

private:
    void LoadController() override { m_controller = std::make_shared<PopupConsentController>(); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnGetFocus() override;
    void OnLoseFocus() override { m_whileFocused.RenewLifetime(); }
    void OnAccept();

    engine::Ref<engine::Button> m_privacyPolicyLink;
    engine::Ref<engine::Button> m_acceptButton;
    std::shared_ptr<IPopupConsentController> m_controller;
    // Renewed on gaining and on losing focus; it holds the link and accept listeners in between.
    Owner m_whileFocused;
};

// Its display is reported with the source Homepage.
class PopupConsent_LT_Loading : public PopupConsent_LT {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::PopupConsent::PF_PopupConsent_LT_Loading;

private:
    bool isLoadingScreen() const override { return true; }
};

// Its display is reported with the source Settings_Page. Unlike PopupConsent_Settings it still
// applies on accept, because the base fixes that mode.
class PopupConsent_LT_Settings : public PopupConsent_LT {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::PopupConsent::PF_PopupConsent_LT_Settings;

private:
    bool isLoadingScreen() const override { return false; }
};

}  // namespace kinfolds::ui
