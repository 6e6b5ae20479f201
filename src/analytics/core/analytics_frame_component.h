#pragma once

#include "engine/scene/component.h"

namespace kinfolds::analytics {

class AnalyticsManager;

// Gives a manager its frames, and has it store unsent events when the game pauses or quits.
class AnalyticsFrameComponent : public engine::Component {
public:
    void Init(std::weak_ptr<AnalyticsManager> manager) { Manager = std::move(manager); }

    std::weak_ptr<AnalyticsManager> Manager;

private:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace kinfolds::analytics
