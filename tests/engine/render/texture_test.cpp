#include "engine/render/gl/texture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <memory>

#include "base/exceptions.h"
#include "base/files.h"
#include "engine/render/gl/gl.h"
#include "engine/render/window/window.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

// Binds the texture and reads its largest level back, one RGBA quad a pixel, top row first.
std::vector<std::uint8_t> BindAndRead(Texture& texture) {
    texture.Bind();
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
    const glm::ivec2 size = texture.Size();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

TEST(Texture, AReleasedCopyIsMadeAgainWithTheSamePixelsAtTheNextBind) {
    const test::TestEngine engine;
    Window::RequireContext();
    const TemporaryFolder folder;
    // Opaque red, then white at half coverage, which is kept premultiplied.
    const std::array<std::uint8_t, 8> file{255, 0, 0, 255, 255, 255, 255, 128};
    const Path picture = folder / "picture.png";
    ASSERT_TRUE(stbi_write_png(picture.c_str(), 2, 1, 4, file.data(), 8));
    int draws = 0;
    const auto draw = [&draws] {
        ++draws;
        gl::ClearColor({0, 0.5f, 0, 1});
    };
    Texture fromFile(picture);
    Texture drawn({2, 2}, draw);
    Texture bySize({2, 1}, Texture::Format::Rgba);
    bySize.Write({0, 0}, {2, 1}, std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8});

    EXPECT_EQ(BindAndRead(fromFile), (std::vector<std::uint8_t>{255, 0, 0, 255, 128, 128, 128, 128}));
    for (Texture* texture : {&fromFile, &drawn, &bySize}) {
        const std::vector<std::uint8_t> first = BindAndRead(*texture);
        texture->ReleaseCopy();
        EXPECT_EQ(BindAndRead(*texture), first);
    }
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(BindAndRead(bySize), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The glyph atlas's texture: no copy of its pixels is kept, so each time it is made its owner writes it again.
TEST(Texture, OneKeptOnlyOnTheCardIsWrittenAtOnceAndRefilledWhenMadeAgain) {
    const test::TestEngine engine;
    Window::RequireContext();
    int refills = 0;
    std::unique_ptr<Texture> texture;
    texture = std::make_unique<Texture>(glm::ivec2(2, 1), Texture::Format::Coverage, [&] {
        ++refills;
        texture->Write({1, 0}, {1, 1}, std::array<std::uint8_t, 1>{200});
    });
    const auto coverage = [&] {
        const std::vector<std::uint8_t> pixels = BindAndRead(*texture);
        std::vector<std::uint8_t> red;
        for (std::size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
            red.push_back(pixels[pixel]);
        }
        return red;
    };
    // Before the first bind there is nothing to write to.
    texture->Write({0, 0}, {1, 1}, std::array<std::uint8_t, 1>{50});
    EXPECT_EQ(coverage(), (std::vector<std::uint8_t>{0, 200}));
    texture->Write({0, 0}, {1, 1}, std::array<std::uint8_t, 1>{50});
    EXPECT_EQ(coverage(), (std::vector<std::uint8_t>{50, 200}));
    EXPECT_EQ(refills, 1);

    texture->Heighten(2);
    EXPECT_EQ(coverage(), (std::vector<std::uint8_t>{0, 200, 0, 0}));
    texture->ReleaseCopy();
    EXPECT_EQ(coverage(), (std::vector<std::uint8_t>{0, 200, 0, 0}));
    EXPECT_EQ(refills, 3);
    EXPECT_THROW(texture->Write({1, 1}, {2, 1}, std::array<std::uint8_t, 2>{}), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace kinfolds::engine
