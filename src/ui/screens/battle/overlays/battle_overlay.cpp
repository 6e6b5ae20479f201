#include "ui/screens/battle/overlays/battle_overlay.h"

#include "device/prefs/player_prefs.h"
#include "engine/render/camera/camera.h"
#include "engine/render/model/mesh_renderer.h"
#include "engine/render/model/model.h"
#include "engine/ui/rect_transform.h"
#include "foundation/cameras/camera_service.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::ui {

namespace {

engine::Vector3 HeadPointOf(const loops::HeroBattleInstanceClient& hero, const engine::Transform& anchor) {
    const engine::Vector3 standing = anchor.Position();
    const auto* figure =
        hero.heroView ? dynamic_cast<const engine::MeshRenderer*>(hero.heroView->heroRenderer.get()) : nullptr;
    if (!figure || !figure->model) return standing;
    const engine::Transform& pivot = figure->GetTransform();
    const engine::Transform* root = pivot.Parent();
    const engine::Ref<engine::Transform> head = pivot.FindDeep("Head");
    const auto& joints = figure->model->joints;
    const auto joint = std::ranges::find(joints, std::string_view("Head"), &engine::Model::Joint::name);
    if (!root || !head || joint == joints.end()) return standing;

    // Where the head would be in the hero's place, raised or scaled as he is, were he standing at rest.
    const engine::Vector3 rest(figure->model->RestPose().at(joint - joints.begin())[3]);
    const engine::Vector3 upright = root->TransformPoint(pivot.LocalPosition() + pivot.LocalScale() * rest);
    const float height = upright.y - root->Position().y;
    if (height <= 0) return standing;
    // A head that bobs or ducks in a blow or a swing leaves the bar where it is; past that it is brought along by
    // degrees, so that the bar glides down with a falling hero rather than jumping.
    const float margin = height / 6;
    const engine::Vector3 moved = head->Position() - upright;
    const float along = std::clamp((-moved.y - margin) / margin, 0.0f, 1.0f);
    return standing + moved * along;
}

}  // namespace

std::optional<engine::Vector3> LifeBarPointOf(const loops::HeroBattleInstanceClient& hero) {
    const engine::Ref<engine::Transform> anchor = hero.GetHeroLifeBarAnchor();
    if (!anchor) return std::nullopt;
    // Over the figure as it is drawn, set apart from another's on one spot.
    return HeadPointOf(hero, *anchor) + hero.heroView->drawnShift();
}

engine::Vector3 FeetPointOf(const loops::HeroBattleInstanceClient& hero, const engine::Transform& feet) {
    return feet.Position() + (hero.heroView ? hero.heroView->drawnShift() : engine::Vector3(0));
}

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
