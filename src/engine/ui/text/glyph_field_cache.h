#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/files.h"
#include "engine/ui/text/font.h"

namespace kinfolds::engine {

// Distance fields are slow to make, and a start draws the same few hundred glyphs as the last one did, so every field
// made is also kept in a file. The file holds fields for one way of making them (the `kind`); those of another kind, a
// damaged tail and records that do not add up are dropped. Fonts are told apart by file, size and time of change.
class GlyphFieldCache {
public:
    GlyphFieldCache(Path file, std::string kind);

    // Reads the file on first use.
    std::optional<GlyphField> Find(std::uint64_t font, std::uint32_t glyph);
    // Whether the field is kept, without reading it.
    bool Has(std::uint64_t font, std::uint32_t glyph);
    // Keeps the field, and appends it to the file; a file that cannot be written only costs the next start its time.
    void Add(std::uint64_t font, std::uint32_t glyph, const GlyphField& field);

    // A number that changes when the font file is replaced.
    static std::uint64_t Identify(const Path& fontFile);

private:
    // A field read from the file is kept as where its record lies, and read again when it is asked for: a start
    // needs each only once or twice, to write the glyph atlas. A field added since is kept whole.
    struct Kept {
        std::size_t record = 0;
        GlyphField added;
    };

    void Load();
    std::optional<GlyphField> ReadRecord(std::size_t at, std::uint64_t font, std::uint32_t glyph);

    Path m_file;
    std::string m_header;
    bool m_loaded = false;
    std::mutex m_mutex;
    std::ifstream m_records;
    std::map<std::pair<std::uint64_t, std::uint32_t>, Kept> m_fields;
};

}  // namespace kinfolds::engine
