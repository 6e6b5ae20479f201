#pragma once

#include "engine/behaviour/behavior_task.h"
#include "engine/behaviour/navigation_agent.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::loops {

using engine::Shared;
using engine::StatusOf;
using engine::TaskFields;
using engine::TaskStatus;
using engine::Vector3;

using SharedCubeIndex = Shared<battle::CubeIndex>;
using SharedHeroBattleInstanceView = Shared<engine::Ref<HeroBattleInstanceView>>;
using SharedHeroBattleInstanceViewList = Shared<std::vector<engine::Ref<HeroBattleInstanceView>>>;
using SharedImmunityMode = Shared<battle::ImmunityMode>;
using SharedNavigationTile = Shared<battle::TilePtr>;
using SharedNavigationTileList = Shared<battle::TileList>;

// Null when the variable holds no view, or one that is between heroes.
ClientHeroPtr HeroOf(const SharedHeroBattleInstanceView& view);
// The same without a share in the hero, for a question that changes nothing.
HeroBattleInstanceClient* HeroIn(const SharedHeroBattleInstanceView& view);

// How high a hero counts as being, for every question about flying.
inline float HeightOf(const HeroBattleInstanceClient& hero) {
    return hero.heroView->navMeshAgent->baseOffset;
}

inline Vector3 AtHeight(Vector3 point, float height) {
    return {point.x, height, point.z};
}

// A share from 0 to 1; what takes no time is complete.
inline float ProgressOf(float elapsed, float duration) {
    return duration > 0 ? engine::Clamp01(elapsed / duration) : 1;
}

// An action of the hero in its "heroView" field. It fails without starting when there is no such hero.
class HeroAction : public engine::ActionTask {
public:
    void ReadFields(TaskFields& fields) final;

protected:
    explicit HeroAction(const char* heroField = "heroView") : m_heroField(heroField) {}

    virtual void ReadOwnFields(TaskFields& /*fields*/) {}
    bool CanStart() override;

    HeroBlackboard& blackboard() const { return m_heroInstance->blackboard; }
    const HeroVisualsConfig& heroConfig() const { return *m_heroInstance->heroConfig; }
    HeroBattleNavigationSystem& navigation() const { return m_heroInstance->navigationSystem; }
    float DeltaTime() const { return m_heroInstance->GetScaledDeltaTime(); }
    float UpperLayerHeight() const;
    bool IsAnimDone(int state, int layer) const;
    Vector3 Position() const { return m_heroTransform->Position(); }
    void SetPosition(Vector3 position) const { m_heroTransform->SetPosition(position); }
    void SetFlying(bool flying) const;

    // A hero has at most one of the two enabled.
    void DisableNavMeshAgent() const;
    void DisableNavMeshObstacle() const { m_navMeshObstacle->SetEnabled(false); }
    void EnableNavMeshAgent() const;
    void EnableNavMeshObstacle() const;
    void DisableNavigation() const;

    // In the horizontal plane.
    void RotateTo(Vector3 destination, bool smoothRotation) const;
    // The nearest free one; null when there is none.
    battle::TilePtr GetClosestTile() const;

    ClientHeroPtr m_heroInstance;
    engine::Ref<HeroBattleInstanceView> m_heroView;
    engine::Ref<engine::Transform> m_heroTransform;
    // The hero's tile when the task started.
    battle::TilePtr m_currentTile;
    engine::Ref<engine::NavigationAgent> m_navMeshAgent;
    engine::Ref<engine::NavigationObstacle> m_navMeshObstacle;

private:
    const char* m_heroField;
    SharedHeroBattleInstanceView heroView;
};

// A question about the hero in its "heroView" field. It fails when there is no such hero.
class HeroConditional : public engine::ConditionalTask {
public:
    void ReadFields(TaskFields& fields) final;

protected:
    virtual void ReadOwnFields(TaskFields& /*fields*/) {}
    virtual bool HoldsFor(HeroBattleInstanceClient& hero) = 0;

private:
    bool Holds() final;

    SharedHeroBattleInstanceView heroView;
};

// Each makes the tasks of its source file known to tree files.
void RegisterConditionalTasks();
void RegisterCombatTasks();
void RegisterReactionTasks();
void RegisterMovementTasks();

}  // namespace kinfolds::loops
