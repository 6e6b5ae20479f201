/*
 * Turns gestures, clicks and calls from code into one sequence: a begin step that takes the item
 * off its slot, moves that track the nearest slot, and an end step that places, swaps or removes
 * it. Pills and their clones report to separate handlers, which reach the same shared record
 * through two maps keyed by instance id. The drop target is held in m_previousNearestSlot, and the
 * begin step clears it, so code that picks the target itself must set it after that step.
 * Configure has to come first, because it builds the containers, records and slots that the rest
 * relies on.
 */
#pragma once

#include "base/collections.h"
#include "base/format.h"
#include "base/task.h"
#include "base/waits.h"
#include "foundation/kernel/logging/log_channels.h"
#include "ui/widgets/drag/drag_slot.h"
#include "ui/widgets/drag/drag_surface.h"

namespace kinfolds::ui {

// What a DragAndDropSystem knows about one pill.
template <class TDragItem, class TDragSlot>
struct ItemDragData {
    // The pill in the list. It belongs to the caller: Release takes the handlers off it but does
    // not destroy it.
    engine::Ref<TDragItem> sourceItem;
    // The pill's clone, made on first use.
    engine::Ref<TDragItem> dragItem;
    // Null while the item is in the list, and also during its drag, because the slot is left when
    // the drag begins.
    engine::Ref<TDragSlot> assignedSlot;
    // Where it was when its last drag began.
    engine::Ref<TDragSlot> previousSlot;
    // Null until CreateItem3d sets it, and for items that have no 3D view.
    engine::Ref<engine::SceneObject> view3d;
};

// Moves items between a scrolling list and a fixed set of slots. Dragging a pill moves a clone of it, the drag item,
// which stays over the slot that it is dropped near; an item can also have a 3D view, which then stands on the slot's
// view. Dropping on an occupied slot swaps, and a click places or removes. Clicks and assignments from code are drags
// without a middle, whose `dragFromPill` is false.
template <class TDragItem, class TDragSlot, class TItemDragData>
class DragAndDropSystem : public DragSurface {
public:
    using Item = engine::Ref<TDragItem>;
    using Slot = engine::Ref<TDragSlot>;
    using SlotViews = std::vector<engine::Ref<DragSlotView>>;
    // With the pill.
    using DragItemEvent = Event<Item>;
    // With the drag item that the slot held, and the one that it holds now.
    using SlotEvent = Event<TDragSlot&, Item, Item>;

    int assignedSlotsCount() const { return m_assignedSlotsCount; }
    bool isConfigured() const { return m_isConfigured; }
    bool isDragging() const { return m_draggedItem != nullptr; }
    const std::vector<Slot>& slots() const { return m_slots; }

    // Also runs at the start of Configure, so it has to cope with a system that was not set up
    // yet: the maps are then empty and the containers null.
    virtual void Clear() {
        m_isConfigured = false;
        for (const auto& [id, dragData] : m_dragDataBySourceItem) {
            // Release erases from the map of drag items and not from the one being walked here, so
            // the loop stays valid.
            Release(*dragData);
        }
        for (const auto& container : {m_dragItemsContainer, m_slots2dContainer}) {
            if (container) engine::Destroy(container->GetSceneObject());
        }
        m_dragItemsContainer = m_slots2dContainer = nullptr;
        m_camera = nullptr;
        m_dragDataBySourceItem.clear();
        m_dragDataByDragItem.clear();
        m_previousNearestSlot = nullptr;
        m_draggedItem = nullptr;
        // The member is emptied before the slots are cleared, so a handler that runs meanwhile
        // finds no slots in slots().
        for (const Slot& slot : std::exchange(m_slots, {})) {
            slot->Clear();
        }
        // Set after the slots are cleared, so that changes which they may report on the way do not
        // leave a wrong count.
        m_assignedSlotsCount = 0;
    }

    virtual void Configure(const std::vector<Item>& sourceItems, const SlotViews& slotViews,
                           engine::Ref<engine::Camera> camera3d) {
        Clear();
        m_camera = std::move(camera3d);
        m_dragItemsContainer = CreateContainer("(Runtime Instance) DragItemsContainer");
        for (const Item& pill : sourceItems) {
            AddSourceItem(pill);
        }
        m_slots2dContainer = CreateContainer("(Runtime Instance) Slots2DContainer");
        for (const auto& slotView : slotViews) {
            AddSlot(slotView);
        }
        // Set last, so isConfigured() is still false while items and slots are being added.
        m_isConfigured = true;
    }

    // For when the camera or the views have moved.
    void RepositionSlots() {
        foundation::LogChannels::UI().LogInformation("[DragDrop] Reposition slots");
        for (const Slot& slot : m_slots) {
            PositionSlotIn2DSpace(slot->GetRectTransform(), slot->worldPosition());
            // Drag items live in a container of their own and do not move along with their slots,
            // so each one is put back by hand.
            if (slot->isOccupied()) MoveOnto(*slot->assignedItem(), *slot);
        }
    }

    // As a drop on that slot would. An empty slot link removes the item.
    void AssignItemToSlot(const Item& sourceItem, Slot targetSlot) {
        OnBeginItemDrag(*sourceItem, {}, false);
        // Must stay between the two calls: beginning the drag clears the target, and ending it
        // reads the target.
        m_previousNearestSlot = std::move(targetSlot);
        OnEndItemDrag(*sourceItem, {}, false);
    }

    // As clicks would, and so not during a drag.
    void UnassignAllSlots() {
        for (const Slot& slot : m_slots) {
            if (slot->isOccupied()) OnItemClickFromSlot(*slot->assignedItem(), {}, false);
        }
    }

    void ShowOccupiedSlotViews() {
        for (const auto& [id, dragData] : m_dragDataByDragItem) {
            ShowView3d(*dragData, true);
        }
    }

    DragItemEvent onBeginDrag;
    DragItemEvent onDrag;
    DragItemEvent onEndDrag;
    SlotEvent onSlotChanged;

protected:
    using Data = std::shared_ptr<TItemDragData>;
    using PointerEvent = engine::PointerEvent;

    // These set and clear `view3d`; an item may go without.
    virtual void CreateItem3d(TItemDragData& dragData) = 0;
    // Unassign calls this without looking at `view3d`, so an override must accept an item that has
    // no view.
    virtual void DestroyItem3d(TItemDragData& dragData) = 0;

    // An override may replace the slot.
    virtual void ConfigureSlot(int slotIdx, Slot& slot, const engine::Ref<DragSlotView>& slotView) {
        static_cast<DragSlot<TDragItem>&>(*slot).Configure(slotIdx, TDragSlot::State::Available, slotView);
    }

    // An override can return a richer record, but must set `sourceItem`, which the drag steps use
    // without a check.
    virtual Data CreateItemDragData(const Item& sourceItem) {
        const auto dragData = std::make_shared<TItemDragData>();
        dragData->sourceItem = sourceItem;
        return dragData;
    }

    // An override has to set `dragItem` and enter the record in m_dragDataByDragItem: BeginDrag
    // uses the clone at once, and the clone's own events find their record through that map.
    virtual void CreateDragItem(const Data& dragData) {
        const Item clone = engine::Instantiate(dragData->sourceItem, m_dragItemsContainer.get());
        clone->GetSceneObject().SetName(Format("DragItem_{0}", m_dragItemsContainer->ChildCount()));
        // With both anchors on one point the size delta is the size itself, so the clone takes the
        // pill's size whatever the size of its container.
        clone->GetRectTransform().SetAnchors({0, 0}, {0, 0});
        clone->GetRectTransform().SetSizeDelta(dragData->sourceItem->GetRectTransform().Size());
        // The clone reports to the FromSlot handlers, which do not involve the list's scrolling.
        clone->onBeginDrag.Add(this, &DragAndDropSystem::OnBeginItemDragFromSlot);
        clone->onDrag.Add(this, &DragAndDropSystem::OnItemDragFromSlot);
        clone->onEndDrag.Add(this, &DragAndDropSystem::OnEndItemDragFromSlot);
        clone->onClick.Add(this, &DragAndDropSystem::OnItemClickFromSlot);
        dragData->dragItem = clone;
        m_dragDataByDragItem[clone->InstanceId()] = dragData;
    }

    // Within the snap distance; the earlier of two that are equally near.
    virtual Slot FindNearestSlot(engine::Vector3 worldPos) const {
        Slot nearest;
        float best = std::numeric_limits<float>::max();
        for (const Slot& slot : m_slots) {
            const engine::Vector3 way = slot->GetTransform().Position() - worldPos;
            const float sqrDistance = glm::dot(way, way);
            // Compares squares and so needs no root. With slots 3 and 4 units away and a snap
            // distance of 5, the squares 9 and 16 both lie within 25 and the first slot wins. At 6
            // units, 36 is too far, and with no other slot the result is null.
            if (sqrDistance >= best || sqrDistance > SqrSnapDistance()) continue;
            best = sqrDistance;
            nearest = slot;
        }
        return nearest;
    }

    virtual void OnSlotAssigned(DragSlot<TDragItem>& slot, Item oldItem, Item newItem) {
        // Filling an empty slot adds one, emptying a slot takes one away, and replacing one item
        // by another leaves the count as it was. The count is right before listeners hear of the
        // change.
        m_assignedSlotsCount += (newItem ? 1 : 0) - (oldItem ? 1 : 0);
        onSlotChanged.Invoke(static_cast<TDragSlot&>(slot), oldItem, newItem);
    }

    virtual void PlaceItem3d(TItemDragData& dragData, const PointerEvent& eventData) {
        if (!dragData.view3d) return;
        // A pointer without a matching point in the scene leaves the view where it was.
        if (const auto point = PointInScene(eventData)) dragData.view3d->GetTransform().SetPosition(*point);
    }

    virtual bool CanItemBeDragged(const TDragItem& item) const { return item.IsInteractable(); }

    virtual void BeginDrag(const Data& dragData, bool dragFromPill) {
        if (IsGated(dragFromPill)) return;
        // A drag that never moves must not end on the last drag's slot.
        m_previousNearestSlot = nullptr;
        // The slot is freed at the start, so a drop back onto it is a drop on an empty slot, and
        // an item displaced by a swap can move into it.
        LeaveSlot(*dragData);
        dragData->dragItem->SetObjectActive(true);
        ApplyVisibility(*dragData, ShowWhenDragging);
        dragData->sourceItem->ChangeState(DragItem::State::Dragging);
        // Set before the event, so that listeners already see isDragging() as true.
        m_draggedItem = dragData;
        onBeginDrag.Invoke(dragData->sourceItem);
        ShowView3d(*dragData, true);
    }

    virtual void EndDrag(const Data& dragData, bool /*dragFromPill*/) {
        // Cleared before the item is placed, so listeners of slot changes no longer see a drag.
        // The record is kept in a local for the event below.
        const Data dragged = std::exchange(m_draggedItem, nullptr);
        AssignItemToSlot(dragData, m_previousNearestSlot, true);
        onEndDrag.Invoke(dragged ? dragged->sourceItem : nullptr);
    }

    // The list is told of every drag on a pill, so that one which picks nothing up scrolls it.
    virtual void OnBeginItemDrag(DragItem& itemBase, const PointerEvent& eventData, bool dragFromPill) {
        if (!IsGated(dragFromPill) && itemBase.IsInteractable()) {
            const Data dragData = DataOfPill(itemBase);
            // Unassign destroys the view but keeps the clone, so an item that returns to a slot
            // gets a new view and reuses its clone. If no view was made, the question is asked
            // again at the next drag.
            if (!dragData->view3d) CreateItem3d(*dragData);
            if (!dragData->dragItem) CreateDragItem(dragData);
            // Done while the clone may still be hidden, so that BeginDrag does not show it at the
            // place of its last use.
            MoveOnto(*dragData->dragItem, itemBase);
            BeginDrag(dragData, dragFromPill);
        }
        m_itemsScroll->OnBeginDrag(eventData);
    }

    virtual void OnItemDrag(DragItem& itemBase, const PointerEvent& eventData, bool dragFromPill) {
        if (IsGated(dragFromPill)) return m_itemsScroll->OnDrag(eventData);
        const Data dragData = DataOfPill(itemBase);
        // Stays true for a pill that was not picked up, so its gesture goes on scrolling the list.
        bool isInsideList = true;
        if (dragData == m_draggedItem && CanItemBeDragged(*dragData->sourceItem)) {
            Drag(*dragData, eventData, true);
            isInsideList = IsOverList(*dragData->dragItem);
        }
        if (isInsideList) m_itemsScroll->OnDrag(eventData);
        // The 3D view appears once the clone has left the list and disappears when it comes back
        // over it.
        ShowView3d(*dragData, !isInsideList);
    }

    virtual void OnEndItemDrag(DragItem& itemBase, const PointerEvent& eventData, bool dragFromPill) {
        const Data dragData = DataOfPill(itemBase);
        // A pill that could not be picked up has no drag to end.
        if (!IsGated(dragFromPill) && dragData == m_draggedItem) EndDrag(dragData, true);
        m_itemsScroll->OnEndDrag(eventData);
    }

    virtual void OnItemClick(DragItem& itemBase, const PointerEvent& eventData, bool /*dragFromPill*/) {
        if (!allowClicking || isDragging()) return;
        // Must be read before the begin step, which clears the assigned slot. Without it a click
        // on a placed item would look like a click on a free one and place it again.
        const bool wasUnassigned = !DataOfPill(itemBase)->assignedSlot;
        OnBeginItemDrag(itemBase, eventData, false);
        const auto free = std::ranges::find_if(m_slots, [](const Slot& slot) { return slot->isAvailable(); });
        // An unplaced item goes to the first available slot. A placed item, or one that finds no
        // slot available, gets no target.
        m_previousNearestSlot = wasUnassigned && free != m_slots.end() ? *free : nullptr;
        OnEndItemDrag(itemBase, eventData, false);
    }

    Data DataOfPill(const DragItem& pill) const { return m_dragDataBySourceItem.at(pill.InstanceId()); }
    Data DataOfDragItem(const DragItem& item) const { return m_dragDataByDragItem.at(item.InstanceId()); }

    void DestroyDragItem(TItemDragData& dragData) {
        // Takes the link out first, so a second call finds nothing to do. The map entry goes while
        // the clone can still tell its instance id.
        const Item item = std::exchange(dragData.dragItem, nullptr);
        if (!item) return;
        m_dragDataByDragItem.erase(item->InstanceId());
        item->SetObjectActive(false);
        engine::Destroy(item->GetSceneObject());
    }

    // By the instance id of the drag item.
    OrderedMap<int, Data> m_dragDataByDragItem;
    // Null when no drag is under way. It is compared with a pill's record to tell whether that
    // pill is the one being dragged.
    Data m_draggedItem;

private:
    static void MoveOnto(const engine::Component& moved, const engine::Component& target) {
        moved.GetTransform().SetPosition(target.GetTransform().Position());
    }

    static void ShowView3d(const TItemDragData& dragData, bool show) {
        if (dragData.view3d) dragData.view3d->SetActive(show);
    }

    static void LeaveSlot(TItemDragData& dragData) {
        // Remembers the slot before it is cleared, as the drop may return this item to it or send
        // a displaced item there. For an item from the list this stores null.
        dragData.previousSlot = dragData.assignedSlot;
        if (dragData.assignedSlot) dragData.assignedSlot->AssignItem(nullptr);
        dragData.assignedSlot = nullptr;
    }

    void AddSourceItem(const Item& pill) {
        pill->onBeginDrag.Add(this, &DragAndDropSystem::OnBeginItemDrag);
        pill->onDrag.Add(this, &DragAndDropSystem::OnItemDrag);
        pill->onEndDrag.Add(this, &DragAndDropSystem::OnEndItemDrag);
        pill->onClick.Add(this, &DragAndDropSystem::OnItemClick);
        m_dragDataBySourceItem[pill->InstanceId()] = CreateItemDragData(pill);
        pill->GetRectTransform().SetSizeDelta(CellSize());
    }

    void AddSlot(const engine::Ref<DragSlotView>& slotView) {
        auto& rect = engine::RectTransform::Create(Format("Slot{0}", Count(m_slots)), m_slots2dContainer.get());
        rect.Place("100 100");
        Slot slot = rect.GetSceneObject().template AddComponent<TDragSlot>();
        // An override may swap the slot for another, so the subscription and the positioning below
        // must follow it. The index equals the place in m_slots, because the slot is pushed at the
        // end: the first one is 0.
        ConfigureSlot(Count(m_slots), slot, slotView);
        slot->onItemAssigned.Add(this, &DragAndDropSystem::OnSlotAssigned);
        PositionSlotIn2DSpace(slot->GetRectTransform(), slotView->GetTransform().Position());
        m_slots.push_back(slot);
    }

    void Release(TItemDragData& dragData) {
        if (dragData.view3d) DestroyItem3d(dragData);
        dragData.view3d = nullptr;
        if (const Item& pill = dragData.sourceItem) {
            // Pills can outlive this configuration, and handlers left on them would run twice
            // after the next Configure.
            for (DragItem::DragEvent* event : {&pill->onBeginDrag, &pill->onDrag, &pill->onEndDrag, &pill->onClick}) {
                event->RemoveAll(this);
            }
        }
        DestroyDragItem(dragData);
    }

    void ApplyVisibility(const TItemDragData& dragData, int flagsToCheck) const {
        SetItemVisibility(*dragData.dragItem, m_dragItemVisibility, flagsToCheck);
        SetItemVisibility(*dragData.sourceItem, m_sourceItemVisibility, flagsToCheck);
    }

    void Drag(TItemDragData& dragData, const PointerEvent& eventData, bool dragFromPill) {
        if (IsGated(dragFromPill)) return;
        MoveToPointer(*dragData.dragItem, eventData);
        Slot nearest = FindNearestSlot(dragData.dragItem->GetTransform().Position());
        // Highlights change only when the nearest slot differs from the stored target. An occupied
        // slot is dropped as a target when swapping is off. A disabled slot does become the target
        // but is not lit, and a drop on it falls back to the item's previous slot.
        if (nearest != m_previousNearestSlot) {
            if (nearest && !allowItemSwap && !nearest->isAvailable()) nearest = nullptr;
            if (m_previousNearestSlot) m_previousNearestSlot->Highlight(false);
            if (nearest) nearest->Highlight(!nearest->isDisabled());
            m_previousNearestSlot = nearest;
        }
        onDrag.Invoke(dragData.sourceItem);
        PlaceItem3d(dragData, eventData);
    }

    void AssignItemToSlot(const Data& dragData, Slot targetSlot, bool checkSwap) {
        if (!dragData->dragItem) return;
        // Two cases send the item back to where its drag began: a disabled target, and no target
        // while unassignItemWhenDraggingOutside is off. For an item from the list that slot is
        // null, so the next check unassigns it.
        if (targetSlot ? targetSlot->isDisabled() : !unassignItemWhenDraggingOutside) {
            targetSlot = dragData->previousSlot;
        }
        if (!targetSlot) return Unassign(*dragData);
        // Say Y is dragged from slot 1 onto slot 2, which holds X. Slot 1 was emptied when the
        // drag began; slot 2 is emptied here, X goes into slot 1, and Y then takes slot 2. If Y
        // came from the list, its previous slot is null, and X is unassigned when
        // unassignItemWhenDraggingOutside is on. The nested call passes false, so one drop
        // displaces one item and does not start a chain.
        if (checkSwap && targetSlot->isOccupied()) {
            const Data displaced = DataOfDragItem(*targetSlot->assignedItem());
            targetSlot->AssignItem(nullptr);
            displaced->assignedSlot = nullptr;
            AssignItemToSlot(displaced, dragData->previousSlot, false);
        }
        Place(dragData, targetSlot);
    }

    void Place(const Data& dragData, const Slot& slot) {
        slot->Highlight(false);
        // The slot may refuse the item. `assignedSlot` is therefore written only after it has
        // accepted, and a refused item goes back to the list.
        if (!slot->AssignItem(dragData->dragItem)) return Unassign(*dragData);
        dragData->assignedSlot = slot;
        MoveOnto(*dragData->dragItem, *slot);
        ApplyVisibility(*dragData, ShowWhenAssigned | DisableWhenAssigned);
        dragData->sourceItem->ChangeState(DragItem::State::Assigned);
        if (dragData->view3d) RevealOnSlot(dragData, slot->worldPosition());
    }

    // The pause lets the slot view's own effect lead.
    Task<> RevealOnSlot(Data dragData, engine::Vector3 position) {
        dragData->view3d->GetTransform().SetPosition(position);
        ShowView3d(*dragData, false);
        co_await WaitForSecondsRealtime(m_dragItemToSlotVisibilityDelay);
        ShowView3d(*dragData, true);
    }

    void Unassign(TItemDragData& dragData) {
        LeaveSlot(dragData);
        TDragItem& pill = *dragData.sourceItem;
        MoveOnto(*dragData.dragItem, pill);
        // Passes a fixed setting in place of m_sourceItemVisibility, so how the pill returns to
        // the list does not depend on how placed pills are configured to look.
        SetItemVisibility(pill, ShowWhenAssigned, ShowWhenAssigned | DisableWhenAssigned);
        dragData.dragItem->SetObjectActive(false);
        pill.ChangeState(DragItem::State::Available);
        DestroyItem3d(dragData);
    }

    void OnBeginItemDragFromSlot(DragItem& itemBase, const PointerEvent&, bool) {
        BeginDrag(DataOfDragItem(itemBase), false);
    }

    void OnItemDragFromSlot(DragItem& itemBase, const PointerEvent& eventData, bool) {
        Drag(*DataOfDragItem(itemBase), eventData, false);
    }

    void OnEndItemDragFromSlot(DragItem& itemBase, const PointerEvent&, bool) {
        EndDrag(DataOfDragItem(itemBase), false);
    }

    void OnItemClickFromSlot(DragItem& itemBase, const PointerEvent& eventData, bool dragFromSlot) {
        if (!allowClicking || isDragging()) return;
        // The begin step leaves the drop target empty and nothing sets it before the end step, so
        // the click acts like a drop outside the slots.
        OnBeginItemDragFromSlot(itemBase, eventData, dragFromSlot);
        OnEndItemDragFromSlot(itemBase, eventData, dragFromSlot);
    }

    int m_assignedSlotsCount = 0;
    bool m_isConfigured = false;
    // In the order of the views given to Configure, which also decides which slot a click fills
    // first.
    std::vector<Slot> m_slots;
    // By the instance id of the pill.
    OrderedMap<int, Data> m_dragDataBySourceItem;
    // The target of the next drop.
    Slot m_previousNearestSlot;
};

}  // namespace kinfolds::ui
