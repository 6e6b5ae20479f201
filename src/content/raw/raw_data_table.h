#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/collections.h"

namespace kinfolds::content {

// The rows of one table as texts. A value is parsed at every read; a text that is no such number throws.
class IRawDataTable {
public:
    virtual ~IRawDataTable() = default;

    virtual int Id() const = 0;
    // -1 when no row has the sku.
    virtual int GetIdFromSku(std::string_view sku) const = 0;
    virtual const std::vector<int>& GetDefinitionIds() const = 0;
    // Rows without a sku are left out.
    virtual const std::vector<std::string>& GetDefinitionSkus() const = 0;
    // Throws once for a repeated sku; the first row of a sku wins.
    virtual void LoadSkuToIds() const = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Unload() = 0;
    virtual bool HasDefinition(int id) const = 0;
    virtual bool HasAttribute(std::string_view attName) const = 0;

    // Only a table given in memory answers nothing for a missing value; a file's is empty.
    virtual std::optional<std::string> GetAttributeAsString(int id, std::string_view attName) const = 0;
    virtual uint8_t GetAttributeAsBoolAsByte(int id, std::string_view attName) const = 0;
    virtual uint8_t GetAttributeAsByte(int id, std::string_view attName) const = 0;
    virtual int16_t GetAttributeAsShort(int id, std::string_view attName) const = 0;
    virtual int GetAttributeAsInt(int id, std::string_view attName) const = 0;
    virtual int64_t GetAttributeAsLong(int id, std::string_view attName) const = 0;
    virtual float GetAttributeAsFloat(int id, std::string_view attName) const = 0;
    virtual double GetAttributeAsDouble(int id, std::string_view attName) const = 0;
};

// What all forms of raw table share: the row ids, the sku lookup and the parsing of values.
class RawDataTable : public IRawDataTable {
public:
    static constexpr std::string_view ATT_ID = "id";
    static constexpr std::string_view ATT_SKU = "sku";

    explicit RawDataTable(int id) : m_id(id) {}

    int Id() const override { return m_id; }
    int GetIdFromSku(std::string_view sku) const override;
    const std::vector<int>& GetDefinitionIds() const override { return m_definitionIds; }
    const std::vector<std::string>& GetDefinitionSkus() const override;
    void LoadSkuToIds() const override;
    bool IsLoaded() const override { return m_isLoaded; }
    void Unload() override;
    bool HasDefinition(int id) const override { return m_knownIds.contains(id); }

    std::optional<std::string> GetAttributeAsString(int id, std::string_view attName) const override;
    uint8_t GetAttributeAsBoolAsByte(int id, std::string_view attName) const override;
    uint8_t GetAttributeAsByte(int id, std::string_view attName) const override;
    int16_t GetAttributeAsShort(int id, std::string_view attName) const override;
    int GetAttributeAsInt(int id, std::string_view attName) const override;
    int64_t GetAttributeAsLong(int id, std::string_view attName) const override;
    float GetAttributeAsFloat(int id, std::string_view attName) const override;
    double GetAttributeAsDouble(int id, std::string_view attName) const override;

protected:
    // The cell's text, or nothing when the row has no value for the attribute.
    virtual std::optional<std::string_view> FindValue(int id, std::string_view attName) const = 0;
    // Whether a missing value reads as "" and 0. Otherwise it is no text, and as a number an error.
    virtual bool HasDefaultValues() const { return true; }
    virtual void ExtendedUnload() = 0;

    void AddDefinitionId(int id);
    // Forgets the rows, also those that a failed import left behind.
    void ClearRows();

    bool m_isLoaded = false;

private:
    bool NeedsToLoadSkuToIds() const { return !m_skuToIds && HasAttribute(ATT_SKU); }
    template <class Parser>
    auto ReadNumber(int id, std::string_view attName) const;

    int m_id;
    std::vector<int> m_definitionIds;
    std::unordered_set<int> m_knownIds;
    mutable std::vector<std::string> m_definitionSkus;
    mutable bool m_hasDefinitionSkus = false;
    // Lets a sku be looked up without being copied into a string.
    struct SkuHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    mutable std::optional<std::unordered_map<std::string, int, SkuHash, std::equal_to<>>> m_skuToIds;
};

// A table given in memory. Its attribute names are those of its first row.
class RawDataTable_AsStringArray final : public RawDataTable {
public:
    using Rows = OrderedMap<int, std::map<std::string, std::string, std::less<>>>;

    RawDataTable_AsStringArray(int id, Rows definitions) : RawDataTable(id), m_definitions(std::move(definitions)) {}

    void Load();
    bool HasAttribute(std::string_view attName) const override;

private:
    std::optional<std::string_view> FindValue(int id, std::string_view attName) const override;
    bool HasDefaultValues() const override { return false; }
    void ExtendedUnload() override {}

    Rows m_definitions;
};

}  // namespace kinfolds::content
