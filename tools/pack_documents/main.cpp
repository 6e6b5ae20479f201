// pack_documents packs the shipped documents at build time, so that even a player's first start reads them packed
// rather than parsing their text.

#include "base/format.h"
#include "engine/assets/packed_documents.h"
#include "packer/packer.h"

int main(int argc, char** argv) {
    using namespace kinfolds;
    Path assets;
    Path into;
    packer::Packer command("pack_documents", "Packs every document of the assets folder into the output folder.");
    command.AddSource("assets", "The folder of the shipped assets", assets);
    command.AddOutputFolder("into", "The folder of the packed documents", into);
    return command.Run(argc, argv,
                       [&] { return Format("packed {0} documents", engine::PackedDocuments::Pack(assets, into)); });
}
