/*
 * Gets an enum value's name from its protobuf descriptor by number, and recases schema spellings
 * by looking at each character together with the one before it.
 */
#include "protocol/enum_names.h"

#include <google/protobuf/descriptor.h>

namespace kinfolds::protocol {
namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

std::string PascalCase(std::string_view schemaName) {
    constexpr char caseDistance = 'a' - 'A';
    std::string result;
    // Starting as if after an underscore makes the first letter a word start.
    char previous = '_';
    for (const char c : schemaName) {
        if (previous == '_' && IsLower(c)) {
            result += static_cast<char>(c - caseDistance);
        } else if (IsUpper(previous) && IsUpper(c)) {
            result += static_cast<char>(c + caseDistance);
        } else if (c != '_') {
            result += c;
        }
        // This is the source character, not the one written: in "SLp" the L is lowered because S
        // precedes it.
        previous = c;
    }
    return result;
}

std::string SchemaName(const pb::EnumDescriptor* type, int value) {
    const auto* declared = type->FindValueByNumber(value);
    return declared ? declared->name() : std::to_string(value);
}

}  // namespace kinfolds::protocol
