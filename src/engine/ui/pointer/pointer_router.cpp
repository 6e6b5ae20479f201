/*
 * Turns pointer input into hover, press, drag, wheel and selection calls on components. Each call
 * of Route updates the selection, refreshes the shared event, finds the object hit, and then
 * handles hovering, a press or a movement, and last the release. The finders climb from an object
 * to the nearest one with a willing handler, and Send calls the handlers there. What has to last
 * from one call to the next is kept in one RoutingState.
 */
#include "engine/ui/pointer/pointer_router.h"

#include <ranges>

#include "base/console.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/graphic.h"

namespace kinfolds::engine {
namespace {

// Canvas units that the pointer must travel before a press becomes a drag.
constexpr float kDragThreshold = 20;

struct RoutingState {
    PointerEvent event;
    Ref<SceneObject> hovered;
    // The object that was hit, while `pressed` is the one at or above it that handles presses. It
    // is set only as long as the press can still become a drag.
    Ref<SceneObject> pressOrigin;
    Ref<SceneObject> pressed;
    Ref<SceneObject> dragged;
    Ref<SceneObject> selected;
};

RoutingState& State() {
    return Engine::System<RoutingState>();
}

bool CatchesPointer(const Transform& node, Vector2 point) {
    // A graphic that is a raycast target decides alone: if it does not catch the point, a control
    // on the same object is not asked.
    if (const auto* graphic = EnabledComponent<Graphic>(node); graphic && graphic->raycastTarget) {
        return graphic->Catches(point);
    }
    // Controls answer over their whole rectangle, also where nothing is drawn.
    const auto* control = EnabledComponent<Selectable>(node);
    if (!(control && control->TakesPresses()) && !EnabledComponent<ScrollView>(node)) return false;
    return RectTransform::Of(node.GetSceneObject()).ContainsScreenPoint(point);
}

bool LetsPointerThrough(const Transform& node) {
    const auto* group = EnabledComponent<CanvasGroup>(node);
    return group && !group->blocksRaycasts;
}

// Searches the children from last to first and the node itself after them, so that what is drawn
// on top is found first. A hidden node or a group that lets the pointer through rules out
// everything below it.
SceneObject* HitBelow(const Transform& node, const Canvas& canvas, Vector2 point) {
    if (!node.GetSceneObject().ActiveSelf() || LetsPointerThrough(node)) return nullptr;
    if (const auto* inner = node.GetComponent<Canvas>().get(); inner && inner != &canvas) {
        // A canvas with its own sorting may lie in front of or behind its surroundings, so it is
        // left to HitTest, which goes through the canvases in drawing order.
        if (inner->overrideSorting || !inner->IsEnabled()) return nullptr;
    }
    const auto* mask = EnabledComponent<Mask>(node);
    if (mask && !mask->GetRectTransform().ContainsScreenPoint(point)) return nullptr;
    for (const Transform* child : node.Children() | std::views::reverse) {
        if (SceneObject* hit = HitBelow(*child, canvas, point)) return hit;
    }
    return CatchesPointer(node, point) ? &node.GetSceneObject() : nullptr;
}

// HitBelow starts at the canvas and does not see the groups above it, so these are checked here.
bool IsOutOfReach(const Canvas& canvas) {
    for (const Transform* above = canvas.GetTransform().Parent(); above; above = above->Parent()) {
        if (LetsPointerThrough(*above)) return true;
    }
    return false;
}

template <class Handler, class Accept>
SceneObject* FindHandler(const SceneObject* from, Accept accept) {
    for (const Transform* node = from ? &from->GetTransform() : nullptr; node; node = node->Parent()) {
        for (const auto& component : node->GetSceneObject().Components()) {
            const auto* handler = dynamic_cast<Handler*>(component.get());
            // One willing handler is enough to choose the object. If all of them decline, the
            // climb goes on.
            if (handler && component->IsActiveAndEnabled() && accept(*handler)) return &node->GetSceneObject();
        }
    }
    return nullptr;
}

SceneObject* FindPressHandler(const SceneObject* from) {
    return FindHandler<PressHandler>(from, [](const PressHandler& handler) { return handler.TakesPresses(); });
}

// Reaches an object that was hidden meanwhile too, so that every press and drag is told of its end.
template <class Handler, class... Params, class... Args>
void Send(const Ref<SceneObject>& object, void (Handler::*operation)(Params...), const Args&... args) {
    if (!object) return;
    for (const Ref<Component>& component : object->GetComponents<Component>()) {
        auto* handler = dynamic_cast<Handler*>(component.get());
        if (handler && component->IsEnabled()) Guarded([&] { (handler->*operation)(args...); });
    }
}

void Hover() {
    SceneObject* target = FindPressHandler(State().event.hit.get());
    if (target == State().hovered.get()) return;
    // The new object is stored before the old one hears of the exit, so a handler that leads back
    // here finds the state up to date.
    Send(std::exchange(State().hovered, target), &PressHandler::OnPointerExit, State().event);
    Send(State().hovered, &PressHandler::OnPointerEnter, State().event);
}

void Press() {
    State().event.pressPosition = State().event.position;
    // The way to the point of the press is not part of a drag. It also keeps Route from sending a
    // movement along with the press.
    State().event.delta = Vector2(0);
    State().pressOrigin = State().event.hit;
    State().pressed = FindPressHandler(State().event.hit.get());
    // A press that no handler takes passes null and so clears the selection.
    PointerRouter::Select(State().pressed.get());
    Send(State().pressed, &PressHandler::OnPointerDown, State().event);
}

void BeginDragIfFarEnough() {
    const PointerEvent& event = State().event;
    // The threshold is in canvas units and positions are in pixels: at a scale factor of 2 the
    // pointer must travel 40 pixels.
    if (glm::distance(event.position, event.pressPosition) < kDragThreshold * Canvas::ScaleFactor()) return;
    // Starts from where the press began, as the pointer may be over something else by now. If
    // nobody takes the drag, `pressOrigin` stays set and the handlers are asked again at the next
    // movement.
    State().dragged = FindHandler<DragHandler>(State().pressOrigin.get(),
                                               [&](const DragHandler& handler) { return handler.TakesDrag(event); });
    if (!State().dragged) return;
    State().pressOrigin = nullptr;
    // A drag taken by another object, such as a list around a button, ends the button's press
    // without a click. If both are the same object, it stays pressed until the release.
    if (State().pressed != State().dragged)
        Send(std::exchange(State().pressed, nullptr), &PressHandler::OnPointerUp, event);
    Send(State().dragged, &DragHandler::OnBeginDrag, event);
}

void Move() {
    if (State().pressOrigin) BeginDragIfFarEnough();
    // The movement that begins a drag is also sent as its first OnDrag.
    Send(State().dragged, &DragHandler::OnDrag, State().event);
}

void Release() {
    // The state is emptied before any handler runs, so handlers find no press or drag in progress.
    const Ref<SceneObject> pressed = std::exchange(State().pressed, nullptr);
    const Ref<SceneObject> dragged = std::exchange(State().dragged, nullptr);
    // Decided before OnPointerUp, whose handlers may change what takes presses. With no object on
    // either side this is true as well, but Send then does nothing.
    const bool isClick = !dragged && pressed.get() == FindPressHandler(State().event.hit.get());
    State().pressOrigin = nullptr;
    Send(pressed, &PressHandler::OnPointerUp, State().event);
    if (isClick) Send(pressed, &PressHandler::OnPointerClick, State().event);
    Send(dragged, &DragHandler::OnEndDrag, State().event);
}

void UpdateSelection() {
    if (State().selected && !State().selected->ActiveInHierarchy()) PointerRouter::Select(nullptr);
    Send(State().selected, &SelectionHandler::OnUpdateSelected);
    // Asked again because the handlers just called may have changed the selection.
    if (!State().selected || !Input::KeyPressed(Key::Return)) return;
    // The key must not reach a control that something has covered since it was pressed.
    const Vector2 centre = RectTransform::Of(*State().selected).ScreenBounds().Center();
    if (PointerRouter::PressTargetAt(centre) == State().selected.get())
        Send(State().selected, &SelectionHandler::OnSubmit);
}

}  // namespace

void PointerRouter::Route() {
    UpdateSelection();
    PointerEvent& event = State().event;
    // Must come before the position is overwritten, as it needs the old one.
    event.delta = Input::PointerPosition() - event.position;
    event.position = Input::PointerPosition();
    event.wheel = Input::Wheel();
    const bool moved = event.delta != Vector2(0);
    // Without input there is no hit test, so an object that moves under a resting pointer is not
    // hovered until the pointer does something.
    if (!moved && event.wheel == 0 && !Input::PointerPressed() && !Input::PointerReleased()) return;

    event.hit = HitTest(event.position);
    Hover();
    if (Input::PointerPressed()) {
        Press();
    } else if (moved && (Input::PointerHeld() || Input::PointerReleased())) {
        // A movement that arrives together with the release is delivered first, so a drag gets its
        // last position before it ends.
        Move();
    }
    if (Input::PointerReleased()) Release();
    if (event.wheel != 0) {
        Send(FindHandler<WheelHandler>(event.hit.get(), [](const WheelHandler&) { return true; }),
             &WheelHandler::OnWheel, event);
    }
}

SceneObject* PointerRouter::HitTest(Vector2 screenPoint) {
    Canvas::UpdateAll();
    const std::vector<Canvas*> canvases = Canvas::InDrawingOrder();
    for (const Canvas* canvas : canvases | std::views::reverse) {
        if (IsOutOfReach(*canvas)) continue;
        if (SceneObject* hit = HitBelow(canvas->GetTransform(), *canvas, screenPoint)) return hit;
    }
    return nullptr;
}

SceneObject* PointerRouter::PressTargetAt(Vector2 screenPoint) {
    return FindPressHandler(HitTest(screenPoint));
}

bool PointerRouter::IsPointerOverInterface() {
    return HitTest(Input::PointerPosition()) != nullptr;
}

SceneObject* PointerRouter::Selected() {
    return State().selected.get();
}

void PointerRouter::Select(SceneObject* object) {
    // Pressing the selected object again sends it neither call.
    if (object == Selected()) return;
    Send(std::exchange(State().selected, object), &SelectionHandler::OnDeselect);
    Send(State().selected, &SelectionHandler::OnSelect);
}

}  // namespace kinfolds::engine
