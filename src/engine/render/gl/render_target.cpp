/*
 * Runs a drawing callback on an offscreen multisampled framebuffer, resolves the result into a
 * single-sampled one, reads that back and turns the rows top first. A keeper made at the start
 * records the GL state and restores it on leaving, even by an exception. The two framebuffers stay
 * in a static for the next picture of the same size until ReleaseDrawingSurfaces drops them, and a
 * flag sends nested calls to surfaces of their own. A context must be current throughout.
 */
#include "engine/render/gl/render_target.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "engine/render/gl/gl.h"

namespace kinfolds::engine::gl {
namespace {

constexpr int Samples = 4;

GLint GetInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Puts back, when it ends, everything that drawing through this layer changes.
class StateKeeper {
public:
    // The member initialisers below have already run by now and left texture unit 0 active, which
    // touches neither the viewport nor the switches.
    StateKeeper() {
        glGetIntegerv(GL_VIEWPORT, m_viewport.data());
        std::ranges::transform(Switches, m_switches.begin(), [](GLenum name) { return glIsEnabled(name); });
    }

    ~StateKeeper() {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
        glUseProgram(m_program);
        glDepthMask(static_cast<GLboolean>(m_depthMask));
        glCullFace(m_cullFace);
        // Unit 0 gets its texture back before the active unit is restored; the other way round,
        // the texture would be bound to whichever unit the caller had active.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_firstTexture);
        glActiveTexture(m_activeTexture);
        for (std::size_t i = 0; i < Switches.size(); ++i) {
            m_switches[i] ? glEnable(Switches[i]) : glDisable(Switches[i]);
        }
    }

private:
    static constexpr std::array<GLenum, 4> Switches{GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};

    static GLint FirstTexture() {
        glActiveTexture(GL_TEXTURE0);
        return GetInteger(GL_TEXTURE_BINDING_2D);
    }

    GLint m_framebuffer = GetInteger(GL_FRAMEBUFFER_BINDING);
    GLint m_program = GetInteger(GL_CURRENT_PROGRAM);
    GLint m_depthMask = GetInteger(GL_DEPTH_WRITEMASK);
    GLint m_cullFace = GetInteger(GL_CULL_FACE_MODE);
    // Must be declared before `m_firstTexture`, whose initialiser switches to unit 0; members are
    // initialised in the order of declaration.
    GLint m_activeTexture = GetInteger(GL_ACTIVE_TEXTURE);
    GLint m_firstTexture = FirstTexture();
    std::array<GLint, 4> m_viewport{};
    std::array<GLboolean, Switches.size()> m_switches{};
};

// A colour and a depth buffer, bound for drawing from the moment they are made.
class Framebuffer {
public:
    // With 0 samples the storage is single-sampled, so the same constructor serves the surface
    // drawn on and the one it is resolved into. Both attachments take the same sample count, as a
    // complete framebuffer requires.
    Framebuffer(glm::ivec2 size, int samples) : m_size(size), m_samples(samples) {
        GLuint name = 0;
        glGenFramebuffers(1, &name);
        m_framebuffer.Adopt(name);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
        const auto attach = [&](Handle& buffer, GLenum format, GLenum attachment) {
            GLuint made = 0;
            glGenRenderbuffers(1, &made);
            buffer.Adopt(made);
            glBindRenderbuffer(GL_RENDERBUFFER, made);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, made);
        };
        attach(m_colour, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        attach(m_depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool Fits(glm::ivec2 size, int samples) const {
        // Size and samples are not enough: after a change of context the numbers still match, but
        // the GL objects are gone.
        return m_framebuffer.IsLive() && m_size == size && m_samples == samples;
    }
    void BindForDrawing() const { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer.Name()); }
    void BindForReading() const { glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer.Name()); }

private:
    static void DeleteFramebuffer(unsigned name) { glDeleteFramebuffers(1, &name); }
    static void DeleteRenderbuffer(unsigned name) { glDeleteRenderbuffers(1, &name); }

    glm::ivec2 m_size;
    int m_samples;
    Handle m_framebuffer{DeleteFramebuffer};
    Handle m_colour{DeleteRenderbuffer};
    Handle m_depth{DeleteRenderbuffer};
};

// The surfaces of the last picture drawn. A screen that opens draws many pictures of one size in its first frame, and
// making the surfaces, with their memory, takes a software driver longer than drawing on them; they are kept until the
// frame ends. A picture drawn while another is (a figure's portrait within a shot of the screen) draws on surfaces of
// its own.
struct Surfaces {
    std::optional<Framebuffer> drawn;
    std::optional<Framebuffer> resolved;
    bool inUse = false;
};

Surfaces& KeptSurfaces() {
    static Surfaces s_surfaces;
    return s_surfaces;
}

}  // namespace

std::vector<std::uint8_t> DrawToPixels(glm::ivec2 size, const std::function<void()>& draw) {
    // Made first and so destroyed last, after any surfaces of this call's own have been deleted.
    const StateKeeper keeper;
    // A driver that allows 8 samples gives 4 here, and one that allows 2 gives 2.
    const int samples = std::min(Samples, GetInteger(GL_MAX_SAMPLES));
    Surfaces ownSurfaces;
    Surfaces& surfaces = KeptSurfaces().inUse ? ownSurfaces : KeptSurfaces();
    // Both surfaces are always made together, so testing the first answers for the second.
    if (!surfaces.drawn || !surfaces.drawn->Fits(size, samples)) {
        surfaces.drawn.emplace(size, samples);
        surfaces.resolved.emplace(size, 0);
    }
    surfaces.inUse = true;
    // Clears the flag even if `draw` throws; otherwise the kept surfaces would count as taken for
    // good.
    const std::unique_ptr<Surfaces, void (*)(Surfaces*)> inUse(&surfaces, [](Surfaces* done) { done->inUse = false; });
    const Framebuffer& surface = *surfaces.drawn;
    // Needed for new surfaces too, since making the resolved one left that bound.
    surface.BindForDrawing();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    ClearColor(glm::vec4(0));
    ClearDepth();
    draw();

    // The callback may have switched the scissor on, and it would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    const Framebuffer& resolved = *surfaces.resolved;
    resolved.BindForDrawing();
    surface.BindForReading();
    // Multisampled pixels cannot be read directly, so the blit merges each pixel's samples first.
    // Its two rectangles must be equal, as a multisampled source allows no scaling or shifting.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    resolved.BindForReading();
    // At four bytes a pixel each row is a multiple of 4, so GL's default row alignment adds no
    // padding: 5 pixels take 20 bytes.
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(size.x) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * size.y);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL gives the bottom row first. With 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays in
    // place.
    for (int row = 0; row < size.y / 2; ++row) {
        const auto top = pixels.begin() + row * rowBytes;
        std::swap_ranges(top, top + rowBytes, pixels.begin() + (size.y - 1 - row) * rowBytes);
    }
    return pixels;
}

void ReleaseDrawingSurfaces() {
    Surfaces& surfaces = KeptSurfaces();
    // A picture in progress holds references to these surfaces, so they must outlive it.
    if (surfaces.inUse) return;
    surfaces.drawn.reset();
    surfaces.resolved.reset();
}

}  // namespace kinfolds::engine::gl
