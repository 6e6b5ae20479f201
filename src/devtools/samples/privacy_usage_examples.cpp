/*
 * Walks through the privacy flow from start to finish: create the manager, initialize it unless
 * the flow was completed before, pass on age and consent, then ask whether a feature is allowed.
 */
#include "devtools/samples/privacy_usage_examples.h"

#include "base/console.h"

namespace kinfolds::devtools {

void UsageExamples::Start() {
    m_manager = std::make_unique<analytics::PrivacyManager>("", "", true, 10);
    m_manager->WithOfflineMode(true);
    // A completed flow skips both initialization and the consent step, so earlier choices aren't
    // overwritten.
    if (m_manager->GetPrivacyFlowCompleted()) return ReadFeatures();
    m_manager->Initialize(Bind(this, [this](const std::string&, const std::string&) { OnPrivacyDetermined(); }));
}

void UsageExamples::OnPrivacyDetermined() {
    using enum analytics::PrivacyCheckboxType;
    if (!m_manager->IsReady()) return;
    // The age is set before the features are read, so that the answers can take it into account.
    m_manager->SetUserAge(age);
    const analytics::FeaturesInformation features = m_manager->GetFeaturesInformation();
    const bool mayChoose = features.CanUserChangeConsent();
    // The player's choice counts only where consent may be changed; otherwise the default is
    // stored.
    m_manager->SetCheckboxStatus(AnalyticsTracking,
                                 mayChoose ? analyticsChoice : features.GetDefaultAnalyticsConsent());
    m_manager->SetCheckboxStatus(MarketingTracking,
                                 mayChoose ? marketingChoice : features.GetDefaultMarketingConsent());
    m_manager->SetPrivacyFlowCompleted(true);
    ReadFeatures();
}

void UsageExamples::ReadFeatures() const {
    Console::Info(Format("Global chat is allowed: {0}",
                         m_manager->GetFeaturesInformation().IsFeatureAllowed(analytics::Feature::GlobalChat)));
}

}  // namespace kinfolds::devtools
