// pack_pictures draws the pictures that the game would otherwise draw when it first shows them, and links the drawing
// programs that a start would otherwise compile, at build time, so that even a player's first start reads them as a
// returning one does.

#include <algorithm>
#include <optional>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "engine/assets/assets.h"
#include "engine/render/drawing/drawing_programs.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/picture_cache.h"
#include "engine/render/gl/program_cache.h"
#include "engine/render/sprite.h"
#include "engine/render/window/window.h"
#include "engine/scene/engine.h"
#include "packer/packer.h"
#include "platform/folders.h"

namespace {

using namespace kinfolds;

// Every figure's portrait, by the address of the picture it draws, which is the name the game reads it by.
std::vector<std::string> Portraits(const Path& assets) {
    std::vector<std::string> addresses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".portrait") continue;
        const Path relative = entry.path().lexically_relative(assets);
        addresses.push_back("Assets/" + Path(relative).replace_extension(".png").generic_string());
    }
    std::ranges::sort(addresses);
    return addresses;
}

// Draws each picture as the game does at its first bind, which keeps it into the shipped folder.
int DrawAll(const std::vector<std::string>& addresses) {
    int drawn = 0;
    for (const std::string& address : addresses) {
        try {
            const auto sprite = engine::Assets::Load<engine::Sprite>(address);
            sprite->texture->Bind();
            sprite->texture->ReleaseCopy();
            ++drawn;
        } catch (const Exception&) {
            // The asset check tells what is wrong with it, and so does the game when it shows it.
        }
    }
    return drawn;
}

// Links every program that the engine draws with, which keeps each into the shipped folder.
void LinkEveryProgram() {
    for (const engine::ProgramSources& sources : engine::DrawingPrograms()) {
        engine::gl::Program(sources.vertex, sources.fragment).Use();
    }
}

int CountFiles(const Path& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Draws the portraits and links the programs into the two folders, or says why it cannot.
std::string Pack(const Path& assets, const Path& pictures, const Path& programs) {
    const TemporaryFolder data;
    const platform::DataFolder dataFolder(data.Location());
    engine::Engine engine;
    std::optional<engine::Window> window;
    try {
        window.emplace("", engine::Window::Kind::Offscreen);
    } catch (const Exception& failure) {
        return Format("nothing is packed, and the game draws and links all itself: {0}", failure.what());
    }
    engine::gl::PictureCache::ShipInto(pictures);
    engine::gl::ProgramCache::ShipInto(programs);
    const std::vector<std::string> addresses = Portraits(assets);
    const int drawn = DrawAll(addresses);
    LinkEveryProgram();
    return Format("packed {0} of {1} pictures and {2} programs", drawn, addresses.size(), CountFiles(programs));
}

}  // namespace

int main(int argc, char** argv) {
    Path assets;
    Path pictures;
    Path programs;
    packer::Packer command(
        "pack_pictures",
        "Draws every figure's portrait among the assets into the first output folder, and links the engine's drawing "
        "programs into the second, for the game to take while it runs on the same drawing driver.");
    command.AddSource("assets", "The folder of the shipped assets", assets);
    command.AddOutputFolder("pictures", "The folder of the drawn pictures", pictures);
    command.AddOutputFolder("programs", "The folder of the linked programs", programs);
    return command.Run(argc, argv, [&] { return Pack(assets, pictures, programs); });
}
