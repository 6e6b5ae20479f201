#include "engine/ui/text/glyph_field_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <span>
#include <system_error>

#include "base/exceptions.h"
#include "base/format.h"
#include "base/stored_file.h"

namespace kinfolds::engine {
namespace {

// A record: font, glyph, width, height, left, top, then the checksum of all of those and of the texels, then the
// texels. Numbers are stored as this machine holds them; a file from another is dropped by its checksums.
struct RecordHead {
    std::uint64_t font;
    std::uint32_t glyph;
    std::int32_t width;
    std::int32_t height;
    std::int32_t left;
    std::int32_t top;
};
constexpr std::size_t kHeadSize = 28;
constexpr std::size_t kRecordHeadSize = kHeadSize + sizeof(std::uint32_t);
constexpr std::int32_t kLargestSide = 1024;

// Visits the fields of a record's head in the order and at the sizes that they are stored in.
template <typename Head, typename Visit>
void ForEachHeadField(Head& head, Visit visit) {
    visit(&head.font, 8);
    visit(&head.glyph, 4);
    visit(&head.width, 4);
    visit(&head.height, 4);
    visit(&head.left, 4);
    visit(&head.top, 4);
}

std::array<char, kHeadSize> Encode(const RecordHead& head) {
    std::array<char, kHeadSize> bytes{};
    char* at = bytes.data();
    ForEachHeadField(head, [&at](const void* value, std::size_t size) {
        std::memcpy(at, value, size);
        at += size;
    });
    return bytes;
}

// Far beyond any glyph at the size at which fields are made; a larger one, or one placed further from its origin,
// means a damaged record. The bounds keep what the atlas works out from them well within an int.
bool Plausible(const RecordHead& head) {
    const auto within = [](std::int32_t value, std::int32_t least) { return value >= least && value <= kLargestSide; };
    return within(head.width, 1) && within(head.height, 1) && within(head.left, -kLargestSide) &&
           within(head.top, -kLargestSide);
}

RecordHead Decode(const char* bytes) {
    RecordHead head{};
    ForEachHeadField(head, [&bytes](void* value, std::size_t size) {
        std::memcpy(value, bytes, size);
        bytes += size;
    });
    return head;
}

std::uint32_t Checksum(std::string_view head, std::span<const std::uint8_t> texels) {
    uLong sum = crc32(0, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
    sum = crc32(sum, texels.data(), static_cast<uInt>(texels.size()));
    return static_cast<std::uint32_t>(sum);
}

std::string Record(std::uint64_t font, std::uint32_t glyph, const GlyphField& field) {
    const auto head = Encode({font, glyph, field.width, field.height, field.left, field.top});
    const std::uint32_t sum = Checksum({head.data(), head.size()}, field.texels);
    std::string record(head.data(), head.size());
    record.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    record.append(reinterpret_cast<const char*>(field.texels.data()), field.texels.size());
    return record;
}

constexpr std::string_view kHeaderBegin = "glyph fields: ";

std::string Header(const std::string& kind) {
    return std::string(kHeaderBegin) + kind + "\n";
}

}  // namespace

GlyphFieldCache::GlyphFieldCache(Path file, std::string kind) : GlyphFieldCache(std::move(file), kind, Access::Keep) {}

GlyphFieldCache::GlyphFieldCache(Path file, std::string kind, Access access)
    : m_file(std::move(file)), m_header(Header(kind)), m_access(access) {}

GlyphFieldCache::~GlyphFieldCache() {
    if (m_records >= 0) close(m_records);
}

void GlyphFieldCache::ReadShipped(Path shipped) {
    const std::lock_guard lock(m_mutex);
    std::string kind = m_header.substr(kHeaderBegin.size(), m_header.size() - kHeaderBegin.size() - 1);
    m_shipped.reset(new GlyphFieldCache(std::move(shipped), std::move(kind), Access::ReadOnly));
}

void GlyphFieldCache::Write(const Path& file, const std::string& kind, const Fields& fields) {
    std::string content = Header(kind);
    for (const auto& [key, field] : fields) {
        if (!field.texels.empty()) content += Record(key.first, key.second, field);
    }
    WriteFileAtomically(file, content);
}

std::uint64_t GlyphFieldCache::Identify(const Path& fontFile) {
    std::error_code error;
    const auto size = std::filesystem::file_size(fontFile, error);
    const auto changed = std::filesystem::last_write_time(fontFile, error).time_since_epoch().count();
    const std::string identity = fontFile.string() + "|" + std::to_string(size) + "|" + std::to_string(changed);
    return std::hash<std::string>{}(identity);
}

std::optional<GlyphField> GlyphFieldCache::Find(std::uint64_t font, std::uint32_t glyph) {
    const std::lock_guard lock(m_mutex);
    if (m_shipped) {
        if (auto shipped = m_shipped->Find(font, glyph)) return shipped;
    }
    if (!m_loaded) Load();
    const auto found = m_fields.find({font, glyph});
    if (found == m_fields.end()) return std::nullopt;
    if (!found->second.added.texels.empty()) return found->second.added;
    // Another program may have written the file since; a record that no longer checks out is drawn anew.
    auto field = ReadRecord(found->second.record, font, glyph);
    if (!field) m_fields.erase(found);
    return field;
}

bool GlyphFieldCache::Has(std::uint64_t font, std::uint32_t glyph) {
    const std::lock_guard lock(m_mutex);
    if (m_shipped && m_shipped->Has(font, glyph)) return true;
    if (!m_loaded) Load();
    return m_fields.contains({font, glyph});
}

void GlyphFieldCache::Add(std::uint64_t font, std::uint32_t glyph, const GlyphField& field) {
    const std::lock_guard lock(m_mutex);
    // A shipped field that could not be read is no longer had there, and is kept here.
    if (m_shipped && m_shipped->Has(font, glyph)) return;
    if (!m_loaded) Load();
    if (field.texels.empty() || !m_fields.try_emplace({font, glyph}, Kept{0, field}).second) return;
    try {
        AppendToFile(m_file, Record(font, glyph, field));
    } catch (const IoException&) {
    }
}

// The field of the record at the offset, if the record is still the glyph's, whole and checking out.
std::optional<GlyphField> GlyphFieldCache::ReadRecord(std::size_t at, std::uint64_t font, std::uint32_t glyph) {
    std::array<char, kRecordHeadSize> bytes{};
    if (!ReadAt(at, bytes.data(), bytes.size())) return std::nullopt;
    const RecordHead head = Decode(bytes.data());
    if (!Plausible(head) || head.font != font || head.glyph != glyph) return std::nullopt;
    GlyphField field{head.width, head.height, head.left, head.top,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(head.width) * head.height)};
    if (!ReadAt(at + kRecordHeadSize, field.texels.data(), field.texels.size())) return std::nullopt;
    std::uint32_t sum = 0;
    std::memcpy(&sum, bytes.data() + kHeadSize, sizeof sum);
    if (Checksum({bytes.data(), kHeadSize}, field.texels) != sum) return std::nullopt;
    return field;
}

bool GlyphFieldCache::ReadAt(std::size_t at, void* into, std::size_t size) const {
    auto* bytes = static_cast<char*>(into);
    while (size > 0 && m_records >= 0) {
        const ssize_t count = pread(m_records, bytes, size, static_cast<off_t>(at));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        at += static_cast<std::size_t>(count);
        size -= static_cast<std::size_t>(count);
    }
    return size == 0;
}

// Opened as the file was read: a pipe or a device in its place is neither waited on nor read.
void GlyphFieldCache::OpenRecords() {
    m_records = open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status{};
    if (m_records >= 0 && (fstat(m_records, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(m_records);
        m_records = -1;
    }
}

void GlyphFieldCache::Load() {
    m_loaded = true;
    const std::string content = ReadCachedFile(m_file).value_or("");
    const bool ours = content.starts_with(m_header);
    std::size_t at = ours ? m_header.size() : content.size();
    while (content.size() - at >= kRecordHeadSize) {
        const RecordHead head = Decode(content.data() + at);
        if (!Plausible(head)) break;
        const std::size_t texelCount = static_cast<std::size_t>(head.width) * head.height;
        if (content.size() - at - kRecordHeadSize < texelCount) break;
        std::uint32_t sum = 0;
        std::memcpy(&sum, content.data() + at + kHeadSize, sizeof sum);
        const auto* texels = reinterpret_cast<const std::uint8_t*>(content.data() + at + kRecordHeadSize);
        if (Checksum(std::string_view(content).substr(at, kHeadSize), {texels, texelCount}) != sum) break;
        m_fields.try_emplace({head.font, head.glyph}, Kept{at});
        at += kRecordHeadSize + texelCount;
    }
    if (ours && at != content.size())
        TellPassedOver(m_file, Format("its records from byte {0} on do not check out", at));
    // Appending after damage, or to a file of another kind, would lose every later record, so the file starts again
    // from what could be read, where the records keep their places. A shipped file is left as the build made it.
    if (m_access == Access::Keep && (!ours || at != content.size())) {
        try {
            WriteFileAtomically(m_file, ours ? content.substr(0, at) : m_header);
        } catch (const IoException&) {
        }
    }
    OpenRecords();
}

}  // namespace kinfolds::engine
