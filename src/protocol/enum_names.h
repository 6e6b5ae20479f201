#pragma once

#include <string>
#include <string_view>

#include <google/protobuf/generated_enum_reflection.h>

#include "protocol/fwd.h"

namespace kinfolds::protocol {

// "NOT_ENOUGH_SLpXP" gives "NotEnoughSlpXp".
std::string PascalCase(std::string_view schemaName);

// The name as the schema spells it; the number in decimal when the schema does not declare it.
std::string SchemaName(const pb::EnumDescriptor* type, int value);

template <class Enum>
std::string SchemaName(Enum value) {
    return SchemaName(pb::GetEnumDescriptor<Enum>(), static_cast<int>(value));
}

// The name for log lines and notices, such as "ErrorNotEnoughCurrencies", or the number.
template <class Enum>
std::string EnumName(Enum value) {
    return PascalCase(SchemaName(value));
}

}  // namespace kinfolds::protocol
