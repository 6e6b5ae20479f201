#pragma once

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "content/catalog/consumer_table.h"

namespace kinfolds::content {

// Hands out game tables by type or by name. This is all that the rules need of a catalogue.
class IKinfoldsContentCatalog {
public:
    virtual ~IKinfoldsContentCatalog() = default;

    // The first table that is a T, or null. The answer is remembered, also when it is null, under a number that
    // stands for T: a battle asks for tables with every hero it builds, and hashing a type's name each time shows.
    template <class T>
    T* GetTable() const {
        const std::size_t slot = SlotOf<T>();
        if (slot < m_tablesBySlot.size() && m_tablesBySlot[slot].known)
            return static_cast<T*>(m_tablesBySlot[slot].table);
        T* table = dynamic_cast<T*>(GetTableByType(typeid(T), &Is<T>));
        if (slot >= m_tablesBySlot.size()) m_tablesBySlot.resize(slot + 1);
        m_tablesBySlot[slot] = {table, true};
        return table;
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

    // Forgets every table looked up by type.
    void ForgetTables();
    void RememberTable(const std::type_info& type, IConsumerTable* table);

private:
    // A table as the T it was asked for.
    struct Slot {
        void* table = nullptr;
        bool known = false;
    };

    // A number for each T that GetTable is asked for, the same in every catalogue.
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NewSlot();
        return slot;
    }
    static std::size_t NewSlot();

    mutable std::unordered_map<std::type_index, IConsumerTable*> m_tablesByType;
    mutable std::vector<Slot> m_tablesBySlot;

    template <class T>
    static bool Is(IConsumerTable* table) {
        return dynamic_cast<T*>(table) != nullptr;
    }

    IConsumerTable* GetTableByType(const std::type_info& type, bool (*matches)(IConsumerTable*)) const;
};

}  // namespace kinfolds::content
