// pack_pictures draws the pictures that the game would otherwise draw when it first shows them, and links the drawing
// programs that a start would otherwise compile, at build time, so that even a player's first start reads them as a
// returning one does.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"
#include "engine/assets/assets.h"
#include "engine/render/camera/frame.h"
#include "engine/render/display.h"
#include "engine/render/gl/picture_cache.h"
#include "engine/render/gl/program_cache.h"
#include "engine/render/gl/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/window/window.h"
#include "engine/scene/engine.h"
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

// A frame with each kind of thing that a start draws besides the portraits: the sky and the ground of the scenery, a
// ground shadow among the effects, and a panel of the interface.
constexpr std::string_view kEveryDrawing = R"(
children:
  Eye: {position: [0, 8, -12], rotation: [35, 0, 0], Camera: {}}
  Sky: {Sky: {top: "#0b2a36", middle: "#12404c", horizon: "#1d5f68"}}
  Ground: {HexGround: {tile: "#3b7782", otherTile: "#478892", joint: "#2b5c69", rim: "#55cf62"}}
  Shadow: {GroundShadow: {}}
  Screen: {rect: fill, Canvas: {}, Panel: {color: [0, 0, 0, 0.6]}}
)";

// Draws that frame once, which links its programs and keeps them into the shipped folder.
void DrawEveryKind(engine::Engine& engine) {
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "every_drawing.mould", kEveryDrawing);
    engine::Assets::AddFolder(assets.Location());
    engine::Instantiate(engine::Assets::Load<engine::SceneObject>("Assets/every_drawing.mould"));
    engine.RunFrame();
    engine::gl::DrawToPixels(engine::Display::Size(), engine::DrawCameras);
}

int CountFiles(const Path& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::string pictures;
    std::string programs;
    CLI::App command(
        "Draws every figure's portrait among the assets into the first output folder, and links the engine's drawing "
        "programs into the second, emptying both first, for the game to take while it runs on the same drawing driver.",
        "pack_pictures");
    command.add_option("assets", assets, "The folder of the shipped assets")->required()->check(CLI::ExistingDirectory);
    command.add_option("pictures", pictures, "The folder of the drawn pictures")->required();
    command.add_option("programs", programs, "The folder of the linked programs")->required();
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("pack_pictures: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);
    try {
        for (const Path& folder : {Path(pictures), Path(programs)}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        const TemporaryFolder data;
        const platform::DataFolder dataFolder(data.Location());
        engine::Engine engine;
        std::optional<engine::Window> window;
        try {
            window.emplace("", engine::Window::Kind::Offscreen);
        } catch (const Exception& failure) {
            std::cout << "pack_pictures: nothing is packed, and the game draws and links all itself: " << failure.what()
                      << "\n";
            return 0;
        }
        engine::gl::PictureCache::ShipInto(pictures);
        engine::gl::ProgramCache::ShipInto(programs);
        const std::vector<std::string> addresses = Portraits(assets);
        const int drawn = DrawAll(addresses);
        DrawEveryKind(engine);
        std::cout << "packed " << drawn << " of " << addresses.size() << " pictures and " << CountFiles(programs)
                  << " programs\n";
    } catch (const std::exception& failure) {
        std::cerr << "pack_pictures: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
