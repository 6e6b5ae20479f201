#include "engine/render/gl/picture_cache.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/assets/assets.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/texture.h"
#include "engine/render/window/window.h"
#include "platform/folders.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

TEST(PictureCache, ANamedPictureIsDrawnOnceUntilItsAssetsChange) {
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    int draws = 0;
    const auto draw = [&draws] {
        ++draws;
        gl::ClearColor({0.5f, 0, 0.25f, 1});
    };
    const auto bind = [&](const std::string& name) { Texture({8, 8}, draw, name).Bind(); };

    bind("Assets/figure.portrait");
    bind("Assets/figure.portrait");
    EXPECT_EQ(draws, 1);
    bind("");
    bind("Assets/other.portrait");
    EXPECT_EQ(draws, 3);

    const auto kept = gl::PictureCache::Find("Assets/figure.portrait", {8, 8});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 8u * 8 * 4);
    EXPECT_EQ((*kept)[0], 128);
    EXPECT_EQ((*kept)[2], 64);
    EXPECT_FALSE(gl::PictureCache::Find("Assets/figure.portrait", {4, 4}));

    const TemporaryFolder assets;
    WriteFileAtomically(assets / "new.yaml", "a: 1");
    Assets::AddFolder(assets.Location());
    bind("Assets/figure.portrait");
    EXPECT_EQ(draws, 4);

    for (const auto& file : std::filesystem::directory_iterator(platform::Folders::TemporaryCache() / "pictures")) {
        std::string content = ReadFile(file.path());
        content.back() ^= 1;
        WriteFileAtomically(file.path(), content);
    }
    bind("Assets/figure.portrait");
    EXPECT_EQ(draws, 5);
}

}  // namespace
}  // namespace kinfolds::engine
