#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace kinfolds::engine {

// Where a camera stands and how it looks.
struct CameraState {
    Vector3 position{0};
    Quaternion rotation = Euler(0, 0, 0);
    float fieldOfView = 50;
};

// The body stage places a virtual camera, and the aim stage then turns it.
enum class PipelineStage { Body, Aim };

// The vertical field of view whose horizontal one, at a display of this shape, is at most `maxHorizontal` degrees;
// the given one when it is within that, or when there is no limit (0).
float LimitedFieldOfView(float fieldOfView, float maxHorizontal, float aspect);

// One possible shot. It draws nothing: the CameraBrain gives the real camera the state of the enabled one with the
// highest priority. The state starts from its transform and goes through the stages and extensions on its object.
class VirtualCamera : public Component {
public:
    static void Describe(Fields<VirtualCamera>& fields);

    // In the order they were enabled.
    static const std::vector<VirtualCamera*>& Enabled();

    // The camera that supplies its shot; itself, unless it chooses among others.
    virtual VirtualCamera* LiveCamera() { return this; }
    // Works out the state for this frame. Without a time step, damping is skipped.
    const CameraState& UpdateState(std::optional<float> deltaTime);
    const CameraState& State() const { return m_state; }

    // How much farther than its framing asks a shot stands, because its field of view was narrowed to keep within
    // `maxHorizontalFieldOfView`: a framed shot stays the same height on the screen.
    float DistanceScale() const;

    int priority = 0;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float fieldOfView = 50;
    // Degrees across; 0 for no limit. In a wide window the view is narrowed to it and the shot backs away instead, so
    // that what stands at the sides is not stretched. A tall window never reaches it.
    float maxHorizontalFieldOfView = 0;
    // Raised when the brain switches to it, as the blend begins.
    Event<> onCameraLive;

    // True when an object above it holds a virtual camera too, which then chooses among those below it. It is worked
    // out again only after a virtual camera has come, gone, been switched or moved in the tree.
    bool IsInsideAnother() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnSwitched() override;
    void OnDestroy() override;
    void OnParentChanged() override;

private:
    void RunStages(std::optional<float> deltaTime);

    CameraState m_state;
    mutable bool m_isInsideAnother = false;
    mutable std::uint64_t m_nestingSeenAt = std::numeric_limits<std::uint64_t>::max();
};

// Does the work of one stage for the virtual camera on its object.
class CameraStage : public Component {
public:
    virtual PipelineStage Stage() const = 0;
    virtual void Apply(const VirtualCamera& camera, CameraState& state, std::optional<float> deltaTime) = 0;
};

// Can change the state of the virtual camera on its object after each stage.
class CameraExtension : public Component {
public:
    virtual void PostPipelineStageCallback(const VirtualCamera& camera, PipelineStage stage, CameraState& state,
                                           float deltaTime) = 0;
};

// Several things to keep in view. A camera follows or looks at them by way of this component's transform.
class TargetGroup : public Component {
public:
    struct Member {
        static void Describe(Fields<Member>& fields);

        Ref<Transform> target;
        float radius = 0.5f;
    };

    static void Describe(Fields<TargetGroup>& fields);

    std::vector<Member> members;
};

}  // namespace kinfolds::engine
