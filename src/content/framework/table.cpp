/*
 * Creates rows through the factory in the shared bindings and hands out plain pointers to them. A
 * map finds the current row for an id, while a separate list owns the rows until the table is
 * destroyed. Load fills the listed rows of an upfront table; for an on-demand table it just sets
 * the flag, and lookups do not check that flag.
 */
#include "content/framework/table.h"

#include "content/framework/content_factory.h"
#include "content/raw/raw_data_table.h"

namespace kinfolds::content {

Table::Table(int id, std::shared_ptr<IRawDataTable> rawDataTable, ELoadStrategy loadStrategy,
             std::shared_ptr<const ContentBindings> bindings)
    : m_id(id),
      m_rawDataTable(std::move(rawDataTable)),
      m_loadStrategy(loadStrategy),
      m_bindings(std::move(bindings)) {}

Table::~Table() = default;

void Table::Load() {
    if (m_isLoaded) return;
    m_isLoaded = true;
    if (m_loadStrategy != ELoadStrategy::Upfront || !m_rawDataTable) return;
    for (int id : m_rawDataTable->GetDefinitionIds()) {
        if (IDefinition* definition = GetBaseDefinition(id)) definition->LoadUpfront(m_rawDataTable.get());
    }
    m_rawDataTable->LoadSkuToIds();
}

void Table::Unload() {
    if (!m_isLoaded) return;
    m_isLoaded = false;
    // A later lookup makes a new object, so pointers taken before and after the unload differ for
    // the same id.
    m_definitions.clear();
}

const std::vector<int>& Table::GetDefinitionIds() const {
    static const std::vector<int> s_none;
    return m_rawDataTable ? m_rawDataTable->GetDefinitionIds() : s_none;
}

const std::vector<std::string>& Table::GetDefinitionSkus() const {
    static const std::vector<std::string> s_none;
    return m_rawDataTable ? m_rawDataTable->GetDefinitionSkus() : s_none;
}

int Table::GetIdFromSku(std::string_view sku) const {
    return m_rawDataTable ? m_rawDataTable->GetIdFromSku(sku) : -1;
}

IDefinition* Table::GetBaseDefinition(int id) const {
    if (IDefinition* known = ValueOr(m_definitions, id)) return known;
    return !m_rawDataTable || m_rawDataTable->HasDefinition(id) ? CreateDefinition(id) : nullptr;
}

IDefinition* Table::CreateDefinition(int id) const {
    auto definition = m_bindings->Factory ? m_bindings->Factory->CreateDefinition(m_id, id) : nullptr;
    if (!definition) return nullptr;
    // Puts the sentinels in place so that the first reads fetch. Upfront rows get their values
    // from LoadUpfront instead.
    if (m_loadStrategy == ELoadStrategy::OnDemand) definition->Reset();
    // Growing the vector moves the owning pointers and not the rows, so the pointer in the map
    // stays good.
    return m_definitions[id] = m_everyDefinition.emplace_back(std::move(definition)).get();
}

}  // namespace kinfolds::content
