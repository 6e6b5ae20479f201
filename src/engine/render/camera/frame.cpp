/*
 * Draws a frame into the current GL target. It clears to opaque black, then for each enabled
 * camera draws the overlays of order below 0, the renderers on its layers and the other overlays,
 * and ends with the overlays that have no camera. DrawInPlace sends one object's renderers through
 * the same sorted pass, and SaveScreenshot runs the whole frame into memory and encodes it.
 */
#include "engine/render/camera/frame.h"

#include <stb/stb_image_write.h>

#include <glm/ext/matrix_clip_space.hpp>

#include "base/console.h"
#include "base/scratch_list.h"
#include "engine/render/camera/camera.h"
#include "engine/render/display.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/window/window.h"

namespace kinfolds::engine {
namespace {

void DrawRenderers(const RenderView& view, const std::vector<Renderer*>& renderers) {
    ScratchList<std::pair<int, Renderer*>> queued;
    for (Renderer* renderer : renderers) {
        // The order shifts the queue: queue 10 with order 5 sorts as 15, after queue 12 with order
        // 0.
        queued->emplace_back(renderer->Queue() + renderer->sortingOrder, renderer);
    }
    // Equal keys keep the order of the list.
    std::ranges::stable_sort(*queued, {}, &std::pair<int, Renderer*>::first);
    Painter painter(view);
    for (const auto& [queue, renderer] : *queued) {
        Guarded([&] { renderer->Draw(painter); });
    }
    // Quads still waiting in the painter would be lost with it.
    painter.Flush();
}

// The overlays of the view's camera that come before its models, or those that come after them.
void DrawOverlays(const RenderView& view, bool afterModels) {
    ScratchList<Overlay*> overlays;
    std::ranges::copy_if(Overlay::Shown(), std::back_inserter(*overlays), [&](const Overlay* overlay) {
        return overlay->OverlayCamera() == view.camera && (overlay->OverlayOrder() >= 0) == afterModels;
    });
    std::ranges::stable_sort(*overlays, {}, [](const Overlay* overlay) { return overlay->OverlayOrder(); });
    for (Overlay* overlay : *overlays) {
        Guarded([&] { overlay->DrawOverlay(view); });
        // Keeps one overlay's clipping from reaching the next or the models.
        gl::SetScissor(std::nullopt);
    }
}

void DrawCamera(const Camera& camera) {
    const RenderView view = camera.View();
    // Alpha only decides whether to clear: 0.3 clears as fully as 1.
    if (camera.backgroundColor.a > 0) gl::ClearColor(camera.backgroundColor.WithAlpha(1).ToVector());
    DrawOverlays(view, false);

    const int mask = camera.cullingMask & ~LayerMaskOf("UI");
    ScratchList<Renderer*> renderers;
    std::ranges::copy_if(Renderer::Enabled(), std::back_inserter(*renderers),
                         [&](const Renderer* each) { return (mask >> each->GetSceneObject().Layer() & 1) != 0; });
    if (!renderers->empty()) {
        // The depths of cameras drawn before must not hide this one's models.
        gl::ClearDepth();
        DrawRenderers(view, *renderers);
    }
    DrawOverlays(view, true);
}

}  // namespace

void DrawCameras() {
    gl::FrameStatistics() = {};
    gl::ClearColor({0, 0, 0, 1});
    for (const Camera* camera : Camera::Enabled()) {
        DrawCamera(*camera);
    }
    const Vector2 size = Display::Size();
    // Pixel (270, 480) of a 540 by 960 display lands at the middle, and depths from -960 to 960
    // are kept.
    const RenderView pixels{nullptr, Matrix4(1), glm::orthoLH_NO(0.0f, size.x, 0.0f, size.y, -size.y, size.y), size};
    DrawOverlays(pixels, false);
    DrawOverlays(pixels, true);
}

void DrawInPlace(const RenderView& view, SceneObject& object) {
    ScratchList<Renderer*> renderers;
    for (const Ref<Renderer>& renderer : object.GetComponents<Renderer>()) {
        if (renderer->IsActiveAndEnabled()) renderers->push_back(renderer.get());
    }
    if (renderers->empty()) return;
    gl::ClearDepth();
    DrawRenderers(view, *renderers);
}

void SaveScreenshot(const Path& file) {
    Window::RequireContext();
    const glm::ivec2 size = Display::Size();
    std::vector<std::uint8_t> pixels = gl::DrawToPixels(size, DrawCameras);
    // Blending can leave alpha below 255, which would make the picture see-through.
    for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        pixels[alpha] = 255;
    }
    std::string encoded;
    const auto append = [](void* text, void* bytes, int count) {
        static_cast<std::string*>(text)->append(static_cast<const char*>(bytes), count);
    };
    stbi_write_png_to_func(append, &encoded, size.x, size.y, 4, pixels.data(), size.x * 4);
    WriteFileAtomically(file, encoded);
}

}  // namespace kinfolds::engine
