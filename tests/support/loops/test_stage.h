#pragma once

#include <set>

#include "loops/ports/screen_states.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/loop/loop_view.h"
#include "state/features/feature_service.h"
#include "support/engine/test_engine.h"
#include "support/state/test_state.h"

namespace kinfolds::test {

class FakeScreenStates : public loops::IScreenStates {
public:
    bool IsScreenClosed(const std::string& screenId) const override { return closed.contains(screenId); }
    void Dispose() override {}

    std::set<std::string> closed;
};

// Everything that a live battle is shown with, on the shipped assets and registered in the locator: visuals, pools,
// cameras, sound, environments and behaviour trees. In a fixture it comes after the engine and the player's state.
class TestStage {
public:
    TestStage(TestEngine& game, TestState& state);
    ~TestStage();

    // Makes the pools of every hero and of every effect that heroes, abilities and status effects can spawn, but for
    // the effects at the addresses left out.
    void FillPools(const std::set<std::string>& leftOut = {});
    engine::Ref<presentation::LoopView> SpawnLoopView();
    // Loads the environment and gives it, with its grid, to a view that has a controller.
    void ShowEnvironment(presentation::LoopView& view, const std::string& sku = "SC_Env_City_1");

    std::shared_ptr<state::FeatureService> features;
    std::shared_ptr<FakeScreenStates> screens;
    std::shared_ptr<presentation::GameVisualsService> visuals;
    std::shared_ptr<presentation::IEnvironmentService> environments;
    std::shared_ptr<presentation::ICameraKinfoldsService> cameras;
    std::shared_ptr<presentation::IPoolService> pools;

private:
    TestEngine& m_game;
    TestState& m_state;
};

}  // namespace kinfolds::test
