#include "engine/render/gl/program_cache.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/render/gl/gl.h"
#include "engine/render/window/window.h"
#include "platform/folders.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

constexpr const char* kVertex = "in vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }";
constexpr const char* kFragment = "uniform vec4 u_color; out vec4 o_color; void main() { o_color = u_color; }";

// A start links what the last one kept without compiling it, and a binary that is damaged or not the driver's is
// passed over for the sources.
TEST(ProgramCache, ALinkedProgramIsKeptAndADamagedOneIsLinkedFromItsSources) {
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    const Path programs = platform::Folders::TemporaryCache() / "programs";

    gl::Program first(kVertex, kFragment);
    first.Use();
    const auto kept = gl::ProgramCache::Find(kVertex, kFragment);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->bytes.empty());
    EXPECT_FALSE(gl::ProgramCache::Find(kVertex, "out vec4 o_color; void main() { o_color = vec4(1.0); }"));

    const auto damage = [&](auto change) {
        for (const auto& file : std::filesystem::directory_iterator(programs)) {
            std::string content = ReadFile(file.path());
            change(content);
            WriteFileAtomically(file.path(), content);
        }
    };
    for (const auto& change : std::vector<std::function<void(std::string&)>>{
             [](std::string& content) { content.back() ^= 1; },
             [](std::string& content) { content.resize(content.size() - 8); },
         }) {
        damage(change);
        const test::LogCapture log;
        EXPECT_FALSE(gl::ProgramCache::Find(kVertex, kFragment));
        EXPECT_TRUE(log.Has(" is passed over: "));
        gl::Program again(kVertex, kFragment);
        EXPECT_NO_THROW(again.Use());
        EXPECT_TRUE(gl::ProgramCache::Find(kVertex, kFragment));
    }

    // Bytes that check out but that the driver cannot take.
    auto foreign = *gl::ProgramCache::Find(kVertex, kFragment);
    std::ranges::fill(foreign.bytes, 7);
    gl::ProgramCache::Keep(kVertex, kFragment, foreign);
    gl::Program refused(kVertex, kFragment);
    EXPECT_NO_THROW(refused.Use());
    gl::Program fromKept(kVertex, kFragment);
    EXPECT_NO_THROW(fromKept.Use());
}

// Two drivers of different makers may give the same renderer and version texts, and a binary is only ever the
// driver's that made it.
TEST(ProgramCache, ABinaryIsKeptUnderItsDriversMakerToo) {
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    gl::Program(kVertex, kFragment).Use();
    const Path programs = platform::Folders::TemporaryCache() / "programs";
    const Path kept = std::filesystem::directory_iterator(programs)->path();
    const std::string content = ReadFile(kept);
    const std::string maker = gl::DriverText(GL_VENDOR) + "|";
    ASSERT_TRUE(content.starts_with(maker + gl::DriverText(GL_RENDERER) + "|")) << content.substr(0, 80);
    WriteFileAtomically(kept, "Another maker|" + content.substr(maker.size()));
    EXPECT_FALSE(gl::ProgramCache::Find(kVertex, kFragment));
}

// The build links the programs into a folder of its own; a start takes a binary from there while the player has none,
// keeping nothing, and compiles the sources when the driver refuses the shipped binary.
TEST(ProgramCache, AShippedBinaryIsLinkedWithNoPlayersOneAndARefusedOneFromItsSources) {
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    const TemporaryFolder shipped;
    const Path programs = platform::Folders::TemporaryCache() / "programs";

    gl::ProgramCache::ShipInto(shipped.Location());
    gl::Program(kVertex, kFragment).Use();
    EXPECT_FALSE(std::filesystem::exists(programs));
    gl::ProgramCache::UseShipped(shipped.Location());
    const auto binary = gl::ProgramCache::Find(kVertex, kFragment);
    ASSERT_TRUE(binary);
    gl::Program fromShipped(kVertex, kFragment);
    EXPECT_NO_THROW(fromShipped.Use());
    EXPECT_FALSE(std::filesystem::exists(programs));

    auto foreign = *binary;
    std::ranges::fill(foreign.bytes, 7);
    gl::ProgramCache::ShipInto(shipped.Location());
    gl::ProgramCache::Keep(kVertex, kFragment, foreign);
    gl::ProgramCache::UseShipped(shipped.Location());
    gl::Program refused(kVertex, kFragment);
    EXPECT_NO_THROW(refused.Use());
    EXPECT_TRUE(std::filesystem::exists(programs));
    EXPECT_NE(gl::ProgramCache::Find(kVertex, kFragment)->bytes, foreign.bytes);
}

}  // namespace
}  // namespace kinfolds::engine
