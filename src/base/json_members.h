#pragma once

#include "base/exceptions.h"
#include "base/format.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"

// Reading JSON documents whose member and enumeration names match in any letter case.
// A value that does not fit its type throws FormatException.
namespace kinfolds {

// Null for a member that is absent or null.
inline const Json* FindMember(const Json& object, std::string_view name) {
    if (!object.is_object()) throw FormatException(Format("Expected an object with '{0}'", name));
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (EqualsIgnoreCase(member.key(), name)) return member->is_null() ? nullptr : &*member;
    }
    return nullptr;
}

// A name or a number.
template <class E>
E ReadEnum(const std::string& text) {
    if (const auto named = ParseEnum<E>(text, true)) return *named;
    return static_cast<E>(Parse<int>(text));
}

// The type's default for an absent member.
template <class T>
T ReadMember(const Json& object, std::string_view name) {
    const Json* value = FindMember(object, name);
    if (!value) return T{};
    if (value->is_structured()) throw FormatException(Format("'{0}' must be a plain value", name));
    const std::string text = value->is_string() ? value->get<std::string>() : value->dump();
    if constexpr (std::is_enum_v<T>) {
        return ReadEnum<T>(text);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return text;
    } else {
        return Parse<T>(text);
    }
}

}  // namespace kinfolds
