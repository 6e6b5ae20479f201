#pragma once

#include <vector>

#include "engine/render/camera/overlay.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {

class DrawList;

// The root of a piece of interface. It covers the display and is at least 1080 by 1920 units large, growing along
// one axis when the display has another shape. What is below it is drawn in sibling order, the last on top.
// A canvas inside another one is only a marker, unless it overrides the sorting: then it is drawn and hit in its own
// turn, and masks above it do not cut it.
class Canvas : public UiComponent, public Overlay {
public:
    static constexpr Vector2 kReferenceSize{1080, 1920};

    static void Describe(Fields<Canvas>& fields);

    // Those that are drawn in their own turn, from the back to the front.
    static std::vector<Canvas*> InDrawingOrder();
    // Fits the root canvases to the display and brings every layout up to date. Runs at the end of each frame.
    static void UpdateAll();

    Canvas& RootCanvas() const;
    bool IsDrawnOnItsOwn() const { return overrideSorting || &RootCanvas() == this; }
    // Pixels to a unit.
    static float ScaleFactor();

    // Adds its triangles to the list. Without a view, models and particles inside it are left out.
    void Collect(DrawList& list, const RenderView* view = nullptr);

    // The camera in whose turn a root canvas is drawn; with none it comes after every camera.
    Ref<Camera> worldCamera;
    // How far models inside the canvas may reach in front of it and behind it, in world units.
    float planeDistance = 100;
    int sortingOrder = 0;
    bool overrideSorting = false;
    // A root canvas no wider than this many units, centred on the display; 0 lets it cover the display's width.
    // Interface laid out for a phone then keeps its shape in a landscape window.
    float maxWidth = 0;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { HideOverlay(); }

    const Camera* OverlayCamera() const override;
    int OverlayOrder() const override { return sortingOrder; }
    void DrawOverlay(const RenderView& view) override;

    void FitToDisplay();
};

// Fades everything below it, or takes it out of the pointer's reach.
class CanvasGroup : public Component {
public:
    static void Describe(Fields<CanvasGroup>& fields);

    float alpha = 1;
    // When false, controls below it ignore the pointer but still cover what is behind them.
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Cuts everything below it to its rectangle, for drawing and for the pointer. It does not turn with its object.
class Mask : public UiComponent {
public:
    static void Describe(Fields<Mask>& fields);

    float radius = 0;
};

// The object's component of that type, if it has one that is switched on.
template <class T>
T* EnabledComponent(const Component& beside) {
    T* component = beside.GetComponent<T>().get();
    return component && component->IsEnabled() ? component : nullptr;
}

}  // namespace kinfolds::engine
