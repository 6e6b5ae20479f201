#include "foundation/tooling/scripts_builder.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "foundation/text/string_utils.h"

namespace kinfolds::foundation {
namespace {

using google::protobuf::FieldDescriptor;

bool ImportComesFirst(const std::string& left, const std::string& right) {
    for (const char* prefix : {"Engine", "System", "Velmora"}) {
        const bool leftMatches = left.starts_with(prefix);
        const bool rightMatches = right.starts_with(prefix);
        if (leftMatches != rightMatches) return leftMatches;
        if (leftMatches) return left.size() < right.size();
    }
    return StringUtils::Capitalize(left, CapitalStyle::LowerCase) <
           StringUtils::Capitalize(right, CapitalStyle::LowerCase);
}

std::string TypeText(const FieldDescriptor& field) {
    switch (field.type()) {
        case FieldDescriptor::TYPE_MESSAGE:
            return SerializableProtobufBuilder::GetSerializedClassFullName(field.message_type()->full_name());
        case FieldDescriptor::TYPE_ENUM:
            return SerializableProtobufBuilder::GetSerializedClassFullName(field.enum_type()->full_name());
        case FieldDescriptor::TYPE_DOUBLE: return "System.Double";
        case FieldDescriptor::TYPE_FLOAT: return "System.Single";
        case FieldDescriptor::TYPE_INT64:
        case FieldDescriptor::TYPE_SINT64:
        case FieldDescriptor::TYPE_SFIXED64: return "System.Int64";
        case FieldDescriptor::TYPE_UINT64:
        case FieldDescriptor::TYPE_FIXED64: return "System.UInt64";
        case FieldDescriptor::TYPE_INT32:
        case FieldDescriptor::TYPE_SINT32:
        case FieldDescriptor::TYPE_SFIXED32: return "System.Int32";
        case FieldDescriptor::TYPE_UINT32:
        case FieldDescriptor::TYPE_FIXED32: return "System.UInt32";
        case FieldDescriptor::TYPE_BOOL: return "System.Boolean";
        case FieldDescriptor::TYPE_STRING: return "System.String";
        default:
            throw ArgumentException(
                Format("Protobuf Field type {0} not supported!", ScriptsBuilder::ToPascalCase(field.type_name())));
    }
}

}  // namespace

std::string ScriptsBuilder::ToCamelCase(std::string_view text) {
    return StringUtils::FirstLetterToLower(ToPascalCase(text));
}

std::string ScriptsBuilder::ToPascalCase(std::string_view text) {
    std::string result;
    for (const auto& piece : Split(text, '_')) {
        result += StringUtils::FirstLetterToUpper(piece);
    }
    return result;
}

void ScriptsBuilder::SetIndentLevel(int level) {
    m_indentLevel = std::max(0, level);
}

ScriptsBuilder& ScriptsBuilder::Reset() {
    m_stringBuilder.clear();
    m_uniqueNamespaceImports.clear();
    m_indentLevel = 0;
    m_braceStack = 0;
    return *this;
}

ScriptsBuilder& ScriptsBuilder::Append(std::string_view text, int repeatCount) {
    for (int i = 0; i < repeatCount; ++i) {
        m_stringBuilder += text;
    }
    return *this;
}

ScriptsBuilder& ScriptsBuilder::AppendIndented(std::string_view text) {
    return Append(m_settings.indentStr, m_indentLevel).Append(text);
}

ScriptsBuilder& ScriptsBuilder::AppendLine() {
    return Append("\n");
}

ScriptsBuilder& ScriptsBuilder::AppendLineIndented(std::string_view text) {
    for (const auto& line : Split(text, '\n')) {
        AppendIndented(line).AppendLine();
    }
    return *this;
}

ScriptsBuilder& ScriptsBuilder::OpenBrace() {
    AppendLineIndented("{");
    ++m_indentLevel;
    ++m_braceStack;
    return *this;
}

ScriptsBuilder& ScriptsBuilder::CloseBrace(bool addSemicolon) {
    SetIndentLevel(m_indentLevel - 1);
    --m_braceStack;
    return AppendLineIndented(addSemicolon ? "};" : "}");
}

ScriptsBuilder& ScriptsBuilder::OpenRegion(std::string_view name) {
    constexpr int kLineWidth = 80;
    constexpr int kTabWidth = 4;
    const std::string heading = "#region " + std::string(name) + " ";
    return AppendIndented(heading)
        .Append("-", kLineWidth - static_cast<int>(heading.size()) - kTabWidth * m_indentLevel)
        .AppendLine();
}

ScriptsBuilder& ScriptsBuilder::CloseRegion() {
    return AppendLineIndented("#endregion");
}

ScriptsBuilder& ScriptsBuilder::RegisterNamespaceImport(std::string name) {
    m_uniqueNamespaceImports.insert(std::move(name));
    return *this;
}

ScriptsBuilder& ScriptsBuilder::AppendNamespaceImports() {
    std::vector<std::string> names(m_uniqueNamespaceImports.begin(), m_uniqueNamespaceImports.end());
    std::ranges::stable_sort(names, ImportComesFirst);
    for (const std::string& name : names) {
        AppendLineIndented("using " + name + ";");
    }
    return *this;
}

std::string ScriptsBuilder::ToString() const {
    if (m_braceStack != 0) {
        throw BraceStackException(Format("Mismatching amount of open and closed braces!\n{0} {1}",
                                         std::abs(m_braceStack),
                                         m_braceStack > 0 ? "additional open braces" : "additional closing braces"));
    }
    return m_stringBuilder;
}

std::string SerializableProtobufBuilder::GetSerializedClassFullName(std::string_view fullName) {
    const std::string outer = GetNamespace(fullName);
    return (outer.empty() ? "" : outer + ".") + "Serializable." + GetClassName(fullName);
}

std::string SerializableProtobufBuilder::GetClassName(std::string_view fullName) {
    const size_t dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

std::string SerializableProtobufBuilder::GetNamespace(std::string_view fullName) {
    const size_t dot = fullName.rfind('.');
    return std::string(fullName.substr(0, dot == std::string_view::npos ? 0 : dot));
}

std::string SerializableProtobufBuilder::GenerateSerializableClass(const google::protobuf::Descriptor& message) {
    Reset();
    for (const char* name : {"System", "System.Collections.Generic", "Velmora.Quastel.EditorGuiUtils"}) {
        RegisterNamespaceImport(name);
    }
    AppendNamespaceImports().AppendLine();
    AppendLineIndented("namespace " + GetNamespace(GetSerializedClassFullName(message.full_name()))).OpenBrace();
    AppendLineIndented("[Serializable]")
        .AppendLineIndented("public class " + GetClassName(message.full_name()))
        .OpenBrace();
    for (int i = 0; i < message.field_count(); ++i) {
        AppendField(*message.field(i));
    }
    return CloseBrace().CloseBrace().ToString();
}

void SerializableProtobufBuilder::AppendField(const FieldDescriptor& field) {
    if (field.is_map()) return AppendMapField(field);
    const std::string type = field.is_repeated() ? "List<" + TypeText(field) + ">" : TypeText(field);
    AppendLineIndented("public " + type + " " + field.name() + ";");
}

void SerializableProtobufBuilder::AppendMapField(const FieldDescriptor& field) {
    const FieldDescriptor* key = field.message_type()->FindFieldByNumber(1);
    const FieldDescriptor* value = field.message_type()->FindFieldByNumber(2);
    if (!key || !value) throw ArgumentException("Invalid map field: " + field.name());

    const std::string className = ToPascalCase(field.name()) + "Dictionary";
    AppendLine();
    AppendLineIndented("public class " + className + " : SerializableDictionary<" + TypeText(*key) + ", " +
                       TypeText(*value) + "> { }");
    AppendLineIndented("public " + className + " " + field.name() + ";").AppendLine();
}

}  // namespace kinfolds::foundation
