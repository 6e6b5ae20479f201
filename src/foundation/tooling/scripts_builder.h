#pragma once

#include <set>
#include <string>
#include <string_view>

#include "base/exceptions.h"

namespace google::protobuf {
class Descriptor;
class FieldDescriptor;
}  // namespace google::protobuf

namespace kinfolds::foundation {

// Writes the source text of script files for the authoring tools, keeping track of indentation,
// braces and imports. Every appending operation returns the builder, so calls chain.
class ScriptsBuilder {
public:
    struct Settings {
        std::string indentStr = "\t";
    };

    class BraceStackException : public Exception {
    public:
        using Exception::Exception;
    };

    static std::string ToCamelCase(std::string_view text);
    static std::string ToPascalCase(std::string_view text);

    ScriptsBuilder() = default;
    explicit ScriptsBuilder(Settings settings) : m_settings(std::move(settings)) {}
    virtual ~ScriptsBuilder() = default;

    int indentLevel() const { return m_indentLevel; }
    void SetIndentLevel(int level);

    virtual ScriptsBuilder& Reset();
    virtual ScriptsBuilder& Append(std::string_view text, int repeatCount = 1);
    virtual ScriptsBuilder& AppendIndented(std::string_view text);
    virtual ScriptsBuilder& AppendLine();
    virtual ScriptsBuilder& AppendLineIndented(std::string_view text);
    virtual ScriptsBuilder& OpenBrace();
    virtual ScriptsBuilder& CloseBrace(bool addSemicolon = false);
    virtual ScriptsBuilder& OpenRegion(std::string_view name);
    virtual ScriptsBuilder& CloseRegion();
    virtual ScriptsBuilder& RegisterNamespaceImport(std::string name);
    virtual ScriptsBuilder& AppendNamespaceImports();

    // Throws BraceStackException unless the braces balance.
    virtual std::string ToString() const;

private:
    Settings m_settings;
    std::string m_stringBuilder;
    std::set<std::string> m_uniqueNamespaceImports;
    int m_indentLevel = 0;
    int m_braceStack = 0;
};

// Writes the editable mirror class of a protocol message, as authored mock replies use it.
class SerializableProtobufBuilder : public ScriptsBuilder {
public:
    // "a.b.C" gives "a.b.Serializable.C".
    static std::string GetSerializedClassFullName(std::string_view fullName);
    static std::string GetClassName(std::string_view fullName);
    static std::string GetNamespace(std::string_view fullName);

    using ScriptsBuilder::ScriptsBuilder;

    std::string GenerateSerializableClass(const google::protobuf::Descriptor& message);

private:
    void AppendField(const google::protobuf::FieldDescriptor& field);
    void AppendMapField(const google::protobuf::FieldDescriptor& field);
};

}  // namespace kinfolds::foundation
