/*
 * Carries a press from the screen to the enemy it hits, in two halves joined by the view's click
 * event. The component filters presses and publishes them as viewport points. The controller
 * queues the points it is given, and at its own update resolves each to the nearest visible enemy
 * and announces that enemy.
 */
#include "loops/main_loop/loop_clicker.h"

#include "battle/loops/loop_model.h"
#include "engine/input/input.h"
#include "engine/render/camera/camera.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/control/hero_placement.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using engine::Vector2;
using foundation::LogChannels;
using Cameras = foundation::ServiceWrapper<ICameraKinfoldsService>;

void LoopClickerComponent::Describe(engine::Fields<LoopClickerComponent>& fields) {
    fields.Optional("m_loopView", &LoopClickerComponent::m_loopView);
}

void LoopClickerComponent::Update() {
    if (!m_loopView || !engine::Input::PointerPressed() || m_loopView->IsRunInBackground()) return;
    // A press on an interface object belongs to that object and must not also hit an enemy behind
    // it.
    if (foundation::InputUtils::IsPointerOverSceneObject()) return;
    if (!Cameras()->sceneCamera()) {
        LogChannels::Loops().LogInformation("[Clicker] Cannot use clicker beacuse camera reference is null");
        return;
    }
    m_inputPos = engine::Input::PointerPosition();
    m_clickViewportPos = Vector2(engine::Camera::ScreenToViewportPoint(engine::Vector3(m_inputPos, 0)));
    m_loopView->OnClickPerformed.Invoke(m_clickViewportPos);
}

void LoopClickerController::Update() {
    // The queue is emptied before any handler runs, so a click added by a handler waits for the
    // next update and does not disturb this iteration.
    for (const Vector2& point : std::exchange(m_clicksPosThisUpdate, {})) {
        if (const battle::HeroPtr enemy = GetEnemyClosestToViewportPoint(point.x, point.y)) {
            OnClickActionSuccess.Invoke(*enemy);
        } else {
            LogChannels::Loops().LogInformationFormat("[Clicker] Could not find any enemy close to {0}",
                                                      Format("({0:F2}, {1:F2})", point.x, point.y));
        }
    }
}

battle::HeroPtr LoopClickerController::GetEnemyClosestToViewportPoint(float viewportX, float viewportY) const {
    const Cameras cameras;
    battle::HeroPtr closest;
    float closestDistance = std::numeric_limits<float>::max();
    for (const battle::HeroPtr& enemy : m_loopModel->GetEnemiesHeroes()) {
        const auto transform = ClientOf(*enemy).GetHeroTransform();
        // Enemies without a transform, invisible, dead or immune to the camera cannot be hit, even
        // if they are nearest.
        if (!transform || enemy->isInvisible || enemy->isDead || enemy->HasImmunityFlag(battle::ImmunityMode::Camera))
            continue;
        const float distance = glm::distance(cameras->GetViewportPositionFromWorldPosition(transform->Position()),
                                             Vector2(viewportX, viewportY));
        // For a tap at (0.5, 0.5), an enemy at (0.6, 0.5) is 0.1 away and beats one at (0.5, 0.8),
        // 0.3 away. On a tie the earlier enemy in the list stays.
        if (distance < closestDistance) {
            closest = enemy;
            closestDistance = distance;
        }
    }
    return closest;
}

}  // namespace kinfolds::loops
