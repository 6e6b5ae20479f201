#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

namespace kinfolds::engine {

class Camera;
class SceneObject;

// The point of view that something is being drawn from.
struct RenderView {
    // None for the overlays that are drawn after every camera; the matrices then map pixels to the display.
    const Camera* camera = nullptr;
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::ivec2 size{0};

    glm::mat4 ViewProjection() const { return projection * view; }
};

// Something that a camera draws in one piece, apart from its models: a canvas. A camera draws its overlays
// from the lowest order up, those below 0 before its models and the others after them.
class Overlay {
public:
    // None draws it after every camera.
    virtual const Camera* OverlayCamera() const = 0;
    virtual int OverlayOrder() const = 0;
    // Sets whatever GL state it needs.
    virtual void DrawOverlay(const RenderView& view) = 0;

    // In the order they were shown.
    static const std::vector<Overlay*>& Shown() { return s_shown; }

protected:
    ~Overlay() { HideOverlay(); }

    void ShowOverlay() {
        HideOverlay();
        s_shown.push_back(this);
    }
    void HideOverlay() { std::erase(s_shown, this); }

private:
    static inline std::vector<Overlay*> s_shown;
};

// Cameras leave the models and particles of the "UI" layer to the canvas they stand in, which calls this when
// it reaches an object with a Renderer, so that they keep their place among its pictures. It changes GL state.
void DrawInPlace(const RenderView& view, SceneObject& object);

}  // namespace kinfolds::engine
