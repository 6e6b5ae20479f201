// pack_glyph_fields makes at build time the distance fields of the characters that nearly every text of the game uses,
// in its four fonts, so that even a player's first start draws them without making them.

#include "base/format.h"
#include "engine/ui/text/font.h"
#include "packer/packer.h"

int main(int argc, char** argv) {
    using namespace kinfolds;
    Path into;
    packer::Packer command(
        "pack_glyph_fields",
        "Makes the fields of the common characters of the game's fonts into the file, in place of any there.");
    command.AddOutputFile("into", "The file of the shipped glyph fields", into);
    return command.Run(argc, argv, [&] { return Format("packed {0} glyph fields", engine::Font::PackCommon(into)); });
}
