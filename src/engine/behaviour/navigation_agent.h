#pragma once

#include <optional>

#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

// Steers its object straight across the ground towards a destination, braking so as to stop exactly on it. On the way
// it also holds the object at `baseOffset` above the ground; the offset keeps its value while the agent is disabled.
class NavigationAgent : public Component {
public:
    static void Describe(Fields<NavigationAgent>& fields);

    // Forgotten when the agent is disabled.
    void SetDestination(Vector3 destination) { m_destination = destination; }

    float speed = 3.5f;
    float acceleration = 8;
    // In degrees per second.
    float angularSpeed = 120;
    float baseOffset = 0;
    bool isStopped = false;

private:
    void Update() override;
    void OnDisable() override;

    std::optional<Vector3> m_destination;
    float m_currentSpeed = 0;
};

// Marks, while it is enabled, an object that is standing its ground.
class NavigationObstacle : public Component {};

}  // namespace kinfolds::engine
