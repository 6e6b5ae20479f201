#pragma once

#include <deque>

#include "base/collections.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::ui::fx {

// A pool of scene objects or components for effects. It only keeps the book: whoever takes an item switches it on and
// off.
template <class T>
class Pool {
public:
    using Item = engine::Ref<T>;

    static constexpr int kUnbounded = -1;

    // The function may fail by answering an empty link.
    Pool(std::function<Item()> createItemFunction, int initialCapacity, int maximumCapacity = kUnbounded)
        : m_maximumCapacity(maximumCapacity), m_createItemFunction(std::move(createItemFunction)) {
        for (int made = 0; made < initialCapacity; ++made) {
            if (const Item item = CreateNewInstance()) m_availableItems.push_back(item);
        }
    }

    int Size() const { return Count(m_availableItems) + Count(m_occupiedItems); }

    // The item that has waited longest, or a new one; empty when the pool is full.
    Item Get() {
        Item item;
        if (!m_availableItems.empty()) {
            item = m_availableItems.front();
            m_availableItems.pop_front();
        } else if (m_maximumCapacity == kUnbounded || Size() < m_maximumCapacity) {
            item = CreateNewInstance();
        }
        if (item) m_occupiedItems.push_back(item);
        return item;
    }

    // Ignores an item that it has not handed out.
    void Return(Item item) {
        if (item && RemoveFirst(m_occupiedItems, item)) m_availableItems.push_back(item);
    }

    void ReturnAll() {
        for (const Item& item : std::vector(m_occupiedItems)) {
            Return(item);
        }
    }

    void Clear() {
        ReturnAll();
        for (const Item& item : m_availableItems) {
            engine::Destroy(item);
        }
        m_availableItems.clear();
        m_occupiedItems.clear();
    }

private:
    Item CreateNewInstance() const { return m_createItemFunction(); }

    int m_maximumCapacity;
    std::function<Item()> m_createItemFunction;
    std::vector<Item> m_occupiedItems;
    std::deque<Item> m_availableItems;
};

}  // namespace kinfolds::ui::fx
