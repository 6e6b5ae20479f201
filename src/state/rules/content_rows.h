#pragma once

#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds::state {

// The row of an id that the caller has every reason to trust; throws when there is none.
template <class Table>
const auto& RequireRow(const Table* table, int id) {
    const auto* row = table->GetDefinition(id);
    if (!row) throw KeyNotFoundException(Format("The content has no row with id {0}.", id));
    return *row;
}

}  // namespace kinfolds::state
