/*
 * Hands out reusable copies of one scene object, or default-made plain objects, and takes them
 * back. Both pools keep a single list in which an entry stays from its creation until ReleasePool,
 * with a flag that tells whether it is out. Get takes the first free entry or adds one, so the
 * list grows to the largest number in use at once.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {

// A pool of copies of one component's object that asks nothing of the component. It scans a list,
// parks free copies under a root of its own, and ignores objects that it does not hold.
template <class T>
class PoolSceneObjects {
public:
    PoolSceneObjects() = default;
    PoolSceneObjects(engine::Ref<T> original, int initialCapacity)
        : m_template(std::move(original)),
          m_unusedRoot(engine::SceneObject::Create(SimpleTypeName(typeid(T)) + "_Pool")) {
        // Only memory is reserved here; copies are made by Get when none is free.
        m_objects.reserve(initialCapacity);
    }

    engine::Ref<T> Get(engine::Transform* parent) {
        // The first free entry in order of creation wins, not the one that waited longest: with A,
        // B and C made in turn, returning C and then A makes the next Get give A. Entries whose
        // object is gone are passed over.
        const auto free = std::ranges::find_if(m_objects, [](const PoolItem& item) { return !item.inUse && item.obj; });
        if (free == m_objects.end()) {
            const engine::Ref<T> copy = engine::Instantiate(m_template, parent);
            m_objects.push_back({true, copy});
            return copy;
        }
        free->inUse = true;
        const engine::Ref<T> object = free->obj;
        Place(*object, true, parent);
        return object;
    }

    void Return(const engine::Ref<T>& object) {
        const auto entry =
            std::ranges::find(m_objects, object.get(), [](const PoolItem& item) { return item.obj.get(); });
        // The null test matters because a null argument could match an entry whose reference has
        // become null.
        if (!object || entry == m_objects.end()) return;
        entry->inUse = false;
        Place(*object, false, &m_unusedRoot->GetTransform());
    }

    // The pool is not used again afterwards.
    void ReleasePool(const std::function<void(engine::Ref<T>)>& release = {}) {
        // The list is emptied before the callbacks run, so a Return from inside one finds nothing.
        // Copies still handed out are destroyed too, after the callback has seen them.
        for (const PoolItem& item : std::exchange(m_objects, {})) {
            if (release) release(item.obj);
            if (item.obj) engine::Destroy(item.obj->GetSceneObject());
        }
        engine::Destroy(m_unusedRoot);
    }

private:
    struct PoolItem {
        bool inUse;
        engine::Ref<T> obj;
    };

    static void Place(T& object, bool active, engine::Transform* parent) {
        object.SetObjectActive(active);
        object.GetTransform().SetParent(parent, false);
    }

    std::vector<PoolItem> m_objects;
    engine::Ref<T> m_template;
    engine::Ref<engine::SceneObject> m_unusedRoot;
};

// The same scheme for plain objects.
template <class T>
class PoolLegacy {
public:
    explicit PoolLegacy(int initialCapacity = 0) { m_objects.reserve(initialCapacity); }

    std::shared_ptr<T> Get() {
        const auto free = std::ranges::find(m_objects, false, &PoolItem::inUse);
        // The object keeps the state of its last use; whoever gets it must set it up again.
        PoolItem& item =
            free != m_objects.end() ? *free : m_objects.emplace_back(PoolItem{true, std::make_shared<T>()});
        item.inUse = true;
        return item.obj;
    }

    void Return(const std::shared_ptr<T>& object) {
        const auto entry = std::ranges::find(m_objects, object, &PoolItem::obj);
        if (entry != m_objects.end()) entry->inUse = false;
    }

    void ReleasePool(const std::function<void(std::shared_ptr<T>)>& release = {}) {
        // This drops only the pool's share, so an object that a caller still holds lives on.
        for (const PoolItem& item : std::exchange(m_objects, {})) {
            if (release) release(item.obj);
        }
    }

private:
    struct PoolItem {
        bool inUse;
        std::shared_ptr<T> obj;
    };

    std::vector<PoolItem> m_objects;
};

}  // namespace kinfolds::foundation
