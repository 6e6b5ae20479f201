#pragma once

#include <array>
#include <string>

#include "engine/render/geometry.h"
#include "engine/render/rig/framing.h"
#include "loops/fwd.h"

// What keeps the heroes of a battle in view.
namespace kinfolds::presentation {

class ICameraKinfoldsService;

// Moves the four members of a target group, smoothly, to the lowest, highest, leftmost and rightmost hero in the view
// of the shot that frames them.
class DynamicCameraTargetGroup : public engine::Component {
public:
    static void Describe(engine::Fields<DynamicCameraTargetGroup>& fields);

    std::vector<engine::Ref<engine::Transform>> targetsTransforms;
    float smoothTime = 0.3f;

    // How far around each hero the group keeps free.
    float targetRadius() const { return m_targetRadius; }

private:
    // One of the four sides.
    struct Extreme {
        engine::Vector3 position{0};
        engine::Vector3 velocity{0};
    };

    void Update() override;
    void FindExtremes(const ICameraKinfoldsService& cameras);

    engine::Ref<engine::TargetGroup> m_targetGroup;
    engine::Ref<engine::Transform> m_bottomTarget;
    engine::Ref<engine::Transform> m_topTarget;
    engine::Ref<engine::Transform> m_leftTarget;
    engine::Ref<engine::Transform> m_rightTarget;
    float m_targetRadius = 0.5f;
    std::weak_ptr<ICameraKinfoldsService> m_cameraService;
    // In the order of the members above.
    std::array<Extreme, 4> m_extremes;
};

// Gives the shots of the battle's heroes in `m_shots`, while its object is enabled, the band of the view that a
// screen's interface leaves free, between `m_top` and `m_bottom` (fractions of the view's height from its top): each
// shot frames its group inside that band rather than its own and, in a tall view, may stand as much further back as
// that band is narrower. An interface that spans a tall view's width covers only the middle of a wide one, and leaves
// another band free there: `m_wideTop` and `m_wideBottom`, the tall view's band where they are left out. A band left
// out altogether is the shot's own. A screen that shares its shots with another whose interface lies elsewhere
// carries one; the shots' own bands come back when the screen goes.
class FramingBand : public engine::Component {
public:
    static void Describe(engine::Fields<FramingBand>& fields);

private:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void OnDisable() override;
    void FindShots();
    void Apply();

    // The shots, from the camera rig.
    std::vector<std::string> m_shots;
    // Below 0 where left out.
    float m_top = -1;
    float m_bottom = -1;
    float m_wideTop = -1;
    float m_wideBottom = -1;
    // Each with the address by which its own band is kept.
    std::vector<std::pair<engine::Ref<engine::GroupFramingTransposer>, const engine::GroupFramingTransposer*>> m_found;
};

// Keeps the heroes that a shot frames inside its frame while the shot catches up with them. A shot's damping lets it
// lag behind a group that moves fast (a leap, a knock-back, a wave running in, a blend begun from another shot), and
// the group's own members follow the heroes smoothly too. So after the shot's body stage has placed the camera, this
// moves it by just as much as brings every point that the shot frames (the lowest hero's feet, the others' life bars,
// with the group's margin around them) back inside the frame: across or up and down, and back first where the group
// has grown taller or wider than the frame, never further than the shot's furthest. What still does not fit is
// shared evenly between the frame's two edges. Where every point already stands inside, it changes nothing.
class HoldHeroesInFrame : public engine::CameraExtension {
public:
    static void Describe(engine::Fields<HoldHeroesInFrame>& fields);

    void PostPipelineStageCallback(const engine::VirtualCamera& camera, engine::PipelineStage stage,
                                   engine::CameraState& state, float deltaTime) override;
};

// Takes a camera's damping away for a moment, so that it starts a new battle in place and not on its way there.
class FrameDampingHandler : public engine::Component {
public:
    static void Describe(engine::Fields<FrameDampingHandler>& fields);

    void TemporarilyDisableFrameDamping();

private:
    struct Damping {
        float composerFrame = 0;
        engine::Vector3 transposer{0};
        float smoothTime = 0;
    };

    void Awake() override;
    engine::Routine DisableFrameDampin();
    void Apply(const Damping& damping);

    engine::Ref<engine::VirtualCamera> m_cameraVirtual;
    engine::Ref<DynamicCameraTargetGroup> m_dynamicTargetGroup;
    float m_resetTimer = 1;
    engine::Ref<engine::GroupFramingComposer> m_groupComposer;
    engine::Ref<engine::GroupFramingTransposer> m_framingTransposer;
    // As on creation.
    Damping m_saved;
};

// Sets how near a live camera may come by how many heroes it frames, and whether some of them fly.
class DynamicCameraDistance : public engine::Component {
public:
    static void Describe(engine::Fields<DynamicCameraDistance>& fields);

    void DoUpdate();

private:
    void Awake() override { m_groupComposer = m_cameraVirtual->GetComponent<engine::GroupFramingComposer>(); }
    void Update() override;
    void SetFlyingAndGroundHero();

    engine::Ref<engine::VirtualCamera> m_cameraVirtual;
    engine::Ref<DynamicCameraTargetGroup> m_dynamicTargetGroup;
    float m_minDistanceMaxPlayers = 6;
    float m_minDistanceMinPlayers = 8;
    float m_minFlyingHeight = 4;
    int m_numPlayersToLimitZoom = 5;
    engine::Ref<engine::GroupFramingComposer> m_groupComposer;
    bool m_areThereFlyingAndGroundHero = false;
    int m_numberOfHeroes = 0;
};

// Places a camera outside the rectangle around the heroes of a target group, in front of one of its short sides.
class RectanglePositioning : public engine::Component {
public:
    struct Line {
        void SetPoints(engine::Vector3 a, engine::Vector3 b) { *this = {a, b}; }
        engine::Vector3 GetMiddlePoint() const { return pointA + (pointB - pointA) / 2.0f; }
        engine::Vector3 GetNormalizedVector() const { return engine::Normalized(pointB - pointA); }
        float GetLength() const { return glm::distance(pointA, pointB); }

        engine::Vector3 pointA{0};
        engine::Vector3 pointB{0};
    };
    using Sides = std::array<const Line*, 2>;

    // Its sides run round it in the order of the corners.
    class Rectangle {
    public:
        void SetCorners(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, engine::Vector3 p4) {
            SetLines({p1, p2}, {p3, p4}, {p2, p3}, {p4, p1});
        }
        void SetLines(Line line12, Line line34, Line line23, Line line41);
        Sides GetShortestSides() const;

    private:
        Line m_line12;
        Line m_line34;
        Line m_line23;
        Line m_line41;
    };

    // A longer move is a jump.
    static constexpr float LongestDistanceCameraCanSmoothlyTravel = 60;

    static void Describe(engine::Fields<RectanglePositioning>& fields);

private:
    void LateUpdate() override;

    void RecalculateRectangle();
    static engine::Bounds GetMaxBounds(const std::vector<engine::Ref<HeroBattleInstanceView>>& heroViews);
    const Line& GetSideToFollow();
    const Line& GetNearestSideToTheCamera(const Sides& lines) const;
    // World x and z.
    engine::Vector2 GetNewCameraPosition();

    engine::Ref<LoopView> m_loopView;
    engine::Ref<engine::TargetGroup> m_targetGroup;
    engine::Ref<engine::VirtualCamera> m_virtualCamera;
    float m_distanceToLine = 10;
    // A smoothing time.
    float m_camMoveSpeed = 2;
    // For how long another side must be the nearest before the camera goes over to it.
    float m_secBeforeForLineChange = 2;
    Rectangle m_heroesRectangle;
    const Line* m_currentLine = nullptr;
    float m_timeWithADifferentLine = 0;
    engine::Vector3 m_velocity{0};
};

}  // namespace kinfolds::presentation
