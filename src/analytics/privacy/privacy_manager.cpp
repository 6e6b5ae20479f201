#include "analytics/privacy/privacy_manager.h"

#include <algorithm>

#include "analytics/privacy/ostrel_client.h"
#include "analytics/privacy/user_location.h"
#include "base/resources.h"
#include "base/text.h"

namespace kinfolds::analytics {
namespace {

using Resolver = LegalRestrictionResolver;

Logger s_featuresLog("Velmora.Miravel.PrivacyCore.FeaturesInformation");

template <class T>
bool HasWorldwide(const std::vector<T>& entries) {
    return std::ranges::count(entries, PrivacyManager::WorldwideRegulation, &T::Regulation) > 0;
}

template <class T>
const T* PointerTo(const std::optional<T>& value) {
    return value ? &*value : nullptr;
}

}  // namespace

PrivacyManager::PrivacyManager(const std::string& product, const std::string& key, bool showDebugLogs,
                               int timeoutInSeconds)
    : m_server(std::make_unique<OstrelHelper>(IsBlank(product) ? OstrelHelper::ProductParameterValue : product,
                                              IsBlank(key) ? OstrelHelper::KeyParameterValue : key)),
      m_timeout(timeoutInSeconds) {
    m_logger.Enable = showDebugLogs;
    m_server->WithDebugLogs(showDebugLogs).WithServer(MasterServiceProductionUrl).WithTimeout(timeoutInSeconds);

    m_logger.Info("Loading Privacy Rules from a save...");
    m_resolvedPrivacyRules = m_storageProvider->ReadStoredPrivacyRules();
    if (m_resolvedPrivacyRules) {
        m_logger.Info(Format("Stored Privacy Rules were loaded: {0}", m_resolvedPrivacyRules->Version));
    }
    Resolve();
    CheckEdition();
}

PrivacyManager::~PrivacyManager() = default;

void PrivacyManager::Initialize(OnPrivacyDeterminedCallback callback) {
    m_logger.Info("Initialise called. Legal flow starting.");
    if (IsBlank(UserLocation())) return DetectLocation(std::move(callback));
    FinishFlow(UserLocation(), std::move(callback)).Forget();
}

void PrivacyManager::DetectLocation(OnPrivacyDeterminedCallback callback) {
    UserLocationProviderResolver::Providers providers;
    if (m_customMockUserLocation && !m_customMockUserLocation->empty()) {
        providers = {std::make_shared<MockLocationProvider>(*m_customMockUserLocation)};
    } else {
        providers = {std::make_shared<OstrelLocationProvider>(m_timeout), std::make_shared<DeviceLocationProvider>()};
    }
    const auto onFound = Bind(this, [this, callback](const std::string& location, const std::string&) {
        m_logger.Info("Privacy rule is determined by location resolver as: " + location);
        FinishFlow(location, callback).Forget();
    });
    std::make_shared<UserLocationProviderResolver>(m_storageProvider, std::move(providers), onFound)->Process();
}

Task<> PrivacyManager::FinishFlow(std::string location, OnPrivacyDeterminedCallback callback) {
    m_logger.Info("Initialise called. Location: " + location + ".");
    std::string error;
    try {
        if (!m_isOfflineMode) TakeDownloadedRules(co_await m_server->UpdateRulesFromServerAsync());
    } catch (const std::exception& failure) {
        m_logger.Error(Format("Error when updating rules from the server: {0}", failure.what()));
        error = Format("\n{0}", failure.what());
    }
    Resolve();
    m_isReady = true;
    InvokeIfSet(callback, location, error);
}

void PrivacyManager::TakeDownloadedRules(PrivacyRulesPtr rules) {
    if (rules) {
        m_storageProvider->StorePrivacyRules(rules.get());
        m_isUpdated = true;
        m_logger.Info(Format("Server rules update: {0}", rules->Version));
    } else {
        m_logger.Info("Server rules are misconfigured and cannot be parsed!");
    }
    m_resolvedPrivacyRules = std::move(rules);
}

void PrivacyManager::Resolve() {
    m_resolvedRulesByTerritory = nullptr;
    m_resolvedRulesByAge = nullptr;
    if (!m_resolvedPrivacyRules) m_resolvedPrivacyRules = DefaultRules();
    m_resolvedRulesByTerritory = Resolver::ResolveRulesByIsoCode(m_resolvedPrivacyRules.get(), UserLocation());
    m_resolvedRulesByAge = Resolver::ResolveRulesByAge(m_resolvedRulesByTerritory, UserAge());
}

void PrivacyManager::CheckEdition() {
    const int accepted = m_storageProvider->ReadStoredLegalRulesVersion();
    if (!m_resolvedPrivacyRules || m_resolvedPrivacyRules->Version <= accepted) return;
    m_logger.Info(
        Format("Velmora Legal Rules update is available ({0}->{1})", accepted, m_resolvedPrivacyRules->Version));
    if (!GetPrivacyFlowCompleted()) return;
    m_logger.Info("Privacy flow to be reset now!");
    SetPrivacyFlowCompleted(false);
}

PrivacyRulesPtr PrivacyManager::DefaultRules() const {
    if (m_customDefaultPrivacyRules) return m_customDefaultPrivacyRules;
    if (const auto text = Resources::Load(DefaultRulesAssetName)) return PrivacyRules::FromJson(*text);
    m_logger.Warn("Default built-in Privacy rules not found in Resources: DefaultRules.json");
    return nullptr;
}

std::string PrivacyManager::UserLocation() const {
    return m_customMockUserLocation ? *m_customMockUserLocation : m_storageProvider->ReadStoredLocation();
}

void PrivacyManager::NoteIfNotReady() const {
    if (!m_isReady) m_logger.Info("Please Initialize before requesting rules");
}

PrivacyManager& PrivacyManager::WithServer(const std::string& customServerUrl) {
    m_logger.Info("Setting up custom server! " + customServerUrl);
    m_server->WithServer(customServerUrl);
    return *this;
}

PrivacyManager& PrivacyManager::WithCustomDefaultRules(const std::string& customDefaultRulesJson) {
    return WithCustomDefaultRules(PrivacyRules::FromJson(customDefaultRulesJson));
}

PrivacyManager& PrivacyManager::WithCustomDefaultRules(PrivacyRulesPtr customDefaultRules) {
    m_logger.Info("Setting up custom default rules!");
    if (!customDefaultRules || !HasWorldwide(customDefaultRules->Territories)) {
        m_logger.Info("Missing 'WW' Territory. We recommended to add this territory.");
    }
    if (!customDefaultRules || !HasWorldwide(customDefaultRules->Regulations)) {
        m_logger.Info("Missing 'WW' Regulations. We recommended to add this regulation.");
    }
    m_customDefaultPrivacyRules = std::move(customDefaultRules);
    m_resolvedPrivacyRules = nullptr;
    Resolve();
    return *this;
}

PrivacyManager& PrivacyManager::WithMockLocation(std::optional<std::string> locationIso) {
    m_logger.Info("Setting up mock location! " + locationIso.value_or(""));
    m_customMockUserLocation = std::move(locationIso);
    Resolve();
    return *this;
}

PrivacyManager& PrivacyManager::WithOfflineMode(bool isServerUpdateDisabled) {
    m_isOfflineMode = isServerUpdateDisabled;
    return *this;
}

PrivacyCheckboxStatus PrivacyManager::GetCheckboxStatus(PrivacyCheckboxType checkboxType) const {
    const PrivacyCheckboxStatus status = m_storageProvider->ReadStoredCheckboxStatus(checkboxType);
    m_logger.Info(Format("Privacy checkbox {0} values is : {1}", checkboxType, status));
    return status;
}

void PrivacyManager::SetCheckboxStatus(PrivacyCheckboxType checkboxType, bool enabled) {
    m_logger.Info(Format("Setting checkbox {0} to {1}", checkboxType, enabled));
    m_storageProvider->StoreCheckboxStatus(checkboxType, enabled);
}

bool PrivacyManager::GetPrivacyFlowCompleted() const {
    const bool isCompleted = m_storageProvider->ReadPrivacyFlowCompleted();
    m_logger.Info(Format("Privacy flow completed: {0}", isCompleted));
    return isCompleted;
}

void PrivacyManager::SetPrivacyFlowCompleted(bool isCompleted) {
    m_logger.Info(Format("Setting privacy flow completion to: {0}", isCompleted));
    IPrivacyStorageProvider& storage = *m_storageProvider;
    storage.StorePrivacyFlowCompleted(isCompleted);
    if (isCompleted) {
        const int inForce = m_resolvedPrivacyRules ? m_resolvedPrivacyRules->Version : -1;
        return storage.StoreLegalRulesVersion(std::max(storage.ReadStoredLegalRulesVersion(), inForce));
    }
    storage.StoreUserAge(-1);
    storage.StoreUserLocation({});
    storage.StorePrivacyRules(nullptr);
    storage.StoreLegalRulesVersion(-1);
    storage.StoreCheckboxStatus(PrivacyCheckboxType::AnalyticsTracking, false);
    storage.StoreCheckboxStatus(PrivacyCheckboxType::MarketingTracking, false);
}

void PrivacyManager::SetUserAge(int age) {
    m_logger.Info(Format("Storing user age: {0}", age));
    m_storageProvider->StoreUserAge(age);
    Resolve();
}

std::string PrivacyManager::GetUserRegion() const {
    m_logger.Info("User location is: " + UserLocation());
    return UserLocation();
}

const AgeGroupRuleset* PrivacyManager::GetRules() const {
    NoteIfNotReady();
    if (!m_resolvedRulesByAge) m_logger.Warn("Please set Age before requesting rules");
    return m_resolvedRulesByAge;
}

const AgeGroupRuleset* PrivacyManager::GetRules(int age) const {
    NoteIfNotReady();
    const AgeGroupRuleset* group = Resolver::ResolveRulesByAge(m_resolvedRulesByTerritory, age);
    m_logger.Info(Format("System determined the given age as: [{0}-{1}]", group ? ToText(group->AgeFrom) : "",
                         group ? ToText(group->AgeTo) : ""));
    return group;
}

const RegulationRules* PrivacyManager::GetRegulation() const {
    m_logger.Info("System determined regulation as: " +
                  (m_resolvedRulesByTerritory ? m_resolvedRulesByTerritory->Regulation : ""));
    return Resolver::ResolveRulesByIsoCode(m_resolvedPrivacyRules.get(), UserLocation());
}

const MarketingAndAnalyticsRules* PrivacyManager::GetMarketingAndAnalyticsRules() const {
    NoteIfNotReady();
    return m_resolvedPrivacyRules ? PointerTo(m_resolvedPrivacyRules->MarketingAndAnalytics) : nullptr;
}

const LegalUrls* PrivacyManager::GetLegalUrls() const {
    if (!m_isReady) m_logger.Info("Please Initialize before requesting URLs");
    return m_resolvedPrivacyRules ? PointerTo(m_resolvedPrivacyRules->LegalUrls) : nullptr;
}

const Translation* PrivacyManager::GetTranslation(const std::string& languageCode) const {
    if (!m_resolvedPrivacyRules) return nullptr;
    const std::vector<Translation>& translations = m_resolvedPrivacyRules->Translations;
    const std::string wanted = IsBlank(languageCode) ? EnglishLanguageCode : languageCode;
    const auto found = std::ranges::find(translations, wanted, &Translation::LanguageCode);
    return found == translations.end() ? nullptr : &*found;
}

FeaturesInformation PrivacyManager::GetFeaturesInformation() const {
    return FeaturesInformation(*this).WithDebugLogs(m_logger.Enable);
}

FeaturesInformation::FeaturesInformation(const PrivacyManager& privacyManager) : m_manager(privacyManager) {
    if (!m_manager.IsReady())
        s_featuresLog.Info("Please make sure the module is Ready before using FeaturesInformation");
    if (!m_manager.GetRules()) s_featuresLog.Info("Please make sure you set Age before using FeaturesInformation");
}

FeaturesInformation& FeaturesInformation::WithDebugLogs(bool showDebugLogs) {
    s_featuresLog.Enable = showDebugLogs;
    return *this;
}

bool FeaturesInformation::IsAllowed(const std::string& customFeatureName) const {
    const AgeGroupRuleset* group = m_manager.GetRules();
    const MarketingAndAnalyticsRules* bound = m_manager.GetMarketingAndAnalyticsRules();
    if (!group || !bound) {
        s_featuresLog.Error("Rules are not set: Please initialize the PrivacyManager first.");
        return false;
    }
    const bool hasAnalytics = group->IsChangeAllowed ? AnalyticsConsentGranted() : group->IsAnalyticsAllowed;
    const bool hasMarketing = group->IsChangeAllowed ? MarketingConsentGranted() : group->IsMarketingAllowed;
    return Resolver::Lists(group->FeaturesAllowed, customFeatureName) &&
           (hasAnalytics || !Resolver::Lists(bound->Analytics, customFeatureName)) &&
           (hasMarketing || !Resolver::Lists(bound->Marketing, customFeatureName));
}

bool FeaturesInformation::IsAllowed(Feature feature) const {
    return IsAllowed(EnumName(feature));
}

bool FeaturesInformation::GroupSays(bool AgeGroupRuleset::* flag) const {
    const AgeGroupRuleset* group = m_manager.GetRules();
    return group && group->*flag;
}

bool FeaturesInformation::IsChecked(PrivacyCheckboxType checkbox) const {
    return m_manager.GetCheckboxStatus(checkbox) == PrivacyCheckboxStatus::Allowed;
}

}  // namespace kinfolds::analytics
