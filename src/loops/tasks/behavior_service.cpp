/*
 * Forwards behaviour tree calls to one engine manager, which sits on a scene object created here
 * and kept across scene changes.
 */
#include "loops/tasks/behavior_service.h"

#include "engine/behaviour/behavior_tree.h"

namespace kinfolds::loops {

BehaviorService::BehaviorService() {
    const auto object = engine::SceneObject::Create("(Runtime) BehaviorManager");
    engine::KeepAcrossScenes(*object);
    m_behaviorManager = object->AddComponent<engine::BehaviorManager>();
}

void BehaviorService::EnableBehavior(engine::BehaviorTree& tree) {
    if (m_behaviorManager) m_behaviorManager->EnableBehavior(tree);
}

void BehaviorService::UpdateBehavior(engine::BehaviorTree& tree) {
    if (m_behaviorManager) m_behaviorManager->Tick(tree);
}

void BehaviorService::DisableBehavior(engine::BehaviorTree& tree) {
    if (m_behaviorManager) {
        m_behaviorManager->DisableBehavior(tree);
    } else {
        tree.DisableBehavior();
    }
}

void BehaviorService::Dispose() {
    // Destroys the whole scene object, not just the component. The null set afterwards makes a
    // second Dispose do nothing and sends DisableBehavior to the tree itself.
    if (m_behaviorManager) engine::Destroy(m_behaviorManager->GetSceneObject());
    m_behaviorManager = nullptr;
}

}  // namespace kinfolds::loops
