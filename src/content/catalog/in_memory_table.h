#pragma once

#include <map>

#include "base/collections.h"
#include "content/catalog/consumer_table.h"
#include "content/framework/content_exceptions.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::content {

// A game table whose rows are added one by one instead of being read from a file.
template <class Interface>
class ConsumerTable : public Interface {
public:
    using Row = typename Interface::RowType;

    const std::vector<int>& GetDefinitionIds() const override { return m_ids; }
    const std::vector<std::string>& GetDefinitionSkus() const override { return m_skus; }
    int GetIdFromSku(std::string_view sku) const override { return ValueOr(m_idsBySku, sku, -1); }

    const IConsumerDefinition* GetConsumerDefinition(int definitionId) const override {
        const auto* row = FindValue(m_defsById, definitionId);
        return row ? row->get() : nullptr;
    }

    virtual void Clear() {
        m_defsById.clear();
        m_ids.clear();
        m_skus.clear();
        m_idsBySku.clear();
    }

    // A repeated id or sku throws and leaves the table as it was.
    virtual void AddDefinition(const std::string& sku, std::shared_ptr<const Row> newDef) {
        const int id = newDef->Id();
        if (m_defsById.contains(id)) throw DuplicatedIdException(id, foundation::SimpleTypeName(typeid(*this)));
        if (m_idsBySku.contains(sku)) throw DuplicatedSkuException(sku, foundation::SimpleTypeName(typeid(*this)));
        m_ids.push_back(id);
        m_skus.push_back(sku);
        m_idsBySku.emplace(sku, id);
        m_defsById.emplace(id, std::move(newDef));
    }

protected:
    std::map<std::string, int, std::less<>> m_idsBySku;

private:
    std::map<int, std::shared_ptr<const Row>> m_defsById;
    std::vector<int> m_ids;
    std::vector<std::string> m_skus;
};

// An in-memory table that also lists its ids by the type row that each entry belongs to.
template <class Interface>
class ConsumerTableByType : public ConsumerTable<Interface> {
public:
    using Row = typename Interface::RowType;

    void Clear() override {
        ConsumerTable<Interface>::Clear();
        for (auto& [type, ids] : m_idsByType) {
            ids.clear();
        }
    }

    void AddDefinition(const std::string& sku, std::shared_ptr<const Row> newDef) override {
        ConsumerTable<Interface>::AddDefinition(sku, newDef);
        m_idsByType[TypeIdOf(*newDef)].push_back(newDef->Id());
        this->m_idsBySku.emplace(newDef->Sku(), newDef->Id());
    }

protected:
    virtual int TypeIdOf(const Row& row) const = 0;

    mutable std::map<int, std::vector<int>> m_idsByType;
};

}  // namespace kinfolds::content
