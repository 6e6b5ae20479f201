#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
    using Fields = std::map<std::pair<std::uint64_t, std::uint32_t>, GlyphField>;

    GlyphFieldCache(Path file, std::string kind);
    ~GlyphFieldCache();

    // Fields are also looked for in this file of the same kind, which the build made and which is never written: a
    // field found there is not kept again in the cache's own file. A file that is missing, of another kind or damaged
    // only costs the fields that cannot be read from it. Replaces the one named before.
    void ReadShipped(Path shipped);
    // Writes a file of the kind that holds these fields, in place of any there. Throws IoException.
    static void Write(const Path& file, const std::string& kind, const Fields& fields);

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

    // Whether the cache only reads its file: a shipped one.
    enum class Access { Keep, ReadOnly };
    GlyphFieldCache(Path file, std::string kind, Access access);

    void Load();
    void OpenRecords();
    // Whether all `size` bytes at the offset of the file were read.
    bool ReadAt(std::size_t at, void* into, std::size_t size) const;
    std::optional<GlyphField> ReadRecord(std::size_t at, std::uint64_t font, std::uint32_t glyph);

    Path m_file;
    std::string m_header;
    Access m_access = Access::Keep;
    bool m_loaded = false;
    std::mutex m_mutex;
    int m_records = -1;
    std::map<std::pair<std::uint64_t, std::uint32_t>, Kept> m_fields;
    std::unique_ptr<GlyphFieldCache> m_shipped;
};

}  // namespace kinfolds::engine
