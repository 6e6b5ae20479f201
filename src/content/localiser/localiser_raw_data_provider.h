#pragma once

#include <unordered_map>

#include "content/localiser/localiser_config.h"
#include "content/raw/raw_data_provider.h"

namespace kinfolds::content {

// The localiser's source: the list of text ids, and for each language a table of texts in the same order.
class ILocaliserRawDataProvider {
public:
    static constexpr const char* TidAttributeName = "tid";

    virtual ~ILocaliserRawDataProvider() = default;

    // Makes the texts of both languages readable.
    virtual Task<> LoadLanguageAsync(ELanguageId language, ELanguageId languageForEmptyTexts) = 0;
    virtual void UnloadLanguage(ELanguageId language) = 0;
    virtual bool CanProvideLanguage(ELanguageId language) const = 0;
    // Releases every table, but keeps the text ids.
    virtual void Unload() = 0;
    // Empty until a language has been loaded.
    virtual const std::vector<std::string>& GetTids() const = 0;
    bool ContainsTid(const std::string& tid) const { return GetIndexFromTid(tid) >= 0; }
    // -1 for an unknown id.
    virtual int GetIndexFromTid(const std::string& tid) const = 0;
    virtual std::optional<std::string> GetTidFromIndex(int index) const = 0;
    // Null for a language that it does not hold.
    virtual std::shared_ptr<IRawDataTable> GetRawDataTable(ELanguageId language) const = 0;
};

// What both providers share: each keeps its languages as tables of a raw data provider.
class LocaliserRawDataProvider : public ILocaliserRawDataProvider {
public:
    void UnloadLanguage(ELanguageId language) override;
    void Unload() override { m_provider->Unload(); }
    const std::vector<std::string>& GetTids() const override { return m_tids; }
    int GetIndexFromTid(const std::string& tid) const override { return ValueOr(m_indexesByTid, tid, -1); }
    std::optional<std::string> GetTidFromIndex(int index) const override;
    std::shared_ptr<IRawDataTable> GetRawDataTable(ELanguageId language) const override;

protected:
    // -1 for a language that it does not hold.
    virtual int GetTableIdFromLanguageId(ELanguageId language) const = 0;
    bool IsLanguageSupported(ELanguageId language) const { return GetTableIdFromLanguageId(language) >= 0; }
    std::vector<int> TableIdsOf(ELanguageId first, ELanguageId second) const;
    void SetTids(std::vector<std::string> tids);

    std::shared_ptr<IRawDataProvider> m_provider;
    bool m_hasTids = false;

private:
    std::vector<std::string> m_tids;
    std::unordered_map<std::string, int> m_indexesByTid;
};

// Reads the file "tids" and one file for each language that is supported when it is made.
class LocaliserRawDataProvider_FromBinaryFiles final : public LocaliserRawDataProvider, public virtual Owner {
public:
    static constexpr int TIDS_FILE_INDEX = 0;
    static constexpr const char* TIDS_FILE_NAME = "tids";

    LocaliserRawDataProvider_FromBinaryFiles(const LocaliserConfig& config, std::string rootPath);

    Task<> LoadLanguageAsync(ELanguageId language, ELanguageId languageForEmptyTexts) override;
    bool CanProvideLanguage(ELanguageId) const override { return true; }

private:
    int GetTableIdFromLanguageId(ELanguageId language) const override;
    void CalculateTids();

    std::map<ELanguageId, int> m_languageIdToFileIndex;
};

// Texts given in memory. The first language added fixes the text ids; the others are matched to them by position.
class LocaliserRawDataProvider_FromDictionary final : public LocaliserRawDataProvider {
public:
    LocaliserRawDataProvider_FromDictionary() { m_provider = m_tables; }

    void AddLanguage(ELanguageId language, const OrderedMap<std::string, std::string>& texts);
    Task<> LoadLanguageAsync(ELanguageId language, ELanguageId languageForEmptyTexts) override;
    bool CanProvideLanguage(ELanguageId language) const override { return IsLanguageSupported(language); }

private:
    int GetTableIdFromLanguageId(ELanguageId language) const override;

    std::shared_ptr<RawDataProvider_FromDictionary> m_tables = std::make_shared<RawDataProvider_FromDictionary>();
};

}  // namespace kinfolds::content
