#include "content/content_set.h"

#include "base/resources.h"
#include "content/catalog/game_content_factory.h"
#include "content/currency/table_content_providers.h"
#include "content/raw/raw_data_provider.h"
#include "content/tutorial/tutorial_tables.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::content {
namespace {

// Inside a handler: throws an error of the caught one's kind, with the caught one as its cause.
template <class Kind, class... BroaderKinds>
[[noreturn]] void RethrowAs(const std::exception& cause, const std::string& message) {
    if constexpr (sizeof...(BroaderKinds) > 0) {
        if (!dynamic_cast<const Kind*>(&cause)) RethrowAs<BroaderKinds...>(cause, message);
    }
    // Only the message changes, and some kinds have no constructor that takes just that.
    if constexpr (std::is_same_v<Kind, Exception>) {
        std::throw_with_nested(Exception(message));
    } else {
        Kind renamed = static_cast<const Kind&>(cause);
        static_cast<Exception&>(renamed) = Exception(message);
        std::throw_with_nested(renamed);
    }
}

void AddTutorialScript(const Resources::Entry& script, TutorialSequenceTable& sequences, TutorialStepTable& steps) {
    try {
        sequences.AddDefinitionFromJson(script.content, steps);
    } catch (const std::exception& error) {
        foundation::LogChannels::Tutorial().LogErrorFormat(
            "Exception while parsing the json \"{0}\"</color>\n\n{1}<color=\"red\">", script.name, error.what());
        RethrowAs<MissingContentException, TypeNotFoundException, UnexpectedValueException, DuplicatedSkuException,
                  ContentException, InvalidCastException, FormatException, Exception>(
            error, Format("[Tutorial] Exception while parsing the json \"{0}\"\n", script.name));
    }
}

void InitializeTutorialTables(IConsumerContentCatalog& catalog) {
    auto sequences = std::make_shared<TutorialSequenceTable>();
    auto steps = std::make_shared<TutorialStepTable>();
    for (const char* folder : KinfoldsContentFactory::TutorialScriptsFolders) {
        for (const Resources::Entry& script : Resources::LoadAll(folder)) {
            AddTutorialScript(script, *sequences, *steps);
        }
    }
    catalog.SetTutorialSequenceTable(sequences);
    catalog.SetTutorialStepTable(steps);
}

std::shared_ptr<ContentSet> Loaded(std::shared_ptr<ContentSet> set, TableSelection tableIds = {}) {
    set->CreateService().Load(std::move(tableIds));
    ContentUtils::InitializeCustomContentTables(*set->Catalog(), set->DataProvider());
    return set;
}

}  // namespace

std::shared_ptr<ContentSet> ContentSet::Create(std::shared_ptr<IRawDataProvider> rawDataProvider,
                                               ELoadStrategy loadStrategy) {
    std::shared_ptr<ContentSet> set(new ContentSet());
    set->m_catalog = std::make_shared<ConsumerContentCatalog>();
    set->m_rawDataProvider = rawDataProvider
                                 ? std::move(rawDataProvider)
                                 : std::make_shared<KinfoldsContentDataProvider>(set->m_catalog->ExportedTableNames());
    set->m_factory = std::make_shared<KinfoldsContentFactory>(set->m_rawDataProvider, loadStrategy);
    return set;
}

ContentService& ContentSet::CreateService(std::shared_ptr<IContentUpdater> updater,
                                          std::shared_ptr<foundation::ILocaliser> localiser) {
    m_service = std::make_unique<ContentService>(m_catalog, m_factory, std::move(updater), std::move(localiser));
    return *m_service;
}

void ContentUtils::InitializeCustomContentTables(IConsumerContentCatalog& contentCatalog,
                                                 const IRawDataProvider& contentDataProvider) {
    auto currencies = std::make_shared<CurrencyTable>();
    currencies->InitWithDefinitions(CurrencyTableContentProvider(contentCatalog, contentDataProvider));
    contentCatalog.SetCurrencyTable(currencies);

    auto loops = std::make_shared<LoopTable>();
    loops->InitWithDefinitions(LoopTableContentProvider(contentCatalog, contentDataProvider));
    contentCatalog.SetLoopTable(loops);

    InitializeTutorialTables(contentCatalog);
}

std::shared_ptr<ContentSet> ContentUtils::CreateContentServiceWithGameContent() {
    return Loaded(ContentSet::Create());
}

std::shared_ptr<ContentSet> ContentUtils::CreateContentServiceWithGameContentTables(
    const std::vector<std::string>& tableNames) {
    const auto set = ContentSet::Create();
    std::vector<int> tableIds;
    for (const std::string& name : tableNames) {
        const int id = set->Catalog()->TableNameToTableId(name);
        if (id >= 0) tableIds.push_back(id);
    }
    return Loaded(set, tableIds);
}

std::shared_ptr<ContentSet> ContentUtils::CreateContentServiceWithCustomContent(
    std::shared_ptr<IRawDataProvider> rawDataProvider) {
    return Loaded(ContentSet::Create(NotNull(std::move(rawDataProvider), "rawDataProvider")));
}

}  // namespace kinfolds::content
