#pragma once

#include "engine/scene/component.h"

namespace kinfolds::engine {
class TweenAnimation;
}

namespace kinfolds::ui {

// A chest whose pile of coins grows, in five phases, with the time since the idle rewards were collected.
class AfkRewardsTeaser : public engine::Component {
public:
    static void Describe(engine::Fields<AfkRewardsTeaser>& fields);

    // A time that no phase covers is logged and changes nothing.
    void Refresh(uint32_t elapsedSecs);
    // From 1, without coins, to 5, in which the chest glows and shakes.
    void ShowPhase(int phase);

private:
    engine::Ref<engine::SceneObject> m_coinsPile1;
    engine::Ref<engine::SceneObject> m_coinsPile2;
    engine::Ref<engine::SceneObject> m_coinsPile3;
    engine::Ref<engine::SceneObject> m_coinsPile4;
    engine::Ref<engine::TweenAnimation> m_chestAnimation;
    engine::Ref<engine::SceneObject> m_chestGlow;
    // Whole minutes, from x up to but not including y. The first has no start and the last no end.
    engine::Vector2 m_phase1ElapsedMins{0};
    engine::Vector2 m_phase2ElapsedMins{0};
    engine::Vector2 m_phase3ElapsedMins{0};
    engine::Vector2 m_phase4ElapsedMins{0};
    engine::Vector2 m_phase5ElapsedMins{0};
};

}  // namespace kinfolds::ui
