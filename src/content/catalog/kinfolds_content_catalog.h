#pragma once

#include <typeindex>
#include <unordered_map>

#include "content/catalog/consumer_table.h"

namespace kinfolds::content {

// Hands out game tables by type or by name. This is all that the rules need of a catalogue.
class IKinfoldsContentCatalog {
public:
    virtual ~IKinfoldsContentCatalog() = default;

    // The first table that is a T, or null. The answer is remembered, also when it is null.
    template <class T>
    T* GetTable() const {
        return dynamic_cast<T*>(GetTableByType(typeid(T), &Is<T>));
    }

    // Null for an unknown name. Throws InvalidCastException for a table that is not a T.
    template <class T>
    T* GetTable(std::string_view tableName) const {
        IConsumerTable* table = GetTableByName(tableName);
        if (table && !Is<T>(table)) RefuseCast(tableName, typeid(T));
        return dynamic_cast<T*>(table);
    }

protected:
    virtual IConsumerTable* GetTableByName(std::string_view tableName) const = 0;
    // The tables that a lookup by type tries, in order. Null entries are passed over.
    virtual std::vector<IConsumerTable*> CandidateTables() const = 0;

    [[noreturn]] static void RefuseCast(std::string_view tableName, const std::type_info& type);

    mutable std::unordered_map<std::type_index, IConsumerTable*> m_tablesByType;

private:
    template <class T>
    static bool Is(IConsumerTable* table) {
        return dynamic_cast<T*>(table) != nullptr;
    }

    IConsumerTable* GetTableByType(const std::type_info& type, bool (*matches)(IConsumerTable*)) const;
};

}  // namespace kinfolds::content
