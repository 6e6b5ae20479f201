#pragma once

#include <memory>
#include <string>

#include "base/task.h"

namespace kinfolds::analytics {
class IAnalyticsService;
enum class PrivacyCheckboxType;
}  // namespace kinfolds::analytics
namespace kinfolds::state {
class IPrivacyService;
}

namespace kinfolds::ui {

// The player's two consents while a consent popup is open, and the legal links.
class IPopupConsentController {
public:
    // When a consent reaches the privacy manager and analytics.
    enum class ApplyMode { DontApply = 0, OnAccept = 1, Immediate = 2 };

    virtual ~IPopupConsentController() = default;

    virtual bool isAccepted() const = 0;
    virtual bool analyticsConsent() const = 0;
    virtual bool marketingConsent() const = 0;

    // Also reports that the popup is displayed.
    virtual void Initialize(std::shared_ptr<state::IPrivacyService> privacyService, ApplyMode applyMode,
                            bool isLoadingScreen) = 0;
    // Completes the privacy flow, unless nothing is to be applied.
    virtual void SetAccepted() = 0;
    virtual void SetAnalyticsConsent(bool consent) = 0;
    virtual void SetMarketingConsent(bool consent) = 0;

    // Each opens its page in the browser, and ends with false when none could be opened.
    virtual Task<bool> OpenLegalDocumentation() = 0;
    virtual Task<bool> OpenTOU() = 0;
    virtual Task<bool> OpenEULA() = 0;
    virtual Task<bool> OpenPrivacyPolicy() = 0;
    virtual Task<bool> OpenPartners() = 0;
    virtual std::string privacyPolicyURL() const = 0;
};

// What the four consent popups share; start-up finds the open one with screen.As<IPopupConsent>().
class IPopupConsent {
public:
    virtual ~IPopupConsent() = default;
    virtual std::shared_ptr<IPopupConsentController> controller() const = 0;
};

class PopupConsentController : public IPopupConsentController {
public:
    static void OpenPopupFromLoading(std::shared_ptr<state::IPrivacyService> privacyService);
    static void OpenPopupFromSettings(std::shared_ptr<state::IPrivacyService> privacyService);

    PopupConsentController();

    bool isAccepted() const override { return m_isAccepted; }
    bool analyticsConsent() const override { return m_analyticsConsent; }
    bool marketingConsent() const override { return m_marketingConsent; }

    void Initialize(std::shared_ptr<state::IPrivacyService> privacyService, ApplyMode applyMode,
                    bool isLoadingScreen) override;
    void SetAccepted() override;
    void SetAnalyticsConsent(bool consent) override;
    void SetMarketingConsent(bool consent) override;

    Task<bool> OpenLegalDocumentation() override;
    Task<bool> OpenTOU() override;
    Task<bool> OpenEULA() override;
    Task<bool> OpenPrivacyPolicy() override;
    Task<bool> OpenPartners() override;
    std::string privacyPolicyURL() const override;

private:
    void Apply(analytics::PrivacyCheckboxType checkbox, bool consent);
    state::IPrivacyService& Privacy() const;

    bool m_isAccepted = false;
    bool m_analyticsConsent = false;
    bool m_marketingConsent = false;
    std::shared_ptr<state::IPrivacyService> m_privacyService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    ApplyMode m_applyMode = ApplyMode::DontApply;
};

}  // namespace kinfolds::ui
