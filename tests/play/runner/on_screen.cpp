/*
 * Answers what a player could see and press, by walking the live canvases. ShownObjects gathers
 * the visible objects from back to front, and the searches by path or text and PrintTree filter
 * that list, so they share its order and its idea of visible. Whether something lies on top is a
 * separate question, which ReachablePoint settles by asking the pointer router. Nothing is cached,
 * so the pointers and points hold only for the scene as it stands.
 */
#include "play/runner/on_screen.h"

#include "base/format.h"
#include "base/text.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/pointer/pointer_router.h"
#include "engine/ui/text/text.h"

namespace kinfolds::play {

using namespace engine;

namespace {

// An alpha below this counts as invisible, for canvas groups and for the colour of a text alike.
constexpr float kFaintest = 0.01f;

std::string PathOf(const SceneObject& object) {
    return ReplaceAll(object.PathInScene(), "(Clone)", "");
}

Rect BoundsOf(const SceneObject& object) {
    return object.GetComponent<RectTransform>()->ScreenBounds();
}

// When the rectangles lie apart the corners cross: 0 to 10 and 20 to 30 give a minimum of 20 and a
// maximum of 10. CollectShown recognises this by the negative size.
Rect Overlap(const Rect& a, const Rect& b) {
    return Rect::FromCorners(glm::max(a.min, b.min), glm::min(a.Max(), b.Max()));
}

// An inactive object, a faded group or a disabled canvas ends the walk for its whole subtree.
// Parents are added before their children, which gives the order from back to front. The clip is
// passed by value, so a mask narrows it for its own descendants and not for its siblings.
void CollectShown(const Transform& node, Rect clip, std::vector<SceneObject*>& shown) {
    SceneObject& object = node.GetSceneObject();
    const auto* group = EnabledComponent<CanvasGroup>(node);
    const Ref<Canvas> canvas = node.GetComponent<Canvas>();
    if (!object.ActiveSelf() || (group && group->alpha < kFaintest) || (canvas && !canvas->IsEnabled())) return;
    if (object.GetComponent<RectTransform>()) {
        const Rect visible = Overlap(BoundsOf(object), clip);
        if (visible.size.x >= 0 && visible.size.y >= 0 && node.LossyScale().y != 0) shown.push_back(&object);
        if (EnabledComponent<Mask>(node)) clip = visible;
    }
    // The children are visited even when the object itself was left out, since they may lie
    // outside its bounds.
    for (const Transform* child : node.Children()) {
        CollectShown(*child, clip, shown);
    }
}

std::string ShownText(const SceneObject& object) {
    const Text* text = EnabledComponent<Text>(object.GetTransform());
    return text && text->GetColor().a >= kFaintest ? text->PlainText() : "";
}

bool IsInside(const SceneObject& inner, const SceneObject& outer) {
    return inner.GetTransform().IsChildOf(outer.GetTransform());
}

// The topmost object at the point may be a part of the wanted one, or the wanted one may be a part
// of the control that takes the press, as a label whose button's background is hit.
bool Reaches(Vector2 point, const SceneObject& object) {
    if (!Rect{Vector2(0), Display::Size()}.Contains(point)) return false;
    const SceneObject* hit = PointerRouter::HitTest(point);
    const SceneObject* control = PointerRouter::PressTargetAt(point);
    return hit && (IsInside(*hit, object) || (control && IsInside(object, *control)));
}

}  // namespace

std::string TextOf(const SceneObject& object) {
    return ShownText(object);
}

std::vector<SceneObject*> ShownObjects() {
    std::vector<SceneObject*> shown;
    for (const Canvas* canvas : Canvas::InDrawingOrder()) {
        // Nested canvases are met during the walk from their root; starting from them too would
        // list their objects twice.
        if (&canvas->RootCanvas() == canvas) CollectShown(canvas->GetTransform(), {Vector2(0), Display::Size()}, shown);
    }
    return shown;
}

bool IsWhollyShown(const SceneObject& object) {
    // A unit of slack, for the rounding of sizes laid out in fractions.
    constexpr float kSlack = 1;
    const Rect bounds = BoundsOf(object);
    const auto holds = [&](const Rect& outer) {
        return glm::all(glm::greaterThanEqual(bounds.min, outer.min - kSlack)) &&
               glm::all(glm::lessThanEqual(bounds.Max(), outer.Max() + kSlack));
    };
    if (!holds({Vector2(0), Display::Size()})) return false;
    // The walk starts at the parent, so a mask on the object itself does not count.
    for (const Transform* node = object.GetTransform().Parent(); node; node = node->Parent()) {
        if (EnabledComponent<Mask>(*node) && node->GetComponent<RectTransform>() &&
            !holds(BoundsOf(node->GetSceneObject())))
            return false;
    }
    return true;
}

std::vector<SceneObject*> ShownAtPath(const std::string& pathTail) {
    std::vector<SceneObject*> found = ShownObjects();
    // The slash in front of both sides makes the match start at a whole name: "Ok" finds
    // "Panel/Ok" but not "Panel/NotOk".
    std::erase_if(found, [&](const SceneObject* object) { return !("/" + PathOf(*object)).ends_with("/" + pathTail); });
    return found;
}

std::vector<SceneObject*> ShownWithText(const std::string& piece) {
    std::vector<SceneObject*> found = ShownObjects();
    std::erase_if(
        found, [&](const SceneObject* object) { return !ContainsText(ToLower(ShownText(*object)), ToLower(piece)); });
    // Stable, so that both halves keep their drawing order and the last element is the frontmost
    // exact match, if there is one.
    std::ranges::stable_partition(
        found, [&](const SceneObject* object) { return !EqualsIgnoreCase(ShownText(*object), piece); });
    return found;
}

Vector2 CentreOf(const SceneObject& object) {
    return BoundsOf(object).Center();
}

std::optional<Vector2> ReachablePoint(const SceneObject& object) {
    const Rect bounds = BoundsOf(object);
    // Tries the centre first and then points a tenth in from the edges, nine in all. For bounds of
    // 100 by 50 at the origin these begin with (50, 25), (10, 25) and (90, 25).
    for (const float y : {0.5f, 0.1f, 0.9f}) {
        for (const float x : {0.5f, 0.1f, 0.9f}) {
            const Vector2 point = bounds.min + bounds.size * Vector2(x, y);
            if (Reaches(point, object)) return point;
        }
    }
    return std::nullopt;
}

void PrintTree(std::ostream& out, const std::string& pathTail) {
    for (const SceneObject* object : ShownObjects()) {
        const std::string path = PathOf(*object);
        const std::string text = ShownText(*object);
        const bool isControl = object->GetComponent<PressHandler>() || object->GetComponent<DragHandler>();
        if (!ContainsText(path, pathTail) || (text.empty() && !isControl)) continue;
        const Ref<Selectable> selectable = object->GetComponent<Selectable>();
        out << path;
        if (!text.empty()) out << " \"" << ReplaceAll(text, "\n", " ") << '"';
        if (isControl) out << (ReachablePoint(*object) ? " [control]" : " [covered]");
        if (selectable && !selectable->IsInteractable()) out << " [disabled]";
        out << '\n';
    }
}

}  // namespace kinfolds::play
