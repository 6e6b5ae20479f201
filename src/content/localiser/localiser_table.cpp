/*
 * Turns a text id into the finished text of one language and caches it. GetText reads the raw
 * text, a patch before a shipped row, then puts other texts in place of their "<id>" references by
 * calling itself. While doing so it records which texts embed which and which were borrowed from
 * the fallback table. A patch uses those records to drop the cached texts it affects, and they are
 * rebuilt when next asked for.
 */
#include "content/localiser/localiser_table.h"

#include "base/text.h"
#include "content/framework/log_channels.h"
#include "content/localiser/localiser_raw_data_provider.h"

namespace kinfolds::content {

// The provider and the fallback table are not owned and must outlive this table.
LocaliserTable::LocaliserTable(const LocaliserConfig& config, const ILocaliserRawDataProvider& rawDataProvider,
                               std::shared_ptr<IContentUpdater> updater, const LocaliserTable* fallbackLanguageTable)
    : m_config(config),
      m_rawDataProvider(rawDataProvider),
      m_updater(std::move(updater)),
      m_fallbackLanguageTable(fallbackLanguageTable),
      m_language(config.DefaultLanguageId) {
    if (m_updater) m_updater->AddSetAttributeByDefinitionSkuDelegate(this, Bind(this, &LocaliserTable::OnPatch));
}

LocaliserTable::~LocaliserTable() {
    // The updater would otherwise keep a delegate bound to a destroyed table.
    if (m_updater) m_updater->RemoveSetAttributeByDefinitionSkuDelegate(this);
}

void LocaliserTable::SetLanguage(ELanguageId language) {
    // Setting the same language again keeps the cache.
    if (std::exchange(m_language, language) == language) return;
    m_texts.clear();
    m_replacedTids.clear();
    m_tidsFromFallbackLanguage.clear();
}

bool LocaliserTable::ContainsTid(const std::string& tid) const {
    return m_texts.contains(tid) || m_rawDataProvider.ContainsTid(tid);
}

std::string LocaliserTable::GetText(const std::string& tid) {
    if (const std::string* cached = FindValue(m_texts, tid)) return *cached;
    const std::string text = ReadText(tid);
    // Marks the text as in progress, so that a reference leading back to it is noticed instead of
    // recursing without end.
    m_tidsBeingResolved.insert(tid);
    const std::string resolved = ResolveReferences(tid, text);
    m_tidsBeingResolved.erase(tid);
    // Turns a written backslash and "n" into a real line break.
    return m_texts[tid] = ReplaceAll(resolved, "\\n", "\n");
}

// The patched or shipped text as it is written; nothing when the language has no row for it.
AttributeText LocaliserTable::FindText(const std::string& tid, int index) const {
    // A patch wins even when it is empty; ReadText then treats it like an empty shipped text.
    if (m_updater) {
        if (auto patch = m_updater->GetAttributeByDefinitionSku(UPDATER_LOCALISER_TABLE_NAME, tid, LanguageSku())) {
            return patch;
        }
    }
    const auto table = m_rawDataProvider.GetRawDataTable(m_language);
    if (!table) LogChannels::Localiser().LogErrorFormat("No localiser table found for language: {0}", m_language);
    if (!table || !table->HasDefinition(index)) return std::nullopt;
    return table->GetAttributeAsString(index, ILocaliserRawDataProvider::TidAttributeName);
}

std::string LocaliserTable::ReadText(const std::string& tid) {
    const int index = m_rawDataProvider.GetIndexFromTid(tid);
    // Checked before any patch is looked up, so a patch cannot add a new id. "#" marks an unknown
    // id, "@" one without a text.
    if (index < 0) return "#" + tid;
    AttributeText text = FindText(tid, index);
    // Only an empty text is borrowed; a missing row goes straight to "@". The fallback gives its
    // raw text, so references inside it are resolved in the current language.
    if (text == "" && m_fallbackLanguageTable && m_fallbackLanguageTable->Language() != m_language) {
        text = m_fallbackLanguageTable->FindText(tid, index);
        m_tidsFromFallbackLanguage.insert(tid);
    }
    return text && !text->empty() ? *text : "@" + tid;
}

// What is put in has been resolved already and is not searched again, so a cycle cannot keep this going.
std::string LocaliserTable::ResolveReferences(const std::string& tid, const std::string& text) {
    std::string result;
    size_t copied = 0;
    // In "Buy <gold> now" the brackets are at 4 and 9, so "Buy " and the text of "gold" are added
    // and copying goes on from 10. A candidate that is no text id, such as "<b>", stays as
    // written.
    for (size_t open = text.find('<'); open != std::string::npos;) {
        const size_t close = text.find('>', open);
        if (close == std::string::npos) {
            return std::string(UNCLOSED_REFERENCE) + result + text.substr(copied) + "' . The symbol > didn't find";
        }
        const std::string candidate = text.substr(open + 1, close - open - 1);
        if (m_rawDataProvider.ContainsTid(candidate)) {
            m_replacedTids[candidate].insert(tid);
            // copied does not move here, so the reference that closes a cycle remains visible in
            // the text.
            if (m_tidsBeingResolved.contains(candidate)) {
                LogChannels::Localiser().LogErrorFormat("The text {0} embeds itself by way of {1}", candidate, tid);
            } else {
                result += text.substr(copied, open - copied) + GetText(candidate);
                copied = close + 1;
            }
        }
        open = text.find('<', close);
    }
    return result + text.substr(copied);
}

bool LocaliserTable::OnPatch(std::string_view tableName, std::string_view tid, std::string_view languageSku,
                             const AttributeText&) {
    if (tableName != UPDATER_LOCALISER_TABLE_NAME) return false;
    const bool isOfFallback = m_fallbackLanguageTable && languageSku == m_fallbackLanguageTable->LanguageSku();
    // A patch to the fallback language matters only for texts borrowed from it. The new value is
    // not used here, as the next GetText reads it from the updater.
    if (languageSku == LanguageSku() || (isOfFallback && m_tidsFromFallbackLanguage.erase(std::string(tid)))) {
        Forget(std::string(tid));
    }
    return true;
}

// Drops a cached text and those that embed it.
void LocaliserTable::Forget(const std::string& tid) {
    // Erasing before visiting the embedders ends the recursion when texts embed each other.
    if (!m_texts.erase(tid)) return;
    // Taken out of the map first, so that the nested calls cannot change the set being walked.
    const auto embedders = m_replacedTids.extract(tid);
    if (!embedders) return;
    for (const std::string& embedder : embedders.mapped()) {
        Forget(embedder);
    }
}

}  // namespace kinfolds::content
