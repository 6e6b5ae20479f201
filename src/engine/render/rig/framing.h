#pragma once

#include "engine/render/rig/virtual_camera.h"

// Stages that keep a target in view. A damping is the seconds that it takes to all but catch up; 0 does so at once.
// Screen positions are fractions of the view from its top left.
namespace kinfolds::engine {

// Moves the camera, without turning it, to hold what it follows at a place on the screen and at a distance.
class FramingTransposer : public CameraStage {
public:
    static void Describe(Fields<FramingTransposer>& fields);

    PipelineStage Stage() const override { return PipelineStage::Body; }
    void Apply(const VirtualCamera& camera, CameraState& state, std::optional<float> deltaTime) override;

    Vector3 m_TrackedObjectOffset{0};
    float m_ScreenX = 0.5f;
    float m_ScreenY = 0.5f;
    float m_CameraDistance = 10;
    float m_XDamping = 1;
    float m_YDamping = 1;
    float m_ZDamping = 1;

protected:
    struct Subject {
        Vector3 centre;
        float distance;
    };

    // Distances are the shot's own, times `distanceScale` (VirtualCamera::DistanceScale).
    virtual Subject FindSubject(const Transform& target, const CameraState& state, float distanceScale) const;
};

// The same for a TargetGroup, from as far as it takes to have every member in view.
class GroupFramingTransposer : public FramingTransposer {
public:
    static void Describe(Fields<GroupFramingTransposer>& fields);

    // The share of the view's width and height that the group may fill.
    Vector2 m_GroupFramingSize{0.85f, 0.45f};
    float m_MinimumDistance = 1;
    float m_MaximumDistance = 100;

protected:
    Subject FindSubject(const Transform& target, const CameraState& state, float distanceScale) const override;
};

// Turns the camera towards what it looks at, one object or a TargetGroup, and backs away from it if it is too near.
class GroupFramingComposer : public CameraStage {
public:
    static void Describe(Fields<GroupFramingComposer>& fields);

    PipelineStage Stage() const override { return PipelineStage::Aim; }
    void Apply(const VirtualCamera& camera, CameraState& state, std::optional<float> deltaTime) override;

    Vector3 m_TrackedObjectOffset{0};
    float m_ScreenY = 0.5f;
    float m_FrameDamping = 1;
    float m_MinimumDistance = 0;

private:
    std::optional<Vector3> m_aim;
    float m_retreat = 0;
};

}  // namespace kinfolds::engine
