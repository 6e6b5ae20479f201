#pragma once

#include <array>
#include <string_view>

#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

// Indexes the two axes of a Vector2.
enum Axis : int { Horizontal = 0, Vertical = 1 };

// A transform with a rectangle, placed against the rectangle of its parent: the anchors are fractions of the parent's
// rectangle, the size delta is added to the span between them, and the pivot is the local origin. y points up. Size
// and position always agree with these values; only layouts and automatic sizes wait for the end of the frame.
class RectTransform : public Transform {
public:
    static void Describe(Fields<RectTransform>& fields);

    // Throws when the object has a plain transform.
    static RectTransform& Of(const SceneObject& object);
    // A new object that fills its parent.
    static RectTransform& Create(std::string name, Transform* parent);

    // Takes a placement as templates write it, such as "fill 20" or "top *-80 120 0 -40" (see docs/interface.md).
    // Throws FormatException for anything else.
    void Place(std::string_view placement);
    void FillParent() { Place("fill"); }

    Vector2 AnchorMin() const { return m_anchorMin; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    Vector2 Pivot() const { return m_pivot; }
    Vector2 SizeDelta() const { return m_sizeDelta; }
    Vector2 AnchoredPosition() const { return m_anchoredPosition; }
    // The lower left corner from the lower anchor, and the upper right corner from the upper one.
    Vector2 OffsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
    Vector2 OffsetMax() const { return OffsetMin() + m_sizeDelta; }

    void SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, m_anchorMax); }
    void SetAnchorMax(Vector2 anchor) { SetAnchors(m_anchorMin, anchor); }
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 pivot);
    void SetSizeDelta(Vector2 sizeDelta);
    void SetAnchoredPosition(Vector2 position);
    void SetOffsetMin(Vector2 offset) { SetOffsets(offset, OffsetMax()); }
    void SetOffsetMax(Vector2 offset) { SetOffsets(OffsetMin(), offset); }
    void SetOffsets(Vector2 min, Vector2 max);
    void SetLocalPosition(Vector3 position) override;

    Vector2 Size() const { return m_size; }
    // In its own space.
    Rect GetRect() const { return {-m_pivot * m_size, m_size}; }
    // These two keep the anchors. `inset` counts from the parent's left or top edge.
    void SetSize(Axis axis, float size);
    void SetInsetAndSize(Axis axis, float inset, float size);

    // Along such an axis the size is that of the content: the text or the layout on the same object.
    bool HasAutoSize(Axis axis) const { return axis == Horizontal ? m_autoWidth : m_autoHeight; }
    bool Stretches(Axis axis) const { return m_anchorMin[axis] != m_anchorMax[axis]; }

    // Lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> WorldCorners() const;
    // The box around it in the space of another transform, and in pixels of the display.
    Rect BoundsIn(const Transform& space) const;
    Rect ScreenBounds() const;
    Vector2 ScreenToLocal(Vector2 screenPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    RectTransform* ParentRect() const;

private:
    friend class Layout;

    void OnEnable() override;
    void OnParentChanged() override;
    void OnChildrenChanged() override;

    void PlaceAlong(Axis axis, std::string_view size, float anchor);
    Vector2 ParentSize() const;
    Vector2 AnchorPoint() const;
    void Recompute();

    Vector2 m_anchorMin{0};
    Vector2 m_anchorMax{1};
    Vector2 m_pivot{0.5f};
    Vector2 m_sizeDelta{0};
    Vector2 m_anchoredPosition{0};
    Vector2 m_size{0};
    Vector2 m_pivotOfChildren{0.5f};
    bool m_autoWidth = false;
    bool m_autoHeight = false;
    bool m_layoutIsPending = false;
};

// The base of components that live on an object with a rectangle.
class UiComponent : public Component {
public:
    RectTransform& GetRectTransform() const { return RectTransform::Of(GetSceneObject()); }
};

// The interface has its own small corner of the world, so that distances in it are a few units, as in a scene: the
// display is ten units tall and its centre is the origin.
constexpr float kUiWorldHeight = 10;
Vector2 UiWorldToScreen(Vector3 world);
Vector3 ScreenToUiWorld(Vector2 screenPoint);

}  // namespace kinfolds::engine
