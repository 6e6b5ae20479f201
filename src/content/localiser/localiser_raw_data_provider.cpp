/*
 * Gives each language a table id in a raw data provider and keeps the shared list of text ids,
 * whose positions are the row indexes in the language tables. The file version reads that list
 * from a table of its own at the first load, while the in-memory version takes it from the first
 * language added. A table id of -1 marks a language that is not held, and requests for it are
 * dropped before they reach the raw provider.
 */
#include "content/localiser/localiser_raw_data_provider.h"

#include "base/dispatcher.h"

namespace kinfolds::content {

void LocaliserRawDataProvider::UnloadLanguage(ELanguageId language) {
    if (IsLanguageSupported(language)) m_provider->UnloadTables({GetTableIdFromLanguageId(language)});
}

std::optional<std::string> LocaliserRawDataProvider::GetTidFromIndex(int index) const {
    return HasIndex(m_tids, index) ? std::optional(m_tids[index]) : std::nullopt;
}

std::shared_ptr<IRawDataTable> LocaliserRawDataProvider::GetRawDataTable(ELanguageId language) const {
    return IsLanguageSupported(language) ? m_provider->GetTable(GetTableIdFromLanguageId(language)) : nullptr;
}

// Leaves out languages without a table, and the second when it equals the first, so that no table
// is asked for twice.
std::vector<int> LocaliserRawDataProvider::TableIdsOf(ELanguageId first, ELanguageId second) const {
    std::vector<int> ids;
    if (IsLanguageSupported(first)) ids.push_back(GetTableIdFromLanguageId(first));
    if (second != first && IsLanguageSupported(second)) ids.push_back(GetTableIdFromLanguageId(second));
    return ids;
}

void LocaliserRawDataProvider::SetTids(std::vector<std::string> tids) {
    m_tids = std::move(tids);
    m_hasTids = true;
    for (int index = 0; index < Count(m_tids); ++index) {
        // When an id occurs twice, emplace keeps the first index, so lookups by id find the
        // earlier row.
        m_indexesByTid.emplace(m_tids[index], index);
    }
}

LocaliserRawDataProvider_FromBinaryFiles::LocaliserRawDataProvider_FromBinaryFiles(const LocaliserConfig& config,
                                                                                   std::string rootPath) {
    // The ids' file must come first to match TIDS_FILE_INDEX. With English alone supported, "tids"
    // is 0 and "english" is 1.
    std::vector<std::string> fileNames{TIDS_FILE_NAME};
    for (const auto& [id, language] : config.GetLanguageConfigs()) {
        if (!language.IsSupported) continue;
        // Counted before the name is added, which makes it the index that name is about to get.
        m_languageIdToFileIndex[id] = Count(fileNames);
        fileNames.push_back(language.Sku);
    }
    m_provider = std::make_shared<RawDataProvider_FromBinaryFiles>(std::move(fileNames), std::move(rootPath), false);
}

int LocaliserRawDataProvider_FromBinaryFiles::GetTableIdFromLanguageId(ELanguageId language) const {
    return ValueOr(m_languageIdToFileIndex, language, -1);
}

Task<> LocaliserRawDataProvider_FromBinaryFiles::LoadLanguageAsync(ELanguageId language,
                                                                   ELanguageId languageForEmptyTexts) {
    std::vector<int> tableIds = TableIdsOf(language, languageForEmptyTexts);
    // The ids are fetched along with the first language and not again.
    if (!m_hasTids) tableIds.insert(tableIds.begin(), TIDS_FILE_INDEX);
    co_await m_provider->LoadTablesAsync(tableIds);
    // Tested again after the wait, since another load started meanwhile may have set the ids
    // first.
    if (m_hasTids) co_return;
    CalculateTids();
    Dispatcher::Current()->Post(Bind(this, [this] { m_provider->UnloadTables({TIDS_FILE_INDEX}); }));
}

void LocaliserRawDataProvider_FromBinaryFiles::CalculateTids() {
    const auto table = m_provider->GetTable(TIDS_FILE_INDEX);
    std::vector<std::string> tids;
    for (int id : table->GetDefinitionIds()) {
        // A row without an id is kept as an empty one; leaving it out would shift the later ids
        // away from their texts.
        tids.push_back(table->GetAttributeAsString(id, TidAttributeName).value_or(""));
    }
    SetTids(std::move(tids));
}

void LocaliserRawDataProvider_FromDictionary::AddLanguage(ELanguageId language,
                                                          const OrderedMap<std::string, std::string>& texts) {
    std::vector<std::string> tids;
    RawDataTable_AsStringArray::Rows rows;
    for (const auto& [tid, text] : texts) {
        // The text is stored under the same attribute name that the ids' file uses, because texts
        // are read by that name too. Counting before the push gives the first text row 0.
        rows[Count(tids)][TidAttributeName] = text;
        tids.push_back(tid);
    }
    m_tables->AddTable(static_cast<int>(language), std::move(rows));
    if (!m_hasTids) SetTids(std::move(tids));
}

int LocaliserRawDataProvider_FromDictionary::GetTableIdFromLanguageId(ELanguageId language) const {
    const int id = static_cast<int>(language);
    return m_tables->ContainsTableId(id) ? id : -1;
}

Task<> LocaliserRawDataProvider_FromDictionary::LoadLanguageAsync(ELanguageId language,
                                                                  ELanguageId languageForEmptyTexts) {
    // No ids need loading here, as AddLanguage has set them.
    return m_provider->LoadTablesAsync(TableIdsOf(language, languageForEmptyTexts));
}

}  // namespace kinfolds::content
