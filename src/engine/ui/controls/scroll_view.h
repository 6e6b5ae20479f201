#pragma once

#include "base/event.h"
#include "engine/ui/pointer/pointer_handlers.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {

// Moves its content behind its viewport by drag and wheel. The content coasts after a drag and springs back when pulled
// past its ends. Put a Mask on the viewport to cut it. The drag operations may also be called to pass on a drag that
// began on something else.
class ScrollView : public UiComponent, public DragHandler, public WheelHandler {
public:
    static void Describe(Fields<ScrollView>& fields);

    // The viewport, or else its own rectangle.
    RectTransform& ViewRect() const { return viewport ? *viewport : GetRectTransform(); }

    // 0 shows the left or bottom end, 1 the right or top end.
    float NormalizedPosition(Axis axis) const;
    void SetNormalizedPosition(Axis axis, float position);
    Vector2 NormalizedPosition() const { return {NormalizedPosition(Horizontal), NormalizedPosition(Vertical)}; }

    bool Scrolls(Axis axis) const { return axis == Horizontal ? horizontal : vertical; }
    bool IsDragging() const { return m_isDragging; }
    void StopMovement() { velocity = Vector2(0); }

    bool TakesDrag(const PointerEvent& event) const override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent&) override { m_isDragging = false; }
    void OnWheel(const PointerEvent& event) override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    bool elastic = true;
    Vector2 velocity{0};
    // Raised with the normalised position in each frame in which the content has moved.
    Event<Vector2> onValueChanged;

protected:
    void LateUpdate() override;
    void OnDisable() override;

    void MoveContent(Axis axis, float distance);

private:
    // The move that would bring the content back between its ends, once it has been moved by `ahead`.
    float Overshoot(Axis axis, float ahead = 0) const;
    void Coast(Axis axis, float seconds);

    Vector2 m_pointerAtDragStart{0};
    Vector2 m_contentAtDragStart{0};
    Vector2 m_lastPosition{0};
    bool m_isDragging = false;
};

}  // namespace kinfolds::engine
