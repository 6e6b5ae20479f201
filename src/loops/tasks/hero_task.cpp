/*
 * Finds the hero that a task works on and wraps the engine parts that move it. CanStart caches the
 * hero, its transform, tile and navigation components, and the helpers dereference these without a
 * check, so they may run only after CanStart has returned true. Conditions keep no such cache and
 * look their hero up again at each check.
 */
#include "loops/tasks/hero_task.h"

#include "foundation/kernel/float3_extensions.h"
#include "loops/hero/hero_animation_system.h"
#include "presentation/config/battle_visual_config.h"

namespace kinfolds::loops {

ClientHeroPtr HeroOf(const SharedHeroBattleInstanceView& view) {
    ClientHeroPtr hero = *view ? (*view)->GetInstanceClient() : nullptr;
    return hero && hero->heroView ? hero : nullptr;
}

// The raw pointer is good only while something else keeps the hero alive, so use it at once and do
// not store it.
HeroBattleInstanceClient* HeroIn(const SharedHeroBattleInstanceView& view) {
    const HeroBattleInstanceView* shown = view->get();
    HeroBattleInstanceClient* hero = shown ? shown->GetInstanceClient().get() : nullptr;
    return hero && hero->heroView ? hero : nullptr;
}

void HeroAction::ReadFields(TaskFields& fields) {
    fields(m_heroField, heroView);
    ReadOwnFields(fields);
}

bool HeroAction::CanStart() {
    m_heroInstance = HeroOf(heroView);
    if (!m_heroInstance) return false;
    m_heroView = *heroView;
    m_heroTransform = m_heroInstance->GetHeroTransform();
    // A snapshot: a later SetTile does not change it, so code that needs the tile during a walk
    // asks navigation().tile().
    m_currentTile = navigation().tile();
    m_navMeshAgent = m_heroView->navMeshAgent;
    m_navMeshObstacle = m_heroView->navMeshObstacle;
    return true;
}

float HeroAction::UpperLayerHeight() const {
    return m_heroInstance->battleVisualConfig().upperLayerHeight;
}

bool HeroAction::IsAnimDone(int state, int layer) const {
    return m_heroInstance->animationSystem->EvaluateIsAnimDone(state, layer);
}

void HeroAction::SetFlying(bool flying) const {
    blackboard().isFlying = flying;
    blackboard().isGrounded = !flying;
}

void HeroAction::DisableNavMeshAgent() const {
    if (m_navMeshAgent->IsActiveAndEnabled()) m_navMeshAgent->isStopped = true;
    m_navMeshAgent->SetEnabled(false);
}

void HeroAction::EnableNavMeshAgent() const {
    // The obstacle goes first, so the two are at no moment enabled together.
    DisableNavMeshObstacle();
    m_navMeshAgent->SetEnabled(true);
}

void HeroAction::EnableNavMeshObstacle() const {
    DisableNavMeshAgent();
    m_navMeshObstacle->SetEnabled(true);
}

void HeroAction::DisableNavigation() const {
    DisableNavMeshAgent();
    DisableNavMeshObstacle();
}

void HeroAction::RotateTo(Vector3 destination, bool smoothRotation) const {
    const Vector3 direction = AtHeight(destination - Position(), 0);
    // A zero direction, as when the hero stands on or right above the destination, gives no
    // rotation to turn to.
    if (engine::Approximately(direction, Vector3(0))) return;
    const engine::Quaternion target = engine::LookRotation(direction);
    // With rotationSpeed 10 and a step of 0.02 s the share is 0.2 of the angle still left, so the
    // turn slows down towards its end.
    const float share = heroConfig().battleSpeedConfig->rotationSpeed * DeltaTime();
    m_heroTransform->SetRotation(smoothRotation ? engine::Slerp(m_heroTransform->Rotation(), target, share) : target);
}

battle::TilePtr HeroAction::GetClosestTile() const {
    return navigation().graph.GetClosestTile(foundation::Float3Extensions::ToFloat3(Position()), false);
}

void HeroConditional::ReadFields(TaskFields& fields) {
    fields("heroView", heroView);
    ReadOwnFields(fields);
}

bool HeroConditional::Holds() {
    HeroBattleInstanceClient* hero = HeroIn(heroView);
    return hero && HoldsFor(*hero);
}

}  // namespace kinfolds::loops
