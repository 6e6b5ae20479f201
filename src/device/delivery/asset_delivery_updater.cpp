#include "device/delivery/asset_delivery_updater.h"

#include "base/collections.h"
#include "base/waits.h"
#include "foundation/routines/qs_coroutine_manager.h"

namespace kinfolds::device {

AssetDeliveryUpdater::AssetDeliveryUpdater() {
    foundation::QsCoroutineManager::Instance().StartCoroutine(Run(this, Token()));
}

engine::Routine AssetDeliveryUpdater::Run(AssetDeliveryUpdater* updater, LifetimeToken token) {
    while (token.IsAlive() && updater->m_isRunning) {
        const float period = updater->TickInSeconds;
        updater->Tick();
        co_await WaitForSeconds(period);
    }
}

void AssetDeliveryUpdater::Tick() {
    const LifetimeToken token = Token();
    for (std::size_t index = 0; token.IsAlive() && index < m_items.size();) {
        const Item item = m_items[index];
        item->Update(TickInSeconds);
        if (token.IsAlive() && item->IsDone()) {
            RemoveItem(item);
        } else {
            ++index;
        }
    }
}

bool AssetDeliveryUpdater::ContainsItem(const Item& item) const {
    return Contains(m_items, item);
}

void AssetDeliveryUpdater::AddItem(const Item& item) {
    if (!ContainsItem(item)) m_items.push_back(item);
}

void AssetDeliveryUpdater::Destroy() {
    m_isRunning = false;
    const std::vector<Item> items = std::exchange(m_items, {});
    std::for_each(items.rbegin(), items.rend(), [](const Item& item) { item->Cancel(); });
}

}  // namespace kinfolds::device
