#pragma once

#include <vector>

#include "engine/ui/layout/layout.h"

namespace kinfolds::engine {

// Keeps an object, such as a background or a badge, out of the layout of its parent.
class IgnoreLayout : public UiComponent {};

// Places the active children of its object in sibling order. After changing a setting from code, call MarkDirty.
class LayoutGroup : public UiComponent, public LayoutParticipant {
public:
    static void Describe(Fields<LayoutGroup>& fields);

    void MarkDirty() { Layout::MarkDirty(GetRectTransform()); }

    Padding padding;
    Alignment childAlignment = Alignment::Center;

protected:
    void OnEnable() override { MarkDirty(); }

    std::vector<RectTransform*> LaidOutChildren() const;
    // Where content of the given extent begins, from the left or top edge.
    float StartOffset(Axis axis, float extent) const;
};

// A row or a column. Children keep their own sizes, except where they stretch ("*"): across the line such a child
// takes all the room, and along it those children share what the others leave.
class LineLayout : public LayoutGroup {
public:
    static void Describe(Fields<LineLayout>& fields);

    std::optional<float> PreferredSize(Axis axis) override;
    void Arrange(Axis axis) override;

    float spacing = 0;

protected:
    explicit LineLayout(Axis along) : m_along(along) {}

private:
    void ArrangeAlong(const std::vector<RectTransform*>& children) const;
    float FixedLength(const std::vector<RectTransform*>& children) const;

    Axis m_along;
};

class RowLayout : public LineLayout {
public:
    RowLayout() : LineLayout(Horizontal) {}
};

class ColumnLayout : public LineLayout {
public:
    ColumnLayout() : LineLayout(Vertical) { childAlignment = Alignment::Top; }
};

// Gives every child the same cell, line after line.
class GridLayout : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    static void Describe(Fields<GridLayout>& fields);

    GridLayout() { childAlignment = Alignment::Top; }

    std::optional<float> PreferredSize(Axis axis) override;
    void Arrange(Axis axis) override;

    Vector2 cellSize{100};
    Vector2 spacing{0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

protected:
    // Whether a last line that is not full is aligned on its own instead of with the lines before it.
    virtual bool AlignsLastLine() const { return false; }

private:
    glm::ivec2 CellCounts(int children) const;
    float Extent(Axis axis, int cells) const;
    void PlaceCells(const std::vector<RectTransform*>& children) const;
};

// Keeps its object's width divided by its height at `aspectRatio`.
class AspectRatioFitter : public UiComponent, public LayoutParticipant {
public:
    enum class Mode { WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    static void Describe(Fields<AspectRatioFitter>& fields);

    float AspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(float aspectRatio);
    void SetMode(Mode mode);
    void Arrange(Axis axis) override;

private:
    void OnEnable() override { Layout::MarkDirty(GetRectTransform()); }

    Mode m_mode = Mode::FitInParent;
    float m_aspectRatio = 1;
};

}  // namespace kinfolds::engine
