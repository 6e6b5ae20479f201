/*
 * Works out sizes and positions for rows, columns, grids and rectangles of a fixed aspect ratio.
 * The groups answer PreferredSize from their children's current sizes or from the cell size, and
 * Arrange then writes insets and sizes to the children, one axis per call. Both steps share the
 * helpers that list the children and measure the content. They rely on the order that the layout
 * rebuild keeps: children's sizes before the group's, and the horizontal axis before the vertical
 * one.
 */
#include "engine/ui/layout/layout_groups.h"

#include <algorithm>
#include <limits>

#include "base/collections.h"
#include "base/numbers.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

void LayoutGroup::Describe(Fields<LayoutGroup>& fields) {
    fields.Optional("padding", &LayoutGroup::padding);
    fields.Optional("align", &LayoutGroup::childAlignment);
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> children;
    for (Transform* child : GetTransform().Children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (rect && rect->GetSceneObject().ActiveSelf() && !rect->GetComponent<IgnoreLayout>())
            children.push_back(rect);
    }
    return children;
}

// In a width of 200 with paddings of 10, content of 100 leaves 80 to spare and starts at 10 + 40 =
// 50 when centred. Content that is too long makes the spare room negative, so centred content
// overflows both ends alike.
float LayoutGroup::StartOffset(Axis axis, float extent) const {
    const float spare = GetRectTransform().Size()[axis] - extent - padding.Total(axis);
    return padding.Before(axis) + spare * AlignmentFactors(childAlignment)[axis];
}

void LineLayout::Describe(Fields<LineLayout>& fields) {
    fields.Base<LayoutGroup>();
    fields.Optional("spacing", &LineLayout::spacing);
}

// Stretching children add no length but still have their gaps: children of 20, 30 and "*" with a
// spacing of 5 make 60. The lower limit keeps an empty line from getting a negative gap.
float LineLayout::FixedLength(const std::vector<RectTransform*>& children) const {
    float length = spacing * static_cast<float>(std::max(0, Count(children) - 1));
    for (const RectTransform* child : children) {
        if (!child->Stretches(m_along)) length += child->Size()[m_along];
    }
    return length;
}

std::optional<float> LineLayout::PreferredSize(Axis axis) {
    const std::vector<RectTransform*> children = LaidOutChildren();
    if (axis == m_along) return FixedLength(children) + padding.Total(axis);
    float widest = 0;
    for (const RectTransform* child : children) {
        // A stretching child takes its size from the group, so counting it would keep the group
        // from ever shrinking.
        if (!child->Stretches(axis)) widest = std::max(widest, child->Size()[axis]);
    }
    return widest + padding.Total(axis);
}

void LineLayout::Arrange(Axis axis) {
    const std::vector<RectTransform*> children = LaidOutChildren();
    if (axis == m_along) return ArrangeAlong(children);
    const float room = GetRectTransform().Size()[axis] - padding.Total(axis);
    for (RectTransform* child : children) {
        const float size = child->Stretches(axis) ? room : child->Size()[axis];
        child->SetInsetAndSize(axis, StartOffset(axis, size), size);
    }
}

void LineLayout::ArrangeAlong(const std::vector<RectTransform*>& children) const {
    // The weight of a child is the distance between its anchors along the line, and zero for one
    // that keeps its own size.
    const auto share = [this](const RectTransform* child) {
        return (child->AnchorMax() - child->AnchorMin())[m_along];
    };
    float shares = 0;
    for (const RectTransform* child : children) {
        shares += share(child);
    }
    const float fixed = FixedLength(children);
    const float room = GetRectTransform().Size()[m_along] - padding.Total(m_along);
    // A room of 250 with a fixed length of 100 leaves 150, which weights of 1 and 0.5 split into
    // 100 and 50. If the fixed length is already too long, stretching children shrink to nothing
    // and the line overflows.
    const float spare = shares > 0 ? std::max(0.0f, room - fixed) : 0;

    // When stretching children fill the room, nothing is left to align and the line starts at the
    // padding.
    float inset = StartOffset(m_along, fixed + spare);
    for (RectTransform* child : children) {
        const float size = share(child) > 0 ? spare * share(child) / shares : child->Size()[m_along];
        child->SetInsetAndSize(m_along, inset, size);
        inset += size + spacing;
    }
}

void GridLayout::Describe(Fields<GridLayout>& fields) {
    fields.Base<LayoutGroup>();
    fields.Optional("cellSize", &GridLayout::cellSize);
    fields.Optional("spacing", &GridLayout::spacing);
    fields.Optional("startCorner", &GridLayout::startCorner);
    fields.Optional("startAxis", &GridLayout::startAxis);
    fields.Optional("constraint", &GridLayout::constraint);
    fields.Optional("constraintCount", &GridLayout::constraintCount);
}

// Returns columns in x and rows in y, each at least 1, so callers can divide by them.
glm::ivec2 GridLayout::CellCounts(int children) const {
    const int fixed = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    const int others = std::max(1, (children + fixed - 1) / fixed);
    if (constraint == Constraint::FixedColumnCount) return {fixed, others};
    if (constraint == Constraint::FixedRowCount) return {others, fixed};

    // An axis whose step is not positive keeps this maximum, which puts all children in one line
    // along it.
    glm::ivec2 counts(std::numeric_limits<int>::max());
    for (const Axis axis : {Horizontal, Vertical}) {
        // One spacing is added because n cells have n - 1 gaps: a room of 320 with cells of 100
        // and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding from losing a cell
        // that fits exactly.
        const float room = GetRectTransform().Size()[axis] - padding.Total(axis) + spacing[axis] + 0.001f;
        const float step = cellSize[axis] + spacing[axis];
        if (step > 0) counts[axis] = std::max(1, FloorToInt(room / step));
    }
    return counts;
}

float GridLayout::Extent(Axis axis, int cells) const {
    return cells > 0 ? static_cast<float>(cells) * (cellSize[axis] + spacing[axis]) - spacing[axis] : 0;
}

std::optional<float> GridLayout::PreferredSize(Axis axis) {
    const int children = Count(LaidOutChildren());
    const int perLine = CellCounts(children)[startAxis];
    // This depends on the current size along the start axis if the grid is flexible. With a
    // horizontal start axis, the width is settled by the time the height is asked for.
    const int lines = children == 0 ? 0 : (children - 1) / perLine + 1;
    // A flexible grid asks for a single line of all its children, as a length taken from the cells
    // that fit now would not let it grow.
    const int alongLine = constraint == Constraint::Flexible ? children : std::min(children, perLine);
    return Extent(axis, axis == startAxis ? alongLine : lines) + padding.Total(axis);
}

void GridLayout::Arrange(Axis axis) {
    const std::vector<RectTransform*> children = LaidOutChildren();
    // Flexible wrapping may need both sizes, so cells are placed in the vertical call. The
    // horizontal one already gives the children their cell size, so that their own contents are
    // arranged to the right width.
    if (axis == Vertical) return PlaceCells(children);
    for (RectTransform* child : children) {
        child->SetAnchors({0, 1}, {0, 1});
        child->SetSizeDelta(cellSize);
    }
}

void GridLayout::PlaceCells(const std::vector<RectTransform*>& children) const {
    const int count = Count(children);
    if (count == 0) return;
    const Axis across = startAxis == Horizontal ? Vertical : Horizontal;
    const int perLine = CellCounts(count)[startAxis];
    // 7 children at 3 per line leave 1 in the last line, and 6 leave 3, not 0.
    const int inLastLine = (count - 1) % perLine + 1;
    glm::ivec2 used;
    used[startAxis] = std::min(perLine, count);
    // Lines that do not fit the rectangle overflow it and do not move the ones that do.
    used[across] = std::clamp(CellCounts(count)[across], 1, (count - 1) / perLine + 1);
    // Relies on the order of Corner: an odd value starts at the right, and a value of 2 or more at
    // the bottom.
    const glm::bvec2 mirrored(static_cast<int>(startCorner) % 2, static_cast<int>(startCorner) / 2);

    for (int i = 0; i < count; ++i) {
        const bool alignedAlone = AlignsLastLine() && i >= count - inLastLine;
        for (const Axis axis : {Horizontal, Vertical}) {
            const int index = axis == startAxis ? i % perLine : i / perLine;
            // With 3 cells in use, a mirrored index 0 becomes cell 2. Lines beyond those in use
            // get negative cells and so overflow on the side away from the start corner.
            const int cell = mirrored[axis] ? used[axis] - 1 - index : index;
            const int cells = alignedAlone && axis == startAxis ? inLastLine : used[axis];
            const float step = cellSize[axis] + spacing[axis];
            children[i]->SetInsetAndSize(axis, StartOffset(axis, Extent(axis, cells)) + step * static_cast<float>(cell),
                                         cellSize[axis]);
        }
    }
}

void AspectRatioFitter::Describe(Fields<AspectRatioFitter>& fields) {
    fields.Optional("mode", &AspectRatioFitter::m_mode);
    fields.Optional("aspectRatio", &AspectRatioFitter::m_aspectRatio);
}

void AspectRatioFitter::SetAspectRatio(float aspectRatio) {
    m_aspectRatio = aspectRatio;
    Layout::MarkDirty(GetRectTransform());
}

void AspectRatioFitter::SetMode(Mode mode) {
    m_mode = mode;
    Layout::MarkDirty(GetRectTransform());
}

// Runs for both axes and ignores which one is asked for. A width changed in the vertical call
// makes the layout go another round. Without a parent or a positive ratio, the rectangle stays as
// it is.
void AspectRatioFitter::Arrange(Axis) {
    RectTransform& rect = GetRectTransform();
    if (m_aspectRatio <= 0 || !rect.ParentRect()) return;
    if (m_mode == Mode::WidthControlsHeight) return rect.SetSize(Vertical, rect.Size().x / m_aspectRatio);
    if (m_mode == Mode::HeightControlsWidth) return rect.SetSize(Horizontal, rect.Size().y * m_aspectRatio);

    const Vector2 parent = rect.ParentRect()->Size();
    const bool parentIsWider = parent.x > parent.y * m_aspectRatio;
    // In a parent of 400 by 200 with a ratio of 1, fitting takes the height of 200 and gives 200
    // by 200, while enveloping takes 400 / 1 and gives 400 by 400.
    const float height = parentIsWider == (m_mode == Mode::FitInParent) ? parent.y : parent.x / m_aspectRatio;
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetAnchoredPosition({0, 0});
    // The anchors span the parent, so the size is written as a difference from it: 200 by 200 in
    // 400 by 200 is (-200, 0).
    rect.SetSizeDelta(Vector2(height * m_aspectRatio, height) - parent);
}

}  // namespace kinfolds::engine
