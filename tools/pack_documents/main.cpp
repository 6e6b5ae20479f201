// pack_documents packs the shipped documents at build time, so that even a player's first start reads them packed
// rather than parsing their text.

#include <CLI/CLI.hpp>
#include <iostream>

#include "base/exceptions.h"
#include "engine/assets/packed_documents.h"

int main(int argc, char** argv) {
    std::string assets;
    std::string into;
    CLI::App command("Packs every document of the assets folder into the output folder, which it empties first.",
                     "pack_documents");
    command.add_option("assets", assets, "The folder of the shipped assets")->required()->check(CLI::ExistingDirectory);
    command.add_option("into", into, "The folder of the packed documents")->required();
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("pack_documents: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);
    try {
        const int packed = kinfolds::engine::PackedDocuments::Pack(assets, into);
        std::cout << "packed " << packed << " documents\n";
    } catch (const kinfolds::Exception& failure) {
        std::cerr << "pack_documents: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
