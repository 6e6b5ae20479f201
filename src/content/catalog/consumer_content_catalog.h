#pragma once

#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/game_tables.h"

namespace kinfolds::content {

class ICurrencyTable;
class ILoopTable;
class ITutorialSequenceTable;
class ITutorialStepTable;

// The game's catalogue: a getter for each content table (HeroTable() and so on), and four tables that are built in
// memory after loading and are null until then.
class IConsumerContentCatalog : public GameTables, public IKinfoldsContentCatalog {
public:
    using IContentCatalog::GetTable;
    using IKinfoldsContentCatalog::GetTable;

    virtual ICurrencyTable* CurrencyTable() const = 0;
    virtual ILoopTable* LoopTable() const = 0;
    virtual ITutorialSequenceTable* TutorialSequenceTable() const = 0;
    virtual ITutorialStepTable* TutorialStepTable() const = 0;

    virtual void SetCurrencyTable(std::shared_ptr<ICurrencyTable> table) = 0;
    virtual void SetLoopTable(std::shared_ptr<ILoopTable> table) = 0;
    virtual void SetTutorialSequenceTable(std::shared_ptr<ITutorialSequenceTable> table) = 0;
    virtual void SetTutorialStepTable(std::shared_ptr<ITutorialStepTable> table) = 0;
};

// Of the in-memory tables, the lookup by type finds only the currency table.
class ConsumerContentCatalog final : public ContentCatalog, public IConsumerContentCatalog {
public:
    ConsumerContentCatalog();

    using ContentCatalog::GetTable;
    using IKinfoldsContentCatalog::GetTable;

    void Unload() override;

    ICurrencyTable* CurrencyTable() const override { return m_currencyTable; }
    ILoopTable* LoopTable() const override { return m_loopTable; }
    ITutorialSequenceTable* TutorialSequenceTable() const override { return m_tutorialSequenceTable; }
    ITutorialStepTable* TutorialStepTable() const override { return m_tutorialStepTable; }

    void SetCurrencyTable(std::shared_ptr<ICurrencyTable> table) override { m_currencyTable = Keep(table); }
    void SetLoopTable(std::shared_ptr<ILoopTable> table) override { m_loopTable = Keep(table); }
    void SetTutorialSequenceTable(std::shared_ptr<ITutorialSequenceTable> table) override {
        m_tutorialSequenceTable = Keep(table);
    }
    void SetTutorialStepTable(std::shared_ptr<ITutorialStepTable> table) override { m_tutorialStepTable = Keep(table); }

private:
    IConsumerTable* GetTableByName(std::string_view tableName) const override;
    std::vector<IConsumerTable*> CandidateTables() const override;

    template <class T>
    T* Keep(const std::shared_ptr<T>& table) {
        m_inMemoryTables.push_back(table);
        return table.get();
    }

    ICurrencyTable* m_currencyTable = nullptr;
    ILoopTable* m_loopTable = nullptr;
    ITutorialSequenceTable* m_tutorialSequenceTable = nullptr;
    ITutorialStepTable* m_tutorialStepTable = nullptr;
    // Also those that were replaced, which callers may still point at.
    std::vector<std::shared_ptr<void>> m_inMemoryTables;
};

}  // namespace kinfolds::content
