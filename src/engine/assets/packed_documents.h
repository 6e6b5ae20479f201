#pragma once

#include "base/files.h"

namespace kinfolds::engine {

// The shipped documents as the build packs them, in the form that Assets::Document reads back in place of a
// document's text while that text stays the same; so that even a player's first start parses none of them.
class PackedDocuments {
public:
    // Packs every document under the folder of shipped assets into the other folder, made if need be, in place of any
    // pack of the same document there. A document that cannot be parsed is left out, for its load to tell. Gives how
    // many were packed; throws IoException.
    static int Pack(const Path& assetsFolder, const Path& into);
    // Until the engine ends, the packed documents are looked for here rather than beside the shipped assets.
    static void Use(const Path& folder);
};

}  // namespace kinfolds::engine
