#pragma once

#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "support/state/test_state.h"

namespace kinfolds::test {

// TestState with the real progress recorder and the mission services.
class TestMissions : public TestState {
public:
    explicit TestMissions(TestStateOptions options = {});

    // What the loading screen does. No context runs before this.
    void LoadMissions();

    std::shared_ptr<missions::IMissionContextService> contexts;
    std::shared_ptr<missions::IMissionService> missions;
};

}  // namespace kinfolds::test
