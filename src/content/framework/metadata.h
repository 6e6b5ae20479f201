/*
 * Gives typed, read-only access to the metadata row through two interfaces. MetadataTable finds or
 * makes the row through Table, and the row's getters fill a field from the patch callback or the
 * raw table while it still holds its sentinel. Resetting or patching the row changes those same
 * fields, so text references obtained earlier should not be kept across it.
 */
#pragma once

#include "content/framework/table.h"

namespace kinfolds::content {

// The metadata table follows the content tables, so its id is their number.
struct MetadataInfo {
    static constexpr const char* TableName = "Metadata";
    static constexpr const char* FileName = "metadata";
};

// Says which content was shipped. The content updater reads the row with id 1.
class IMetadataDefinition {
public:
    virtual ~IMetadataDefinition() = default;

    virtual int Revision() const = 0;
    virtual const std::string& Crc() const = 0;
    virtual const std::string& GameVersion() const = 0;
    virtual const std::string& ExporterVersion() const = 0;
    virtual const std::string& ExportTime() const = 0;
};

class IMetadataTable {
public:
    virtual ~IMetadataTable() = default;

    virtual const IMetadataDefinition* GetDefinition(int id) const = 0;
};

// Unlike the game's rows, it takes a patch into its fields at once.
class MetadataDefinition final : public Definition, public IMetadataDefinition {
public:
    // Each name serves both to look up the raw cell and to match an incoming patch.
    static constexpr std::string_view AttRevision = "revision";
    static constexpr std::string_view AttCrc = "crc";
    static constexpr std::string_view AttGameVersion = "gameVersion";
    static constexpr std::string_view AttExporterVersion = "exporterVersion";
    static constexpr std::string_view AttExportTime = "exportTime";

    using Definition::Definition;

    const std::string& Sku() const override { return Read(m_sku, AttSku); }
    int Revision() const override { return Read(m_revision, AttRevision); }
    const std::string& Crc() const override { return Read(m_crc, AttCrc); }
    const std::string& GameVersion() const override { return Read(m_gameVersion, AttGameVersion); }
    const std::string& ExporterVersion() const override { return Read(m_exporterVersion, AttExporterVersion); }
    const std::string& ExportTime() const override { return Read(m_exportTime, AttExportTime); }

private:
    void ExtendedReset() override;
    void ExtendedLoadUpfront(const IRawDataTable* table) override;
    ESetAttributeError ExtendedSetAttribute(std::string_view attName, const AttributeText& attValue) override;
    // Pointers into this row, paired with their attribute names. A text field left out of the list
    // would be neither reset, loaded upfront nor patchable.
    std::vector<std::pair<std::string_view, AttributeText*>> TextFields();

    // Mutable because the const getters store what they fetch.
    mutable AttributeText m_sku;
    // Zero is not the int sentinel, so Revision returns 0 without a fetch until Reset or
    // LoadUpfront has run. Table resets an on-demand row as it makes it.
    mutable int m_revision = 0;
    mutable AttributeText m_crc;
    mutable AttributeText m_gameVersion;
    mutable AttributeText m_exporterVersion;
    mutable AttributeText m_exportTime;
};

class MetadataTable final : public Table, public IMetadataTable {
public:
    using Table::Table;

    const IMetadataDefinition* GetDefinition(int id) const override;
};

}  // namespace kinfolds::content
