/*
 * Holds one item for a numbered place and reports changes to listeners and to an optional view.
 * Assignments go through InternalAssignItem, which swaps the item, then lets ShowOccupation derive
 * the state from it, then raises the item event. Configure gives the slot its number and view, and
 * Clear takes them away.
 */
#pragma once

#include "presentation/loop/battle_slot_view.h"
#include "ui/widgets/drag/drag_item.h"

namespace kinfolds::ui {

using presentation::DragSlotView;

// An unseen place that takes one drag item. It lies over a slot view, which it keeps in step with its state.
template <class TDragItem>
class DragSlot : public engine::UiComponent {
public:
    enum class State { Available, Occupied, Disabled };
    using Item = engine::Ref<TDragItem>;
    // Both with the old value and the new one.
    using ItemAssignedEvent = Event<DragSlot&, Item, Item>;
    using StateChangedEvent = Event<DragSlot&, State, State>;
    using HighlightEvent = Event<DragSlot&, bool>;

    const Item& assignedItem() const { return m_assignedItem; }
    int slotIdx() const { return m_slotIdx; }
    State state() const { return m_state; }
    bool isAvailable() const { return m_state == State::Available; }
    // A disabled slot can be occupied too.
    bool isOccupied() const { return static_cast<bool>(m_assignedItem); }
    bool isDisabled() const { return m_state == State::Disabled; }
    // Of the view.
    engine::Vector3 worldPosition() const { return m_slotView->GetTransform().Position(); }

    // Drops the item without raising onItemAssigned. The view is released last, so listeners to
    // the state change can still ask for worldPosition.
    virtual void Clear() {
        m_slotIdx = -1;
        m_assignedItem = nullptr;
        ChangeState(State::Available);
        m_slotView = nullptr;
    }

    // Clear runs first, so listeners hear of two changes: an occupied slot configured as Disabled
    // goes to Available, then to Disabled.
    virtual void Configure(int slotIdx, State initialState, engine::Ref<DragSlotView> slotView) {
        Clear();
        m_slotIdx = slotIdx;
        m_slotView = std::move(slotView);
        if (m_slotView) m_slotView->SetSlotNumber(slotIdx);
        ChangeState(initialState);
    }

    // An empty link empties the slot. False, with nothing changed, when the item is refused.
    bool AssignItem(Item item) { return InternalAssignItem(std::move(item), true); }

    void SetDisabled(bool disabled, bool clearAssignedItem) {
        if (disabled) {
            ChangeState(State::Disabled);
            if (m_slotView) m_slotView->DisableSlot();
            // The state is left alone here, because ShowOccupation would make the slot Available
            // again.
            if (clearAssignedItem && isOccupied()) InternalAssignItem(nullptr, false);
        } else if (!isOccupied()) {
            ShowOccupation();
        } else if (clearAssignedItem) {
            // An empty item passes the check for disabled slots, so this also brings the slot back
            // to Available.
            AssignItem(nullptr);
        }
    }

    void Highlight(bool highlight) {
        onHighlight.Invoke(*this, highlight);
        if (m_slotView) highlight ? m_slotView->HighlightSlot() : m_slotView->UnHighlightSlot();
    }

    bool allowAssignationWhenOccupied = true;
    ItemAssignedEvent onItemAssigned;
    StateChangedEvent onStateChanged;
    HighlightEvent onHighlight;

protected:
    void Awake() override { AssignItem(nullptr); }

private:
    bool InternalAssignItem(Item item, bool changeState) {
        if (item && (isDisabled() || (isOccupied() && !allowAssignationWhenOccupied))) return false;
        // The item is copied and not moved, since the event below still needs it. A replaced item
        // is only reported to listeners, who get it as the old value.
        const Item oldItem = std::exchange(m_assignedItem, item);
        if (changeState) ShowOccupation();
        onItemAssigned.Invoke(*this, oldItem, item);
        return true;
    }

    void ShowOccupation() {
        ChangeState(isOccupied() ? State::Occupied : State::Available);
        if (m_slotView) isOccupied() ? m_slotView->FillSlot() : m_slotView->EmptySlot();
    }

    // The arguments are evaluated before the call, so listeners already see the new state in the
    // slot.
    void ChangeState(State newState) { onStateChanged.Invoke(*this, std::exchange(m_state, newState), newState); }

    Item m_assignedItem;
    int m_slotIdx = -1;
    State m_state = State::Available;
    engine::Ref<DragSlotView> m_slotView;
};

}  // namespace kinfolds::ui
