#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/exceptions.h"

namespace kinfolds::content {

class IConsumerDefinition;

// Says in an error message which row is at fault.
struct DefinitionInfo {
    DefinitionInfo() = default;
    DefinitionInfo(const IConsumerDefinition* definition);
    DefinitionInfo(std::string_view className, int id, std::string_view sku);

    // Empty for no row.
    std::string text;
};

using ExpectedValues = std::optional<std::vector<std::string>>;

// Content that the game cannot use. Empty arguments are left out of the message.
class ContentException : public Exception {
public:
    explicit ContentException(const std::string& message = {}, const std::string& columnName = {},
                              const DefinitionInfo& def = {});
};

// A cell that the game cannot use, named in one line by its table, row and column.
class UnusableCellException : public ContentException {
public:
    UnusableCellException(std::string_view table, std::string_view sku, std::string_view column,
                          std::string_view problem);
};

class DuplicatedIdException : public ContentException {
public:
    explicit DuplicatedIdException(int id, const std::string& tableName = {}, const std::string& message = {});
};

class DuplicatedSkuException : public ContentException {
public:
    explicit DuplicatedSkuException(const std::string& sku, const std::string& tableName = {},
                                    const std::string& message = {});
};

class MissingContentException : public ContentException {
public:
    explicit MissingContentException(const std::string& message = {}, const std::string& columnName = {},
                                     const DefinitionInfo& def = {});
};

class TypeNotFoundException : public ContentException {
public:
    TypeNotFoundException(const std::string& foundType, const ExpectedValues& expectedTypes,
                          const std::string& message = {}, const std::string& columnName = {},
                          const DefinitionInfo& def = {});
    explicit TypeNotFoundException(const std::string& message = {}, const std::string& columnName = {},
                                   const DefinitionInfo& def = {});
};

class UnexpectedValueException : public ContentException {
public:
    UnexpectedValueException(const std::string& foundValue, const ExpectedValues& acceptedValues,
                             const std::string& message = {}, const std::string& columnName = {},
                             const DefinitionInfo& def = {});
};

class UnknownSkuException : public ContentException {
public:
    UnknownSkuException(const std::string& foundSku, const ExpectedValues& targetTables,
                        const std::string& message = {}, const std::string& columnName = {},
                        const DefinitionInfo& def = {});
    explicit UnknownSkuException(const std::string& message = {}, const std::string& columnName = {},
                                 const DefinitionInfo& def = {});
};

// Two entries under a key that must be unique.
class DuplicateKeyException : public ArgumentException {
public:
    explicit DuplicateKeyException(const std::string& key)
        : ArgumentException("An item with the same key has already been added. Key: " + key) {}
};

// A table, attribute or JSON value is of another kind than the one asked for.
class InvalidCastException : public Exception {
public:
    using Exception::Exception;
};

// Lets an index be finished before a repeated key is reported, so that the rows after the repeat are not lost.
class DuplicateKeyReport {
public:
    void Note(std::string key) {
        if (!m_key) m_key = std::move(key);
    }
    void ThrowIfAny() const {
        if (m_key) throw DuplicateKeyException(*m_key);
    }

private:
    std::optional<std::string> m_key;
};

}  // namespace kinfolds::content
