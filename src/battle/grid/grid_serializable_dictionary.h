#pragma once

#include "battle/grid/cube_index.h"
#include "foundation/kernel/collections/serializable_dictionary.h"

namespace kinfolds::battle {

// A stored map keyed by the cells of a hex grid.
template <class T>
class GridSerializableDictionary : public foundation::SerializableDictionary<CubeIndex, T> {
public:
    GridSerializableDictionary() {
        this->KeysLabel = "Index";
        this->ValuesLabel = "Properties";
    }

    const std::vector<CubeIndex>& keys() const { return this->m_keys; }
};

}  // namespace kinfolds::battle
