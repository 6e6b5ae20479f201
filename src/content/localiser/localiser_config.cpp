/*
 * Holds which languages exist, which of them are supported, and which one a device language leads
 * to. Lookups by id, sku or device language answer None or its entry when nothing fits, so callers
 * test for support instead of for a missing result. That depends on the entry for None being put
 * back whenever the languages are cleared.
 */
#include "content/localiser/localiser_config.h"

#include "base/enum_names.h"
#include "base/text.h"
#include "content/framework/content_exceptions.h"

namespace kinfolds::content {

// Needs an empty device mapping: language entries are replaced when added again, but a second
// mapping of the same device language throws. Call Clear first to set up again.
void LocaliserConfig::SetupDefaultConfig() {
    const struct {
        ELanguageId id;
        const char* isoCode;
        std::vector<SystemLanguage> deviceLanguages;
    } languages[] = {
        {ELanguageId::ChineseSimplified, "zh-CN", {SystemLanguage::Chinese, SystemLanguage::ChineseSimplified}},
        {ELanguageId::ChineseTraditional, "zh-TW", {SystemLanguage::ChineseTraditional}},
        {ELanguageId::English, "en-US", {SystemLanguage::English}},
        {ELanguageId::French, "fr-FR", {SystemLanguage::French}},
        {ELanguageId::German, "de-DE", {SystemLanguage::German}},
        {ELanguageId::Italian, "it-IT", {SystemLanguage::Italian}},
        {ELanguageId::Japanese, "ja-JP", {SystemLanguage::Japanese}},
        {ELanguageId::Korean, "ko-KR", {SystemLanguage::Korean}},
        {ELanguageId::Portuguese, "pt-BR", {SystemLanguage::Portuguese}},
        {ELanguageId::Russian, "ru-RU", {SystemLanguage::Russian}},
        {ELanguageId::Spanish, "es-ES", {SystemLanguage::Spanish, SystemLanguage::Basque, SystemLanguage::Catalan}},
        {ELanguageId::Turkish, "tr-TR", {SystemLanguage::Turkish}},
    };
    AddLanguageConfig({});
    for (const auto& [id, isoCode, deviceLanguages] : languages) {
        // The sku is the enumerator's name in lower case, such as "english". Renaming an
        // enumerator therefore changes the file that is read and orphans stored choices.
        AddLanguageConfig({id, ToLower(EnumName(id)), isoCode, true});
        for (const SystemLanguage deviceLanguage : deviceLanguages) {
            AddSystemLanguageToLanguageId(deviceLanguage, id);
        }
    }
    DefaultLanguageId = ELanguageId::English;
}

// Leaves no language to choose, not even a default, until new ones are added.
void LocaliserConfig::Clear() {
    DefaultLanguageId = ELanguageId::None;
    ClearLanguageConfigs();
    ClearSystemLanguageToLanguageIds();
}

void LocaliserConfig::ClearLanguageConfigs() {
    m_languageConfigs.clear();
    AddLanguageConfig({});
}

// The id is read first because the config is moved from in the next statement.
void LocaliserConfig::AddLanguageConfig(LanguageConfig config) {
    const ELanguageId id = config.Id;
    m_languageConfigs[id] = std::move(config);
}

const LanguageConfig& LocaliserConfig::GetLanguageConfigById(ELanguageId id) const {
    return m_languageConfigs.at(m_languageConfigs.contains(id) ? id : ELanguageId::None);
}

const LanguageConfig& LocaliserConfig::GetLanguageConfigBySku(std::string_view sku) const {
    for (const auto& [id, config] : m_languageConfigs) {
        if (config.Sku == sku) return config;
    }
    return GetLanguageConfigById(ELanguageId::None);
}

// The two flags are compared for being different. For "unsupported except English", English gives
// false != true, so it is supported, and French gives false != false, so it is not. Exceptions
// that are not configured have no effect.
void LocaliserConfig::SetSupport(bool isSupported, const std::set<ELanguageId>& exceptions) {
    for (auto entry = m_languageConfigs.begin(); entry != m_languageConfigs.end(); ++entry) {
        entry.value().IsSupported = entry.key() != ELanguageId::None && isSupported != exceptions.contains(entry.key());
    }
}

void LocaliserConfig::AddSystemLanguageToLanguageId(SystemLanguage language, ELanguageId id) {
    // A failed emplace leaves the earlier mapping in place.
    if (!m_systemLanguageToLanguageIds.emplace(language, id).second) throw DuplicateKeyException(EnumName(language));
}

ELanguageId LocaliserConfig::GetLanguageIdFromSystemLanguage(SystemLanguage language) const {
    return ValueOr(m_systemLanguageToLanguageIds, language, ELanguageId::None);
}

}  // namespace kinfolds::content
