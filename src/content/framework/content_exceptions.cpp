#include "content/framework/content_exceptions.h"

#include "base/format.h"
#include "base/text.h"
#include "content/catalog/consumer_table.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::content {
namespace {

std::string Or(const std::string& message, const char* fallback) {
    return message.empty() ? fallback : message;
}

std::string IfGiven(const char* pattern, const std::string& value) {
    return value.empty() ? "" : Format(pattern, value);
}

std::string Found(const std::string& found, const ExpectedValues& expected, const char* end) {
    return Format("\nFound \"{0}\"", found) + (expected ? ", Expected [ " + Join(*expected, ", ") + end : "");
}

std::string Duplicated(const char* label, const std::string& key, const std::string& table,
                       const std::string& message) {
    if (message.empty()) {
        return Format("Duplicated {0} \"{1}\"{2}!", ToLower(label), key, IfGiven(" in table \"{0}\"", table));
    }
    return Format("{0}\n{1} \"{2}\"{3}", message, label, key, IfGiven(", Table \"{0}\"", table));
}

}  // namespace

DefinitionInfo::DefinitionInfo(const IConsumerDefinition* definition) {
    if (definition) *this = {foundation::SimpleTypeName(typeid(*definition)), definition->Id(), definition->Sku()};
}

DefinitionInfo::DefinitionInfo(std::string_view className, int id, std::string_view sku)
    : text(Format("\n at {0} with Id {1} (Sku {2})", className, id, sku)) {}

ContentException::ContentException(const std::string& message, const std::string& columnName, const DefinitionInfo& def)
    : Exception(Or(message, "Content Exception!") + IfGiven("\nat Column \"{0}\"", columnName) + def.text) {}

UnusableCellException::UnusableCellException(std::string_view table, std::string_view sku, std::string_view column,
                                             std::string_view problem)
    : ContentException(Format("{0}, row {1}, column {2}: {3}", table, sku, column, problem)) {}

DuplicatedIdException::DuplicatedIdException(int id, const std::string& tableName, const std::string& message)
    : ContentException(Duplicated("Id", ToText(id), tableName, message)) {}

DuplicatedSkuException::DuplicatedSkuException(const std::string& sku, const std::string& tableName,
                                               const std::string& message)
    : ContentException(Duplicated("Sku", sku, tableName, message)) {}

MissingContentException::MissingContentException(const std::string& message, const std::string& columnName,
                                                 const DefinitionInfo& def)
    : ContentException(
          Or(message, "Missing critical content!") + IfGiven("\nRequired property \"{0}\" was not found.", columnName),
          {}, def) {}

TypeNotFoundException::TypeNotFoundException(const std::string& foundType, const ExpectedValues& expectedTypes,
                                             const std::string& message, const std::string& columnName,
                                             const DefinitionInfo& def)
    : ContentException(Or(message, "Unexpected type!") + Found(foundType, expectedTypes, " ]."), columnName, def) {}

TypeNotFoundException::TypeNotFoundException(const std::string& message, const std::string& columnName,
                                             const DefinitionInfo& def)
    : ContentException(Or(message, "Unexpected type!"), columnName, def) {}

UnexpectedValueException::UnexpectedValueException(const std::string& foundValue, const ExpectedValues& acceptedValues,
                                                   const std::string& message, const std::string& columnName,
                                                   const DefinitionInfo& def)
    : ContentException(Or(message, "Unexpected value!") + Found(foundValue, acceptedValues, " ]"), columnName, def) {}

UnknownSkuException::UnknownSkuException(const std::string& foundSku, const ExpectedValues& targetTables,
                                         const std::string& message, const std::string& columnName,
                                         const DefinitionInfo& def)
    : ContentException(
          Format("{0}\nSku \"{1}\" does not exist in {2}.", Or(message, "Unknwon sku!"), foundSku,
                 targetTables ? "tables [ " + Join(*targetTables, ", ") + " ]" : "any of the current content tables"),
          columnName, def) {}

UnknownSkuException::UnknownSkuException(const std::string& message, const std::string& columnName,
                                         const DefinitionInfo& def)
    : ContentException(Or(message, "Unknwon sku!"), columnName, def) {}

}  // namespace kinfolds::content
