#pragma once

#include "content/references/content_dictionaries.h"
#include "presentation/config/currency_visuals_config.h"

namespace kinfolds::content {
class IConsumerContentCatalog;
class ICurrencyTypeDefinition;
class IKinfoldsContentCatalog;
}  // namespace kinfolds::content

// How everything that can be owned looks, by sku. A sku without an entry is warned about and gets a placeholder.
namespace kinfolds::presentation {

class HeroVisualsConfig;

// An entry with one picture for every size.
class SingleIconVisualsConfig : public engine::Asset, public ICurrencyVisualsConfig {
public:
    static void Describe(engine::Fields<SingleIconVisualsConfig>& fields);

    const engine::AssetReference& GetUIIcon(IconSize) const override { return m_uiIcon; }
    engine::Color GetUIColor() const override { return engine::Color::White(); }

private:
    engine::AssetReference m_uiIcon;
};

class GearVisualsConfig : public SingleIconVisualsConfig {};
class HeroShardsVisualsConfig : public SingleIconVisualsConfig {};

class PlainCurrencyVisualsConfig : public engine::Asset, public ICurrencyVisualsConfig {
public:
    static void Describe(engine::Fields<PlainCurrencyVisualsConfig>& fields);

    const engine::AssetReference& GetUIIcon(IconSize size) const override {
        return size == IconSize::Small ? m_uiIcon : m_uiIconLarge;
    }
    engine::Color GetUIColor() const override { return m_color; }

private:
    engine::AssetReference m_uiIcon;
    engine::AssetReference m_uiIconLarge;
    engine::Color m_color;
};

class ICurrencyVisualsCollection {
public:
    virtual ~ICurrencyVisualsCollection() = default;

    virtual std::shared_ptr<ICurrencyVisualsConfig> GetVisualsConfig(
        const std::string& contentSku, const content::IKinfoldsContentCatalog& catalog) const = 0;
};

// The visuals of one type of currency.
class CurrencyVisualsCollection : public engine::Asset, public ICurrencyVisualsCollection {};

// A collection whose entries are of one class. The sku "generic" stands for any currency of the type.
template <class T>
class CurrencyVisualsCollectionOf : public CurrencyVisualsCollection {
public:
    static void Describe(engine::Fields<CurrencyVisualsCollectionOf>& fields);
    void OnLoaded() override { m_currencyVisualsPerSku.tableIds = tableIds(); }

    std::shared_ptr<ICurrencyVisualsConfig> GetVisualsConfig(
        const std::string& contentSku, const content::IKinfoldsContentCatalog& catalog) const override;
    // The content tables that the keys come from.
    virtual std::vector<int> tableIds() const = 0;
    virtual std::shared_ptr<T> GetConcreteVisualsConfig(const std::string& contentSku,
                                                        const content::IKinfoldsContentCatalog& catalog) const;
    const std::shared_ptr<T>& genericVisualsConfig() const { return m_genericVisualConfig; }
    // By sku alone, for tools that run without the content; null when the sku has no entry of its own.
    std::shared_ptr<T> FindBySku(const std::string& contentSku) const;

protected:
    using Entries = content::SkuSerializableDictionary<std::shared_ptr<T>>;

    // Also answers for the empty and the generic sku; null for a sku that `entries` lacks.
    std::shared_ptr<T> Find(const Entries& entries, const std::string& sku) const;

    Entries m_currencyVisualsPerSku;
    std::shared_ptr<T> m_mockVisualsConfig;
    std::shared_ptr<T> m_genericVisualConfig;
};

extern template class CurrencyVisualsCollectionOf<HeroVisualsConfig>;
extern template class CurrencyVisualsCollectionOf<GearVisualsConfig>;
extern template class CurrencyVisualsCollectionOf<HeroShardsVisualsConfig>;
extern template class CurrencyVisualsCollectionOf<PlainCurrencyVisualsConfig>;

class HeroVisualsCollection : public CurrencyVisualsCollectionOf<HeroVisualsConfig> {
public:
    std::vector<int> tableIds() const override { return {31}; }
};

class HeroShardsVisualsCollection : public CurrencyVisualsCollectionOf<HeroShardsVisualsConfig> {
public:
    std::vector<int> tableIds() const override { return {38}; }
};

class PlainCurrencyVisualsCollection : public CurrencyVisualsCollectionOf<PlainCurrencyVisualsConfig> {
public:
    std::vector<int> tableIds() const override { return {14}; }
};

// Gear without an entry of its own looks like its gear type.
class GearVisualsCollection : public CurrencyVisualsCollectionOf<GearVisualsConfig> {
public:
    static void Describe(engine::Fields<GearVisualsCollection>& fields);

    std::vector<int> tableIds() const override { return {23}; }
    std::shared_ptr<GearVisualsConfig> GetConcreteVisualsConfig(
        const std::string& contentSku, const content::IKinfoldsContentCatalog& catalog) const override;
    // By the sku of a gear type.
    std::shared_ptr<GearVisualsConfig> GetDefaultVisualsConfig(const std::string& contentSku,
                                                               const content::IKinfoldsContentCatalog& catalog) const;

private:
    std::shared_ptr<GearVisualsConfig> OrMock(std::shared_ptr<GearVisualsConfig> found, const std::string& sku) const;

    Entries m_visualsPerGearType{std::vector{30}};
};

// The collections, by the sku of their currency type.
class CurrencyVisualsDatabase : public engine::Asset {
public:
    static constexpr const char* kHeroTypeSku = "currency_hero";
    static constexpr const char* kGearTypeSku = "currency_gear";

    static void Describe(engine::Fields<CurrencyVisualsDatabase>& fields);

    // Each of these is null when there is none.
    std::shared_ptr<HeroVisualsCollection> heroVisualsCollection() const;
    std::shared_ptr<GearVisualsCollection> gearVisualsCollection() const;
    std::shared_ptr<CurrencyVisualsCollection> GetCollectionForType(const content::ICurrencyTypeDefinition& type) const;
    std::shared_ptr<ICurrencyVisualsConfig> GetVisualsConfig(const std::string& contentSku,
                                                             const content::IConsumerContentCatalog& catalog) const;

private:
    foundation::SerializableDictionary<std::string, std::shared_ptr<CurrencyVisualsCollection>> m_collectionsPerTypeSku;
};

}  // namespace kinfolds::presentation
