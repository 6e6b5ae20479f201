/*
 * Moves the content by drag and wheel and lets it coast and spring back in LateUpdate. Everything
 * is measured by comparing the content's bounds with the viewport in the viewport's own space, and
 * Overshoot gives the move that corrects a position past an end. Dragging places the content
 * directly and LateUpdate derives a velocity from that movement; once the drag is over, Coast uses
 * this velocity up.
 */
#include "engine/ui/controls/scroll_view.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/ui/layout/layout.h"

namespace kinfolds::engine {
namespace {

constexpr float kSpeedLeftAfterASecond = 0.06f;
constexpr float kRestingSpeed = 8;
constexpr float kSpringSeconds = 0.08f;
constexpr float kWheelStep = 160;

// How far content follows a pull past its end: ever less, and never by the whole view.
float Stretched(float pull, float viewSize) {
    // In a view of 400 a pull of 200 moves the content 80, and one of 10000 about 370.
    return viewSize > 0 ? pull * 0.5f / (std::abs(pull) * 0.5f / viewSize + 1) : 0;
}

}  // namespace

void ScrollView::Describe(Fields<ScrollView>& fields) {
    fields.Required("content", &ScrollView::content);
    fields.Optional("viewport", &ScrollView::viewport);
    fields.Optional("horizontal", &ScrollView::horizontal);
    fields.Optional("vertical", &ScrollView::vertical);
    fields.Optional("elastic", &ScrollView::elastic);
    fields.Bindable("onValueChanged", &ScrollView::onValueChanged);
}

float ScrollView::NormalizedPosition(Axis axis) const {
    const Rect view = ViewRect().GetRect();
    const Rect bounds = content->BoundsIn(ViewRect());
    const float hidden = bounds.size[axis] - view.size[axis];
    // Content that fits has no range to divide by, so it reports its pivot. Pulled past an end,
    // the result leaves 0 to 1.
    return hidden > 0.01f ? (view.min[axis] - bounds.min[axis]) / hidden : content->Pivot()[axis];
}

void ScrollView::SetNormalizedPosition(Axis axis, float position) {
    Layout::RebuildPending();
    const Rect view = ViewRect().GetRect();
    const Rect bounds = content->BoundsIn(ViewRect());
    const float hidden = bounds.size[axis] - view.size[axis];
    if (hidden <= 0) position = content->Pivot()[axis];
    // The content's lower edge belongs position * hidden below the view's: with 600 hidden,
    // position 1 puts it 600 below, so the upper edges meet. Where the content is smaller, hidden
    // is negative and the pivot picks the side.
    MoveContent(axis, view.min[axis] - position * hidden - bounds.min[axis]);
    velocity[axis] = 0;
}

void ScrollView::MoveContent(Axis axis, float distance) {
    // A NaN added to the position would stay there through every later move.
    if (!std::isfinite(distance)) return;
    Vector2 position = content->AnchoredPosition();
    position[axis] += distance;
    content->SetAnchoredPosition(position);
}

// Zero while the content is within its ends. With 600 hidden, a scrolled amount of 650 gives 50
// and one of -50 gives -50.
float ScrollView::Overshoot(Axis axis, float ahead) const {
    const Rect view = ViewRect().GetRect();
    const Rect bounds = content->BoundsIn(ViewRect());
    const float hidden = bounds.size[axis] - view.size[axis];
    const float scrolled = view.min[axis] - bounds.min[axis] - ahead;
    // Content smaller than the view rests against the side that its pivot is on.
    return scrolled - (hidden > 0 ? std::clamp(scrolled, 0.0f, hidden) : hidden * content->Pivot()[axis]);
}

bool ScrollView::TakesDrag(const PointerEvent& event) const {
    const Vector2 travel = glm::abs(event.position - event.pressPosition);
    // The longer direction of travel decides. A nested view turns down a drag across its axis,
    // leaving it to one further out; a view with no other around it takes any drag.
    return Scrolls(travel.x > travel.y ? Horizontal : Vertical) || GetComponentsInParent<ScrollView>().size() == 1;
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    if (!IsActiveAndEnabled()) return;
    m_isDragging = true;
    m_pointerAtDragStart = ViewRect().ScreenToLocal(event.position);
    m_contentAtDragStart = content->AnchoredPosition();
    StopMovement();
}

void ScrollView::OnDrag(const PointerEvent& event) {
    // Drags are ignored if the view was inactive when they began or was disabled since.
    if (!m_isDragging) return;
    // Worked out from the start of the drag and not from the last event, so that stretching does
    // not build up from one event to the next.
    const Vector2 wanted = m_contentAtDragStart + ViewRect().ScreenToLocal(event.position) - m_pointerAtDragStart;
    for (const Axis axis : {Horizontal, Vertical}) {
        if (!Scrolls(axis)) continue;
        const float move = wanted[axis] - content->AnchoredPosition()[axis];
        const float back = Overshoot(axis, move);
        // The move plus back lands exactly on the end, and the stretched part is then added beyond
        // it. For 200 past the end of a view of 400, back is -200 and the content stops 80 past.
        MoveContent(axis, move + back - (elastic ? Stretched(back, ViewRect().Size()[axis]) : 0));
    }
}

void ScrollView::OnWheel(const PointerEvent& event) {
    if (!horizontal && !vertical) return;
    const Axis axis = vertical ? Vertical : Horizontal;
    const float move = event.wheel * (vertical ? -kWheelStep : kWheelStep);
    // The wheel stops at the ends even when the view is elastic.
    MoveContent(axis, move + Overshoot(axis, move));
    StopMovement();
}

void ScrollView::LateUpdate() {
    const float seconds = Time::UnscaledDeltaTime();
    // While a popup grows from nothing there are no bounds to keep to.
    if (seconds <= 0 || ViewRect().LossyScale().x * ViewRect().LossyScale().y == 0) return;
    Layout::RebuildPending();
    for (const Axis axis : {Horizontal, Vertical}) {
        if (Scrolls(axis) && !m_isDragging) Coast(axis, seconds);
    }
    const Vector2 position = content->AnchoredPosition();
    // Counts movement from any cause since the last pass, including positions set from code.
    const Vector2 moved = position - std::exchange(m_lastPosition, position);
    // Blends in a share of the newest speed, a quarter at 60 frames a second, so a pointer held
    // still before release lets the speed die down.
    if (m_isDragging) velocity = Lerp(velocity, moved / seconds, seconds * 15);
    if (moved != Vector2(0)) onValueChanged.InvokeGuarded(NormalizedPosition());
}

void ScrollView::Coast(Axis axis, float seconds) {
    const float back = Overshoot(axis);
    if (std::abs(back) > 0.05f) {
        // The last unit is covered in one step, so that the spring comes to rest.
        const bool snaps = !elastic || std::abs(back) < 1;
        MoveContent(axis, snaps ? back : SmoothDamp(0, back, velocity[axis], kSpringSeconds, seconds));
        if (snaps || std::abs(Overshoot(axis)) <= 0.05f) velocity[axis] = 0;
        return;
    }
    // The power makes the slowing independent of the frame rate: half a second leaves about 0.24
    // of the speed, however many frames it took.
    velocity[axis] *= std::pow(kSpeedLeftAfterASecond, seconds);
    if (std::abs(velocity[axis]) < kRestingSpeed) velocity[axis] = 0;
    const float move = velocity[axis] * seconds;
    // Elastic content may run past its end here, and the spring above takes over in the next pass.
    if (move != 0) MoveContent(axis, move + (elastic ? 0 : Overshoot(axis, move)));
}

void ScrollView::OnDisable() {
    m_isDragging = false;
    StopMovement();
}

}  // namespace kinfolds::engine
