/*
 * Places and sizes UI rectangles by other rectangles, by a scroll view or by the screen. The
 * followers share a source and an update mode: the base class decides when to call Fit, the
 * derived classes what it does. The scroll helpers keep no state and turn a target's place into a
 * normalised position or a content position. The last two components do their work once at start,
 * so a later change of size does not reach them by itself.
 */
#include "ui/utils/layout_utils.h"

#include "engine/assets/fields.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"

namespace kinfolds::ui {

using engine::Axis;
using engine::Horizontal;
using engine::Padding;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using engine::Vertical;

namespace {

Vector2 Growth(const Padding& margin) {
    return {margin.Total(Horizontal), margin.Total(Vertical)};
}

// Together with Growth this gives each side its own margin around a centred pivot: left 10 and
// right 30 widen by 40 and shift by 10.
Vector2 CentreShift(const Padding& margin) {
    return Vector2(margin.right - margin.left, margin.top - margin.bottom) * 0.5f;
}

bool IsNumber(Vector2 value) {
    return !std::isnan(value.x) && !std::isnan(value.y);
}

}  // namespace

void RectFollower::Describe(engine::Fields<RectFollower>& fields) {
    fields.Optional("m_sourceTransform", &RectFollower::m_sourceTransform);
    fields.Optional("m_updateMode", &RectFollower::UpdateMode);
}

void RectFollower::OnEnable() {
    if (UpdateMode != UpdateModeType::Manual) Fit();
}

void RectFollower::LateUpdate() {
    if (UpdateMode == UpdateModeType::Always) Fit();
    if (UpdateMode == UpdateModeType::WhenNeeded && m_sourceTransform && m_sourceTransform->hasChanged) {
        Fit();
        // Cleared after Fit, so that a mark left by Fit's own writes, such as FitToRect's to the
        // source's pivot, does not bring another Fit next frame.
        m_sourceTransform->hasChanged = false;
    }
}

void CopyRect::Describe(engine::Fields<CopyRect>& fields) {
    fields.Base<RectFollower>();
    fields.Optional("copyPivot", &CopyRect::copyPivot);
    fields.Optional("copyAnchors", &CopyRect::copyAnchors);
    fields.Optional("copyPosition", &CopyRect::copyPosition);
    fields.Optional("copyRotation", &CopyRect::copyRotation);
    fields.Optional("copySize", &CopyRect::copySize);
    fields.Optional("copyScale", &CopyRect::copyScale);
    fields.Optional("sizeOffset", &CopyRect::sizeOffset);
}

void CopyRect::SetSourceTransform(engine::Ref<RectTransform> source) {
    m_sourceTransform = std::move(source);
    if (UpdateMode != UpdateModeType::Manual) Fit();
}

void CopyRect::Fit() {
    if (!m_sourceTransform) return;
    const RectTransform& source = *m_sourceTransform;
    RectTransform& rect = GetRectTransform();
    if (copyPivot) rect.SetPivot(source.Pivot());
    if (copyAnchors) rect.SetAnchors(source.AnchorMin(), source.AnchorMax());
    if (copyPosition) rect.SetAnchoredPosition(source.AnchoredPosition() + CentreShift(sizeOffset));
    if (copyRotation) rect.SetRotation(source.Rotation());
    if (copySize) rect.SetSizeDelta(source.SizeDelta() + Growth(sizeOffset));
    if (copyScale) rect.SetLocalScale(source.LocalScale());
}

void FitToRect::Describe(engine::Fields<FitToRect>& fields) {
    fields.Base<RectFollower>();
    fields.Optional("m_margin", &FitToRect::margin);
}

// Moves the position by as much as the pivot moves inside the rectangle. For a size of 100 by 40,
// going from (0, 0) to the centre gives a delta of (-50, -20) and shifts the position by (50, 20),
// before scale and rotation. A size that is not a number counts as 1 by 1, and such a position is
// left unwritten.
Vector2 FitToRect::SetPivotWithoutChangingPosition(RectTransform& rect, Vector2 newPivot) {
    const Vector2 oldPivot = rect.Pivot();
    const Vector3 position = rect.LocalPosition();
    const Vector2 delta = (oldPivot - newPivot) * (IsNumber(rect.Size()) ? rect.Size() : Vector2(1));
    rect.SetPivot(newPivot);
    if (IsNumber(position)) rect.SetLocalPosition(position - rect.Rotation() * (Vector3(delta, 0) * rect.LocalScale()));
    return oldPivot;
}

// Unlike CopyRect, fits at once even in Manual mode.
void FitToRect::SetSourceTransform(engine::Ref<RectTransform> source) {
    m_sourceTransform = std::move(source);
    Fit();
}

void FitToRect::Fit() {
    if (!m_sourceTransform) return;
    RectTransform& source = *m_sourceTransform;
    RectTransform& rect = GetRectTransform();
    // With both pivots centred, copying the position lines up the centres. The source's pivot is
    // only borrowed and goes back after the last reading; this rectangle keeps the centred one.
    SetPivotWithoutChangingPosition(rect, Center);
    const Vector2 sourcePivot = SetPivotWithoutChangingPosition(source, Center);
    rect.SetAnchors(Center, Center);
    rect.SetPosition(source.Position());
    rect.SetRotation(source.Rotation());

    // Converts the source's units into the parent's: at scale 2 against 1, a width of 200 becomes
    // 400 and a margin of 5.3 is cut from 10.6 to 10. This rectangle's own local scale is taken to
    // be 1.
    const Vector2 scale =
        Vector2(source.LossyScale()) / Vector2(rect.Parent() ? rect.Parent()->LossyScale() : Vector3(1));
    const Padding scaled{std::trunc(margin.left * scale.x), std::trunc(margin.top * scale.y),
                         std::trunc(margin.right * scale.x), std::trunc(margin.bottom * scale.y)};
    rect.SetSizeDelta(source.Size() * scale + Growth(scaled));
    rect.SetAnchoredPosition(rect.AnchoredPosition() + CentreShift(scaled));
    SetPivotWithoutChangingPosition(source, sourcePivot);
}

namespace ScrollRectExtensions {

engine::Rect TransformBoundsTo(const RectTransform* source, const engine::Transform& target) {
    return source ? source->BoundsIn(target) : engine::Rect{Vector2(0), Vector2(0)};
}

// Content of 1000 in a view of 400 hides 600, so a distance of 150 is 0.25.
float NormalizeScrollDistance(const engine::ScrollView& scrollView, Axis axis, float distance) {
    const RectTransform& view = scrollView.ViewRect();
    const float hidden = TransformBoundsTo(scrollView.content.get(), view).size[axis] - view.Size()[axis];
    // Equal sizes differ by a little once they have been through the transforms.
    return std::abs(hidden) < 0.01f ? 0 : distance / hidden;
}

float CalculateNormalizedPositionToCenterTarget(const engine::ScrollView& scrollView, Axis axis,
                                                const RectTransform& target) {
    const RectTransform& view = scrollView.ViewRect();
    // A target 150 past the centre gives -150, which the subtraction below turns into a forward
    // move. The clamp can leave targets near an end off centre.
    const float distance = view.GetRect().Center()[axis] - TransformBoundsTo(&target, view).Center()[axis];
    return engine::Clamp01(scrollView.NormalizedPosition(axis) - NormalizeScrollDistance(scrollView, axis, distance));
}

void ScrollToCenter(engine::ScrollView& scrollView, Axis axis, const RectTransform& target) {
    scrollView.SetNormalizedPosition(axis, CalculateNormalizedPositionToCenterTarget(scrollView, axis, target));
}

Vector2 GetSnapToPositionToBringElementIntoView(const engine::ScrollView& scrollView, const engine::Transform& target,
                                                Vector2 offset) {
    // Pending layout has to be settled before positions are read.
    engine::Canvas::UpdateAll();
    const engine::Transform& space = scrollView.GetTransform();
    const Vector2 content = space.InverseTransformPoint(scrollView.content->Position());
    // Content at y = 0 with a target at -300 and an offset of 20 gives 320, which lifts the target
    // to 20.
    const Vector2 place = content - (Vector2(space.InverseTransformPoint(target.Position())) - offset);
    return {scrollView.horizontal ? place.x : 0, scrollView.vertical ? place.y : 0};
}

void BringElementIntoView(engine::ScrollView& scrollView, const engine::Transform& target, Vector2 offset) {
    scrollView.content->SetLocalPosition({GetSnapToPositionToBringElementIntoView(scrollView, target, offset), 0});
}

}  // namespace ScrollRectExtensions

// Only the start axis is measured: a width of 450, less 20 of padding and three gaps of 10, leaves
// 400 for four cells, so cells of 80 by 40 become 100 by 50. The count and the cell's length on
// that axis must not be 0, as both divide.
void GridLayoutGroupCellSizeScaler::Awake() {
    engine::GridLayout& grid = *GetComponent<engine::GridLayout>();
    const Axis axis = grid.startAxis;
    const auto cells = static_cast<float>(grid.constraintCount);
    const float room = GetRectTransform().Size()[axis] - grid.padding.Total(axis) - grid.spacing[axis] * (cells - 1);
    grid.cellSize *= room / cells / grid.cellSize[axis];
    grid.MarkDirty();
}

void AdjustAspectRatioFitterToScreen::Describe(engine::Fields<AdjustAspectRatioFitterToScreen>& fields) {
    fields.Optional("m_target", &AdjustAspectRatioFitterToScreen::m_target);
    fields.Optional("m_desiredAspectRatio", &AdjustAspectRatioFitterToScreen::m_desiredAspectRatio);
    fields.Optional("m_minAspectRatio", &AdjustAspectRatioFitterToScreen::m_minAspectRatio);
    fields.Optional("m_maxAspectRatio", &AdjustAspectRatioFitterToScreen::m_maxAspectRatio);
}

void AdjustAspectRatioFitterToScreen::Apply() {
    if (!m_target) return;
    const float screenRatio = engine::Display::Aspect();
    const bool isWithinBand = m_minAspectRatio <= screenRatio && screenRatio <= m_maxAspectRatio;
    // Switched off outside the band, or the fitter could overwrite the fixed size set below.
    m_target->SetEnabled(isWithinBand);
    if (isWithinBand) return m_target->SetAspectRatio(m_desiredAspectRatio);

    RectTransform& rect = m_target->GetRectTransform();
    rect.SetAnchors(rect.Pivot(), rect.Pivot());
    rect.SetSizeDelta(screenRatio < m_minAspectRatio ? CalculateSizeWithMinAspectRatio()
                                                     : CalculateSizeWithMaxAspectRatio());
}

// A parent width of 300 and a minimum of 0.5 give a height of 600; the desired 0.5625 then makes
// it 337.5 wide, more than the parent.
Vector2 AdjustAspectRatioFitterToScreen::CalculateSizeWithMinAspectRatio() const {
    const float height = GetParentSize().x / m_minAspectRatio;
    return {height * m_desiredAspectRatio, height};
}

// Starts from the height instead: 800 at a maximum of 1 gives 800 wide, and about 1422 high at
// 0.5625.
Vector2 AdjustAspectRatioFitterToScreen::CalculateSizeWithMaxAspectRatio() const {
    const float width = GetParentSize().y * m_maxAspectRatio;
    return {width, width / m_desiredAspectRatio};
}

// Needs a target, which Apply checks first. Without a parent the fixed size comes out as 0 too.
Vector2 AdjustAspectRatioFitterToScreen::GetParentSize() const {
    const RectTransform* parent = m_target->GetRectTransform().ParentRect();
    return parent ? parent->Size() : Vector2(0);
}

}  // namespace kinfolds::ui
