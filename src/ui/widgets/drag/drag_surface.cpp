/*
 * Converts between the spaces that a drag moves through: pointer pixels, the canvas, the list and,
 * when there is a camera, the scene. The containers made here span the canvas, so a share of the
 * display or viewport becomes the same share of the container. Item visibility is applied here
 * too, through bit flags that pair a set-up with the states to check.
 */
#include "ui/widgets/drag/drag_surface.h"

#include "engine/assets/fields.h"
#include "engine/render/camera/camera.h"
#include "engine/render/display.h"
#include "engine/scene/names.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout/layout_groups.h"

namespace kinfolds::ui {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

engine::CanvasGroup& DragItem::canvasGroup() const {
    return *GetSceneObject().GetOrAddComponent<engine::CanvasGroup>();
}

void DragSurface::Describe(engine::Fields<DragSurface>& fields) {
    fields.Optional("m_snapDistance", &DragSurface::m_snapDistance);
    fields.Optional("m_dragItemToSlotVisibilityDelay", &DragSurface::m_dragItemToSlotVisibilityDelay);
    fields.Optional("m_snapLayer", &DragSurface::m_snapLayer);
    fields.Optional("m_allowItemSwap", &DragSurface::allowItemSwap);
    fields.Optional("m_allowClicking", &DragSurface::allowClicking);
    fields.Optional("m_unassignItemWhenDraggingOutside", &DragSurface::unassignItemWhenDraggingOutside);
    fields.Optional("m_sourceItemVisibility", &DragSurface::m_sourceItemVisibility);
    fields.Optional("m_dragItemVisibility", &DragSurface::m_dragItemVisibility);
    fields.Optional("m_allowDragFromPill", &DragSurface::m_allowDragFromPill);
    fields.Required("m_itemsScroll", &DragSurface::m_itemsScroll);
}

// Applies the flags named in flagsToCheck and leaves the rest of the item as it is. Both show
// flags write the same alpha, and ShowWhenAssigned comes last, so it wins when both are checked: a
// set-up of 1 checked against All sets alpha to 1, then to 0.
void DragSurface::SetItemVisibility(DragItem& item, int visibilitySetup, int flagsToCheck) {
    for (const int flag : {ShowWhenDragging, ShowWhenAssigned}) {
        if (flagsToCheck & flag) item.canvasGroup().alpha = visibilitySetup & flag ? 1 : 0;
    }
    if (flagsToCheck & DisableWhenAssigned) item.SetObjectActive(!(visibilitySetup & DisableWhenAssigned));
}

engine::Ref<RectTransform> DragSurface::CreateContainer(const std::string& name) const {
    const engine::Rect own = GetRectTransform().GetRect();
    // Both rectangles are in this transform's space, so their corners can be subtracted. With an
    // own rectangle from (-50, -50) to (50, 50) and a canvas from (-200, -100) to (200, 100), the
    // offsets are (-150, -50) and (150, 50).
    const engine::Rect canvas = GetComponentInParent<engine::Canvas>(true)->GetRectTransform().BoundsIn(GetTransform());
    RectTransform& container = RectTransform::Create(name, &GetTransform());
    container.SetOffsets(canvas.min - own.min, canvas.Max() - own.Max());
    return container;
}

Vector2 DragSurface::CellSize() const {
    return m_itemsScroll->content->GetComponent<engine::GridLayout>()->cellSize;
}

void DragSurface::PositionSlotIn2DSpace(RectTransform& slotRt, Vector3 slotViewWorldPos) const {
    if (!m_camera) return slotRt.SetPosition(slotViewWorldPos);
    // The viewport point serves as both anchors, so (0.25, 0.5) pins the slot a quarter of the way
    // across its parent and halfway up. This matches the camera's picture when the parent covers
    // the whole canvas.
    const Vector2 anchor = m_camera->WorldToViewportPoint(slotViewWorldPos);
    slotRt.SetAnchors(anchor, anchor);
    slotRt.SetAnchoredPosition({0, 0});
}

void DragSurface::MoveToPointer(DragItem& item, const engine::PointerEvent& eventData) const {
    // Going through a share of the display makes the result independent of canvas scaling: a
    // pointer at (960, 540) on a 1920 by 1080 display is (0.5, 0.5), which in a container of 1000
    // by 600 becomes (500, 300).
    const Vector2 share = eventData.position / Vector2(engine::Display::Size());
    item.GetRectTransform().SetAnchoredPosition(share * m_dragItemsContainer->Size());
}

// Tests the item's position, not its area, against the scroll view's own rectangle, so an item
// that merely overlaps the edge does not count.
bool DragSurface::IsOverList(const DragItem& item) const {
    const RectTransform& list = m_itemsScroll->GetRectTransform();
    return list.GetRect().Contains(list.InverseTransformPoint(item.GetTransform().Position()));
}

std::optional<Vector3> DragSurface::PointInScene(const engine::PointerEvent& eventData) const {
    if (!m_camera) return std::nullopt;
    int layers = 0;
    for (const std::string& layer : m_snapLayer) {
        layers |= engine::LayerMaskOf(layer);
    }
    const engine::Ray ray = m_camera->ScreenPointToRay(eventData.position);
    const auto box = engine::PickCollider(ray, layers);
    if (!box) return std::nullopt;
    // The collider's box is in its local space, so the corners are built there and then taken to
    // the world. A centre of (0, 1, 0) and a size of (2, 2, 2) give (-1, 0, -1) and (1, 2, 1).
    const engine::Bounds bounds{box->center - box->size / 2.0f, box->center + box->size / 2.0f};
    const auto distance = bounds.Transformed(box->GetTransform().LocalToWorld()).Intersect(ray);
    return distance ? std::optional(ray.PointAt(*distance)) : std::nullopt;
}

}  // namespace kinfolds::ui
