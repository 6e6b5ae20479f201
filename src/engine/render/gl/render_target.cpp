#include "engine/render/gl/render_target.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>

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
    GLint m_activeTexture = GetInteger(GL_ACTIVE_TEXTURE);
    GLint m_firstTexture = FirstTexture();
    std::array<GLint, 4> m_viewport{};
    std::array<GLboolean, Switches.size()> m_switches{};
};

// A colour and a depth buffer, bound for drawing from the moment they are made.
class Framebuffer {
public:
    Framebuffer(glm::ivec2 size, int samples) {
        glGenFramebuffers(1, &m_name);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_name);
        glGenRenderbuffers(m_buffers.size(), m_buffers.data());
        const auto attach = [&](GLuint buffer, GLenum format, GLenum attachment) {
            glBindRenderbuffer(GL_RENDERBUFFER, buffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
        };
        attach(m_buffers[0], GL_RGBA8, GL_COLOR_ATTACHMENT0);
        attach(m_buffers[1], GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    ~Framebuffer() {
        glDeleteFramebuffers(1, &m_name);
        glDeleteRenderbuffers(m_buffers.size(), m_buffers.data());
    }

    void BindForReading() const { glBindFramebuffer(GL_READ_FRAMEBUFFER, m_name); }

private:
    GLuint m_name = 0;
    std::array<GLuint, 2> m_buffers{};
};

}  // namespace

std::vector<std::uint8_t> DrawToPixels(glm::ivec2 size, const std::function<void()>& draw) {
    const StateKeeper keeper;
    const Framebuffer surface(size, std::min(Samples, GetInteger(GL_MAX_SAMPLES)));
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    ClearColor(glm::vec4(0));
    ClearDepth();
    draw();

    glDisable(GL_SCISSOR_TEST);
    const Framebuffer resolved(size, 0);
    surface.BindForReading();
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    resolved.BindForReading();
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(size.x) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * size.y);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int row = 0; row < size.y / 2; ++row) {
        const auto top = pixels.begin() + row * rowBytes;
        std::swap_ranges(top, top + rowBytes, pixels.begin() + (size.y - 1 - row) * rowBytes);
    }
    return pixels;
}

}  // namespace kinfolds::engine::gl
