#pragma once

#include "engine/render/camera/overlay.h"
#include "engine/render/geometry.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {

// Draws the layers it is given from its object's point of view, over the whole display and over whatever cameras
// of a lower depth have drawn. Viewport points run from (0, 0) at the bottom left to (1, 1), screen points are in
// pixels, and the z of both is the distance in front of the camera.
class Camera : public Component {
public:
    static void Describe(Fields<Camera>& fields);

    // From the lowest depth up.
    static std::vector<Camera*> Enabled();

    RenderView View() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
    static Vector3 ScreenToViewportPoint(Vector3 screen);
    static Vector3 ViewportToScreenPoint(Vector3 viewport);
    Ray ScreenPointToRay(Vector2 screen) const;

    bool orthographic = false;
    // Half the height of an orthographic view.
    float orthographicSize = 5;
    // From the bottom of the view to the top.
    float fieldOfView = 50;
    float nearClipPlane = 0.5f;
    float farClipPlane = 1000;
    float depth = 0;
    // In a template: `layers`, a list of names.
    int cullingMask = ~0;
    // Covers what was drawn before; a clear colour leaves it.
    Color backgroundColor = Color::Clear();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the width and height of the view at a distance.
    Vector2 HalfViewAt(float distance) const;
};

// A box that PickCollider can find.
class BoxCollider : public Component {
public:
    static void Describe(Fields<BoxCollider>& fields);

    Vector3 center{0};
    Vector3 size{1};
};

// The nearest enabled collider on one of the layers that the ray passes through.
Ref<BoxCollider> PickCollider(const Ray& ray, int layerMask = ~0);

}  // namespace kinfolds::engine
