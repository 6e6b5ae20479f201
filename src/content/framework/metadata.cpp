/*
 * Implements the metadata row on top of Definition's sentinel fields, with one list of text fields
 * serving reset, upfront load and patching, and the revision handled apart because it is an int.
 */
#include "content/framework/metadata.h"

namespace kinfolds::content {

std::vector<std::pair<std::string_view, AttributeText*>> MetadataDefinition::TextFields() {
    return {{AttSku, &m_sku},
            {AttCrc, &m_crc},
            {AttGameVersion, &m_gameVersion},
            {AttExporterVersion, &m_exporterVersion},
            {AttExportTime, &m_exportTime}};
}

void MetadataDefinition::ExtendedReset() {
    SetDefault(m_revision);
    for (const auto& [name, field] : TextFields()) {
        SetDefault(*field);
    }
}

// The table passed in is not used: Fetch reads through RawTable and the patch callback, so patched
// values are included.
void MetadataDefinition::ExtendedLoadUpfront(const IRawDataTable*) {
    Fetch(m_revision, AttRevision);
    for (const auto& [name, field] : TextFields()) {
        Fetch(*field, name);
    }
}

ESetAttributeError MetadataDefinition::ExtendedSetAttribute(std::string_view attName, const AttributeText& attValue) {
    if (attName == AttRevision) return SetAttribute(LoadStrategy(), RawTable(), attName, attValue, m_revision);
    for (const auto& [name, field] : TextFields()) {
        if (attName == name) return SetAttribute(LoadStrategy(), RawTable(), attName, attValue, *field);
    }
    return ESetAttributeError::InvalidAttributeName;
}

// Casts sideways between two unrelated bases of the row, which needs dynamic_cast. A null row
// stays null.
const IMetadataDefinition* MetadataTable::GetDefinition(int id) const {
    return dynamic_cast<const IMetadataDefinition*>(GetBaseDefinition(id));
}

}  // namespace kinfolds::content
