#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kinfolds::content {

class IContentFactory;
class IRawDataTable;

// OnDemand reads an attribute at its first use; Upfront reads every row when its table is loaded.
enum class ELoadStrategy { OnDemand = 0, Upfront = 1 };
enum class ESetAttributeError { None = 0, InvalidAttributeName = 1, InvalidDataType = 2, InvalidDataValue = 3 };

// A patched value; nothing stands for the shipped one.
using AttributeText = std::optional<std::string>;
using GetAttributeDelegate = std::function<AttributeText(int tableId, int definitionId, std::string_view attName)>;

// What the tables and rows of one set of content share. Each factory has its own, so the game and the local server
// can each load a set in one process.
struct ContentBindings {
    struct TableBinding {
        std::shared_ptr<IRawDataTable> Table;
        ELoadStrategy LoadStrategy = ELoadStrategy::OnDemand;
    };

    IContentFactory* Factory = nullptr;
    GetAttributeDelegate GetAttributeDelegateCallback;
    std::unordered_map<int, TableBinding> ByTableId;
};

// A row as the content framework sees it.
class IDefinition {
public:
    virtual ~IDefinition() = default;

    virtual int Id() const = 0;
    virtual const std::string& Sku() const = 0;
    virtual void Reset() = 0;
    virtual void LoadUpfront(const IRawDataTable* table) = 0;
    virtual ESetAttributeError SetAttribute(std::string_view attName, const AttributeText& attValue) = 0;
};

// The base of all rows. A row keeps each attribute in a field that holds its type's sentinel until the first read,
// which asks for a patched value and then the raw table. A value that has been read is kept, so it cannot shift
// mid-battle.
class Definition : public IDefinition {
public:
    static constexpr std::string_view AttId = "id";
    static constexpr std::string_view AttSku = "sku";

    static constexpr uint8_t DefaultByte = 255;
    static constexpr int16_t DefaultShort = std::numeric_limits<int16_t>::max();
    static constexpr int DefaultInt = std::numeric_limits<int>::max();
    static constexpr int64_t DefaultLong = std::numeric_limits<int64_t>::max();
    static constexpr float DefaultFloat = std::numeric_limits<float>::quiet_NaN();
    static constexpr double DefaultDouble = std::numeric_limits<double>::quiet_NaN();
    static constexpr std::nullopt_t DefaultString = std::nullopt;

    Definition(int id, int tableId, const std::shared_ptr<ContentBindings>& bindings);
    ~Definition() override;

    int Id() const override { return m_id; }
    void Reset() override;
    void LoadUpfront(const IRawDataTable* table) override;
    ESetAttributeError SetAttribute(std::string_view attName, const AttributeText& attValue) override;

protected:
    virtual void Init() {}
    virtual void ExtendedReset() {}
    virtual void ExtendedLoadUpfront(const IRawDataTable* table) {}
    virtual ESetAttributeError ExtendedSetAttribute(std::string_view attName, const AttributeText& attValue);
    virtual void OnSetAttribute(std::string_view attName) {}

    // Null once the factory has been unloaded.
    const IRawDataTable* RawTable() const { return m_binding.Table.get(); }
    ELoadStrategy LoadStrategy() const { return m_binding.LoadStrategy; }

    static void SetDefault(uint8_t& field) { field = DefaultByte; }
    static void SetDefault(int16_t& field) { field = DefaultShort; }
    static void SetDefault(int& field) { field = DefaultInt; }
    static void SetDefault(int64_t& field) { field = DefaultLong; }
    static void SetDefault(float& field) { field = DefaultFloat; }
    static void SetDefault(double& field) { field = DefaultDouble; }
    static void SetDefault(AttributeText& field) { field = DefaultString; }
    static bool IsDefault(uint8_t field) { return field == DefaultByte; }
    static bool IsDefault(int16_t field) { return field == DefaultShort; }
    static bool IsDefault(int field) { return field == DefaultInt; }
    static bool IsDefault(int64_t field) { return field == DefaultLong; }
    static bool IsDefault(float field) { return std::isnan(field); }
    static bool IsDefault(double field) { return std::isnan(field); }
    static bool IsDefault(const AttributeText& field) { return !field; }

    // The patched value if there is one and it parses, else the raw table's.
    uint8_t GetAttributeAsBoolAsByte(const IRawDataTable& table, std::string_view attName) const;
    uint8_t GetAttributeAsByte(const IRawDataTable& table, std::string_view attName) const;
    int16_t GetAttributeAsShort(const IRawDataTable& table, std::string_view attName) const;
    int GetAttributeAsInt(const IRawDataTable& table, std::string_view attName) const;
    int64_t GetAttributeAsLong(const IRawDataTable& table, std::string_view attName) const;
    float GetAttributeAsFloat(const IRawDataTable& table, std::string_view attName) const;
    double GetAttributeAsDouble(const IRawDataTable& table, std::string_view attName) const;
    AttributeText GetAttributeAsString(const IRawDataTable& table, std::string_view attName) const;

    // For rows that store patches in their fields. No value reverts to the shipped one. T is one of the field types
    // above.
    template <class T>
    ESetAttributeError SetAttribute(ELoadStrategy loadStrategy, const IRawDataTable* table, std::string_view attName,
                                    const AttributeText& attValue, T& field) const;
    ESetAttributeError SetAttributeAsBoolAsByte(ELoadStrategy loadStrategy, const IRawDataTable* table,
                                                std::string_view attName, const AttributeText& attValue,
                                                uint8_t& field) const;

    // A property's value: the field, fetched first if it holds the sentinel. Without a raw table that gives "", 0 or
    // false. A byte field is a flag.
    bool Read(uint8_t& field, std::string_view attName) const;
    int Read(int& field, std::string_view attName) const;
    int64_t Read(int64_t& field, std::string_view attName) const;
    float Read(float& field, std::string_view attName) const;
    const std::string& Read(AttributeText& field, std::string_view attName) const;

    // Reads into the field whatever it holds.
    template <class T>
    void Fetch(T& field, std::string_view attName) const {
        SetDefault(field);
        Read(field, attName);
    }

private:
    template <class Format>
    typename Format::Value GetAttribute(const IRawDataTable& table, std::string_view attName) const;
    template <class Format>
    ESetAttributeError SetField(ELoadStrategy loadStrategy, const IRawDataTable* table, std::string_view attName,
                                const AttributeText& attValue, typename Format::Value& field) const;
    template <class Format>
    bool Fill(typename Format::Value& field, std::string_view attName) const;

    int m_id;
    std::shared_ptr<const ContentBindings> m_bindings;
    const ContentBindings::TableBinding& m_binding;
};

}  // namespace kinfolds::content
