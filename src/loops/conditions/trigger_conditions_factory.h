#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/format.h"
#include "base/numbers.h"
#include "foundation/kernel/type_name.h"
#include "foundation/triggers/trigger_condition.h"

namespace kinfolds::loops {

// Reads the conditions that content writes as text, such as "playerLevel:5;loopRank:loop_coins:2".
struct TriggerConditionsFactory {
    using Tokens = std::vector<std::string>;

    // A condition of an unknown type is left out; a bad parameter throws.
    static foundation::TriggerConditions ParseConditions(const std::string& text);
    // Null for an unknown type.
    static std::shared_ptr<foundation::TriggerCondition> CreateFromString(const std::string& text);

    // The parameter as an int, a float, a bool or a text.
    template <class T>
    static T GetValueOrThrowException(const Tokens& tokens, int index, const std::string& conditionSku,
                                      const std::string& source) {
        const std::string& raw = RequireToken(tokens, index, conditionSku, source);
        const auto require = [&](std::optional<T> value, const char* typeName) {
            if (!value) throw CreateWrongFormatException(typeName, raw, index, conditionSku, source);
            return *value;
        };
        if constexpr (std::is_same_v<T, int>) {
            return require(ParseInteger(raw), "Int32");
        } else if constexpr (std::is_same_v<T, float>) {
            return require(TryParse<float>(PlainNumber(raw)), "Single");
        } else if constexpr (std::is_same_v<T, bool>) {
            return require(TryParse<bool>(raw), "Boolean");
        } else if constexpr (std::is_same_v<T, std::string>) {
            return raw;
        } else {
            throw InvalidOperationException(
                CreateErrorString(Format("Requested type {0} for parameter {1} (\"{2}\") is not supported.",
                                         foundation::SimpleTypeName(typeid(T)), index, raw),
                                  conditionSku, source));
        }
    }

    static std::string CreateErrorString(const std::string& message, const std::string& conditionSku,
                                         const std::string& source);
    static FormatException CreateWrongFormatException(const std::string& expectedType, const std::string& rawValue,
                                                      int index, const std::string& conditionSku,
                                                      const std::string& source);

private:
    static const std::string& RequireToken(const Tokens& tokens, int index, const std::string& conditionSku,
                                           const std::string& source);
    // Rewrites a number as a spreadsheet may have written it, "(1,200)" or "5-", in the plain form.
    static std::string PlainNumber(const std::string& raw);
    static std::optional<int> ParseInteger(const std::string& raw);
};

}  // namespace kinfolds::loops
