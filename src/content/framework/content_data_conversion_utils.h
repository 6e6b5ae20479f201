#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/collections.h"
#include "base/json_fwd.h"
#include "content/framework/content_exceptions.h"
#include "foundation/kernel/value_types.h"

namespace kinfolds::content {

// Turns content cells that hold more than one value, and the properties of JSON scripts, into typed values.
class ContentDataConversionUtils {
public:
    // "0.5:2".
    static foundation::Range StringToRange(std::string_view value);
    // Splits at ";", keeping empty parts. The empty text has no parts.
    static std::vector<std::string> StringToArray(std::string_view input);
    // A part that is no integer gives 0, so the empty text gives one 0.
    static std::vector<int> StringToIntArray(std::string_view input);
    // Entries without a key or without exactly one value are skipped; a bad number or a repeated key throws.
    static OrderedMap<std::string, int> StringToIntDictionary(std::string_view input, char entriesSeparator = ';',
                                                              char keyValueSeparator = ':');
    static OrderedMap<std::string, float> StringToFloatDictionary(std::string_view input, char entriesSeparator = ';',
                                                                  char keyValueSeparator = ':');

    // T is bool, int, float, std::string or Json. A JSON null counts as present, and as a string it is empty. The
    // throwing forms raise MissingContentException with the key as its message.
    template <class T>
    static T GetJsonValueOrDefault(const Json& node, const std::string& key, T defaultValue);
    template <class T>
    static T GetJsonValueOrThrowException(const Json& node, const std::string& key);
    template <class T>
    static std::optional<std::vector<T>> GetJsonArrayOrDefault(const Json& node, const std::string& key,
                                                               bool nullAsDefault);
    template <class T>
    static std::vector<T> GetJsonArrayOrThrowException(const Json& node, const std::string& key);
    template <class T>
    static std::optional<OrderedMap<std::string, T>> GetJsonDictionaryOrDefault(const Json& node,
                                                                                const std::string& key,
                                                                                bool nullAsDefault);
    template <class T>
    static OrderedMap<std::string, T> GetJsonDictionaryOrThrowException(const Json& node, const std::string& key);
};

class ContentValidationUtils {
public:
    // Whether every ";"-separated part is an integer. The empty text is valid.
    static bool ValidateIntArrayInput(std::string_view input, std::string& errorMsg);
};

}  // namespace kinfolds::content
