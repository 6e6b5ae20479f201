/*
 * Turns the bytes of a table file into rows whose cells are views of those bytes. LoadAsyncTask
 * and Import both go through Reset, which drops the old rows and takes the new bytes, and then
 * ReadRows, which leads a Reader through them by the subclass's ExtendedImport. Names and cells
 * point into m_rawData, so rows have to go before the bytes are replaced or freed, and Reset and
 * the ExtendedUnload overrides keep that order. Bytes that end too early throw, while an element
 * of the wrong type is logged and the rows before it are kept.
 */
#include "content/raw/byte_array_tables.h"

#include <algorithm>

#include "base/dispatcher.h"
#include "content/framework/content_exceptions.h"
#include "content/framework/log_channels.h"
#include "foundation/kernel/qs_numbers.h"

namespace kinfolds::content {

// A cursor over the file. An element of another type than the one asked for is not consumed, so it blocks every later
// read of the same type too.
class RawDataTable_AsByteArray::Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    // MessagePack puts a count below 16 in the low four bits of the marker, so 0x93 opens an array
    // of three. After 0xDC or 0xDD the count follows in two or four bytes.
    std::optional<size_t> GetArraySize() {
        const uint8_t first = Peek();
        if ((first & 0xF0) == 0x90) return ReadHeader(0, first & 0x0F);
        if (first == 0xDC) return ReadHeader(2);
        if (first == 0xDD) return ReadHeader(4);
        return Unexpected();
    }

    std::optional<std::string_view> ReadString() {
        const auto size = GetStringSize();
        return size ? std::optional(Take(*size)) : std::nullopt;
    }

    // Where the first element of a wrong type stands.
    std::optional<size_t> UnexpectedAt() const { return m_unexpectedAt; }

private:
    // A length below 32 sits in the low five bits of the marker, so 0xA5 opens a string of five
    // bytes. The longer forms carry it in one, two or four bytes.
    std::optional<size_t> GetStringSize() {
        const uint8_t first = Peek();
        if ((first & 0xE0) == 0xA0) return ReadHeader(0, first & 0x1F);
        if (first == 0xD9) return ReadHeader(1);
        if (first == 0xDA) return ReadHeader(2);
        if (first == 0xDB) return ReadHeader(4);
        return Unexpected();
    }

    // Elements take at least a byte each, so counts and lengths alike must fit in what is left.
    size_t ReadHeader(size_t lengthBytes, size_t size = 0) {
        // Lengths are big-endian: DC 01 02 gives 1 << 8 | 2, or 258. Without the cast, a byte from
        // 0x80 up could be sign-extended and spoil the sum.
        for (const char byte : Take(1 + lengthBytes).substr(1)) {
            size = size << 8 | static_cast<uint8_t>(byte);
        }
        // Checked before a caller sizes a vector by it, so a damaged count cannot ask for more
        // elements than the file has bytes.
        Require(size);
        return size;
    }

    uint8_t Peek() const {
        Require(1);
        return m_bytes[m_position];
    }

    std::string_view Take(size_t count) {
        Require(count);
        m_position += count;
        return m_bytes.substr(m_position - count, count);
    }

    void Require(size_t count) const {
        // Only Take moves the position, and only after this check, so the subtraction cannot wrap.
        // Adding count to the position instead could overflow.
        if (count <= m_bytes.size() - m_position) return;
        throw FormatException(Format("The file is cut off: it ends at byte {0}, but {1} more are needed at byte {2}",
                                     m_bytes.size(), count, m_position));
    }

    std::nullopt_t Unexpected() {
        // Only the first place is kept, since later mismatches may merely follow from it.
        if (!m_unexpectedAt) m_unexpectedAt = m_position;
        return std::nullopt;
    }

    std::string_view m_bytes;
    size_t m_position = 0;
    std::optional<size_t> m_unexpectedAt;
};

Task<> RawDataTable_AsByteArray::LoadAsyncTask(std::string bytes) {
    // A call during a running import gets that import's task, and the bytes it brought are
    // dropped.
    if (m_import.IsCompleted()) m_import = ImportOnWorker(shared_from_this(), std::move(bytes));
    return m_import;
}

Task<> RawDataTable_AsByteArray::ImportOnWorker(std::shared_ptr<RawDataTable_AsByteArray> self, std::string bytes) {
    self->Reset(std::move(bytes));
    // The flag is only ever written on the asking thread, which may look at it meanwhile.
    self->m_isLoaded = co_await RunOnWorker([self] { return self->ReadRows(); });
}

void RawDataTable_AsByteArray::Import(std::string bytes) {
    Reset(std::move(bytes));
    // If ReadRows throws, the assignment does not happen and the flag stays as Reset left it.
    m_isLoaded = ReadRows();
}

void RawDataTable_AsByteArray::Reset(std::string bytes) {
    ClearRows();
    m_rawData = std::move(bytes);
}

bool RawDataTable_AsByteArray::ReadRows() {
    Reader reader(m_rawData);
    const bool hasRows = ExtendedImport(reader);
    if (const auto offset = reader.UnexpectedAt()) {
        LogChannels::Content().LogErrorFormat(
            "Content table {0} has an element of an unexpected type at byte {1}; what follows it is not read", Id(),
            *offset);
    }
    return hasRows;
}

void RawDataTable_AsByteArray::ExtendedUnload() {
    // clear() would keep the capacity; the swap hands the buffer to a temporary that frees it.
    std::string().swap(m_rawData);
}

bool RawDataTable_AsMultipleAttributeByteArray::HasAttribute(std::string_view attName) const {
    // Columns without a name are stored under an empty one, which an empty query would otherwise
    // match.
    return !attName.empty() && Contains(m_attributeNames, attName);
}

bool RawDataTable_AsMultipleAttributeByteArray::ExtendedImport(Reader& reader) {
    const size_t rowCount = reader.GetArraySize().value_or(0);
    // Row 0 is the header, so a file with just one row has no data. An unreadable count is taken
    // as 0 and ends here too.
    if (rowCount < 2) return false;
    const size_t idColumn = ReadHeader(reader);
    for (size_t row = 1; row < rowCount; ++row) {
        const auto cellCount = reader.GetArraySize();
        // The odd element is not consumed, so the next rows would stop at the same place.
        if (!cellCount) break;
        ReadRow(reader, *cellCount, idColumn);
    }
    return true;
}

// Returns the id column.
size_t RawDataTable_AsMultipleAttributeByteArray::ReadHeader(Reader& reader) {
    size_t idColumn = 0;
    m_attributeNames.resize(reader.GetArraySize().value_or(0));
    m_firstColumnOf.resize(m_attributeNames.size());
    for (size_t column = 0; column < m_attributeNames.size(); ++column) {
        m_attributeNames[column] = reader.ReadString().value_or("");
        if (m_attributeNames[column] == ATT_ID) idColumn = column;
        // emplace leaves an existing entry alone and returns it, so the names id, cost, cost give
        // 0, 1, 1.
        m_firstColumnOf[column] = m_columnOfName.emplace(m_attributeNames[column], column).first->second;
    }
    return idColumn;
}

// Cells that come before the id gather in withoutId. At the id column Register moves them into the
// table, and row then points at the stored vector, which takes the remaining cells. A row whose id
// cell is empty or absent is dropped with withoutId.
void RawDataTable_AsMultipleAttributeByteArray::ReadRow(Reader& reader, size_t cellCount, size_t idColumn) {
    RawDataDefinition withoutId;
    withoutId.reserve(cellCount);
    RawDataDefinition* row = &withoutId;
    for (size_t column = 0; column < cellCount; ++column) {
        const auto cell = reader.ReadString();
        if (!cell) return;
        // Skipped ahead of the checks below, so empty cells may stand beyond the header or under a
        // column without a name.
        if (cell->empty()) continue;
        if (column >= m_attributeNames.size()) {
            throw ArgumentOutOfRangeException(Format("A row has a value in column {0}, beyond the header", column));
        }
        const std::string_view name = m_attributeNames[column];
        if (name.empty()) throw ArgumentException(Format("A row has a value in column {0}, which has no name", column));
        // Only a column whose name came before can meet a cell of the same name in the row.
        const size_t first = m_firstColumnOf[column];
        // With the header id, cost, cost, a row 7, "", 5 stores 5 under column 1, while 7, 3, 5
        // throws.
        if (first != column && std::ranges::find(*row, first, &RawDataDefinition::value_type::first) != row->end()) {
            throw DuplicateKeyException(std::string(name));
        }
        row->emplace_back(first, *cell);
        if (column == idColumn) row = &Register(foundation::QsInt::Parse(*cell), std::exchange(withoutId, {}));
    }
    row->shrink_to_fit();
}

auto RawDataTable_AsMultipleAttributeByteArray::Register(int id, RawDataDefinition row) -> RawDataDefinition& {
    const auto [entry, isNew] = m_rawDataDefinitions.emplace(id, std::move(row));
    if (!isNew) throw DuplicateKeyException(ToText(id));
    // Comes after the duplicate check, so an id is listed once.
    AddDefinitionId(id);
    return entry->second;
}

std::optional<std::string_view> RawDataTable_AsMultipleAttributeByteArray::FindValue(int id,
                                                                                     std::string_view attName) const {
    const auto row = m_rawDataDefinitions.find(id);
    if (row == m_rawDataDefinitions.end()) throw KeyNotFoundException(Format("Table {0} has no row {1}", Id(), id));
    const auto column = m_columnOfName.find(attName);
    if (column == m_columnOfName.end()) return std::nullopt;
    const auto cell = std::ranges::find(row->second, column->second, &RawDataDefinition::value_type::first);
    // An empty cell was never stored, so it gives the same nullopt as an unknown attribute; only
    // an unknown row throws.
    return cell == row->second.end() ? std::nullopt : std::optional(cell->second);
}

void RawDataTable_AsMultipleAttributeByteArray::ExtendedUnload() {
    m_rawDataDefinitions.clear();
    m_attributeNames.clear();
    m_firstColumnOf.clear();
    m_columnOfName.clear();
    RawDataTable_AsByteArray::ExtendedUnload();
}

bool RawDataTable_AsSingleAttributeByteArray::ExtendedImport(Reader& reader) {
    const size_t count = reader.GetArraySize().value_or(0);
    for (size_t id = 0; id < count; ++id) {
        // An unreadable element still takes its place as an empty text, which keeps ids equal to
        // positions.
        m_values.push_back(reader.ReadString().value_or(""));
        AddDefinitionId(static_cast<int>(id));
    }
    return count > 0;
}

std::optional<std::string_view> RawDataTable_AsSingleAttributeByteArray::FindValue(int id, std::string_view) const {
    if (!HasIndex(m_values, id)) throw ArgumentOutOfRangeException(Format("Table {0} has no row {1}", Id(), id));
    return m_values[id];
}

void RawDataTable_AsSingleAttributeByteArray::ExtendedUnload() {
    m_values.clear();
    RawDataTable_AsByteArray::ExtendedUnload();
}

}  // namespace kinfolds::content
