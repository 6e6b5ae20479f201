#include "content/framework/content_data_conversion_utils.h"

#include "base/format.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds::content {
namespace {

using Utils = ContentDataConversionUtils;

std::optional<float> TryParseGroupedFloat(std::string_view text) {
    return TryParse<float>(ReplaceAll(text, ",", ""));
}

template <class T>
OrderedMap<std::string, T> ToDictionary(std::string_view input, char entriesSeparator, char keyValueSeparator,
                                        std::optional<T> (*parse)(std::string_view), const char* typeName) {
    OrderedMap<std::string, T> result;
    for (const std::string& entry : Split(input, entriesSeparator)) {
        const auto parts = Split(entry, keyValueSeparator);
        if (parts.size() != 2 || parts[0].empty()) continue;
        const auto value = parse(parts[1]);
        if (!value || !result.emplace(parts[0], *value).second) {
            throw Exception(Format("Error parsing {0}into {1}", parts[1], typeName));
        }
    }
    return result;
}

template <class T>
T Convert(const Json& value, const std::string& key) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else {
        if constexpr (std::is_same_v<T, std::string>) {
            if (value.is_null()) return {};
            if (value.is_string()) return value.get<std::string>();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (value.is_boolean()) return value.get<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
            if (value.is_number() && ToInt(value.get<double>()) == value.get<double>()) return value.get<int>();
        } else {
            if (value.is_number()) return value.get<T>();
        }
        throw InvalidCastException(Format("\"{0}\" cannot hold the value {1}", key, JsonText(value)));
    }
}

template <class T>
T Required(std::optional<T> value, const std::string& key) {
    if (!value) throw MissingContentException(key);
    return std::move(*value);
}

}  // namespace

foundation::Range Utils::StringToRange(std::string_view value) {
    const auto parts = Split(value, ':');
    const auto min = parts.size() >= 2 ? TryParseGroupedFloat(parts[0]) : std::nullopt;
    const auto max = min ? TryParseGroupedFloat(parts[1]) : std::nullopt;
    if (!max) throw FormatException(Format("\"{0}\" is not a range", value));
    return {*min, *max};
}

std::vector<std::string> Utils::StringToArray(std::string_view input) {
    return input.empty() ? std::vector<std::string>() : Split(input, ';');
}

std::vector<int> Utils::StringToIntArray(std::string_view input) {
    std::vector<int> values;
    for (const std::string& part : Split(input, ';')) {
        values.push_back(TryParse<int>(part).value_or(0));
    }
    return values;
}

OrderedMap<std::string, int> Utils::StringToIntDictionary(std::string_view input, char entriesSeparator,
                                                          char keyValueSeparator) {
    return ToDictionary(input, entriesSeparator, keyValueSeparator, &TryParse<int>, "an int");
}

OrderedMap<std::string, float> Utils::StringToFloatDictionary(std::string_view input, char entriesSeparator,
                                                              char keyValueSeparator) {
    return ToDictionary(input, entriesSeparator, keyValueSeparator, &TryParseGroupedFloat, "a float");
}

template <class T>
T Utils::GetJsonValueOrDefault(const Json& node, const std::string& key, T defaultValue) {
    return node.contains(key) ? Convert<T>(node.at(key), key) : defaultValue;
}

template <class T>
T Utils::GetJsonValueOrThrowException(const Json& node, const std::string& key) {
    if (!node.contains(key)) throw MissingContentException(key);
    return Convert<T>(node.at(key), key);
}

template <class T>
std::optional<std::vector<T>> Utils::GetJsonArrayOrDefault(const Json& node, const std::string& key,
                                                           bool nullAsDefault) {
    std::vector<T> items;
    if (!node.contains(key)) return nullAsDefault ? std::nullopt : std::optional(items);
    if (!node.at(key).is_array()) throw InvalidCastException(Format("\"{0}\" is not an array", key));
    for (const Json& item : node.at(key)) {
        items.push_back(Convert<T>(item, key));
    }
    return items;
}

template <class T>
std::vector<T> Utils::GetJsonArrayOrThrowException(const Json& node, const std::string& key) {
    return Required(GetJsonArrayOrDefault<T>(node, key, true), key);
}

template <class T>
std::optional<OrderedMap<std::string, T>> Utils::GetJsonDictionaryOrDefault(const Json& node, const std::string& key,
                                                                            bool nullAsDefault) {
    OrderedMap<std::string, T> entries;
    if (!node.contains(key)) return nullAsDefault ? std::nullopt : std::optional(entries);
    if (!node.at(key).is_object()) throw InvalidCastException(Format("\"{0}\" is not an object", key));
    for (const auto& entry : node.at(key).items()) {
        entries.emplace(entry.key(), Convert<T>(entry.value(), key));
    }
    return entries;
}

template <class T>
OrderedMap<std::string, T> Utils::GetJsonDictionaryOrThrowException(const Json& node, const std::string& key) {
    return Required(GetJsonDictionaryOrDefault<T>(node, key, true), key);
}

// Defined here for the types in use, which keeps the JSON library out of the header.
#define INSTANTIATE_JSON_READERS(T)                                                                                    \
    template T Utils::GetJsonValueOrDefault<T>(const Json&, const std::string&, T);                                    \
    template T Utils::GetJsonValueOrThrowException<T>(const Json&, const std::string&);                                \
    template std::optional<std::vector<T>> Utils::GetJsonArrayOrDefault<T>(const Json&, const std::string&, bool);     \
    template std::vector<T> Utils::GetJsonArrayOrThrowException<T>(const Json&, const std::string&);                   \
    template std::optional<OrderedMap<std::string, T>> Utils::GetJsonDictionaryOrDefault<T>(const Json&,               \
                                                                                            const std::string&, bool); \
    template OrderedMap<std::string, T> Utils::GetJsonDictionaryOrThrowException<T>(const Json&, const std::string&);

INSTANTIATE_JSON_READERS(bool)
INSTANTIATE_JSON_READERS(int)
INSTANTIATE_JSON_READERS(float)
INSTANTIATE_JSON_READERS(std::string)
INSTANTIATE_JSON_READERS(Json)

bool ContentValidationUtils::ValidateIntArrayInput(std::string_view input, std::string& errorMsg) {
    for (const std::string& part : Utils::StringToArray(input)) {
        if (TryParse<int>(part)) continue;
        errorMsg = "Error found while parsing " + part + " into an int.";
        return false;
    }
    errorMsg = "No errors.";
    return true;
}

}  // namespace kinfolds::content
