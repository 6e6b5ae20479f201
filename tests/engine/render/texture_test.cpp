#include "engine/render/gl/texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/dispatcher.h"
#include "base/exceptions.h"
#include "base/files.h"
#include "engine/render/gl/gl.h"
#include "engine/render/window/window.h"
#include "platform/folders.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

// The texture's largest level, one RGBA quad a pixel, top row first.
std::vector<std::uint8_t> BindAndRead(Texture& texture) {
    return test::ReadTexture(texture, {0, 0}, texture.Size());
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

// Made on a worker or by the bind itself, whichever begins first, so each case runs with the workers done before the
// bind and with the bind straight after.
TEST(Texture, PixelsMadeAheadAreTheOnesTheBindWouldMake) {
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    const std::array<std::uint8_t, 8> file{255, 0, 0, 255, 255, 255, 255, 128};
    const Path picture = data / "picture.png";
    ASSERT_TRUE(stbi_write_png(picture.c_str(), 2, 1, 4, file.data(), 8));
    // Whole up to the end of its header, which gives the size, and cut short there.
    const Path damaged = data / "damaged.png";
    WriteFileAtomically(damaged, ReadFile(picture).substr(0, 33));
    int draws = 0;
    const auto draw = [&draws] {
        ++draws;
        gl::ClearColor({0, 0.5f, 0, 1});
    };
    const auto drawnGreen = [](const std::vector<std::uint8_t>& pixels) {
        return pixels.size() == 16 && pixels[1] == 128 && pixels[3] == 255 && pixels[13] == 128;
    };
    Texture({2, 2}, draw, "Assets/kept.portrait").Bind();
    ASSERT_EQ(draws, 1);

    for (const bool workersFirst : {true, false}) {
        SCOPED_TRACE(workersFirst ? "workers first" : "bind first");
        Texture fromFile(picture);
        Texture kept({2, 2}, draw, "Assets/kept.portrait");
        Texture notKept({2, 2}, draw, workersFirst ? "Assets/new.portrait" : "Assets/newer.portrait");
        Texture cutShort(damaged);
        for (Texture* texture : {&fromFile, &kept, &notKept, &cutShort}) {
            texture->DecodeAhead();
        }
        if (workersFirst) ASSERT_TRUE(PendingWork::WaitUntilNone(10));

        EXPECT_EQ(BindAndRead(fromFile), (std::vector<std::uint8_t>{255, 0, 0, 255, 128, 128, 128, 128}));
        EXPECT_TRUE(drawnGreen(BindAndRead(kept)));
        EXPECT_EQ(draws, workersFirst ? 1 : 2);
        EXPECT_TRUE(drawnGreen(BindAndRead(notKept)));
        EXPECT_EQ(draws, workersFirst ? 2 : 3);
        EXPECT_THROW(cutShort.Bind(), Exception);
    }
    // A picture drawn after it was looked for ahead in vain is kept for the next.
    Texture({2, 2}, draw, "Assets/new.portrait").Bind();
    EXPECT_EQ(draws, 3);
}

// Each level of a picture's mipmap chain is made from the one above it, each texel the mean of the four beneath it.
TEST(Texture, APicturesSmallerLevelsAreMeansOfTheLargerOnes) {
    const test::TestEngine engine;
    Window::RequireContext();
    const TemporaryFolder folder;
    std::array<std::uint8_t, 4 * 4 * 4> file{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const auto red = static_cast<std::uint8_t>(16 * row + 4 * column);
            const std::array<std::uint8_t, 4> texel{red, static_cast<std::uint8_t>(255 - red), 0, 255};
            std::ranges::copy(texel, file.begin() + (row * 4 + column) * 4);
        }
    }
    const Path picture = folder / "picture.png";
    ASSERT_TRUE(stbi_write_png(picture.c_str(), 4, 4, 4, file.data(), 16));
    Texture texture(picture);

    EXPECT_EQ(test::ReadTexture(texture, {0, 0}, {4, 4}), std::vector<std::uint8_t>(file.begin(), file.end()));
    EXPECT_EQ(test::ReadTexture(texture, {0, 0}, {2, 2}, 1),
              (std::vector<std::uint8_t>{10, 245, 0, 255, 18, 237, 0, 255, 42, 213, 0, 255, 50, 205, 0, 255}));
    EXPECT_EQ(test::ReadTexture(texture, {0, 0}, {1, 1}, 2), (std::vector<std::uint8_t>{30, 225, 0, 255}));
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
