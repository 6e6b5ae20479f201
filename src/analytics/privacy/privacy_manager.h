#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/core/analytics_logging.h"
#include "analytics/privacy/privacy_storage.h"
#include "base/task.h"

namespace kinfolds::analytics {

class FeaturesInformation;
class OstrelHelper;

// The error is empty when nothing went wrong.
using OnPrivacyDeterminedCallback = std::function<void(const std::string& locationIso, const std::string& error)>;

// The legal flow and the player's answers. Pointers that it gives are null where the rules have nothing to say, and
// last until other rules come into force.
class IPrivacyProvider : public virtual Owner {
public:
    virtual void Initialize(OnPrivacyDeterminedCallback callback) = 0;
    virtual bool IsReady() const = 0;
    // The player's age group.
    virtual const AgeGroupRuleset* GetRules() const = 0;
    virtual PrivacyCheckboxStatus GetCheckboxStatus(PrivacyCheckboxType checkboxType) const = 0;
    virtual void SetCheckboxStatus(PrivacyCheckboxType checkboxType, bool enabled) = 0;
    virtual std::string GetUserRegion() const = 0;
    virtual bool GetPrivacyFlowCompleted() const = 0;
    // False forgets age, location, saved rules and edition, and denies both consents.
    virtual void SetPrivacyFlowCompleted(bool isCompleted) = 0;
    virtual void SetUserAge(int age) = 0;
    virtual const MarketingAndAnalyticsRules* GetMarketingAndAnalyticsRules() const = 0;
    virtual const RegulationRules* GetRegulation() const = 0;
    virtual FeaturesInformation GetFeaturesInformation() const = 0;
    virtual IPrivacyProvider& WithServer(const std::string& customServerUrl) = 0;
    virtual IPrivacyProvider& WithCustomDefaultRules(PrivacyRulesPtr customDefaultRules) = 0;
    virtual IPrivacyProvider& WithCustomDefaultRules(const std::string& customDefaultRulesJson) = 0;
    virtual IPrivacyProvider& WithMockLocation(std::optional<std::string> locationIso) = 0;
    // Whether rules were downloaded and saved in this run.
    virtual bool IsUpdated() const = 0;
    virtual IPrivacyProvider& WithOfflineMode(bool isServerUpdateDisabled) = 0;
    virtual const AgeGroupRuleset* GetRules(int age) const = 0;
    virtual const LegalUrls* GetLegalUrls() const = 0;
    virtual const Translation* GetTranslation(const std::string& languageCode) const = 0;
};

// Decides from country, regulation and age which consents the game must ask for. Whatever the servers do, its flow
// ends ready: a failed download puts the default rules in force for the run.
class PrivacyManager : public IPrivacyProvider {
public:
    static constexpr const char* MasterServiceProductionUrl = "https://rules.velmora.example";
    static constexpr const char* MasterServiceDevelopmentUrl = "https://rules.dev.velmora.example";
    static constexpr const char* DefaultRulesAssetName = "DefaultRules";
    static constexpr const char* WorldwideRegulation = LegalRestrictionResolver::WorldwideRegulation;
    static constexpr const char* EnglishLanguageCode = "en";

    // A blank product or key stands for the service's default.
    PrivacyManager(const std::string& product, const std::string& key, bool showDebugLogs, int timeoutInSeconds);
    ~PrivacyManager() override;

    void Initialize(OnPrivacyDeterminedCallback callback) override;
    bool IsReady() const override { return m_isReady; }
    const AgeGroupRuleset* GetRules() const override;
    PrivacyCheckboxStatus GetCheckboxStatus(PrivacyCheckboxType checkboxType) const override;
    void SetCheckboxStatus(PrivacyCheckboxType checkboxType, bool enabled) override;
    std::string GetUserRegion() const override;
    bool GetPrivacyFlowCompleted() const override;
    void SetPrivacyFlowCompleted(bool isCompleted) override;
    void SetUserAge(int age) override;
    const MarketingAndAnalyticsRules* GetMarketingAndAnalyticsRules() const override;
    const RegulationRules* GetRegulation() const override;
    FeaturesInformation GetFeaturesInformation() const override;
    PrivacyManager& WithServer(const std::string& customServerUrl) override;
    PrivacyManager& WithCustomDefaultRules(PrivacyRulesPtr customDefaultRules) override;
    PrivacyManager& WithCustomDefaultRules(const std::string& customDefaultRulesJson) override;
    PrivacyManager& WithMockLocation(std::optional<std::string> locationIso) override;
    bool IsUpdated() const override { return m_isUpdated; }
    PrivacyManager& WithOfflineMode(bool isServerUpdateDisabled) override;
    const AgeGroupRuleset* GetRules(int age) const override;
    const LegalUrls* GetLegalUrls() const override;
    const Translation* GetTranslation(const std::string& languageCode) const override;

private:
    PrivacyRulesPtr DefaultRules() const;
    std::string UserLocation() const;
    int UserAge() const { return m_storageProvider->ReadStoredUserAge(); }

    void DetectLocation(OnPrivacyDeterminedCallback callback);
    Task<> FinishFlow(std::string location, OnPrivacyDeterminedCallback callback);
    void TakeDownloadedRules(PrivacyRulesPtr rules);
    void Resolve();
    void CheckEdition();
    void NoteIfNotReady() const;

    Logger m_logger{"Velmora.Miravel.PrivacyCore.PrivacyManager"};
    std::shared_ptr<IPrivacyStorageProvider> m_storageProvider = std::make_shared<LocalStorageProvider>();
    std::unique_ptr<OstrelHelper> m_server;
    bool m_isOfflineMode = false;
    bool m_isReady = false;
    bool m_isUpdated = false;
    PrivacyRulesPtr m_customDefaultPrivacyRules;
    std::optional<std::string> m_customMockUserLocation;
    PrivacyRulesPtr m_resolvedPrivacyRules;
    const RegulationRules* m_resolvedRulesByTerritory = nullptr;
    const AgeGroupRuleset* m_resolvedRulesByAge = nullptr;
    int m_timeout;
};

// Answers the game's consent and feature questions from a manager, as it stands at each call. Without an age group
// every answer that depends on one is false. Do not keep it beyond its manager.
class FeaturesInformation {
public:
    explicit FeaturesInformation(const PrivacyManager& privacyManager);
    FeaturesInformation& WithDebugLogs(bool showDebugLogs);

    bool CanUserChangeConsent() const { return GroupSays(&AgeGroupRuleset::IsChangeAllowed); }
    bool GetDefaultAnalyticsConsent() const { return GroupSays(&AgeGroupRuleset::IsAnalyticsAllowed); }
    bool GetDefaultMarketingConsent() const { return GroupSays(&AgeGroupRuleset::IsMarketingAllowed); }
    // The checkboxes alone.
    bool AnalyticsConsentGranted() const { return IsChecked(PrivacyCheckboxType::AnalyticsTracking); }
    bool MarketingConsentGranted() const { return IsChecked(PrivacyCheckboxType::MarketingTracking); }
    bool IsAnalyticsConsentGranted() const { return GetDefaultAnalyticsConsent() && AnalyticsConsentGranted(); }
    bool IsMarketingConsentGranted() const { return GetDefaultMarketingConsent() && MarketingConsentGranted(); }

    // Whether the age group lists the feature and every consent that it needs is there.
    bool IsAllowed(const std::string& customFeatureName) const;
    bool IsAllowed(Feature feature) const;
    bool IsFeatureAllowed(const std::string& customFeatureName) const { return IsAllowed(customFeatureName); }
    bool IsFeatureAllowed(Feature feature) const { return IsAllowed(feature); }

private:
    bool GroupSays(bool AgeGroupRuleset::* flag) const;
    bool IsChecked(PrivacyCheckboxType checkbox) const;

    const PrivacyManager& m_manager;
};

}  // namespace kinfolds::analytics
