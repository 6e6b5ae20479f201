#pragma once

#include "engine/scene/component.h"
#include "engine/ui/pointer/pointer_handlers.h"

namespace kinfolds::engine {

// Turns the frame's input into the events of pointer_handlers.h. It runs whenever there is a canvas.
class PointerRouter {
public:
    // Runs each frame, before the components' updates.
    static void Route();

    // The topmost object that catches the pointer at this pixel.
    static SceneObject* HitTest(Vector2 screenPoint);
    // The object that a press at this pixel would go to.
    static SceneObject* PressTargetAt(Vector2 screenPoint);
    static bool IsPointerOverInterface();

    static SceneObject* Selected();
    static void Select(SceneObject* object);
};

}  // namespace kinfolds::engine
