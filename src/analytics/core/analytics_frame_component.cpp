#include "analytics/core/analytics_frame_component.h"

#include "analytics/core/analytics_manager.h"

namespace kinfolds::analytics {

void AnalyticsFrameComponent::Update() {
    if (const auto manager = Manager.lock()) manager->Update();
}

void AnalyticsFrameComponent::OnApplicationPause(bool paused) {
    if (const auto manager = Manager.lock(); manager && paused) manager->StoreUnsentEvents();
}

// No frame follows, so this store cannot be the one that waits for a frame.
void AnalyticsFrameComponent::OnApplicationQuit() {
    if (const auto manager = Manager.lock()) manager->StoreUnsentEventsOnQuit();
}

}  // namespace kinfolds::analytics
