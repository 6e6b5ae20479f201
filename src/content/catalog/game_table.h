#pragma once

#include <unordered_map>

#include "content/catalog/consumer_table.h"
#include "content/framework/table.h"

namespace kinfolds::content {

// A game table over a content file. Interface is the table's interface or, when it has lookups, the class that answers
// them; their indexes hear of patches and end with the rows.
template <class Interface>
class GameTable final : public Table, public Interface {
public:
    using Table::Table;

    const std::vector<int>& GetDefinitionIds() const override { return Table::GetDefinitionIds(); }
    const std::vector<std::string>& GetDefinitionSkus() const override { return Table::GetDefinitionSkus(); }
    int GetIdFromSku(std::string_view sku) const override { return Table::GetIdFromSku(sku); }

    const IConsumerDefinition* GetConsumerDefinition(int definitionId) const override {
        const IDefinition* row = GetBaseDefinition(definitionId);
        if (!row) return nullptr;
        const IConsumerDefinition*& typed = m_typedRows[row];
        if (!typed) typed = &dynamic_cast<const typename Interface::RowType&>(*row);
        return typed;
    }

    void OnSetAttribute(int, std::string_view attName) override {
        if constexpr (HasIndexes) this->ResetIndexes(attName, LoadStrategy());
    }

    void Unload() override {
        Table::Unload();
        if constexpr (HasIndexes) this->DropIndexes();
    }

private:
    static constexpr bool HasIndexes = requires(Interface& table) { table.DropIndexes(); };

    // The cast across a row's two bases costs more than the rest of a lookup. Rows live as long as the table.
    mutable std::unordered_map<const IDefinition*, const IConsumerDefinition*> m_typedRows;
};

}  // namespace kinfolds::content
