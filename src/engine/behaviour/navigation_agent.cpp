#include "engine/behaviour/navigation_agent.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

void NavigationAgent::Describe(Fields<NavigationAgent>& fields) {
    fields.Optional("speed", &NavigationAgent::speed);
    fields.Optional("acceleration", &NavigationAgent::acceleration);
    fields.Optional("angularSpeed", &NavigationAgent::angularSpeed);
    fields.Optional("baseOffset", &NavigationAgent::baseOffset);
}

void NavigationAgent::OnDisable() {
    m_destination.reset();
    m_currentSpeed = 0;
}

void NavigationAgent::Update() {
    if (!m_destination) return;
    Transform& transform = GetTransform();
    const Vector3 position(transform.Position().x, baseOffset, transform.Position().z);
    const Vector3 goal(m_destination->x, baseOffset, m_destination->z);
    const float step = Time::DeltaTime();

    const float brakingSpeed = std::sqrt(2 * acceleration * glm::distance(position, goal));
    m_currentSpeed = isStopped ? 0 : std::min({m_currentSpeed + acceleration * step, speed, brakingSpeed});
    transform.SetPosition(MoveTowards(position, goal, m_currentSpeed * step));
    if (m_currentSpeed > 0 && !Approximately(position, goal)) {
        transform.SetRotation(RotateTowards(transform.Rotation(), LookRotation(goal - position), angularSpeed * step));
    }
}

}  // namespace kinfolds::engine
