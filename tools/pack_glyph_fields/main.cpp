// pack_glyph_fields makes at build time the distance fields of the characters that nearly every text of the game uses,
// in its four fonts, so that even a player's first start draws them without making them.

#include <CLI/CLI.hpp>
#include <iostream>

#include "base/exceptions.h"
#include "engine/ui/text/font.h"

int main(int argc, char** argv) {
    std::string into;
    CLI::App command(
        "Makes the fields of the common characters of the game's fonts into the file, in place of any there.",
        "pack_glyph_fields");
    command.add_option("into", into, "The file of the shipped glyph fields")->required();
    command.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("pack_glyph_fields: ") + error.what() + "\n";
    });
    CLI11_PARSE(command, argc, argv);
    try {
        const int packed = kinfolds::engine::Font::PackCommon(into);
        std::cout << "packed " << packed << " glyph fields\n";
    } catch (const kinfolds::Exception& failure) {
        std::cerr << "pack_glyph_fields: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
