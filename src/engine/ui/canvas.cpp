/*
 * Sizes canvases to the display, puts them in drawing order and turns what is below them into draw
 * list entries. In the layout phase UpdateAll fits the root canvases and then rebuilds the layouts
 * that are pending. For drawing, Collect sets up the mapping from world to pixels and hands it to
 * a CanvasPainter, which walks the tree depth first and passes matrix, opacity, look and clip area
 * down by value, so a change reaches what is below a node and not its siblings.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/fields.h"
#include "engine/render/camera/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/draw_list.h"
#include "engine/ui/drawing/graphic.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/pointer/pointer_router.h"

namespace kinfolds::engine {
namespace {

// How far a graphic may reach beyond its rectangle, in pixels, before it is wrongly taken to be out of sight.
constexpr float kCullingMargin = 100;

ClipArea PixelBounds(const RectTransform& rect, const Matrix4& toPixels) {
    const Rect area = rect.GetRect();
    // Starts inside out, so that the first corner sets both ends. For a turned rectangle the
    // result is the upright box around its four corners.
    ClipArea bounds{Vector2(std::numeric_limits<float>::max()), Vector2(std::numeric_limits<float>::lowest())};
    for (const float x : {area.min.x, area.min.x + area.size.x}) {
        for (const float y : {area.min.y, area.min.y + area.size.y}) {
            const Vector2 corner(toPixels * Vector4(x, y, 0, 1));
            bounds.min = glm::min(bounds.min, corner);
            bounds.max = glm::max(bounds.max, corner);
        }
    }
    return bounds;
}

bool Overlaps(const ClipArea& a, const ClipArea& b, float margin) {
    // With a margin of 100, an area ending at 50 still meets one that begins at 120, but not one
    // that begins at 150.
    return glm::all(glm::lessThan(a.min, b.max + margin)) && glm::all(glm::lessThan(b.min, a.max + margin));
}

// Gives the interface its two turns in each frame, from the first canvas on.
struct InterfaceSystem : Owner {
    InterfaceSystem() {
        Engine::Get().On(Phase::Input).Add(this, &PointerRouter::Route);
        Engine::Get().On(Phase::Layout).Add(this, &Canvas::UpdateAll);
    }
};

// Walks the objects of one canvas and turns them into triangles.
class CanvasPainter {
public:
    CanvasPainter(const Canvas& canvas, DrawList& list, const RenderView* view)
        : m_canvas(canvas), m_list(list), m_view(view) {}

    // `toPixels` maps the world to the display; a pressed control bends it for everything below.
    void Paint(Transform& node, Matrix4 toPixels, DrawState state) {
        if (!node.GetSceneObject().ActiveSelf()) return;
        if (const auto* canvas = node.GetComponent<Canvas>().get(); canvas && canvas != &m_canvas) {
            // A canvas that overrides sorting is painted in its own turn and would otherwise
            // appear twice. A disabled one hides everything below it.
            if (canvas->overrideSorting || !canvas->IsEnabled()) return;
        }
        // Groups multiply: 0.5 inside 0.5 gives 0.25. At zero the whole subtree is skipped.
        if (const auto* group = EnabledComponent<CanvasGroup>(node)) state.alpha *= group->alpha;
        if (state.alpha <= 0) return;
        if (const auto* control = EnabledComponent<Selectable>(node)) ApplyLook(*control, toPixels, state);

        if (auto* graphic = EnabledComponent<Graphic>(node)) PaintGraphic(*graphic, toPixels, state);
        if (m_view && node.GetComponent<Renderer>()) PaintModel(node.GetSceneObject());
        // The mask comes after the node's own graphic and model, so it cuts the children and not
        // the node itself.
        if (const auto* mask = EnabledComponent<Mask>(node); mask && !Narrow(state.clip, *mask, toPixels)) return;
        for (Transform* child : node.Children()) {
            Paint(*child, toPixels, state);
        }
    }

private:
    static void ApplyLook(const Selectable& control, Matrix4& toPixels, DrawState& state) {
        const Selectable::Look look = control.CurrentLook();
        state.brightness *= look.brightness;
        // Greyness takes the strongest value on the way down, while brightness multiplies.
        state.greyness = std::max(state.greyness, look.greyness);
        if (look.scale == 1) return;
        const auto corners = control.GetRectTransform().WorldCorners();
        const Vector3 centre = (corners[0] + corners[2]) / 2.0f;
        // Scales about the control's centre, which stays in place: at 0.9 with the centre at x =
        // 100, a point at 200 goes to 190.
        toPixels = glm::translate(glm::scale(glm::translate(toPixels, centre), Vector3(look.scale)), -centre);
    }

    // False when nothing is left open.
    static bool Narrow(ClipArea& clip, const Mask& mask, const Matrix4& toPixels) {
        const RectTransform& rect = mask.GetRectTransform();
        const Matrix4 localToPixels = toPixels * rect.LocalToWorld();
        const ClipArea bounds = PixelBounds(rect, localToPixels);
        // Intersects with the area already open, so a mask inside another can only narrow it.
        clip.min = glm::max(clip.min, bounds.min);
        clip.max = glm::min(clip.max, bounds.max);
        const Vector2 half = (clip.max - clip.min) / 2.0f;
        // Turns the radius into pixels and caps it at half of each side: 20 units at 2 pixels each
        // are 40, but in a clip area 60 pixels high it becomes 30. If the areas do not meet, a
        // half is zero or negative and the caller skips the children.
        clip.radius = std::min({mask.radius * glm::length(Vector2(localToPixels[0])), half.x, half.y});
        return half.x > 0 && half.y > 0;
    }

    void PaintGraphic(Graphic& graphic, const Matrix4& toPixels, DrawState state) {
        const RectTransform& rect = graphic.GetRectTransform();
        const Matrix4 localToPixels = toPixels * rect.LocalToWorld();
        // Tested before the mesh is asked for, so a graphic out of sight costs no more than its
        // bounds.
        if (!Overlaps(PixelBounds(rect, localToPixels), state.clip, kCullingMargin)) return;
        if (graphic.keepsColour) state.greyness = 0;
        m_list.Add(graphic.Mesh(), localToPixels, state, graphic.Picture(), graphic.material);
    }

    // Draws the list so far first, so that the model lands on top of what came before it and below
    // what follows.
    void PaintModel(SceneObject& object) {
        m_list.Flush(m_view->size);
        const float depth = m_canvas.RootCanvas().planeDistance;
        const Vector2 half = Vector2(Display::Aspect(), 1) * (kUiWorldHeight / 2);
        RenderView view = *m_view;
        // Pushes the canvas plane to the middle of a depth range from 0 to 2 * depth, so models
        // may reach equally far to both sides of it. At a planeDistance of 100 that is 100 world
        // units each way.
        view.view = glm::translate(Matrix4(1), {0, 0, depth});
        view.projection = glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, 0.0f, 2 * depth);
        DrawInPlace(view, object);
    }

    const Canvas& m_canvas;
    DrawList& m_list;
    const RenderView* m_view;
};

}  // namespace

void Canvas::Describe(Fields<Canvas>& fields) {
    fields.Optional("worldCamera", &Canvas::worldCamera);
    fields.Optional("planeDistance", &Canvas::planeDistance);
    fields.Optional("sortingOrder", &Canvas::sortingOrder);
    fields.Optional("overrideSorting", &Canvas::overrideSorting);
    fields.Optional("maxWidth", &Canvas::maxWidth);
}

std::vector<Canvas*> Canvas::InDrawingOrder() {
    std::vector<Canvas*> canvases;
    for (Overlay* overlay : Shown()) {
        auto* canvas = dynamic_cast<Canvas*>(overlay);
        if (canvas && canvas->IsDrawnOnItsOwn()) canvases.push_back(canvas);
    }
    // False sorts before true, so canvases with a camera come first, by the camera's depth and
    // then by sortingOrder; those without one follow. Equal ones keep the order in which Shown
    // lists them.
    std::ranges::stable_sort(canvases, {}, [](const Canvas* canvas) {
        const Camera* camera = canvas->OverlayCamera();
        return std::tuple(camera == nullptr, camera ? camera->depth : 0, canvas->sortingOrder);
    });
    return canvases;
}

void Canvas::UpdateAll() {
    // Sizes come first, since the layouts below depend on them.
    for (Canvas* canvas : InDrawingOrder()) {
        canvas->FitToDisplay();
    }
    Layout::RebuildPending();
}

// Goes all the way up, so the topmost canvas wins, even a disabled one.
Canvas& Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* above = GetTransform().Parent(); above; above = above->Parent()) {
        if (Canvas* canvas = above->GetComponent<Canvas>().get()) root = canvas;
    }
    return *root;
}

float Canvas::ScaleFactor() {
    // The smaller ratio makes the whole reference size fit: a 1920 by 1080 display gives 1.78 and
    // 0.5625, so 0.5625 is used.
    const Vector2 scales = Vector2(Display::Size()) / kReferenceSize;
    return std::min(scales.x, scales.y);
}

void Canvas::Awake() {
    Engine::System<InterfaceSystem>();
    FitToDisplay();
}

void Canvas::OnEnable() {
    ShowOverlay();
    // UpdateAll goes through the shown canvases, so one that was disabled may have missed a change
    // of the display.
    FitToDisplay();
}

void Canvas::FitToDisplay() {
    if (&RootCanvas() != this) return;
    RectTransform& rect = GetRectTransform();
    // A 1920 by 1080 display gives about 3413 by 1920 units. The scale then makes the height equal
    // kUiWorldHeight, and maxWidth narrows the canvas without changing that scale.
    Vector2 size = Vector2(Display::Size()) / ScaleFactor();
    const Vector3 scale(kUiWorldHeight / size.y);
    if (maxWidth > 0) size.x = std::min(size.x, maxWidth);
    // Leaves the rectangle untouched when nothing has changed, as this runs in every frame.
    if (rect.Size() == size && rect.LocalScale() == scale) return;
    rect.SetAnchors(Vector2(0.5f), Vector2(0.5f));
    rect.SetSizeDelta(size);
    rect.SetLocalScale(scale);
    rect.SetPosition(Vector3(0));
}

const Camera* Canvas::OverlayCamera() const {
    // A nested canvas that overrides sorting follows the camera of its root; its own worldCamera
    // is not read.
    return RootCanvas().worldCamera.get();
}

void Canvas::Collect(DrawList& list, const RenderView* view) {
    const Vector2 target(view ? view->size : Display::Size());
    DrawState state{.clip = {Vector2(0), target}};
    // The painter starts at this canvas, so the opacity of groups above a nested one has to be
    // gathered here.
    for (const Transform* above = GetTransform().Parent(); above; above = above->Parent()) {
        if (const auto* group = EnabledComponent<CanvasGroup>(*above)) state.alpha *= group->alpha;
    }
    // Puts the world origin at the centre of the target, with kUiWorldHeight spanning its height:
    // on 1080 by 1920 the origin lands at (540, 960).
    const Matrix4 toPixels =
        glm::scale(glm::translate(Matrix4(1), {target / 2.0f, 0}), Vector3(target.y / kUiWorldHeight));
    CanvasPainter(*this, list, view).Paint(GetTransform(), toPixels, state);
}

void Canvas::DrawOverlay(const RenderView& view) {
    // Other nested canvases are painted as part of the one around them.
    if (!IsDrawnOnItsOwn()) return;
    // One list for all canvases and frames, so that its memory is kept.
    DrawList& list = Engine::System<DrawList>();
    list.Clear();
    Collect(list, &view);
    list.Flush(view.size);
}

void CanvasGroup::Describe(Fields<CanvasGroup>& fields) {
    fields.Optional("alpha", &CanvasGroup::alpha);
    fields.Optional("interactable", &CanvasGroup::interactable);
    fields.Optional("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Mask::Describe(Fields<Mask>& fields) {
    fields.Optional("radius", &Mask::radius);
}

}  // namespace kinfolds::engine
