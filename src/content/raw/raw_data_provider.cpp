/*
 * Creates raw tables under their ids and fills them from files or from given rows when they are
 * asked for. A provider skips ids it does not have and tables already loaded, which lets
 * RawDataProviderComposite pass the same id list to all its providers. A load is a task, and
 * WhenAllLoaded waits for a whole set of them and joins their import failures into one exception.
 * The composite answers GetTable from its own map, filled when a provider is added.
 */
#include "content/raw/raw_data_provider.h"

#include "base/console.h"
#include "base/dispatcher.h"
#include "base/format.h"
#include "base/resources.h"
#include "base/text.h"
#include "base/unusable_files.h"
#include "content/framework/content_exceptions.h"
#include "content/framework/metadata.h"
#include "content/raw/byte_array_tables.h"

namespace kinfolds::content {
namespace {

std::string Describe(const std::vector<TableImportException::Failure>& failures) {
    std::vector<std::string> lines;
    for (const auto& [tableId, reason] : failures) {
        lines.push_back(Format("Unable to import table {0}: {1}", tableId, reason));
    }
    return Join(lines, "\n");
}

// "Rules" becomes "Rules/", but an empty path stays empty, as a lone slash would turn a relative
// path into one from the root.
std::string AsFolder(std::string path) {
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path;
}

// The failure of an import does not carry the table's id as data, so it is rethrown with it, in
// the one type whose failures WhenAllLoaded can merge.
Task<> NameFailure(int tableId, Task<> import) {
    try {
        co_await import;
    } catch (const std::exception& failure) {
        throw TableImportException({{tableId, failure.what()}});
    }
}

Task<> StartImport(IRawDataTable& table, std::string bytes) {
    // The cast is unchecked. Both providers that call this create their tables as kinds of
    // RawDataTable_AsByteArray, and it holds only as long as they do.
    return NameFailure(table.Id(), static_cast<RawDataTable_AsByteArray&>(table).LoadAsyncTask(std::move(bytes)));
}

// A table that the game ships is one it needs, so its missing file is unusable content, told as the file a person
// would put back.
std::string MissingFileProblem(const std::string& path) {
    return Format("resources/{0}.bytes: the file of this table is missing", path);
}

// Gives a failed task instead of throwing, so the loop in LoadTablesAsync goes on to the other
// tables. It does not pass through NameFailure, so its exception keeps its own type.
Task<> MissingFile(const std::string& path) {
    const std::string problem = MissingFileProblem(path);
    UnusableFiles::Tell(problem);
    const TaskSource<> source;
    source.SetException(std::make_exception_ptr(MissingContentException(problem)));
    return source.GetTask();
}

}  // namespace

// The base is initialized before the member, so Describe reads the failures before they are moved
// away.
TableImportException::TableImportException(std::vector<Failure> failures)
    : Exception(Describe(failures)), Failures(std::move(failures)) {}

Task<> WhenAllLoaded(std::vector<Task<>> loads) {
    std::vector<TableImportException::Failure> failedImports;
    std::exception_ptr otherFailure;
    // Goes on after a failure, so the caller hears of it only when all the loads have ended.
    for (const Task<>& load : loads) {
        try {
            co_await load;
        } catch (const TableImportException& failure) {
            failedImports.insert(failedImports.end(), failure.Failures.begin(), failure.Failures.end());
        } catch (...) {
            if (!otherFailure) otherFailure = std::current_exception();
        }
    }
    // A failure of another kind outranks the imports: the first one is thrown and the gathered
    // import failures are not reported.
    if (otherFailure) std::rethrow_exception(otherFailure);
    if (!failedImports.empty()) throw TableImportException(std::move(failedImports));
}

void IRawDataProvider::LoadTables(const std::vector<int>& tableIds) {
    BlockOn(LoadTablesAsync(tableIds));
}

void RawDataProvider::UnloadTables(const std::vector<int>& tableIds) {
    for (int id : tableIds) {
        // GetTable gives an empty pointer for an id of another provider, which is passed over.
        if (const auto table = GetTable(id)) table->Unload();
    }
}

std::shared_ptr<IRawDataTable> RawDataProvider::GetTable(int tableId) const {
    return ValueOr(m_tables, tableId);
}

void RawDataProvider::AddTable(std::shared_ptr<IRawDataTable> table) {
    // Read first, because the table is moved into the map on the next line.
    const int id = table->Id();
    if (!m_tables.emplace(id, std::move(table)).second) throw DuplicateKeyException(ToText(id));
    m_tableIds.push_back(id);
}

IRawDataTable* RawDataProvider::TableToLoad(int tableId) const {
    const auto table = GetTable(tableId);
    // Null stands for both an unknown id and a table already loaded, as neither needs work. The
    // plain pointer stays valid because m_tables still owns the table.
    return table && !table->IsLoaded() ? table.get() : nullptr;
}

RawDataProvider_FromBinaryFiles::RawDataProvider_FromBinaryFiles(std::vector<std::string> fileNames,
                                                                 std::string rootPath, bool multipleAttribute)
    : m_fileNames(std::move(fileNames)), m_rootPath(AsFolder(std::move(rootPath))) {
    // A table's id is the position of its file name, so the third name is table 2 and reordering
    // the names renumbers the tables.
    for (int id = 0; id < Count(m_fileNames); ++id) {
        if (multipleAttribute) {
            AddTable(std::make_shared<RawDataTable_AsMultipleAttributeByteArray>(id));
        } else {
            AddTable(std::make_shared<RawDataTable_AsSingleAttributeByteArray>(id));
        }
    }
}

Task<> RawDataProvider_FromBinaryFiles::LoadTablesAsync(const std::vector<int>& tableIds) {
    std::vector<Task<>> loads;
    for (int id : tableIds) {
        IRawDataTable* table = TableToLoad(id);
        if (!table) continue;
        auto bytes = Resources::Load(GetTableResourcePath(id));
        if (!bytes) {
            TellEveryMissingFile();
            loads.push_back(MissingFile(GetTableResourcePath(id)));
            continue;
        }
        loads.push_back(StartImport(*table, std::move(*bytes)));
    }
    return WhenAllLoaded(std::move(loads));
}

// Tables are loaded as they are first read, so one missing file would be met at a time; a person putting them back
// hears of all of them at once.
void RawDataProvider_FromBinaryFiles::TellEveryMissingFile() const {
    for (int id = 0; id < Count(m_fileNames); ++id) {
        if (!Resources::Locate(GetTableResourcePath(id)))
            UnusableFiles::Tell(MissingFileProblem(GetTableResourcePath(id)));
    }
}

RawDataProvider_Metadata::RawDataProvider_Metadata(std::string metadataPath, int tableId)
    : m_metadataPath(AsFolder(std::move(metadataPath))) {
    AddTable(std::make_shared<RawDataTable_AsMultipleAttributeByteArray>(tableId));
}

std::string RawDataProvider_Metadata::GetTableResourcePath() const {
    return m_metadataPath + MetadataInfo::FileName;
}

Task<> RawDataProvider_Metadata::LoadTablesAsync(const std::vector<int>& tableIds) {
    // This provider has one table and looks only at the first id, so a list that has its id
    // further back loads nothing.
    IRawDataTable* table = tableIds.empty() ? nullptr : TableToLoad(tableIds.front());
    if (!table) return CompletedTask();
    if (auto bytes = Resources::Load(GetTableResourcePath())) return StartImport(*table, std::move(*bytes));
    // Unlike a missing table file, missing metadata is no failure: the task completes and the
    // table stays not loaded.
    Console::Warning("Content Metadata was not found at " + GetTableResourcePath());
    return CompletedTask();
}

void RawDataProvider_FromDictionary::AddTable(int tableId, RawDataTable_AsStringArray::Rows rows) {
    RawDataProvider::AddTable(std::make_shared<RawDataTable_AsStringArray>(tableId, std::move(rows)));
}

Task<> RawDataProvider_FromDictionary::LoadTablesAsync(const std::vector<int>& tableIds) {
    for (int id : tableIds) {
        if (IRawDataTable* table = TableToLoad(id)) static_cast<RawDataTable_AsStringArray*>(table)->Load();
    }
    // Load has already run for each table by now, so there is nothing left to wait for.
    return CompletedTask();
}

void RawDataProviderComposite::AddProvider(std::shared_ptr<IRawDataProvider> provider) {
    const std::vector<int>& ids = provider->GetTableIds();
    // All ids are checked before one is added. If a provider brings 4 and 5 and 5 is taken, it is
    // refused without leaving 4 behind.
    for (int id : ids) {
        if (m_tables.contains(id)) throw DuplicateKeyException(ToText(id));
    }
    for (int id : ids) {
        m_tableIds.push_back(id);
        m_tables.emplace(id, provider->GetTable(id));
    }
    // A provider without tables still gets an entry, -1, so that positions here match those in
    // m_providers.
    m_firstTableIdPerProvider.push_back(ids.empty() ? -1 : ids.front());
    m_providers.push_back(std::move(provider));
}

Task<> RawDataProviderComposite::LoadTablesAsync(const std::vector<int>& tableIds) {
    std::vector<Task<>> loads;
    for (const auto& provider : m_providers) {
        // The loads of all providers are asked for before the first is awaited.
        loads.push_back(provider->LoadTablesAsync(tableIds));
    }
    return WhenAllLoaded(std::move(loads));
}

void RawDataProviderComposite::UnloadTables(const std::vector<int>& tableIds) {
    for (const auto& provider : m_providers) {
        provider->UnloadTables(tableIds);
    }
}

// Throws for an unknown id, where RawDataProvider::GetTable gives an empty pointer.
std::shared_ptr<IRawDataTable> RawDataProviderComposite::GetTable(int tableId) const {
    if (auto table = ValueOr(m_tables, tableId)) return table;
    throw KeyNotFoundException(Format("Content table with Id \"{0}\" was not found", tableId));
}

KinfoldsContentDataProvider::KinfoldsContentDataProvider(std::vector<std::string> fileNames) {
    // The last argument chooses tables with a header row over flat lists of texts.
    AddProvider(std::make_shared<RawDataProvider_FromBinaryFiles>(std::move(fileNames), "Rules/", true));
}

}  // namespace kinfolds::content
