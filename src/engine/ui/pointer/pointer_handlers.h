#pragma once

#include "engine/scene/math.h"
#include "engine/scene/ref.h"

namespace kinfolds::engine {

class SceneObject;

// What the pointer is doing. Positions are in pixels from the display's lower left corner. Code may make its own.
struct PointerEvent {
    Vector2 position{0};
    // The movement since the last event.
    Vector2 delta{0};
    Vector2 pressPosition{0};
    float wheel = 0;
    // The topmost object under the pointer.
    Ref<SceneObject> hit;
};

// A component takes part in pointer routing by deriving from these. An event goes to the object under the pointer or
// else to the nearest one above it with a handler of that kind, and there to every enabled handler.

class PressHandler {
public:
    virtual bool TakesPresses() const { return true; }
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Pressed and released on the same object, with no drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}

protected:
    ~PressHandler() = default;
};

class DragHandler {
public:
    // Asked when the pointer has moved far enough. Declining leaves the drag to the objects above.
    virtual bool TakesDrag(const PointerEvent&) const { return true; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

protected:
    ~DragHandler() = default;
};

class WheelHandler {
public:
    virtual void OnWheel(const PointerEvent& event) = 0;

protected:
    ~WheelHandler() = default;
};

// The object last pressed is the selected one, until something else is pressed.
class SelectionHandler {
public:
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnUpdateSelected() {}
    // The Return key.
    virtual void OnSubmit() {}

protected:
    ~SelectionHandler() = default;
};

}  // namespace kinfolds::engine
