#pragma once

#include "engine/scene/component.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

// Turns a press on the battle, outside the interface, into the view's click event.
class LoopClickerComponent : public engine::Component {
public:
    static void Describe(engine::Fields<LoopClickerComponent>& fields);

private:
    void Update() override;

    engine::Ref<LoopView> m_loopView;
    engine::Vector2 m_clickViewportPos{0};
    engine::Vector2 m_inputPos{0};
};

// Finds the enemy that each tap hits. Taps wait for the loop's next update, so they land after the heroes have moved.
class LoopClickerController {
public:
    using ClickActionSuccess = Event<battle::HeroBattleInstance&>;

    explicit LoopClickerController(std::shared_ptr<battle::LoopModel> loopModel) : m_loopModel(std::move(loopModel)) {}

    void ClickPerfomAt(float viewportX, float viewportY) { m_clicksPosThisUpdate.emplace_back(viewportX, viewportY); }
    void Update();
    // However far it is; null only when no enemy can be seen.
    battle::HeroPtr GetEnemyClosestToViewportPoint(float viewportX, float viewportY) const;

    ClickActionSuccess OnClickActionSuccess;

private:
    std::shared_ptr<battle::LoopModel> m_loopModel;
    std::vector<engine::Vector2> m_clicksPosThisUpdate;
};

}  // namespace kinfolds::loops
