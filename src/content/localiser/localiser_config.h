#pragma once

#include <set>
#include <string>

#include "base/collections.h"
#include "foundation/kernel/localization/localiser.h"

namespace kinfolds::content {

using foundation::ELanguageId;

// The languages that a device can report and that matter to the game.
enum class SystemLanguage {
    Unknown,
    Basque,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Turkish,
};

struct LanguageConfig {
    ELanguageId Id = ELanguageId::None;
    // The name of the language's file, and of the language in patches and in the stored preference.
    std::string Sku;
    std::string IsoCode;
    bool IsSupported = false;
};

// The languages on offer. It starts with all twelve supported and English as the default. There is always an entry for
// None, which is never supported and stands in for any language that is not configured.
class LocaliserConfig {
public:
    LocaliserConfig() { SetupDefaultConfig(); }

    void SetupDefaultConfig();
    void Clear();
    void ClearLanguageConfigs();
    void ClearSystemLanguageToLanguageIds() { m_systemLanguageToLanguageIds.clear(); }

    // An entry with the same id is replaced in its place.
    void AddLanguageConfig(LanguageConfig config);
    const OrderedMap<ELanguageId, LanguageConfig>& GetLanguageConfigs() const { return m_languageConfigs; }
    const LanguageConfig& GetLanguageConfigById(ELanguageId id) const;
    const LanguageConfig& GetLanguageConfigBySku(std::string_view sku) const;
    void SetAllLanguagesAsSupportedExcept(const std::set<ELanguageId>& ids = {}) { SetSupport(true, ids); }
    void SetAllLanguagesAsUnsupportedExcept(const std::set<ELanguageId>& ids = {}) { SetSupport(false, ids); }

    // Throws for a device language that is mapped already.
    void AddSystemLanguageToLanguageId(SystemLanguage language, ELanguageId id);
    ELanguageId GetLanguageIdFromSystemLanguage(SystemLanguage language) const;

    ELanguageId DefaultLanguageId = ELanguageId::None;

private:
    void SetSupport(bool isSupported, const std::set<ELanguageId>& exceptions);

    OrderedMap<ELanguageId, LanguageConfig> m_languageConfigs;
    OrderedMap<SystemLanguage, ELanguageId> m_systemLanguageToLanguageIds;
};

}  // namespace kinfolds::content
