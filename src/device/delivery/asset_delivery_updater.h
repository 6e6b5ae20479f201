#pragma once

#include <memory>
#include <vector>

#include "engine/scene/routine.h"

namespace kinfolds::device {

struct DownloadDependenciesSettings {
    static constexpr int DEFAULT_AUTOMATIC_RETRIES_COUNT = 3;
    static constexpr bool DEFAULT_IS_AUTOMATIC_RETRIES_ENABLED = false;
    static constexpr float DEFAULT_TIME_BETWEEN_RETRIES = 20;

    int AutomaticRetriesCount = DEFAULT_AUTOMATIC_RETRIES_COUNT;
    bool IsAutomaticInfiniteRetriesEnabled = DEFAULT_IS_AUTOMATIC_RETRIES_ENABLED;
    // Seconds.
    float TimeBetweenAttempts = DEFAULT_TIME_BETWEEN_RETRIES;
};

struct AssetDeliverySettings {
    static constexpr float DEFAULT_UPDATE_TICK_IN_SECONDS = 0.3f;

    float UpdateTicksInSeconds = DEFAULT_UPDATE_TICK_IN_SECONDS;
    device::DownloadDependenciesSettings DownloadDependenciesSettings;
};

class IItemUpdater {
public:
    virtual ~IItemUpdater() = default;
    virtual void Update(float seconds) = 0;
    virtual bool IsDone() const = 0;
    virtual void Cancel() = 0;
};

// Ticks its items at a fixed period of game time, from its construction until Destroy, and drops each that is done.
class AssetDeliveryUpdater : public virtual Owner {
public:
    using Item = std::shared_ptr<IItemUpdater>;
    static constexpr float DEFAULT_TICK_IN_SECONDS = 0.3f;

    AssetDeliveryUpdater();

    void Setup(float tickInSeconds) { TickInSeconds = tickInSeconds; }
    bool ContainsItem(const Item& item) const;
    void AddItem(const Item& item);
    void RemoveItem(const Item& item) { std::erase(m_items, item); }
    // Cancels every item.
    void Destroy();
    bool IsRunning() const { return m_isRunning; }

    float TickInSeconds = DEFAULT_TICK_IN_SECONDS;

private:
    static engine::Routine Run(AssetDeliveryUpdater* updater, LifetimeToken token);
    void Tick();

    std::vector<Item> m_items;
    bool m_isRunning = true;
};

}  // namespace kinfolds::device
