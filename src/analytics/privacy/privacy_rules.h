#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The legal rules document. Member names are its JSON keys; a text or list that it leaves out is empty here.
namespace kinfolds::analytics {

// The rules list features under these names, so the spelling is data.
enum class Feature {
    NotSet,
    SNS,
    GlobalChat,
    ChildFriendly,
    TargetedAds,
    PersonalizedOffers,
    QVR,
    FacebookAds,
    FacebookAnalytics,
    AppsFlyer,
    AppsFlyerAnalytics,
    FirebaseAnalytics,
    FirebaseCrashlytics,
    ATT
};

struct AgeGroupRuleset {
    // Both bounds are included.
    int AgeFrom = 0;
    int AgeTo = 0;
    // The default answers, which also decide while the player may not change them.
    bool IsAnalyticsAllowed = false;
    bool IsMarketingAllowed = false;
    bool IsChangeAllowed = false;
    std::vector<std::string> FeaturesAllowed;
};

struct RegulationRules {
    std::string Regulation;
    std::vector<AgeGroupRuleset> AgeGroupRules;
};

// A territory: the countries in which one regulation applies.
struct RegulationIsoCodes {
    std::string Regulation;
    std::vector<std::string> IsoCodes;
};

// The features that need each consent.
struct MarketingAndAnalyticsRules {
    std::vector<std::string> Marketing;
    std::vector<std::string> Analytics;
};

struct LegalUrls {
    std::string EndUserLicenceAgreementUrl;
    std::string PrivacyPolicyUrl;
    std::string TermsOfUseUrl;
};

struct Translation {
    std::string LanguageCode;
    std::string PrivacyAgePopupText;
    std::string PrivacyAgePopupButtonText;
    std::string PrivacyRulesPopupText;
    std::string PrivacyRulesPopupButtonText;
    std::string PrivacyRulesMarketingText;
    std::string PrivacyRulesAnalyticsText;
    std::string AttPrePopupText;
    std::string AttPrePopupButtonText;
};

struct PrivacyRules {
    // Keys match in any case. Null for a blank text and for "null"; throws FormatException for one that is no document.
    static std::shared_ptr<const PrivacyRules> FromJson(std::string_view text);
    std::string ToJson() const;

    // An edition above the one that the player accepted has them asked again.
    int Version = 1;
    std::vector<RegulationRules> Regulations;
    std::vector<RegulationIsoCodes> Territories;
    std::optional<MarketingAndAnalyticsRules> MarketingAndAnalytics;
    std::optional<analytics::LegalUrls> LegalUrls;
    std::vector<Translation> Translations;
};

using PrivacyRulesPtr = std::shared_ptr<const PrivacyRules>;

// Finds what applies to a player. The first match counts, names match in any case, and answers point into the argument.
struct LegalRestrictionResolver {
    static constexpr const char* WorldwideRegulation = "WW";

    // A country that no territory lists falls under the worldwide one.
    static const RegulationRules* ResolveRulesByIsoCode(const PrivacyRules* privacyRules, std::string_view countryIso);
    static const AgeGroupRuleset* ResolveRulesByAge(const RegulationRules* rules, int age);
    static bool Lists(const std::vector<std::string>& names, std::string_view name);
};

}  // namespace kinfolds::analytics
