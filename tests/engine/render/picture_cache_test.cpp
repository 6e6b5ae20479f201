/*
 * Checks how often a picture's draw function runs, since a texture with a name should take pixels
 * that were kept earlier instead of drawing again. Pictures come from two places: those kept in
 * the player's data, and those shipped in a folder, which ShipInto fills and UseShipped then
 * offers to later textures. The tests change the files or the assets between binds and watch the
 * draw count and the pixels read back. A window context has to exist before a texture is bound.
 */
#include "engine/render/gl/picture_cache.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/files.h"
#include "engine/assets/assets.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/texture.h"
#include "engine/render/sprite.h"
#include "engine/render/window/window.h"
#include "platform/folders.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

TEST(PictureCache, ANamedPictureIsDrawnOnceUntilItsAssetsChange) {
    // Made before the engine and so destroyed after it, because locals go in reverse order; the
    // folder is still there while the engine ends.
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    int draws = 0;
    const auto draw = [&draws] {
        ++draws;
        // As bytes this is 0.5 * 255 = 127.5, kept as 128, and 0.25 * 255 = 63.75, kept as 64, the
        // values expected below.
        gl::ClearColor({0.5f, 0, 0.25f, 1});
    };
    // The texture is a temporary that ends with the statement, so a later bind can get its pixels
    // only from the cache or from a new draw.
    const auto bind = [&](const std::string& name) { Texture({8, 8}, draw, name).Bind(); };

    bind("Assets/figure.portrait");
    bind("Assets/figure.portrait");
    EXPECT_EQ(draws, 1);
    bind("");
    bind("Assets/other.portrait");
    EXPECT_EQ(draws, 3);

    // A picture is found by its name and size together: the same name at 4 by 4 gives nothing.
    const auto kept = gl::PictureCache::Find("Assets/figure.portrait", {8, 8});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 8u * 8 * 4);
    EXPECT_EQ((*kept)[0], 128);
    EXPECT_EQ((*kept)[2], 64);
    EXPECT_FALSE(gl::PictureCache::Find("Assets/figure.portrait", {4, 4}));

    // The new file has nothing to do with the figure, yet any change to the assets as a whole
    // makes the kept picture stale.
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "new.yaml", "a: 1");
    Assets::AddFolder(assets.Location());
    bind("Assets/figure.portrait");
    EXPECT_EQ(draws, 4);

    // One flipped bit leaves each file's length as it was, so only a check of the content can tell
    // the damage.
    for (const auto& file : std::filesystem::directory_iterator(platform::Folders::TemporaryCache() / "pictures")) {
        std::string content = ReadFile(file.path());
        content.back() ^= 1;
        WriteFileAtomically(file.path(), content);
    }
    bind("Assets/figure.portrait");
    EXPECT_EQ(draws, 5);
}

// Draws the pictures that the build ships into a folder of its own, as the build does.
void Ship(const Path& into, const std::function<void()>& draw) {
    // The bind must stand between these two calls: it is what draws the picture into the folder.
    gl::PictureCache::ShipInto(into);
    Texture({8, 8}, draw, "Assets/figure.png").Bind();
    gl::PictureCache::UseShipped(into);
}

// Needs a current context, as the text comes from the driver.
std::string DriverName() {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

// A shipped picture is taken while the player has none and nothing of what it was drawn over has changed; drawn by
// another driver, over other assets, or damaged, it is drawn anew, and then kept with the player's data.
TEST(PictureCache, AShippedPictureIsTakenOnlyWhileItsAssetsAndDriverAreTheOnesItWasDrawnOver) {
    const test::TestEngine engine;
    Window::RequireContext();
    const TemporaryFolder shipped;
    const Path kept = platform::Folders::TemporaryCache() / "pictures";
    int draws = 0;
    const auto draw = [&draws] {
        ++draws;
        gl::ClearColor({0.5f, 0, 0.25f, 1});
    };
    const auto bind = [&] {
        return test::ReadTexture(*std::make_shared<Texture>(glm::ivec2(8), draw, "Assets/figure.png"), {0, 0}, {8, 8});
    };
    const auto changeShipped = [&](const std::function<void(std::string&)>& change) {
        for (const auto& file : std::filesystem::directory_iterator(shipped.Location())) {
            std::string content = ReadFile(file.path());
            change(content);
            WriteFileAtomically(file.path(), content);
        }
    };
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a damaged picture", [&] { changeShipped([](std::string& content) { content.back() ^= 1; }); }},
        {"a picture cut short",
         [&] { changeShipped([](std::string& content) { content.resize(content.size() - 8); }); }},
        {"another driver",
         [&] {
             // The driver's name stands as plain text in the file. If it were not found, replace
             // would throw and the test would fail.
             changeShipped([](std::string& content) {
                 content.replace(content.find(DriverName()), DriverName().size(), "another driver");
             });
         }},
        {"other assets",
         [&] {
             WriteFileAtomically(engine.folder / "more/new.yaml", "a: 1");
             Assets::AddFolder(engine.folder / "more");
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        draws = 0;
        // The round before left its picture in the player's data, which would be taken ahead of
        // the shipped one.
        std::filesystem::remove_all(kept);
        Ship(shipped.Location(), draw);
        // Shipping draws once, so a count still at 1 after the next bind means that the shipped
        // pixels were taken.
        ASSERT_EQ(draws, 1);

        const std::vector<std::uint8_t> taken = bind();
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(taken[0], 128);
        EXPECT_EQ(taken[2], 64);
        // A shipped picture is not copied into the player's data.
        EXPECT_FALSE(std::filesystem::exists(kept));

        change();
        // The first bind after the change draws, taking the count to 2; the second finds that
        // picture kept and leaves it at 2.
        EXPECT_EQ(bind(), taken);
        EXPECT_EQ(draws, 2);
        EXPECT_EQ(bind(), taken);
        EXPECT_EQ(draws, 2);
    }
}

// The build draws in a window of its own, with no display; the game takes what it drew as the very pixels that it would
// have drawn itself.
TEST(PictureCache, AShippedPortraitHasThePixelsOfOneDrawnAtRunTime) {
    const std::string address = "Assets/Art/Loading/volt.png";
    const TemporaryFolder shipped;
    const TemporaryFolder none;
    const auto read = [&](const Path& from, bool shipping) {
        const test::TestEngine engine;
        Window::RequireContext();
        shipping ? gl::PictureCache::ShipInto(from) : gl::PictureCache::UseShipped(from);
        const auto sprite = Assets::Load<Sprite>(address);
        const std::vector<std::uint8_t> pixels = test::ReadTexture(*sprite->texture, {0, 0}, sprite->texture->Size());
        const bool keptByPlayer = std::filesystem::exists(platform::Folders::TemporaryCache() / "pictures");
        return std::pair(pixels, keptByPlayer);
    };
    // The order matters: the first run fills the folder that the second reads, while the third is
    // given an empty one and has to draw for itself.
    const auto [packed, keptWhilePacking] = read(shipped.Location(), true);
    EXPECT_FALSE(keptWhilePacking);
    const auto [fromPack, keptFromPack] = read(shipped.Location(), false);
    EXPECT_FALSE(keptFromPack);
    const auto [drawn, keptDrawn] = read(none.Location(), false);
    EXPECT_TRUE(keptDrawn);

    // 384 * 384 texels of 4 bytes make 589,824. The count of bytes above zero keeps three blank
    // pictures from passing as equal.
    ASSERT_EQ(drawn.size(), 384u * 384 * 4);
    EXPECT_GT(std::ranges::count_if(drawn, [](std::uint8_t value) { return value != 0; }), 10000);
    EXPECT_TRUE(fromPack == drawn);
    EXPECT_TRUE(packed == drawn);
}

}  // namespace
}  // namespace kinfolds::engine
