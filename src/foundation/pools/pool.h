#pragma once

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/pools/pool_item.h"

namespace kinfolds::foundation {

class IPool {
public:
    virtual ~IPool() = default;

    virtual int maximumCapacity() const = 0;
    virtual int availableItemsCount() const = 0;
    virtual int occupiedItemsCount() const = 0;
    virtual int totalItemsCount() const = 0;
};

// The part of a Pool that does not depend on its item type.
class PoolBase : public IPool {
public:
    static constexpr int kUnbounded = -1;

    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    int maximumCapacity() const override { return m_maximumCapacity; }
    void SetMaximumCapacity(int capacity) { m_maximumCapacity = capacity; }
    int availableItemsCount() const override { return static_cast<int>(m_availableItems.size()); }
    int occupiedItemsCount() const override { return static_cast<int>(m_occupiedItems.size()); }
    int totalItemsCount() const override { return Size(); }
    int Size() const { return availableItemsCount() + occupiedItemsCount(); }

    // In the order in which they were handed out.
    void ReturnAll();
    // Takes everything back and tells every item of its destruction. The pool stays usable.
    void Clear();

protected:
    // A component, which the scene owns, or a plain object, which the pool shares.
    struct Entry {
        bool Exists() const { return component || object; }

        IPoolItem* item = nullptr;
        engine::Ref<engine::Component> component;
        std::shared_ptr<IPoolItem> object;
    };

    explicit PoolBase(int maximumCapacity) : m_maximumCapacity(maximumCapacity) {}

    virtual Entry CreateNewInstance() = 0;
    Entry Adopt(Entry created) const;
    Entry GetEntry();
    void ReturnItem(IPoolItem* item);
    void ClearIfEngineRuns() noexcept;

    std::list<Entry> m_occupiedItems;
    std::deque<Entry> m_availableItems;

private:
    void Occupy(const Entry& entry);

    std::unordered_map<const IPoolItem*, std::list<Entry>::iterator> m_occupiedIndex;
    int m_maximumCapacity;
};

// Keeps items that are not in use and hands them out again, oldest first, instead of making new
// ones. Components are held by Ref, plain objects by shared_ptr. Main thread only.
template <class T>
class Pool : public PoolBase {
    static constexpr bool kIsComponent = std::is_base_of_v<engine::Component, T>;

public:
    using Item = std::conditional_t<kIsComponent, engine::Ref<T>, std::shared_ptr<T>>;

    explicit Pool(std::function<Item()> createItemFunction, int maximumCapacity = kUnbounded)
        : PoolBase(maximumCapacity), m_createItemFunction(std::move(createItemFunction)) {}

    // Empty when the pool is at its capacity.
    Item Get() { return ItemOf(GetEntry()); }

    // An item that is not handed out by this pool is logged and left alone.
    void Return(const Item& item) { ReturnItem(item.get()); }
    void Return(T* item) { ReturnItem(item); }

    std::vector<Item> occupiedItems() const { return ItemsOf(m_occupiedItems); }
    std::vector<Item> availableItems() const { return ItemsOf(m_availableItems); }

protected:
    Entry CreateNewInstance() override {
        const Item item = m_createItemFunction();
        if constexpr (kIsComponent) {
            return Adopt({item.get(), item, nullptr});
        } else {
            return Adopt({item.get(), nullptr, item});
        }
    }

private:
    static Item ItemOf(const Entry& entry) {
        if constexpr (kIsComponent) {
            return entry.component.template As<T>();
        } else {
            return std::dynamic_pointer_cast<T>(entry.object);
        }
    }

    template <class Entries>
    static std::vector<Item> ItemsOf(const Entries& entries) {
        std::vector<Item> items;
        for (const Entry& entry : entries) {
            if (entry.Exists()) items.push_back(ItemOf(entry));
        }
        return items;
    }

    std::function<Item()> m_createItemFunction;
};

// A pool that takes its scene objects with it when it goes.
template <class T>
class SceneObjectPool : public Pool<T> {
public:
    using Pool<T>::Pool;
    ~SceneObjectPool() override { this->ClearIfEngineRuns(); }

    static void MoveSceneObjectToPoolScene(engine::SceneObject& object) { engine::KeepAcrossScenes(object); }
};

}  // namespace kinfolds::foundation
