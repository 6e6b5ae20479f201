#include "ui/screens/battle/overlays/battle_overlay.h"

#include "device/prefs/player_prefs.h"
#include "engine/render/camera/camera.h"
#include "engine/ui/rect_transform.h"
#include "foundation/cameras/camera_service.h"

namespace kinfolds::ui {

bool BattleOverlay::IsCheatSwitchOn(const char* key) {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<device::IPlayerPrefsService>()) return true;
    return locator.Get<device::IPlayerPrefsService>()->cheatsLocal()->GetBool(key, true);
}

std::optional<engine::Vector2> BattleOverlay::ViewportPointOf(engine::Vector3 worldPosition) const {
    const auto camera = m_cameraService->sceneCamera();
    if (!camera) return std::nullopt;
    return engine::Vector2(camera->WorldToViewportPoint(worldPosition));
}

std::optional<engine::Vector2> BattleOverlay::PlaceOver(const engine::Component& child,
                                                        engine::Vector3 worldPosition) const {
    const std::optional<engine::Vector2> point = ViewportPointOf(worldPosition);
    if (point) engine::RectTransform::Of(child.GetSceneObject()).SetAnchors(*point, *point);
    return point;
}

void BattleOverlay::OnEnable() {
    for (const char* event : m_events) {
        m_messengerService->AddListener(event, this);
    }
}

void BattleOverlay::OnDisable() {
    for (const char* event : m_events) {
        m_messengerService->RemoveListener(event, this);
    }
}

}  // namespace kinfolds::ui
