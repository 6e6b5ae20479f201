/*
 * Carries the pool's notices to the items and stamps the times of getting and returning. The
 * tracker is updated before the item's own hook runs, so the hook reads current values.
 */
#include "foundation/pools/pool_item.h"

#include "base/frame_time.h"

namespace kinfolds::foundation {

float PoolItemTracker::now() {
    return static_cast<float>(Time::UnscaledTime());
}

void PoolItemTracker::OnGetFromPool() {
    isInPool = false;
    m_spawnTimestamp = now();
}

void PoolItemTracker::OnReturnToPool() {
    isInPool = true;
    m_returnToPoolTimestamp = now();
}

// For an item got at 10 and returned at 14 this stays 4 while it waits; got again at 20, it gives
// 5 at 25.
float PoolItemTracker::lifetime() const {
    if (!isInPool) return now() - m_spawnTimestamp;
    return m_spawnTimestamp >= 0 ? m_returnToPoolTimestamp - m_spawnTimestamp : -1;
}

void PoolItem::NotifyGetFromPool() {
    m_tracker.OnGetFromPool();
    OnGetFromPool();
}

void PoolItem::NotifyReturnToPool() {
    m_tracker.OnReturnToPool();
    OnReturnToPool();
}

void ComponentPoolItem::NotifyCreateFromPool() {
    if (IsGoing()) return;
    m_tracker = {};
    SetObjectActive(false);
    OnCreateFromPool();
}

void ComponentPoolItem::NotifyDestroyFromPool() {
    if (IsGoing()) return;
    OnDestroyFromPool();
    // Destruction follows the hook, which can therefore still use the object.
    if (selfDestroyOnPoolClear()) engine::Destroy(GetSceneObject());
}

void ComponentPoolItem::NotifyGetFromPool() {
    if (IsGoing()) return;
    m_tracker.OnGetFromPool();
    SetObjectActive(true);
    OnGetFromPool();
}

void ComponentPoolItem::NotifyReturnToPool() {
    if (IsGoing()) return;
    m_tracker.OnReturnToPool();
    OnReturnToPool();
    SetObjectActive(false);
}

}  // namespace kinfolds::foundation
