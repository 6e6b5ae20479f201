#include "analytics/privacy/privacy_rules.h"

#include <algorithm>

#include "base/json_members.h"

namespace kinfolds::analytics {
namespace {

// Each record names its members once, for reading and for writing.
#define MEMBER(name) visit(#name, record.name)

template <class Record, class Visit>
void VisitMembers(Record& record, Visit visit) {
    using T = std::remove_const_t<Record>;
    if constexpr (std::is_same_v<T, PrivacyRules>) {
        MEMBER(Version), MEMBER(Regulations), MEMBER(Territories);
        MEMBER(MarketingAndAnalytics), MEMBER(LegalUrls), MEMBER(Translations);
    } else if constexpr (std::is_same_v<T, RegulationRules>) {
        MEMBER(Regulation), MEMBER(AgeGroupRules);
    } else if constexpr (std::is_same_v<T, RegulationIsoCodes>) {
        MEMBER(Regulation), MEMBER(IsoCodes);
    } else if constexpr (std::is_same_v<T, AgeGroupRuleset>) {
        MEMBER(AgeFrom), MEMBER(AgeTo), MEMBER(IsAnalyticsAllowed), MEMBER(IsMarketingAllowed);
        MEMBER(IsChangeAllowed), MEMBER(FeaturesAllowed);
    } else if constexpr (std::is_same_v<T, MarketingAndAnalyticsRules>) {
        MEMBER(Marketing), MEMBER(Analytics);
    } else if constexpr (std::is_same_v<T, LegalUrls>) {
        MEMBER(EndUserLicenceAgreementUrl), MEMBER(PrivacyPolicyUrl), MEMBER(TermsOfUseUrl);
    } else {
        MEMBER(LanguageCode), MEMBER(PrivacyAgePopupText), MEMBER(PrivacyAgePopupButtonText);
        MEMBER(PrivacyRulesPopupText), MEMBER(PrivacyRulesPopupButtonText), MEMBER(PrivacyRulesMarketingText);
        MEMBER(PrivacyRulesAnalyticsText), MEMBER(AttPrePopupText), MEMBER(AttPrePopupButtonText);
    }
}

#undef MEMBER

template <class T>
concept Plain = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;
template <class T>
concept Optional = requires(T value) { value.has_value(); };
template <class T>
concept List = requires(T value) { value.emplace_back(); };

template <class T>
void Read(const Json& json, T& value) {
    if constexpr (Plain<T>) {
        value = ReadMember<T>({{"value", json}}, "value");
    } else if constexpr (Optional<T>) {
        Read(json, value.emplace());
    } else if constexpr (List<T>) {
        if (!json.is_array()) throw FormatException("Expected a list in the privacy rules.");
        for (const Json& entry : json) {
            if (!entry.is_null()) Read(entry, value.emplace_back());
        }
    } else {
        VisitMembers(value, [&](const char* name, auto& member) {
            if (const Json* found = FindMember(json, name)) Read(*found, member);
        });
    }
}

template <class T>
Json Write(const T& value) {
    Json json;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!value.empty()) json = value;
    } else if constexpr (Plain<T>) {
        json = value;
    } else if constexpr (Optional<T>) {
        if (value) json = Write(*value);
    } else if constexpr (List<T>) {
        for (const auto& entry : value) {
            json.push_back(Write(entry));
        }
    } else {
        VisitMembers(value, [&](const char* name, const auto& member) { json[name] = Write(member); });
    }
    return json;
}

template <class T, class Test>
const T* FirstWhere(const std::vector<T>& items, Test test) {
    const auto found = std::ranges::find_if(items, test);
    return found == items.end() ? nullptr : &*found;
}

template <class T>
const T* FirstOfRegulation(const std::vector<T>& items, std::string_view regulation) {
    return FirstWhere(items, [&](const T& item) { return EqualsIgnoreCase(item.Regulation, regulation); });
}

}  // namespace

PrivacyRulesPtr PrivacyRules::FromJson(std::string_view text) {
    const Json json = IsBlank(text) ? Json() : ParseJson(text);
    if (json.is_null()) return nullptr;
    auto rules = std::make_shared<PrivacyRules>();
    Read(json, *rules);
    return rules;
}

std::string PrivacyRules::ToJson() const {
    return JsonText(Write(*this));
}

const RegulationRules* LegalRestrictionResolver::ResolveRulesByIsoCode(const PrivacyRules* privacyRules,
                                                                       std::string_view countryIso) {
    if (!privacyRules) return nullptr;
    const RegulationIsoCodes* territory = FirstWhere(
        privacyRules->Territories, [&](const RegulationIsoCodes& each) { return Lists(each.IsoCodes, countryIso); });
    if (!territory) territory = FirstOfRegulation(privacyRules->Territories, WorldwideRegulation);
    return FirstOfRegulation(privacyRules->Regulations, territory ? territory->Regulation : "");
}

const AgeGroupRuleset* LegalRestrictionResolver::ResolveRulesByAge(const RegulationRules* rules, int age) {
    if (!rules) return nullptr;
    return FirstWhere(rules->AgeGroupRules,
                      [&](const AgeGroupRuleset& group) { return group.AgeFrom <= age && age <= group.AgeTo; });
}

bool LegalRestrictionResolver::Lists(const std::vector<std::string>& names, std::string_view name) {
    return FirstWhere(names, [&](const std::string& each) { return EqualsIgnoreCase(each, name); }) != nullptr;
}

}  // namespace kinfolds::analytics
