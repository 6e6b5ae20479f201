#pragma once

#include "content/catalog/consumer_content_catalog.h"
#include "content/framework/content_exceptions.h"
#include "content/framework/content_service.h"

namespace kinfolds::content {

// A tutorial script that is no JSON, named by the script and the line and column at which reading it stopped.
class TutorialScriptSyntaxException : public ContentException {
public:
    TutorialScriptSyntaxException(std::string script, int line, int column, std::string problem);

    const std::string& Script() const { return m_script; }
    int Line() const { return m_line; }
    int Column() const { return m_column; }
    const std::string& Problem() const { return m_problem; }

private:
    std::string m_script;
    int m_line;
    int m_column;
    std::string m_problem;
};

// Owns everything that one loaded copy of the game's content needs. Sets are independent of each other, but each
// belongs to one thread at a time.
class ContentSet final : public std::enable_shared_from_this<ContentSet> {
public:
    // The first step: a catalogue and a factory over the shipped table files, or over another provider.
    static std::shared_ptr<ContentSet> Create(std::shared_ptr<IRawDataProvider> rawDataProvider = nullptr,
                                              ELoadStrategy loadStrategy = ELoadStrategy::OnDemand);

    // The second step, apart because the updater is made over the catalogue. Load through the service, then call
    // ContentUtils::InitializeCustomContentTables.
    ContentService& CreateService(std::shared_ptr<IContentUpdater> updater = nullptr,
                                  std::shared_ptr<foundation::ILocaliser> localiser = nullptr);

    // Keeps the whole set alive, so a game service needs to hold nothing else. The updater, which the set owns, must
    // take BareCatalog instead.
    std::shared_ptr<IConsumerContentCatalog> Catalog() { return {shared_from_this(), m_catalog.get()}; }
    const std::shared_ptr<ConsumerContentCatalog>& BareCatalog() const { return m_catalog; }
    IRawDataProvider& DataProvider() const { return *m_rawDataProvider; }
    IContentFactory& Factory() const { return *m_factory; }
    ContentService& Service() const { return *m_service; }

private:
    ContentSet() = default;

    std::shared_ptr<ConsumerContentCatalog> m_catalog;
    std::shared_ptr<IRawDataProvider> m_rawDataProvider;
    std::shared_ptr<IContentFactory> m_factory;
    std::unique_ptr<ContentService> m_service;
};

// Sets content up.
class ContentUtils {
public:
    // Builds the currency, loop and tutorial tables and gives them to the catalogue. A bad script is logged and thrown;
    // one that is no JSON throws TutorialScriptSyntaxException.
    static void InitializeCustomContentTables(IConsumerContentCatalog& contentCatalog,
                                              const IRawDataProvider& contentDataProvider);

    // For the server, tools and tests: a set without updater or localiser, loaded before they return.
    static std::shared_ptr<ContentSet> CreateContentServiceWithGameContent();
    // Every table exists, but only the named ones have rows.
    static std::shared_ptr<ContentSet> CreateContentServiceWithGameContentTables(
        const std::vector<std::string>& tableNames);
    static std::shared_ptr<ContentSet> CreateContentServiceWithCustomContent(
        std::shared_ptr<IRawDataProvider> rawDataProvider);
};

}  // namespace kinfolds::content
