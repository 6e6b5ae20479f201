#include "presentation/camera/group_framing.h"

#include <algorithm>
#include <map>

#include "engine/assets/fields.h"
#include "engine/render/display.h"
#include "engine/scene/engine.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"
#include "presentation/optional_service.h"

namespace kinfolds::presentation {

using engine::Ref;
using engine::Vector2;
using engine::Vector3;

void DynamicCameraTargetGroup::Describe(engine::Fields<DynamicCameraTargetGroup>& fields) {
    fields.Required("m_targetGroup", &DynamicCameraTargetGroup::m_targetGroup);
    fields.Required("m_bottomTarget", &DynamicCameraTargetGroup::m_bottomTarget);
    fields.Required("m_topTarget", &DynamicCameraTargetGroup::m_topTarget);
    fields.Required("m_leftTarget", &DynamicCameraTargetGroup::m_leftTarget);
    fields.Required("m_rightTarget", &DynamicCameraTargetGroup::m_rightTarget);
    fields.Optional("m_smoothTime", &DynamicCameraTargetGroup::smoothTime);
    fields.Optional("m_targetRadius", &DynamicCameraTargetGroup::m_targetRadius);
}

void DynamicCameraTargetGroup::Update() {
    if (m_cameraService.expired()) m_cameraService = FindService<ICameraKinfoldsService>();
    const auto cameras = m_cameraService.lock();
    if (!cameras || targetsTransforms.empty()) return;
    FindExtremes(*cameras);

    const std::array members{m_bottomTarget, m_topTarget, m_leftTarget, m_rightTarget};
    for (size_t i = 0; i < members.size(); ++i) {
        Extreme& extreme = m_extremes[i];
        members[i]->SetPosition(engine::SmoothDamp(members[i]->Position(), extreme.position, extreme.velocity,
                                                   smoothTime, Time::DeltaTime()));
    }
    for (engine::TargetGroup::Member& member : m_targetGroup->members) {
        member.radius = m_targetRadius;
    }
}

void DynamicCameraTargetGroup::FindExtremes(const ICameraKinfoldsService& cameras) {
    // How far out on each side the outermost so far is.
    std::array<float, 4> reach;
    reach.fill(-100);
    for (const Ref<engine::Transform>& target : targetsTransforms) {
        if (!target) continue;
        const Vector2 seen = cameras.GetViewportPositionInShot(target->Position());
        const std::array outwards{-seen.y, seen.y, -seen.x, seen.x};
        for (size_t i = 0; i < reach.size(); ++i) {
            if (!(outwards[i] > reach[i])) continue;
            reach[i] = outwards[i];
            m_extremes[i].position = target->Position();
        }
    }
}

void FramingBand::Describe(engine::Fields<FramingBand>& fields) {
    fields.Required("m_shots", &FramingBand::m_shots);
    fields.Optional("m_top", &FramingBand::m_top);
    fields.Optional("m_bottom", &FramingBand::m_bottom);
    fields.Optional("m_wideTop", &FramingBand::m_wideTop);
    fields.Optional("m_wideBottom", &FramingBand::m_wideBottom);
}

namespace {

// A shot's own place and height of its group, and how far back it may go, kept while any screen's band holds it: two
// screens whose bands hold one shot may overlap for a moment as one gives way to the other, and the shot must come
// back to its own band, not to the other screen's.
struct OwnBand {
    float screenY = 0;
    float height = 0;
    float farthest = 0;
    int holders = 0;
};

std::map<const engine::GroupFramingTransposer*, OwnBand>& OwnBands() {
    return engine::Engine::System<std::map<const engine::GroupFramingTransposer*, OwnBand>>();
}

void Restore(engine::GroupFramingTransposer& framing) {
    const OwnBand& own = OwnBands().at(&framing);
    framing.m_ScreenY = own.screenY;
    framing.m_GroupFramingSize.y = own.height;
    framing.m_MaximumDistance = own.farthest;
}

}  // namespace

void FramingBand::FindShots() {
    const auto cameras = FindService<ICameraKinfoldsService>();
    const Ref<BattleCameraSelector> rig = cameras ? cameras->cameraSelector() : nullptr;
    if (!rig) return;
    for (const std::string& name : m_shots) {
        const Ref<engine::Transform> shot = rig->GetTransform().Find(name);
        const auto framing = shot ? shot->GetComponent<engine::GroupFramingTransposer>() : nullptr;
        if (!framing) continue;
        const auto own = OwnBands().try_emplace(framing.get(), framing->m_ScreenY, framing->m_GroupFramingSize.y,
                                                framing->m_MaximumDistance);
        ++own.first->second.holders;
        m_found.emplace_back(framing, framing.get());
    }
}

void FramingBand::Apply() {
    // Shots are looked for again when the rig that held them was built anew, or was not there yet.
    const bool lost = std::ranges::any_of(m_found, [](const auto& found) { return !found.first; });
    if (lost || m_found.empty()) {
        OnDisable();
        FindShots();
    }
    const bool isTall = engine::Display::Aspect() < 1;
    const float top = isTall || m_wideTop < 0 ? m_top : m_wideTop;
    const float bottom = isTall || m_wideBottom < 0 ? m_bottom : m_wideBottom;
    for (const auto& [framing, key] : m_found) {
        if (!framing) continue;
        if (top < 0 || bottom <= top) {
            Restore(*framing);
            continue;
        }
        framing->m_ScreenY = (top + bottom) / 2;
        framing->m_GroupFramingSize.y = bottom - top;
        // A group fills a narrower band only from further back: as much further as the band is narrower, so that
        // the widest group that the shot's own band holds at the shot's furthest still fits inside this one. A wide
        // view has a narrower field from top to bottom and stands at its furthest already, where the arena fills
        // it; any further and it would show what lies beyond the arena, so there the shot keeps its own furthest.
        // Each frame, as the window may change its shape.
        const OwnBand& own = OwnBands().at(framing.get());
        framing->m_MaximumDistance = own.farthest * (isTall ? std::max(1.0f, own.height / (bottom - top)) : 1.0f);
    }
}

void FramingBand::OnDisable() {
    for (const auto& [framing, key] : m_found) {
        if (framing) Restore(*framing);
        const auto own = OwnBands().find(key);
        if (own != OwnBands().end() && --own->second.holders == 0) OwnBands().erase(own);
    }
    m_found.clear();
}

namespace {

// Where a shot's frame lies along one of the view's axes, in the view's -1 to 1 at a depth of 1, and the points that
// must be inside it, seen from the camera.
struct FrameAxis {
    int axis;
    float low;
    float high;
};

// How much further back the camera must stand for the points, with their margin, to fit between the frame's edges
// along an axis (at each point's own depth); 0 when they fit already.
float BackingToFit(const std::vector<Vector3>& points, FrameAxis frame, float margin) {
    if (!(frame.high > frame.low)) return 0;
    float least = -std::numeric_limits<float>::infinity();
    float most = std::numeric_limits<float>::infinity();
    for (const Vector3& point : points) {
        least = std::max(least, point[frame.axis] + margin - frame.high * point.z);
        most = std::min(most, point[frame.axis] - margin - frame.low * point.z);
    }
    return std::max(0.0f, (least - most) / (frame.high - frame.low));
}

// The least slide along an axis that brings every point, with its margin, between the frame's edges: none when they
// are between them already; where they do not fit, the one that shares what is left out evenly between both edges.
float LeastSlide(const std::vector<Vector3>& points, FrameAxis frame, float margin) {
    float least = -std::numeric_limits<float>::infinity();
    float most = std::numeric_limits<float>::infinity();
    for (const Vector3& point : points) {
        least = std::max(least, point[frame.axis] + margin - frame.high * point.z);
        most = std::min(most, point[frame.axis] - margin - frame.low * point.z);
    }
    return least <= most ? std::clamp(0.0f, least, most) : (least + most) / 2;
}

}  // namespace

void HoldHeroesInFrame::Describe(engine::Fields<HoldHeroesInFrame>&) {}

void HoldHeroesInFrame::PostPipelineStageCallback(const engine::VirtualCamera& camera, engine::PipelineStage stage,
                                                  engine::CameraState& state, float) {
    if (stage != engine::PipelineStage::Body || !camera.follow) return;
    const auto group = camera.follow->GetComponent<DynamicCameraTargetGroup>();
    const auto framing = camera.GetComponent<engine::GroupFramingTransposer>();
    if (!group || !framing) return;
    std::vector<Vector3> points;
    for (const Ref<engine::Transform>& target : group->targetsTransforms) {
        if (!target) continue;
        const Vector3 seen = glm::inverse(state.rotation) * (target->Position() - state.position);
        if (seen.z > 0) points.push_back(seen);
    }
    if (points.empty()) return;
    // The frame, up being positive; the frame's place and size are fractions of the view from its top left.
    const float halfHeight = std::tan(glm::radians(state.fieldOfView) / 2);
    const Vector2 halfView(halfHeight * engine::Display::Aspect(), halfHeight);
    const Vector2 centre(framing->m_ScreenX * 2 - 1, 1 - framing->m_ScreenY * 2);
    const Vector2 low = (centre - framing->m_GroupFramingSize) * halfView;
    const Vector2 high = (centre + framing->m_GroupFramingSize) * halfView;
    // A frame of no size holds nothing; the shot is left to its damping.
    if (!(high.x > low.x) || !(high.y > low.y)) return;
    const std::array<FrameAxis, 2> frame{FrameAxis{0, low.x, high.x}, FrameAxis{1, low.y, high.y}};
    const float margin = group->targetRadius();

    // A group grown taller or wider than the frame is first given room from further back, as far as the shot may go.
    const auto [nearest, farthest] = std::ranges::minmax(points, {}, [](const Vector3& point) { return point.z; });
    const float distance = (nearest.z + farthest.z) / 2;
    const float room = std::max(0.0f, framing->m_MaximumDistance - distance);
    const float backing =
        std::min(room, std::max(BackingToFit(points, frame[0], margin), BackingToFit(points, frame[1], margin)));
    for (Vector3& point : points) {
        point.z += backing;
    }
    const Vector3 move(LeastSlide(points, frame[0], margin), LeastSlide(points, frame[1], margin), -backing);
    state.position += state.rotation * move;
}

void FrameDampingHandler::Describe(engine::Fields<FrameDampingHandler>& fields) {
    fields.Required("m_cameraVirtual", &FrameDampingHandler::m_cameraVirtual);
    fields.Required("m_dynamicTargetGroup", &FrameDampingHandler::m_dynamicTargetGroup);
    fields.Optional("m_resetTimer", &FrameDampingHandler::m_resetTimer);
}

void FrameDampingHandler::Awake() {
    m_groupComposer = m_cameraVirtual->GetComponent<engine::GroupFramingComposer>();
    m_framingTransposer = m_cameraVirtual->GetComponent<engine::GroupFramingTransposer>();
    if (m_groupComposer) m_saved.composerFrame = m_groupComposer->m_FrameDamping;
    if (m_framingTransposer)
        m_saved.transposer = {m_framingTransposer->m_XDamping, m_framingTransposer->m_YDamping,
                              m_framingTransposer->m_ZDamping};
    m_saved.smoothTime = m_dynamicTargetGroup->smoothTime;
}

void FrameDampingHandler::TemporarilyDisableFrameDamping() {
    StartRoutine(DisableFrameDampin());
}

engine::Routine FrameDampingHandler::DisableFrameDampin() {
    Apply({});
    co_await WaitForSeconds(m_resetTimer);
    Apply(m_saved);
}

void FrameDampingHandler::Apply(const Damping& damping) {
    if (m_groupComposer) m_groupComposer->m_FrameDamping = damping.composerFrame;
    if (m_framingTransposer) {
        m_framingTransposer->m_XDamping = damping.transposer.x;
        m_framingTransposer->m_YDamping = damping.transposer.y;
        m_framingTransposer->m_ZDamping = damping.transposer.z;
    }
    m_dynamicTargetGroup->smoothTime = damping.smoothTime;
}

void DynamicCameraDistance::Describe(engine::Fields<DynamicCameraDistance>& fields) {
    fields.Required("m_cameraVirtual", &DynamicCameraDistance::m_cameraVirtual);
    fields.Required("m_dynamicTargetGroup", &DynamicCameraDistance::m_dynamicTargetGroup);
    fields.Optional("m_minDistanceMaxPlayers", &DynamicCameraDistance::m_minDistanceMaxPlayers);
    fields.Optional("m_minDistanceMinPlayers", &DynamicCameraDistance::m_minDistanceMinPlayers);
    fields.Optional("m_minFlyingHeight", &DynamicCameraDistance::m_minFlyingHeight);
    fields.Optional("m_numPlayersToLimitZoom", &DynamicCameraDistance::m_numPlayersToLimitZoom);
}

void DynamicCameraDistance::Update() {
    const auto brain = engine::CameraBrain::Active();
    if (brain && brain->IsLive(*m_cameraVirtual)) DoUpdate();
}

void DynamicCameraDistance::DoUpdate() {
    SetFlyingAndGroundHero();
    const bool isCrowded = m_numberOfHeroes > m_numPlayersToLimitZoom || m_areThereFlyingAndGroundHero;
    m_groupComposer->m_MinimumDistance = isCrowded ? m_minDistanceMaxPlayers : m_minDistanceMinPlayers;
}

void DynamicCameraDistance::SetFlyingAndGroundHero() {
    int flying = 0;
    m_numberOfHeroes = 0;
    for (const Ref<engine::Transform>& target : m_dynamicTargetGroup->targetsTransforms) {
        if (!target) continue;
        ++m_numberOfHeroes;
        if (target->Position().y > m_minFlyingHeight) ++flying;
    }
    m_areThereFlyingAndGroundHero = flying > 0 && flying < m_numberOfHeroes;
}

void RectanglePositioning::Rectangle::SetLines(Line line12, Line line34, Line line23, Line line41) {
    m_line12 = line12;
    m_line34 = line34;
    m_line23 = line23;
    m_line41 = line41;
}

RectanglePositioning::Sides RectanglePositioning::Rectangle::GetShortestSides() const {
    return m_line12.GetLength() < m_line23.GetLength() ? Sides{&m_line12, &m_line34} : Sides{&m_line23, &m_line41};
}

void RectanglePositioning::Describe(engine::Fields<RectanglePositioning>& fields) {
    fields.Optional("m_loopView", &RectanglePositioning::m_loopView);
    fields.Required("m_targetGroup", &RectanglePositioning::m_targetGroup);
    fields.Required("m_virtualCamera", &RectanglePositioning::m_virtualCamera);
    fields.Optional("m_distanceToLine", &RectanglePositioning::m_distanceToLine);
    fields.Optional("m_camMoveSpeed", &RectanglePositioning::m_camMoveSpeed);
    fields.Optional("m_secBeforeForLineChange", &RectanglePositioning::m_secBeforeForLineChange);
}

void RectanglePositioning::LateUpdate() {
    if (m_loopView && m_loopView->IsRunInBackground()) return;
    RecalculateRectangle();
    const Vector2 place = GetNewCameraPosition();
    engine::Transform& camera = m_virtualCamera->GetTransform();
    camera.SetPosition({place.x, camera.Position().y, place.y});
}

void RectanglePositioning::RecalculateRectangle() {
    std::vector<Ref<HeroBattleInstanceView>> heroViews;
    for (const engine::TargetGroup::Member& member : m_targetGroup->members) {
        if (const auto view = member.target ? member.target->GetComponent<HeroBattleInstanceView>() : nullptr)
            heroViews.push_back(view);
    }
    const auto [min, max] = GetMaxBounds(heroViews);
    m_heroesRectangle.SetCorners(min, {max.x, min.y, min.z}, {max.x, min.y, max.z}, {min.x, min.y, max.z});
}

engine::Bounds RectanglePositioning::GetMaxBounds(const std::vector<Ref<HeroBattleInstanceView>>& heroViews) {
    engine::Bounds bounds = heroViews.empty() ? engine::Bounds() : heroViews.front()->heroRenderer->WorldBounds();
    for (const auto& view : heroViews) {
        bounds.Encapsulate(view->heroRenderer->WorldBounds());
    }
    return bounds;
}

const RectanglePositioning::Line& RectanglePositioning::GetNearestSideToTheCamera(const Sides& lines) const {
    const Vector3 camera = m_virtualCamera->GetTransform().Position();
    return *std::ranges::min(lines, {},
                             [&](const Line* line) { return glm::distance(line->GetMiddlePoint(), camera); });
}

const RectanglePositioning::Line& RectanglePositioning::GetSideToFollow() {
    const Line& nearest = GetNearestSideToTheCamera(m_heroesRectangle.GetShortestSides());
    if (!m_currentLine || m_currentLine == &nearest ||
        (m_timeWithADifferentLine += Time::DeltaTime()) >= m_secBeforeForLineChange) {
        m_currentLine = &nearest;
        m_timeWithADifferentLine = 0;
    }
    return *m_currentLine;
}

Vector2 RectanglePositioning::GetNewCameraPosition() {
    const Line& side = GetSideToFollow();
    const Vector3 middle = side.GetMiddlePoint();
    const Vector3 along = side.GetNormalizedVector();
    Vector3 target(middle.x + m_distanceToLine * along.z, 0, middle.z - m_distanceToLine * along.x);
    const Vector3 current = m_virtualCamera->GetTransform().Position() * Vector3(1, 0, 1);
    if (glm::distance(current, target) <= LongestDistanceCameraCanSmoothlyTravel)
        target = engine::SmoothDamp(current, target, m_velocity, m_camMoveSpeed, Time::DeltaTime());
    return {target.x, target.z};
}

}  // namespace kinfolds::presentation
