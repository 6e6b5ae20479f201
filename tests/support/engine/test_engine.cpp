/*
 * Drives the engine frame by frame on a clock that moves only when told to. Run and RunUntil turn
 * seconds into frames and leave the work to Step. Assets written by a test land in its own folder,
 * where Spawn loads them from.
 */
#include "support/engine/test_engine.h"

#include <GLES3/gl3.h>

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/numbers.h"

namespace kinfolds::test {

void TestEngine::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        PendingWork::WaitUntilNone();
        // Rounding up keeps a step from falling short of kFrame.
        clock.Advance(TimeSpan(CeilToInt(kFrame * TimeSpan::TicksPerSecond)));
        engine.RunFrame();
    }
}

void TestEngine::Run(double seconds) {
    Step(RoundToInt(seconds / kFrame));
}

// The condition is tested before the first frame, so one that already holds costs no time. The
// default 60 seconds allow 1800 frames.
bool TestEngine::RunUntil(const std::function<bool()>& condition, double seconds) {
    for (int frames = RoundToInt(seconds / kFrame); !condition(); --frames) {
        if (frames <= 0) return false;
        Step();
    }
    return true;
}

std::string TestEngine::AddAsset(const std::string& name, std::string_view content) {
    WriteFileAtomically(folder / "assets" / name, content);
    return "Assets/" + name;
}

engine::Ref<engine::SceneObject> TestEngine::Spawn(std::string_view yaml, engine::Transform* parent) {
    const std::string address = AddAsset(Format("Spawned{0}.mould", ++m_spawned), yaml);
    return engine::Instantiate(engine::Assets::Load<engine::SceneObject>(address), parent);
}

std::vector<std::uint8_t> ReadTexture(engine::Texture& texture, glm::ivec2 corner, glm::ivec2 size, int level) {
    texture.Bind();
    GLint name = 0;
    // The GL name is read from the binding that Bind has just made. OpenGL ES cannot read a
    // texture directly, hence the temporary framebuffer; afterwards framebuffer 0 is bound,
    // whatever was bound before.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), level);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    glReadPixels(corner.x, corner.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

}  // namespace kinfolds::test
