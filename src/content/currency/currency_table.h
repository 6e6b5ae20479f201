#pragma once

#include "content/catalog/in_memory_table.h"
#include "content/tables/currency_type.h"

namespace kinfolds::content {

// Anything that can be owned: a plain currency, a hero or a gear item. It has the id and sku of its own table's row.
class ICurrencyDefinition : public IConsumerDefinition {
public:
    virtual const ICurrencyTypeDefinition* CurrencyTypeDef() const = 0;
    virtual const std::string& TidName() const = 0;
    virtual const std::string& TidDescription() const = 0;
    // Counted by amount, and not held as single items.
    virtual bool Fungible() const = 0;
};

class CurrencyDefinition final : public ICurrencyDefinition {
public:
    static constexpr const char* AttId = "id";
    static constexpr const char* AttSku = "sku";
    static constexpr const char* AttTidName = "tidName";
    static constexpr const char* AttTidDescription = "tidDescription";

    static constexpr const char* Plain = "currency_plain";
    static constexpr const char* Hero = "currency_hero";
    static constexpr const char* HeroShard = "currency_heroShard";
    static constexpr const char* Gear = "currency_gear";
    static constexpr const char* Generic = "generic";

    static constexpr const char* SkuSC = "sc";
    static constexpr const char* SkuHC = "hc";
    static constexpr const char* SkuXP = "xp";
    static constexpr const char* SkuSpecialXP = "specialXp";
    static constexpr const char* SkuGearSpecialXP = "gearSpecialXp";
    static constexpr const char* SkuPlayerXp = "playerXp";
    static constexpr const char* SkuLoopUpgrade = "loopUpgrade";
    static constexpr const char* SkuSingleHeroShopTicket = "singleHeroShopTicket";
    static constexpr const char* SkuHeroShopTicket = "heroShopTicket";
    static constexpr const char* SkuItemShopTicket = "itemShopTicket";

    static constexpr int IdSC = 160001;
    static constexpr int IdHC = 160002;
    static constexpr int IdXP = 160003;
    static constexpr int IdSpecialXP = 160004;
    static constexpr int IdPlayerXP = 160005;

    // Without a name of its own it takes its type's.
    CurrencyDefinition(const ICurrencyTypeDefinition& typeDef, int id, std::string sku, std::string tidName,
                       std::string tidDescription);

    int Id() const override { return m_id; }
    const std::string& Sku() const override { return m_sku; }
    const ICurrencyTypeDefinition* CurrencyTypeDef() const override { return m_currencyTypeDef; }
    const std::string& TidName() const override { return m_tidName; }
    const std::string& TidDescription() const override { return m_tidDescription; }
    bool Fungible() const override { return m_currencyTypeDef->Fungible(); }

private:
    const ICurrencyTypeDefinition* m_currencyTypeDef;
    int m_id;
    std::string m_sku;
    std::string m_tidName;
    std::string m_tidDescription;
};

class ICurrencyTable : public IConsumerTableOf<ICurrencyDefinition> {
public:
    // Empty for an unknown type.
    virtual const std::vector<int>& GetIdsForCurrencyType(int currencyTypeId) const = 0;
};

// Turns the rows of a currency type's target table into currencies.
class ICurrencyTableContentProvider {
public:
    virtual ~ICurrencyTableContentProvider() = default;

    virtual const ICurrencyTypeTable* currencyTypeTable() const = 0;
    virtual std::vector<CurrencyDefinition> CreateDefinitionsForTable(const ICurrencyTypeDefinition& typeDef) const = 0;
};

// The currencies of every type in one table.
class CurrencyTable final : public ConsumerTableByType<ICurrencyTable> {
public:
    void InitWithDefinitions(const ICurrencyTableContentProvider& contentProvider);
    const std::vector<int>& GetIdsForCurrencyType(int currencyTypeId) const override;

private:
    int TypeIdOf(const ICurrencyDefinition& row) const override { return row.CurrencyTypeDef()->Id(); }
};

}  // namespace kinfolds::content
