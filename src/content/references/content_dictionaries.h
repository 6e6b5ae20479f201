#pragma once

#include "foundation/kernel/collections/serializable_dictionary.h"

namespace kinfolds::content {

// A stored map keyed by the ids of rows. The tables only tell an editor which ids to offer.
template <class T>
class ContentIdSerializableDictionary : public foundation::SerializableDictionary<int, T> {
public:
    explicit ContentIdSerializableDictionary(std::vector<int> ids = {}) : tableIds(std::move(ids)) {
        this->KeysLabel = "Content Id";
    }

    std::vector<int> tableIds;
};

// The same, keyed by sku.
template <class T>
class SkuSerializableDictionary : public foundation::SerializableDictionary<std::string, T> {
public:
    explicit SkuSerializableDictionary(std::vector<int> ids = {}) : tableIds(std::move(ids)) {
        this->KeysLabel = "Sku";
    }

    const std::vector<std::string>& keys() const { return this->m_keys; }

    std::vector<int> tableIds;
};

}  // namespace kinfolds::content
