// pack_pictures draws the pictures that the game would otherwise draw when it first shows them, at build time, so that
// even a player's first start reads them as a returning one does.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"
#include "engine/assets/assets.h"
#include "engine/render/gl/picture_cache.h"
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

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::string into;
    CLI::App command(
        "Draws every figure's portrait among the assets into the output folder, which it empties first, for the game "
        "to take while it runs on the same drawing driver.",
        "pack_pictures");
    command.add_option("assets", assets, "The folder of the shipped assets")->required()->check(CLI::ExistingDirectory);
    command.add_option("into", into, "The folder of the drawn pictures")->required();
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("pack_pictures: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);
    try {
        std::filesystem::remove_all(into);
        std::filesystem::create_directories(into);
        const TemporaryFolder data;
        const platform::DataFolder dataFolder(data.Location());
        engine::Engine engine;
        std::optional<engine::Window> window;
        try {
            window.emplace("", engine::Window::Kind::Offscreen);
        } catch (const Exception& failure) {
            std::cout << "pack_pictures: no pictures are packed, and the game draws them when it first shows them: "
                      << failure.what() << "\n";
            return 0;
        }
        engine::gl::PictureCache::ShipInto(into);
        const std::vector<std::string> addresses = Portraits(assets);
        const int drawn = DrawAll(addresses);
        std::cout << "packed " << drawn << " of " << addresses.size() << " pictures\n";
    } catch (const std::exception& failure) {
        std::cerr << "pack_pictures: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
