/*
 * Moves items between a queue of waiting ones and a list of those handed out, telling each item of
 * the change. GetEntry reuses the front of the queue or creates an item through Adopt, and
 * ReturnItem puts items at the back. The index maps an item to its place in the occupied list, so
 * the two must change together.
 */
#include "foundation/pools/pool.h"

#include "base/console.h"
#include "base/text.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {
namespace {

std::string TextOf(const IPoolItem& item) {
    const auto* component = dynamic_cast<const engine::Component*>(&item);
    return component ? component->Name() : SimpleTypeName(typeid(item));
}

}  // namespace

PoolBase::Entry PoolBase::Adopt(Entry created) const {
    if (!created.Exists()) throw NullReferenceException("The creation function of a pool gave no item.");
    if (created.component) {
        engine::SceneObject& object = created.component->GetSceneObject();
        // Size does not count the new item yet: with 3 items in the pool, "Coin(Clone)" becomes
        // "Coin_PoolInstance3".
        object.SetName(ReplaceAll(object.Name(), "(Clone)", Format("_PoolInstance{0}", Size())));
    }
    created.item->NotifyCreateFromPool();
    return created;
}

PoolBase::Entry PoolBase::GetEntry() {
    Entry entry;
    // The scene may have destroyed items while they waited.
    while (!entry.Exists() && !m_availableItems.empty()) {
        entry = std::move(m_availableItems.front());
        m_availableItems.pop_front();
    }
    if (!entry.Exists()) {
        // The limit holds back creation only; waiting items are still handed out after it was
        // lowered below the current size.
        if (m_maximumCapacity != kUnbounded && Size() >= m_maximumCapacity) return {};
        entry = CreateNewInstance();
    }
    // The item is recorded before it is told, so its OnGetFromPool may already return it.
    Occupy(entry);
    entry.item->NotifyGetFromPool();
    return entry;
}

void PoolBase::Occupy(const Entry& entry) {
    // A new item can have the address of one that was destroyed while it was handed out.
    if (const auto stale = m_occupiedIndex.find(entry.item); stale != m_occupiedIndex.end())
        m_occupiedItems.erase(stale->second);
    m_occupiedIndex[entry.item] = m_occupiedItems.insert(m_occupiedItems.end(), entry);
}

void PoolBase::ReturnItem(IPoolItem* item) {
    if (!item) return;
    if (const auto found = m_occupiedIndex.find(item); found != m_occupiedIndex.end() && found->second->Exists()) {
        // The copy keeps the item alive once its list node is erased.
        Entry entry = *found->second;
        m_occupiedItems.erase(found->second);
        m_occupiedIndex.erase(found);
        // The item is in neither container during this call, so a Get made inside it cannot hand
        // out the same item.
        item->NotifyReturnToPool();
        m_availableItems.push_back(std::move(entry));
    } else if (std::ranges::find(m_availableItems, item, &Entry::item) != m_availableItems.end()) {
        LogChannels::Pooling().LogWarningFormat("The returned item \"{0}\" was already returned to the pool",
                                                TextOf(*item));
    } else {
        LogChannels::Pooling().LogErrorFormat("The returned item \"{0}\" doesn't belong to the pool", TextOf(*item));
    }
}

void PoolBase::ReturnAll() {
    // ReturnItem erases from the list, so the loop runs over a copy.
    for (const Entry& entry : std::vector(m_occupiedItems.begin(), m_occupiedItems.end())) {
        if (entry.Exists()) ReturnItem(entry.item);
    }
    // The index goes first, since its iterators point into the list that the next line trims.
    std::erase_if(m_occupiedIndex, [](const auto& indexed) { return !indexed.second->Exists(); });
    std::erase_if(m_occupiedItems, [](const Entry& entry) { return !entry.Exists(); });
}

void PoolBase::Clear() {
    ReturnAll();
    // The queue is moved out first, so that callbacks which use the pool do not disturb the loop.
    for (const Entry& entry : std::exchange(m_availableItems, {})) {
        if (entry.Exists()) entry.item->NotifyDestroyFromPool();
    }
    m_availableItems.clear();
    m_occupiedItems.clear();
    m_occupiedIndex.clear();
}

void PoolBase::ClearIfEngineRuns() noexcept {
    if (engine::Engine::Exists()) Guarded([this] { Clear(); });
}

}  // namespace kinfolds::foundation
