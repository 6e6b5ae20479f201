#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/numbers.h"

namespace kinfolds::foundation {

namespace JsonUtils {

// Throws when the member is there but is not a T.
template <class T>
T GetValue(const Json& object, const std::string& key, T defaultValue = {}) {
    const auto member = object.find(key);
    return member == object.end() ? defaultValue : member->template get<T>();
}

// The value of the first key that the object holds, or null.
const Json* GetValueWithMultipleKeys(const Json& object, const std::vector<std::string>& keys);

// Indented, one member to a line. An empty text stays empty; a malformed one throws FormatException.
std::string PrettyPrint(const std::string& text);
inline std::string PrettyPrint(const char* text) {
    return PrettyPrint(std::string(text));
}
std::string PrettyPrint(const Json& object);

}  // namespace JsonUtils

// Reads that never throw and never convert between kinds: a number is not a bool, and a text is not a
// number. The place is a key in an object or an index in an array. A failed read clears the value.
namespace JsonNodeExtensions {

const Json* Find(const Json& node, const std::string& key);
const Json* Find(const Json& node, int index);

template <class Place>
bool KeyExists(const Json& node, const Place& place) {
    return Find(node, place) != nullptr;
}

template <class Place>
bool TryGet(const Json& node, const Place& place, const Json*& value) {
    return (value = Find(node, place)) != nullptr;
}

template <class Place, class T>
bool TryGetKind(const Json& node, const Place& place, bool (Json::*isKind)() const noexcept, T& value) {
    value = T();
    const Json* found = Find(node, place);
    if (!found || !(found->*isKind)()) return false;
    if constexpr (std::is_pointer_v<T>) {
        value = found;
    } else if constexpr (std::is_same_v<T, int>) {
        value = ToInt(found->get<double>());
    } else {
        value = found->get<T>();
    }
    return true;
}

bool TryGetBoolean(const Json& node, const auto& place, bool& value) {
    return TryGetKind(node, place, &Json::is_boolean, value);
}
bool TryGetInt(const Json& node, const auto& place, int& value) {
    return TryGetKind(node, place, &Json::is_number, value);
}
bool TryGetDouble(const Json& node, const auto& place, double& value) {
    return TryGetKind(node, place, &Json::is_number, value);
}
bool TryGetString(const Json& node, const auto& place, std::string& value) {
    return TryGetKind(node, place, &Json::is_string, value);
}
bool TryGetArray(const Json& node, const auto& place, const Json*& value) {
    return TryGetKind(node, place, &Json::is_array, value);
}
bool TryGetObject(const Json& node, const auto& place, const Json*& value) {
    return TryGetKind(node, place, &Json::is_object, value);
}

}  // namespace JsonNodeExtensions

}  // namespace kinfolds::foundation
