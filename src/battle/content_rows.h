#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "base/format.h"
#include "content/framework/content_data_conversion_utils.h"
#include "content/framework/content_exceptions.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::battle {

// The row that a lookup found; for one that the rules cannot do without, so that a row missing is content that the game
// cannot use. `key` only words the error.
template <class Row>
const Row& Required(const Row* row, const FormatArg& key) {
    if (!row) {
        throw content::MissingContentException(
            Format("The content has no {0} for \"{1}\".", foundation::SimpleTypeName(typeid(Row)), key.ToString()));
    }
    return *row;
}

template <class Table>
const auto& RequiredRow(const Table* table, int id) {
    const auto* row = table->GetDefinition(id);
    return row ? *row : Required(row, id);
}

template <class Table>
const auto& RequiredRow(const Table* table, std::string_view sku) {
    const auto* row = table->GetDefinitionBySku(sku);
    return row ? *row : Required(row, sku);
}

// The parts of a ";" list.
inline std::vector<std::string> SplitList(std::string_view list) {
    return content::ContentDataConversionUtils::StringToArray(list);
}

}  // namespace kinfolds::battle
