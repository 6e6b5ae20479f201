#pragma once

#include <optional>

#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {

// A component that has a size of its own to offer, or that sizes and places rectangles. Widths are settled for a whole
// tree before heights, because the height of a text depends on its width.
class LayoutParticipant {
public:
    // What "auto" stands for on this object.
    virtual std::optional<float> PreferredSize(Axis) { return std::nullopt; }
    // Runs when the object's own size along the axis is settled.
    virtual void Arrange(Axis) {}

protected:
    ~LayoutParticipant() = default;
};

// Collects the trees whose layout is out of date and rebuilds them once, at the end of the frame.
class Layout {
public:
    static void MarkDirty(RectTransform& rect);
    // For code that reads sizes or positions straight after changing them. Inactive objects are left out.
    static void RebuildNow(RectTransform& rect);
    static void RebuildPending();

    // These mark the rectangle only if a layout depends on what changed.
    static void SizeChanged(RectTransform& rect);
    static void ContentChanged(RectTransform& rect);
};

// Left, top, right and bottom margins. Templates write one number, two (sides, then top and bottom) or four.
struct Padding {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    float Before(Axis axis) const { return axis == Horizontal ? left : top; }
    float Total(Axis axis) const { return axis == Horizontal ? left + right : top + bottom; }
};

class Node;
void ReadValue(const Node& node, Padding& padding);

enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// From (0, 0) at the upper left to (1, 1) at the lower right.
inline Vector2 AlignmentFactors(Alignment alignment) {
    return Vector2(static_cast<int>(alignment) % 3, static_cast<int>(alignment) / 3) / 2.0f;
}

}  // namespace kinfolds::engine
