#include "engine/render/gl/render_target.h"

#include <gtest/gtest.h>

#include "engine/render/gl/gl.h"
#include "engine/render/window/window.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

// The colour of the first pixel.
glm::ivec4 First(const std::vector<std::uint8_t>& pixels) {
    return {pixels[0], pixels[1], pixels[2], pixels[3]};
}

// Pictures of one size share their surfaces until the frame ends: none may show what the one before drew, and one drawn
// while another is must leave the outer one's picture whole.
TEST(DrawToPixels, APictureShowsNothingOfTheOneBeforeItOrOfOneDrawnWithinIt) {
    const test::TestEngine engine;
    Window::RequireContext();
    constexpr glm::ivec2 kSize{8, 8};
    EXPECT_EQ(First(gl::DrawToPixels(kSize, [] { gl::ClearColor({1, 0, 0, 1}); })), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(First(gl::DrawToPixels(kSize, [] {})), glm::ivec4(0));

    std::vector<std::uint8_t> inner;
    const auto outer = gl::DrawToPixels(kSize, [&] {
        gl::ClearColor({0, 0, 1, 1});
        inner = gl::DrawToPixels(kSize, [] { gl::ClearColor({1, 0, 0, 1}); });
    });
    EXPECT_EQ(First(outer), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(First(inner), glm::ivec4(255, 0, 0, 255));

    gl::ReleaseDrawingSurfaces();
    EXPECT_EQ(First(gl::DrawToPixels({4, 4}, [] { gl::ClearColor({0, 1, 0, 1}); })), glm::ivec4(0, 255, 0, 255));
}

}  // namespace
}  // namespace kinfolds::engine
