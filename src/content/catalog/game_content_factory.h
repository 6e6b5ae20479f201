#pragma once

#include <array>

#include "content/framework/content_factory.h"

namespace kinfolds::content {

// Makes the classes of the game's tables by table id.
class ConsumerContentFactory : public ContentFactory {
public:
    ConsumerContentFactory(std::shared_ptr<IRawDataProvider> rawDataProvider, ELoadStrategy loadStrategy,
                           std::string metadataPath);

protected:
    void ExtendedInit(const IContentCatalog& catalog) override;
    void ExtendedUnload() override;
    // These two are generated from the schema.
    std::unique_ptr<ITable> ExtendedCreateTable(int tableId, std::shared_ptr<IRawDataTable> rawTable,
                                                ELoadStrategy loadStrategy) override;
    std::unique_ptr<IDefinition> ExtendedCreateDefinition(int tableId, int definitionId) override;
};

// The factory with the game's folders.
class KinfoldsContentFactory final : public ConsumerContentFactory {
public:
    static constexpr std::array TutorialScriptsFolders = {"Tutorial"};

    // The first ids of the tables that are built from the tutorial scripts.
    struct CustomContentIds {
        static constexpr int TutorialSequence = 99990000;
        static constexpr int TutorialStep = 99980000;
    };

    KinfoldsContentFactory(std::shared_ptr<IRawDataProvider> rawDataProvider, ELoadStrategy loadStrategy)
        : ConsumerContentFactory(std::move(rawDataProvider), loadStrategy, "Metadata/") {}
};

}  // namespace kinfolds::content
