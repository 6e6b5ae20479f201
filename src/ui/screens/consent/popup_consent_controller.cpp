/*
 * Holds the two consents of an open popup and passes them to the privacy provider and to
 * analytics. Initialize sets the service and the mode, the setters store each answer, and
 * SetAccepted finishes. Depending on the mode, the step that applies a consent runs from the
 * setters, from SetAccepted or not at all. The legal pages are opened from addresses that the
 * privacy service supplies at the time of the click.
 */
#include "ui/screens/consent/popup_consent_controller.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/desktop.h"
#include "state/privacy/privacy_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/consent/popup_consent.h"

namespace kinfolds::ui {
namespace {

using analytics::PrivacyCheckboxType;
using foundation::ServiceLocator;
using platform::Desktop;

// PopupClass has to derive from PopupConsent_LT, since that is the class whose Params are built
// here.
template <class PopupClass>
void OpenLiveTestPopup(std::shared_ptr<state::IPrivacyService> privacyService) {
    const auto parameters = std::make_shared<PopupConsent_LT::Params>();
    parameters->privacyService = std::move(privacyService);
    foundation::ServiceWrapper<IUIService>()->OpenPopup<PopupClass>(parameters);
}

}  // namespace

void PopupConsentController::OpenPopupFromLoading(std::shared_ptr<state::IPrivacyService> privacyService) {
    OpenLiveTestPopup<PopupConsent_LT_Loading>(std::move(privacyService));
}

void PopupConsentController::OpenPopupFromSettings(std::shared_ptr<state::IPrivacyService> privacyService) {
    OpenLiveTestPopup<PopupConsent_LT_Settings>(std::move(privacyService));
}

// Looks both services up once. The privacy service found here serves only until Initialize
// replaces it; the analytics service is kept for the controller's lifetime and may be null.
PopupConsentController::PopupConsentController()
    : m_privacyService(ServiceLocator::Instance().Get<state::IPrivacyService>()),
      m_analyticsService(ServiceLocator::Instance().Get<analytics::IAnalyticsService>()) {}

// A missing analytics service costs only the display report here, whereas Apply throws without
// one.
void PopupConsentController::Initialize(std::shared_ptr<state::IPrivacyService> privacyService, ApplyMode applyMode,
                                        bool isLoadingScreen) {
    m_privacyService = std::move(privacyService);
    m_applyMode = applyMode;
    if (!m_analyticsService) {
        foundation::QsLogger::Instance().LogError("Analytics Service is null in PopupConsentController.");
    } else if (auto* reporter = m_analyticsService->reporter()) {
        reporter->SendGameConsentPopupDisplay(isLoadingScreen ? analytics::SourceType::Homepage
                                                              : analytics::SourceType::Settings_Page);
    }
}

// Under OnAccept this sends both stored consents and then completes the flow. Under Immediate they
// have already gone out, so it only completes the flow, and under DontApply it does no more than
// set m_isAccepted.
void PopupConsentController::SetAccepted() {
    m_isAccepted = true;
    if (m_applyMode == ApplyMode::OnAccept) {
        Apply(PrivacyCheckboxType::AnalyticsTracking, m_analyticsConsent);
        Apply(PrivacyCheckboxType::MarketingTracking, m_marketingConsent);
    }
    // Comes after the consents, so an exception while applying them leaves the flow uncompleted.
    if (m_applyMode != ApplyMode::DontApply) NotNull(Privacy().provider(), "provider")->SetPrivacyFlowCompleted(true);
}

void PopupConsentController::SetAnalyticsConsent(bool consent) {
    // Stored before applying, because Apply sends the stored members to analytics rather than its
    // argument.
    m_analyticsConsent = consent;
    if (m_applyMode == ApplyMode::Immediate) Apply(PrivacyCheckboxType::AnalyticsTracking, consent);
}

void PopupConsentController::SetMarketingConsent(bool consent) {
    m_marketingConsent = consent;
    if (m_applyMode == ApplyMode::Immediate) Apply(PrivacyCheckboxType::MarketingTracking, consent);
}

Task<bool> PopupConsentController::OpenLegalDocumentation() {
    return Desktop::OpenLink(Privacy().legalDocURL());
}

Task<bool> PopupConsentController::OpenTOU() {
    return Desktop::OpenLink(Privacy().touURL());
}

Task<bool> PopupConsentController::OpenEULA() {
    return Desktop::OpenLink(Privacy().eulaURL());
}

Task<bool> PopupConsentController::OpenPrivacyPolicy() {
    return Desktop::OpenLink(Privacy().privacyPolicyURL());
}

std::string PopupConsentController::privacyPolicyURL() const {
    return Privacy().privacyPolicyURL();
}

Task<bool> PopupConsentController::OpenPartners() {
    return Desktop::OpenLink(Privacy().partnersURL());
}

// The provider takes the one checkbox that changed, while analytics takes the pair. Turning
// marketing on while analytics is already granted sets only the marketing checkbox, then calls
// UpdateConsent(true, true).
void PopupConsentController::Apply(PrivacyCheckboxType checkbox, bool consent) {
    NotNull(Privacy().provider(), "provider")->SetCheckboxStatus(checkbox, consent);
    if (!m_analyticsService)
        throw NullReferenceException("Attempting to update analytics tracking, but service is null.");
    m_analyticsService->UpdateConsent(m_analyticsConsent, m_marketingConsent);
}

// The single point through which the service is reached, so every use gets the same null check.
state::IPrivacyService& PopupConsentController::Privacy() const {
    return *NotNull(m_privacyService.get(), "privacyService");
}

}  // namespace kinfolds::ui
