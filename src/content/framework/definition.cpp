/*
 * Turns the text of a patch or a cell of the raw table into the typed fields of a row. The typed
 * getters, setters and readers are thin fronts for three templates, GetAttribute, SetField and
 * Fill, which take a format type that pairs a parser with a raw table getter. Fill goes through
 * GetAttribute and so sees patches from the callback in the shared bindings, while SetField works
 * on the text it is handed and does not ask the callback.
 */
#include "content/framework/definition.h"

#include "content/raw/raw_data_table.h"
#include "foundation/kernel/qs_numbers.h"

namespace kinfolds::content {
namespace {

// How a field of one type is parsed from a patch and read from a raw table.
template <class T>
struct FormatOf;

template <class T, class Parser, T (IRawDataTable::*Getter)(int, std::string_view) const>
struct NumberFormat {
    using Value = T;
    static constexpr auto ReadRaw = Getter;
    static bool TryParse(const std::string& text, T& value) { return Parser::TryParse(text, value); }
};

template <>
struct FormatOf<uint8_t> : NumberFormat<uint8_t, foundation::QsByte, &IRawDataTable::GetAttributeAsByte> {};
template <>
struct FormatOf<int16_t> : NumberFormat<int16_t, foundation::QsShort, &IRawDataTable::GetAttributeAsShort> {};
template <>
struct FormatOf<int> : NumberFormat<int, foundation::QsInt, &IRawDataTable::GetAttributeAsInt> {};
template <>
struct FormatOf<int64_t> : NumberFormat<int64_t, foundation::QsLong, &IRawDataTable::GetAttributeAsLong> {};
template <>
struct FormatOf<float> : NumberFormat<float, foundation::QsFloat, &IRawDataTable::GetAttributeAsFloat> {};
template <>
struct FormatOf<double> : NumberFormat<double, foundation::QsDouble, &IRawDataTable::GetAttributeAsDouble> {};

template <>
struct FormatOf<AttributeText> {
    using Value = AttributeText;
    static constexpr auto ReadRaw = &IRawDataTable::GetAttributeAsString;
    // Any text parses, even "", so a patch with empty text replaces the shipped text instead of
    // falling back to it.
    static bool TryParse(const std::string& text, Value& value) {
        value = text;
        return true;
    }
};

// Flags share uint8_t with plain bytes, so FormatOf cannot pick this by type and the flag methods
// have to name it.
struct FlagFormat {
    using Value = uint8_t;
    static constexpr auto ReadRaw = &IRawDataTable::GetAttributeAsBoolAsByte;
    static bool TryParse(const std::string& text, Value& value) {
        return foundation::QsBool::TryParseToByte(text, value);
    }
};

}  // namespace

// Indexing adds an empty binding when the table has none yet. The reference kept to it survives
// later insertions, since an unordered_map does not move its elements, but not the erasing of that
// entry. m_bindings keeps the map itself alive.
Definition::Definition(int id, int tableId, const std::shared_ptr<ContentBindings>& bindings)
    : m_id(id), m_bindings(bindings), m_binding(bindings->ByTableId[tableId]) {}

Definition::~Definition() = default;

void Definition::Reset() {
    // Init runs last, so that an override sees the fields already cleared.
    ExtendedReset();
    Init();
}

void Definition::LoadUpfront(const IRawDataTable* table) {
    ExtendedLoadUpfront(table);
    Init();
}

ESetAttributeError Definition::SetAttribute(std::string_view attName, const AttributeText& attValue) {
    const ESetAttributeError error = ExtendedSetAttribute(attName, attValue);
    // A refused patch does not reach the hook. The base ExtendedSetAttribute accepts any name, so
    // a row that does not override it gets the hook for each patch.
    if (error == ESetAttributeError::None) OnSetAttribute(attName);
    return error;
}

ESetAttributeError Definition::ExtendedSetAttribute(std::string_view, const AttributeText&) {
    return ESetAttributeError::None;
}

template <class Format>
typename Format::Value Definition::GetAttribute(const IRawDataTable& table, std::string_view attName) const {
    if (const auto& overlay = m_bindings->GetAttributeDelegateCallback) {
        typename Format::Value value{};
        const AttributeText patch = overlay(table.Id(), m_id, attName);
        if (patch && Format::TryParse(*patch, value)) return value;
    }
    return (table.*Format::ReadRaw)(m_id, attName);
}

uint8_t Definition::GetAttributeAsBoolAsByte(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FlagFormat>(table, attName);
}

uint8_t Definition::GetAttributeAsByte(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<uint8_t>>(table, attName);
}

int16_t Definition::GetAttributeAsShort(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<int16_t>>(table, attName);
}

int Definition::GetAttributeAsInt(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<int>>(table, attName);
}

int64_t Definition::GetAttributeAsLong(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<int64_t>>(table, attName);
}

float Definition::GetAttributeAsFloat(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<float>>(table, attName);
}

double Definition::GetAttributeAsDouble(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<double>>(table, attName);
}

AttributeText Definition::GetAttributeAsString(const IRawDataTable& table, std::string_view attName) const {
    return GetAttribute<FormatOf<AttributeText>>(table, attName);
}

// Stores a patch in the field, or takes it back when attValue holds nothing. The result is built
// in a local and moved over at the end, so an error leaves the field as it was.
template <class Format>
ESetAttributeError Definition::SetField(ELoadStrategy loadStrategy, const IRawDataTable* table,
                                        std::string_view attName, const AttributeText& attValue,
                                        typename Format::Value& field) const {
    typename Format::Value value{};
    if (!attValue) {
        SetDefault(value);
        // An on-demand field is left at the sentinel, and its next Read fetches it again. An
        // upfront one takes the shipped value now, straight from the raw table and past the
        // callback.
        if (loadStrategy == ELoadStrategy::Upfront && table) value = (table->*Format::ReadRaw)(m_id, attName);
    } else if (!Format::TryParse(*attValue, value)) {
        return ESetAttributeError::InvalidDataType;
    } else if (std::is_integral_v<typename Format::Value> && IsDefault(value)) {
        // A whole number equal to its sentinel would look unread. An int patch that parses to
        // 2147483647, which is DefaultInt, is therefore refused, while 2147483646 is stored.
        return ESetAttributeError::InvalidDataValue;
    }
    field = std::move(value);
    return ESetAttributeError::None;
}

template <class T>
ESetAttributeError Definition::SetAttribute(ELoadStrategy loadStrategy, const IRawDataTable* table,
                                            std::string_view attName, const AttributeText& attValue, T& field) const {
    return SetField<FormatOf<T>>(loadStrategy, table, attName, attValue, field);
}

// The template's body is visible only here, so each field type needs an instantiation for rows in
// other source files to link against.
#define INSTANTIATE_SETTER(T)                                                                                   \
    template ESetAttributeError Definition::SetAttribute(ELoadStrategy, const IRawDataTable*, std::string_view, \
                                                         const AttributeText&, T&) const;

INSTANTIATE_SETTER(uint8_t)
INSTANTIATE_SETTER(int16_t)
INSTANTIATE_SETTER(int)
INSTANTIATE_SETTER(int64_t)
INSTANTIATE_SETTER(float)
INSTANTIATE_SETTER(double)
INSTANTIATE_SETTER(AttributeText)

ESetAttributeError Definition::SetAttributeAsBoolAsByte(ELoadStrategy loadStrategy, const IRawDataTable* table,
                                                        std::string_view attName, const AttributeText& attValue,
                                                        uint8_t& field) const {
    return SetField<FlagFormat>(loadStrategy, table, attName, attValue, field);
}

// False when the field is unread and there is no table left to read it from.
template <class Format>
bool Definition::Fill(typename Format::Value& field, std::string_view attName) const {
    if (!IsDefault(field)) return true;
    if (!RawTable()) return false;
    // A fetched value that equals the sentinel, such as a text cell that gives nothing, still
    // counts as unread, so the next read fetches it again.
    field = GetAttribute<Format>(*RawTable(), attName);
    return true;
}

bool Definition::Read(uint8_t& field, std::string_view attName) const {
    return Fill<FlagFormat>(field, attName) && field == 1;
}

int Definition::Read(int& field, std::string_view attName) const {
    return Fill<FormatOf<int>>(field, attName) ? field : 0;
}

int64_t Definition::Read(int64_t& field, std::string_view attName) const {
    return Fill<FormatOf<int64_t>>(field, attName) ? field : 0;
}

float Definition::Read(float& field, std::string_view attName) const {
    return Fill<FormatOf<float>>(field, attName) ? field : 0;
}

// The reference points into the row's own field, or at a static string when there is no text, so
// it outlives the call. Text from the field is good only until that field is reset or patched.
const std::string& Definition::Read(AttributeText& field, std::string_view attName) const {
    static const std::string s_empty;
    return Fill<FormatOf<AttributeText>>(field, attName) && field ? *field : s_empty;
}

}  // namespace kinfolds::content
