#pragma once

#include "base/event.h"
#include "base/frame_time.h"
#include "engine/ui/pointer/pointer_handlers.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {
class CanvasGroup;
}

namespace kinfolds::ui {

// Something that a DragAndDropSystem moves: a pill in its list, or the clone of one that follows the pointer. It only
// passes pointer events on, each with true as its last argument. A press held for long and let go where it began is
// not a click: the player was looking, not choosing.
class DragItem : public engine::UiComponent, public engine::PressHandler, public engine::DragHandler {
public:
    enum class State { Available, Dragging, Assigned, Disabled };
    // With the old state and the new one.
    using StateChangeEvent = Event<DragItem&, State, State>;
    using DragEvent = Event<DragItem&, const engine::PointerEvent&, bool>;

    // Added when the object has none.
    engine::CanvasGroup& canvasGroup() const;
    State state() const { return m_state; }
    // Raises the event even when the state stays the same.
    virtual void ChangeState(State newState) {
        onStateChanged.Invoke(*this, std::exchange(m_state, newState), newState);
    }
    virtual bool IsInteractable() const { return m_state != State::Disabled; }

    void OnBeginDrag(const engine::PointerEvent& eventData) override { onBeginDrag.Invoke(*this, eventData, true); }
    void OnEndDrag(const engine::PointerEvent& eventData) override { onEndDrag.Invoke(*this, eventData, true); }
    void OnDrag(const engine::PointerEvent& eventData) override { onDrag.Invoke(*this, eventData, true); }
    void OnPointerDown(const engine::PointerEvent&) override { m_pressedAt = Time::UnscaledTime(); }
    void OnPointerClick(const engine::PointerEvent& eventData) override {
        if (Time::UnscaledTime() - m_pressedAt < kLongestClick) onClick.Invoke(*this, eventData, true);
    }

    StateChangeEvent onStateChanged;
    DragEvent onBeginDrag;
    DragEvent onEndDrag;
    DragEvent onDrag;
    DragEvent onClick;

    // Seconds.
    static constexpr double kLongestClick = 0.5;

private:
    State m_state = State::Available;
    double m_pressedAt = 0;
};

}  // namespace kinfolds::ui
