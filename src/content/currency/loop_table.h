#pragma once

#include "content/catalog/in_memory_table.h"
#include "content/tables/loop_type.h"

namespace kinfolds::content {

// A loop of any type. It has the id and sku of its own table's row.
class ILoopDefinition : public IConsumerDefinition {
public:
    virtual const ILoopTypeDefinition* LoopTypeDef() const = 0;
    virtual const std::string& TidName() const = 0;
    // -1 when its table has no display order.
    virtual int DisplayOrder() const = 0;
};

class LoopDefinition final : public ILoopDefinition {
public:
    static constexpr const char* AttId = "id";
    static constexpr const char* AttSku = "sku";
    static constexpr const char* AttTidName = "tidName";
    static constexpr const char* AttDisplayOrder = "displayOrder";

    // Without a name of its own it takes its type's.
    LoopDefinition(const ILoopTypeDefinition& typeDef, int id, std::string sku, std::string tidName, int displayOrder);

    int Id() const override { return m_id; }
    const std::string& Sku() const override { return m_sku; }
    const ILoopTypeDefinition* LoopTypeDef() const override { return m_loopTypeDef; }
    const std::string& TidName() const override { return m_tidName; }
    int DisplayOrder() const override { return m_displayOrder; }

private:
    const ILoopTypeDefinition* m_loopTypeDef;
    int m_id;
    std::string m_sku;
    std::string m_tidName;
    int m_displayOrder;
};

class ILoopTable : public IConsumerTableOf<ILoopDefinition> {
public:
    // Empty for an unknown type.
    virtual const std::vector<int>& GetIdsForLoopType(int loopTypeId) const = 0;
};

// Turns the rows of a loop type's target table into loops.
class ILoopTableContentProvider {
public:
    virtual ~ILoopTableContentProvider() = default;

    virtual const ILoopTypeTable* loopTypeTable() const = 0;
    virtual std::vector<LoopDefinition> CreateDefinitionsForType(const ILoopTypeDefinition& typeDef) const = 0;
};

// The loops of every type in one table.
class LoopTable final : public ConsumerTableByType<ILoopTable> {
public:
    static constexpr const char* TableName = "loop";

    void InitWithDefinitions(const ILoopTableContentProvider& contentProvider);
    const std::vector<int>& GetIdsForLoopType(int loopTypeId) const override;

private:
    int TypeIdOf(const ILoopDefinition& row) const override { return row.LoopTypeDef()->Id(); }
};

}  // namespace kinfolds::content
