#pragma once

#include "engine/scene/fwd.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::engine {
class BehaviorManager;
class BehaviorTree;
}  // namespace kinfolds::engine

namespace kinfolds::loops {

// Runs the heroes' behaviour trees. Each hero ticks its own from its update, so trees stop when their loop does.
class BehaviorService : public virtual foundation::IService {
public:
    BehaviorService();

    // These two do nothing after Dispose.
    void EnableBehavior(engine::BehaviorTree& tree);
    void UpdateBehavior(engine::BehaviorTree& tree);
    // Stops the tree even after Dispose. As the game ends the services go before the heroes let their views go, and
    // a tree left running would end its tasks only when its view is destroyed, after the hero has forgotten it.
    void DisableBehavior(engine::BehaviorTree& tree);

    void Dispose() override;

private:
    engine::Ref<engine::BehaviorManager> m_behaviorManager;
};

}  // namespace kinfolds::loops
