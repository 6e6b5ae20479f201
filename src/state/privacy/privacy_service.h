#pragma once

#include <map>

#include "analytics/privacy/privacy_manager.h"
#include "engine/assets/assets.h"
#include "foundation/services/service_locator.h"
#include "network/settings/environment.h"

namespace kinfolds::state {

struct PrivacyServiceSettings : engine::Asset {
    using UrlPerEnvironmentDictionary = std::map<network::Environment::EType, std::string>;

    static constexpr const char* kAddress = "Assets/Settings/PrivacyServiceSettings.asset";

    static void Describe(engine::Fields<PrivacyServiceSettings>& fields);

    // These two are used with a custom server only.
    std::string product = "com.velmora.kinfolds";
    std::string key = "privacy";
    bool offlineMode = false;
    // A rules document that takes the place of the built-in one.
    std::optional<std::string> customRulesJson;
    UrlPerEnvironmentDictionary customServerUrls;
    std::string legalDocURL = "https://legal.velmora.example/";
    std::string partnersURL = "https://legal.velmora.example/cookies/";
    // Where one of these is empty, the rules' own address is used.
    std::string eulaURL;
    std::string touURL;
    std::string privacyPolicyURL;
};

// The game's consent, feature and legal-link questions. Those that ask the provider throw before Initialize.
class IPrivacyService : public virtual foundation::IService {
public:
    // Null before Initialize and after Dispose.
    virtual std::shared_ptr<analytics::PrivacyManager> provider() const = 0;
    // True from the legal flow's first answer on, whatever that was.
    virtual bool isInitialized() const = 0;
    // True unless the player has refused.
    virtual bool analyticsConsent() const = 0;
    virtual bool marketingConsent() const = 0;
    virtual std::string legalDocURL() const = 0;
    virtual std::string partnersURL() const = 0;
    virtual std::string eulaURL() const = 0;
    virtual std::string touURL() const = 0;
    virtual std::string privacyPolicyURL() const = 0;

    virtual void Initialize() = 0;
    // Where the regulation's oldest age group begins; 0 without one.
    virtual int GetAdultAge() const = 0;
    virtual bool IsFeatureAllowed(analytics::Feature feature) const = 0;
    virtual bool IsFeatureAllowed(const std::string& featureName) const = 0;
};

// Runs the privacy manager against the rules server of the current network environment.
class PrivacyService : public IPrivacyService {
public:
    PrivacyService(network::Environment networkEnvironment, std::shared_ptr<PrivacyServiceSettings> settings);
    void Dispose() override { m_miravelPrivacyManager.reset(); }

    std::shared_ptr<analytics::PrivacyManager> provider() const override { return m_miravelPrivacyManager; }
    bool isInitialized() const override { return m_isInitialized; }
    bool analyticsConsent() const override;
    bool marketingConsent() const override;
    std::string legalDocURL() const override { return m_settings->legalDocURL; }
    std::string partnersURL() const override { return m_settings->partnersURL; }
    std::string eulaURL() const override;
    std::string touURL() const override;
    std::string privacyPolicyURL() const override;

    void Initialize() override;
    int GetAdultAge() const override;
    bool IsFeatureAllowed(analytics::Feature feature) const override;
    bool IsFeatureAllowed(const std::string& featureName) const override;

private:
    std::shared_ptr<analytics::PrivacyManager> CreateManager() const;
    void OnPrivacyDetermined(const std::string& locationIso, const std::string& error);
    const analytics::PrivacyManager& Manager() const;
    std::string SettingOrRules(const std::string& setting, std::string analytics::LegalUrls::* inRules) const;

    network::Environment m_networkEnvironment;
    std::shared_ptr<PrivacyServiceSettings> m_settings;
    std::shared_ptr<analytics::PrivacyManager> m_miravelPrivacyManager;
    bool m_isInitialized = false;
};

}  // namespace kinfolds::state
