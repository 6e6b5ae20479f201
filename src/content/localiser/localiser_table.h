#pragma once

#include <unordered_map>

#include "content/framework/content_updater.h"
#include "content/localiser/localiser_config.h"

namespace kinfolds::content {

class ILocaliserRawDataProvider;

// The finished texts of one language. A text may embed another as <TID>; a patch of either is seen at the next lookup.
// An unknown id reads "#" + id, and an id without a text "@" + id.
class LocaliserTable final : public virtual Owner {
public:
    // The table under which texts are patched: a row for each text id and a column for each language.
    static constexpr std::string_view UPDATER_LOCALISER_TABLE_NAME = "languages";
    // How a text in which a "<" has no ">" after it begins, in place of its words.
    static constexpr std::string_view UNCLOSED_REFERENCE = "Sentence error in '";

    // It starts in the default language. A text left empty in its language is taken from the fallback table, if any.
    LocaliserTable(const LocaliserConfig& config, const ILocaliserRawDataProvider& rawDataProvider,
                   std::shared_ptr<IContentUpdater> updater, const LocaliserTable* fallbackLanguageTable);
    ~LocaliserTable() override;

    ELanguageId Language() const { return m_language; }
    void SetLanguage(ELanguageId language);
    bool ContainsTid(const std::string& tid) const;
    std::string GetText(const std::string& tid);

private:
    AttributeText FindText(const std::string& tid, int index) const;
    std::string ReadText(const std::string& tid);
    std::string ResolveReferences(const std::string& tid, const std::string& text);
    bool OnPatch(std::string_view tableName, std::string_view tid, std::string_view languageSku, const AttributeText&);
    void Forget(const std::string& tid);
    const std::string& LanguageSku() const { return m_config.GetLanguageConfigById(m_language).Sku; }

    const LocaliserConfig& m_config;
    const ILocaliserRawDataProvider& m_rawDataProvider;
    std::shared_ptr<IContentUpdater> m_updater;
    const LocaliserTable* m_fallbackLanguageTable;
    ELanguageId m_language;
    std::unordered_map<std::string, std::string> m_texts;
    // For each embedded id, the ids whose texts embed it.
    std::unordered_map<std::string, std::set<std::string>> m_replacedTids;
    std::set<std::string> m_tidsFromFallbackLanguage;
    std::set<std::string> m_tidsBeingResolved;
};

}  // namespace kinfolds::content
