#pragma once

#include "engine/scene/component.h"

namespace kinfolds::foundation {

// Timestamps a pooled item's life, in unscaled seconds.
class PoolItemTracker {
public:
    static float now();

    void OnGetFromPool();
    void OnReturnToPool();

    float spawnTimestamp() const { return m_spawnTimestamp; }
    // How long the item is, or last was, in use; -1 for one in the pool that was never handed out.
    float lifetime() const;
    // How long the item is, or last was, in the pool.
    float timeInPool() const { return (isInPool ? now() : m_spawnTimestamp) - m_returnToPoolTimestamp; }

    bool isInPool = false;

private:
    float m_spawnTimestamp = -1;
    float m_returnToPoolTimestamp = now();
};

// What a Pool tells its items.
class IPoolItem {
public:
    virtual ~IPoolItem() = default;

    virtual PoolItemTracker& tracker() = 0;
    virtual void NotifyCreateFromPool() = 0;
    virtual void NotifyDestroyFromPool() = 0;
    virtual void NotifyGetFromPool() = 0;
    virtual void NotifyReturnToPool() = 0;
};

// The base of pooled plain objects.
class PoolItem : public IPoolItem {
public:
    PoolItemTracker& tracker() override { return m_tracker; }
    void NotifyCreateFromPool() override { OnCreateFromPool(); }
    void NotifyDestroyFromPool() override { OnDestroyFromPool(); }
    void NotifyGetFromPool() override;
    void NotifyReturnToPool() override;

protected:
    virtual void OnCreateFromPool() {}
    virtual void OnDestroyFromPool() {}
    virtual void OnGetFromPool() {}
    virtual void OnReturnToPool() {}

private:
    PoolItemTracker m_tracker;
};

// The base of pooled components. Its object is active while it is handed out, and so inside both
// OnGetFromPool and OnReturnToPool. Once it is being destroyed it ignores the pool.
class ComponentPoolItem : public engine::Component, public IPoolItem {
public:
    PoolItemTracker& tracker() override { return m_tracker; }
    void NotifyCreateFromPool() override;
    void NotifyDestroyFromPool() override;
    void NotifyGetFromPool() override;
    void NotifyReturnToPool() override;

protected:
    virtual bool selfDestroyOnPoolClear() const { return true; }
    // An override calls this one.
    void OnDestroy() override { m_isDestroying = true; }

    virtual void OnCreateFromPool() {}
    virtual void OnDestroyFromPool() {}
    virtual void OnGetFromPool() {}
    virtual void OnReturnToPool() {}

private:
    bool IsGoing() const { return m_isDestroying || IsDestroyed(); }

    PoolItemTracker m_tracker;
    bool m_isDestroying = false;
};

}  // namespace kinfolds::foundation
