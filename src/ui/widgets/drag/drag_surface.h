#pragma once

#include "engine/ui/controls/scroll_view.h"
#include "ui/widgets/drag/drag_item.h"

namespace kinfolds::engine {
class Camera;
}

namespace kinfolds::ui {

// The settings and the geometry of a DragAndDropSystem, which do not depend on its item types.
class DragSurface : public engine::UiComponent {
public:
    // A visibility set-up is a sum of these.
    enum ItemVisibilityFlag { ShowWhenDragging = 1, ShowWhenAssigned = 2, DisableWhenAssigned = 4, All = -1 };

    static void Describe(engine::Fields<DragSurface>& fields);

    const engine::Ref<engine::ScrollView>& itemsScroll() const { return m_itemsScroll; }

    bool allowItemSwap = true;
    bool allowClicking = true;
    // Otherwise an item that is dropped away from every slot goes back to its last one.
    bool unassignItemWhenDraggingOutside = true;

protected:
    static void SetItemVisibility(DragItem& item, int visibilitySetup, int flagsToCheck);

    // A child that covers the whole canvas.
    engine::Ref<engine::RectTransform> CreateContainer(const std::string& name) const;
    engine::Vector2 CellSize() const;
    void PositionSlotIn2DSpace(engine::RectTransform& slotRt, engine::Vector3 slotViewWorldPos) const;
    void MoveToPointer(DragItem& item, const engine::PointerEvent& eventData) const;
    bool IsOverList(const DragItem& item) const;
    // Where the pointer meets the snap layers in the scene.
    std::optional<engine::Vector3> PointInScene(const engine::PointerEvent& eventData) const;
    float SqrSnapDistance() const { return m_snapDistance * m_snapDistance; }
    bool IsGated(bool dragFromPill) const { return dragFromPill && !m_allowDragFromPill; }

    // In world units of the interface.
    float m_snapDistance = 1;
    float m_dragItemToSlotVisibilityDelay = 0.25f;
    // Layer names.
    std::vector<std::string> m_snapLayer;
    int m_sourceItemVisibility = ShowWhenDragging | ShowWhenAssigned;
    int m_dragItemVisibility = ShowWhenDragging | ShowWhenAssigned;
    // Gates only pointer drags that start on a pill.
    bool m_allowDragFromPill = false;
    engine::Ref<engine::ScrollView> m_itemsScroll;
    engine::Ref<engine::RectTransform> m_dragItemsContainer;
    engine::Ref<engine::RectTransform> m_slots2dContainer;
    // Without one the slot views are interface objects.
    engine::Ref<engine::Camera> m_camera;
};

}  // namespace kinfolds::ui
