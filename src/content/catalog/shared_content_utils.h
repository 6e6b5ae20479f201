#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kinfolds::content {

class IConsumerDefinition;
class IKinfoldsContentCatalog;

// Reaches a row, or one of its texts, by names that are only known at run time, as in a reward expression.
// A missing table or row is logged.
class SharedContentUtils {
public:
    static const IConsumerDefinition* GetDefinition(const IKinfoldsContentCatalog& catalog, std::string_view tableName,
                                                    std::string_view sku);
    // Nothing when the row lacks the attribute; InvalidCastException when it is not text.
    static std::optional<std::string> GetContent(const IKinfoldsContentCatalog& catalog, std::string_view tableName,
                                                 std::string_view sku, std::string_view attributeName);
    static std::string CapitalizeFirst(std::string_view text);
};

}  // namespace kinfolds::content
