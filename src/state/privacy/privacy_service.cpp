/*
 * Answers the game's consent, feature and legal-link questions by putting them to one privacy
 * manager built from the settings. Initialize creates the manager and starts it with a callback,
 * and OnPrivacyDetermined receives the answer and raises the initialized flag. Queries that need
 * the manager reach it through Manager(), which throws before Initialize and again after Dispose.
 * Links filled in the settings are returned without it.
 */
#include "state/privacy/privacy_service.h"

#include "base/collections.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::state {
namespace {

using analytics::PrivacyCheckboxStatus;
using analytics::PrivacyCheckboxType;
using analytics::PrivacyManager;
using foundation::LogChannels;

constexpr int kTimeoutSeconds = 10;
constexpr bool kDebugLogs = false;

}  // namespace

void PrivacyServiceSettings::Describe(engine::Fields<PrivacyServiceSettings>& fields) {
    fields.Optional("product", &PrivacyServiceSettings::product);
    fields.Optional("key", &PrivacyServiceSettings::key);
    fields.Optional("offlineMode", &PrivacyServiceSettings::offlineMode);
    fields.Optional("customRulesJson", &PrivacyServiceSettings::customRulesJson);
    fields.Optional("customServerUrls", &PrivacyServiceSettings::customServerUrls);
    fields.Optional("legalDocURL", &PrivacyServiceSettings::legalDocURL);
    fields.Optional("partnersURL", &PrivacyServiceSettings::partnersURL);
    fields.Optional("eulaURL", &PrivacyServiceSettings::eulaURL);
    fields.Optional("touURL", &PrivacyServiceSettings::touURL);
    fields.Optional("privacyPolicyURL", &PrivacyServiceSettings::privacyPolicyURL);
}

PrivacyService::PrivacyService(network::Environment networkEnvironment,
                               std::shared_ptr<PrivacyServiceSettings> settings)
    : m_networkEnvironment(std::move(networkEnvironment)), m_settings(NotNull(std::move(settings), "settings")) {}

// The manager is stored before it is started, so a callback that came during the start would
// already find it in the member.
void PrivacyService::Initialize() {
    m_miravelPrivacyManager = CreateManager();
    m_miravelPrivacyManager->WithOfflineMode(m_settings->offlineMode)
        .Initialize(Bind(this, &PrivacyService::OnPrivacyDetermined));
}

std::shared_ptr<PrivacyManager> PrivacyService::CreateManager() const {
    // Null when the current environment has no entry. This one pointer decides the product and
    // key, the WithServer call and whether custom rules may be used.
    const std::string* server = FindValue(m_settings->customServerUrls, m_networkEnvironment.Type);
    const auto manager = std::make_shared<PrivacyManager>(server ? m_settings->product : "",
                                                          server ? m_settings->key : "", kDebugLogs, kTimeoutSeconds);
    if (server) manager->WithServer(*server);
    if (!m_settings->customRulesJson) return manager;
    // Custom rules need a custom server or offline mode. With rules set, offlineMode false and no
    // server entry, only the warning is logged and the manager is returned without them.
    if (server || m_settings->offlineMode) {
        manager->WithCustomDefaultRules(*m_settings->customRulesJson);
    } else {
        LogChannels::Privacy().LogWarningFormat(
            "{0}: Attempting to use custom rules with de default production server - unsupported, custom rules will be "
            "ignored",
            "PrivacyService");
    }
    return manager;
}

// The flag goes up before readiness is looked at, so it says that an answer came, not that the
// manager is usable.
void PrivacyService::OnPrivacyDetermined(const std::string& locationIso, const std::string& error) {
    m_isInitialized = true;
    LogChannels::Privacy().LogInformationFormat("Miravel's {0} found the restriction area to be {1}", "PrivacyManager",
                                                locationIso);
    // The pointer is null here if Dispose ran before the answer. The error text is logged only
    // when the manager is not ready.
    if (m_miravelPrivacyManager && !m_miravelPrivacyManager->IsReady()) {
        LogChannels::Privacy().LogErrorFormat("{0}: Unable to initialize Miravel's {1}\nError: {2}", "PrivacyService",
                                              "PrivacyManager", error);
    }
}

bool PrivacyService::analyticsConsent() const {
    return Manager().GetCheckboxStatus(PrivacyCheckboxType::AnalyticsTracking) != PrivacyCheckboxStatus::Denied;
}

bool PrivacyService::marketingConsent() const {
    return Manager().GetCheckboxStatus(PrivacyCheckboxType::MarketingTracking) != PrivacyCheckboxStatus::Denied;
}

std::string PrivacyService::eulaURL() const {
    return SettingOrRules(m_settings->eulaURL, &analytics::LegalUrls::EndUserLicenceAgreementUrl);
}

std::string PrivacyService::touURL() const {
    return SettingOrRules(m_settings->touURL, &analytics::LegalUrls::TermsOfUseUrl);
}

std::string PrivacyService::privacyPolicyURL() const {
    return SettingOrRules(m_settings->privacyPolicyURL, &analytics::LegalUrls::PrivacyPolicyUrl);
}

int PrivacyService::GetAdultAge() const {
    const analytics::RegulationRules* regulation = Manager().GetRegulation();
    // The empty test must come before the max, which has no defined result for an empty range.
    if (!regulation || regulation->AgeGroupRules.empty()) return 0;
    // The highest starting age wins, whatever the order of the groups: with groups from 0, 13 and
    // 18 the result is 18.
    return std::ranges::max(regulation->AgeGroupRules, {}, &analytics::AgeGroupRuleset::AgeFrom).AgeFrom;
}

bool PrivacyService::IsFeatureAllowed(analytics::Feature feature) const {
    return Manager().GetFeaturesInformation().IsFeatureAllowed(feature);
}

bool PrivacyService::IsFeatureAllowed(const std::string& featureName) const {
    return Manager().GetFeaturesInformation().IsFeatureAllowed(featureName);
}

const PrivacyManager& PrivacyService::Manager() const {
    if (!m_miravelPrivacyManager) throw NullReferenceException("The privacy service is not initialized.");
    return *m_miravelPrivacyManager;
}

// The member pointer picks which of the rules' links stands in for an empty setting. A filled
// setting returns before Manager() is called and so works before Initialize; an empty one throws
// there. Without legal links the result is an empty string.
std::string PrivacyService::SettingOrRules(const std::string& setting,
                                           std::string analytics::LegalUrls::* inRules) const {
    if (!setting.empty()) return setting;
    const analytics::LegalUrls* urls = Manager().GetLegalUrls();
    return urls ? urls->*inRules : std::string();
}

}  // namespace kinfolds::state
