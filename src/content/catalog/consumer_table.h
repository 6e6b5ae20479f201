#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::content {

// A row of any game table. Rows belong to their table; a pointer to one stays valid for as long as the catalogue that
// it came from, also after the content has been unloaded.
class IConsumerDefinition {
public:
    virtual ~IConsumerDefinition() = default;

    virtual int Id() const = 0;
    virtual const std::string& Sku() const = 0;

    // A text property by its name ("Rewards"); null when the row has none such. Throws for one that is not text.
    virtual const std::string* FindTextAttribute(std::string_view property) const;

protected:
    [[noreturn]] static void RefuseAsText(std::string_view property);
};

// What every game table offers, whatever its rows are. Ids and skus are listed in table order.
class IConsumerTable {
public:
    virtual ~IConsumerTable() = default;

    virtual const std::vector<int>& GetDefinitionIds() const = 0;
    virtual const std::vector<std::string>& GetDefinitionSkus() const = 0;
    // -1 when no row has the sku.
    virtual int GetIdFromSku(std::string_view sku) const = 0;
    virtual const IConsumerDefinition* GetConsumerDefinition(int definitionId) const = 0;
};

// A game table with typed access to its rows. Base is IConsumerTable, or an interface that adds lookups to it.
template <class Row, class Base = IConsumerTable>
class IConsumerTableOf : public Base {
public:
    using RowType = Row;

    // Null when no row has the id.
    const Row* GetDefinition(int id) const { return static_cast<const Row*>(this->GetConsumerDefinition(id)); }

    // Null when no row has the sku.
    const Row* GetDefinitionBySku(std::string_view sku) const { return GetDefinition(this->GetIdFromSku(sku)); }

    // Every row, in table order.
    std::vector<const Row*> GetDefinitions() const {
        std::vector<const Row*> rows;
        for (int id : this->GetDefinitionIds()) {
            rows.push_back(GetDefinition(id));
        }
        return rows;
    }
};

}  // namespace kinfolds::content
