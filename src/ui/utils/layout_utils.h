#pragma once

#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/layout/layout_groups.h"

namespace kinfolds::ui {

// Keeps its rectangle in step with another one.
class RectFollower : public engine::UiComponent {
public:
    // WhenNeeded clears the source's change mark, so only one follower of a source sees each change.
    enum class UpdateModeType { Manual, OnEnable, Always, WhenNeeded };

    static void Describe(engine::Fields<RectFollower>& fields);

    const engine::Ref<engine::RectTransform>& SourceTransform() const { return m_sourceTransform; }
    // Does nothing without a source.
    virtual void Fit() = 0;

    UpdateModeType UpdateMode = UpdateModeType::WhenNeeded;

protected:
    void OnEnable() override;
    void LateUpdate() override;

    engine::Ref<engine::RectTransform> m_sourceTransform;
};

// Copies the placement of a sibling rectangle.
class CopyRect : public RectFollower {
public:
    static void Describe(engine::Fields<CopyRect>& fields);

    void SetSourceTransform(engine::Ref<engine::RectTransform> source);
    void Fit() override;

    bool copyPivot = true;
    bool copyAnchors = true;
    bool copyPosition = true;
    bool copyRotation = true;
    bool copySize = true;
    bool copyScale = true;
    engine::Padding sizeOffset;
};

// Lies exactly over a rectangle anywhere in the tree, with a margin in that rectangle's units.
class FitToRect : public RectFollower {
public:
    static constexpr engine::Vector2 Center{0.5f};

    static void Describe(engine::Fields<FitToRect>& fields);
    // Answers the old pivot.
    static engine::Vector2 SetPivotWithoutChangingPosition(engine::RectTransform& rect, engine::Vector2 newPivot);

    void SetSourceTransform(engine::Ref<engine::RectTransform> source);
    void Fit() override;

    engine::Padding margin;
};

// Scrolling to an element.
namespace ScrollRectExtensions {

engine::Rect TransformBoundsTo(const engine::RectTransform* source, const engine::Transform& target);
// As a share of the way that the view can scroll; 0 when the content exactly fills it.
float NormalizeScrollDistance(const engine::ScrollView& scrollView, engine::Axis axis, float distance);
float CalculateNormalizedPositionToCenterTarget(const engine::ScrollView& scrollView, engine::Axis axis,
                                                const engine::RectTransform& target);
void ScrollToCenter(engine::ScrollView& scrollView, engine::Axis axis, const engine::RectTransform& target);
engine::Vector2 GetSnapToPositionToBringElementIntoView(const engine::ScrollView& scrollView,
                                                        const engine::Transform& target, engine::Vector2 offset);
// Puts the target at the offset from the view's pivot.
void BringElementIntoView(engine::ScrollView& scrollView, const engine::Transform& target, engine::Vector2 offset);

}  // namespace ScrollRectExtensions

// A grid whose last line, when it is not full, is aligned on its own.
class CenteredGridLayoutGroup : public engine::GridLayout {
protected:
    bool AlignsLastLine() const override { return true; }
};

// Sizes the cells of the grid beside it, once, so that its constraint count fills a line. Cells keep their shape.
class GridLayoutGroupCellSizeScaler : public engine::UiComponent {
private:
    void Awake() override;
};

// Lets an aspect ratio fitter work within a band of screen shapes, and gives its object a fixed size outside it.
class AdjustAspectRatioFitterToScreen : public engine::Component {
public:
    static constexpr engine::Vector2 Center{0.5f};

    static void Describe(engine::Fields<AdjustAspectRatioFitterToScreen>& fields);

    void Apply();
    engine::Vector2 CalculateSizeWithMinAspectRatio() const;
    engine::Vector2 CalculateSizeWithMaxAspectRatio() const;
    engine::Vector2 GetParentSize() const;

private:
    void Start() override { Apply(); }

    engine::Ref<engine::AspectRatioFitter> m_target;
    float m_desiredAspectRatio = 0.5625f;
    float m_minAspectRatio = 0;
    float m_maxAspectRatio = 1;
};

}  // namespace kinfolds::ui
