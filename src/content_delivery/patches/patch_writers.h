#pragma once

#include "content/framework/content_updater.h"
#include "protocol/fwd.h"
#include "velmora/quastel/protobuf/content.pb.h"

namespace kinfolds::content {
class IContentCatalog;
}

namespace kinfolds::content_delivery {

using content::AttributeText;
using content::SetAttributeByDefinitionIdDelegate;
using content::SetAttributeByDefinitionSkuDelegate;
using PatchList = pb::RepeatedPtrField<qs::DeltaPatch>;

// A cell as the content framework parses it; nothing for a cell without a value.
AttributeText GetContentValue(const qs::ContentValue& value);

// The cell in the first patch of that table, or null.
const qs::ContentValue* FindCell(const PatchList& patches, std::string_view tableName, std::string_view sku,
                                 std::string_view attName);

// Nothing when the table or the row does not exist.
std::optional<std::string> FindSku(const content::IContentCatalog* catalog, std::string_view tableName,
                                   int definitionId);

// The writers that are told of each cell that is patched or reverted, in the order they were added. Rows and cells are
// walked by sorted key.
struct PatchWriters {
    // Applying passes over unknown rows and empty cells; reverting resets every cell that the patches name.
    enum class Pass { Apply, Revert };
    template <class Writer>
    using List = std::vector<std::pair<const Owner*, Writer>>;

    // Takes out the owner's latest writer.
    template <class Writer>
    static void Remove(List<Writer>& writers, const Owner* owner) {
        const auto latest =
            std::find_if(writers.rbegin(), writers.rend(), [&](const auto& entry) { return entry.first == owner; });
        if (latest != writers.rend()) writers.erase(std::next(latest).base());
    }

    void WriteBySku(const content::IContentCatalog* catalog, const PatchList& patches, Pass pass) const;
    void WriteById(const content::IContentCatalog* catalog, const PatchList& patches, Pass pass) const;

    List<SetAttributeByDefinitionIdDelegate> m_setAttByDefinitionIdDelegate;
    List<SetAttributeByDefinitionSkuDelegate> m_setAttByDefinitionSkuDelegate;
};

}  // namespace kinfolds::content_delivery
