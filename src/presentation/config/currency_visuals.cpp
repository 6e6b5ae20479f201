/*
 * Finds the look of a currency in steps: the catalog gives the definition for a sku, the sku of
 * its type picks a collection, and a virtual call lets that collection choose the entry.
 * Collections fall back to a mock entry, and gear tries the look of its gear type before that. The
 * database itself has no placeholder to offer, so its callers must expect null for an unknown
 * currency or a type without a collection.
 */
#include "presentation/config/currency_visuals.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "content/tables/gear.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/hero_visuals_config.h"

namespace kinfolds::presentation {

using content::IKinfoldsContentCatalog;
using foundation::LogChannels;

void SingleIconVisualsConfig::Describe(engine::Fields<SingleIconVisualsConfig>& fields) {
    fields.Optional("m_uiIcon", &SingleIconVisualsConfig::m_uiIcon);
}

void PlainCurrencyVisualsConfig::Describe(engine::Fields<PlainCurrencyVisualsConfig>& fields) {
    fields.Optional("m_uiIcon", &PlainCurrencyVisualsConfig::m_uiIcon);
    fields.Optional("m_uiIconLarge", &PlainCurrencyVisualsConfig::m_uiIconLarge);
    fields.Optional("m_color", &PlainCurrencyVisualsConfig::m_color);
}

template <class T>
void CurrencyVisualsCollectionOf<T>::Describe(engine::Fields<CurrencyVisualsCollectionOf>& fields) {
    fields.Optional("m_currencyVisualsPerSku", &CurrencyVisualsCollectionOf::m_currencyVisualsPerSku);
    // This and the generic entry are required because the lookups hand them out unchecked. Without
    // the mock, a sku that has no entry would end in null where callers count on a placeholder.
    fields.Required("m_mockVisualsConfig", &CurrencyVisualsCollectionOf::m_mockVisualsConfig);
    fields.Required("m_genericVisualConfig", &CurrencyVisualsCollectionOf::m_genericVisualConfig);
}

// Goes through the virtual GetConcreteVisualsConfig, so that an override, such as the one for
// gear, also serves callers that know only the interface. Turning the result into the interface
// pointer needs the full definition of T, hence the include of the hero config above.
template <class T>
std::shared_ptr<ICurrencyVisualsConfig> CurrencyVisualsCollectionOf<T>::GetVisualsConfig(
    const std::string& contentSku, const IKinfoldsContentCatalog& catalog) const {
    return GetConcreteVisualsConfig(contentSku, catalog);
}

template <class T>
std::shared_ptr<T> CurrencyVisualsCollectionOf<T>::GetConcreteVisualsConfig(const std::string& contentSku,
                                                                            const IKinfoldsContentCatalog&) const {
    // An empty sku and "generic" are answered inside Find, so with both special entries set only a
    // real sku without an entry gets as far as the warning.
    if (auto found = Find(m_currencyVisualsPerSku, contentSku)) return found;
    LogChannels::Assets().LogWarningFormat(
        "Currency with sku {0} does not have any visuals configured. A mock value will be returned.", contentSku);
    return m_mockVisualsConfig;
}

// Skips Find on purpose of its contract: neither the empty sku nor "generic" is special here,
// nothing is logged, and no mock hides a missing entry.
template <class T>
std::shared_ptr<T> CurrencyVisualsCollectionOf<T>::FindBySku(const std::string& contentSku) const {
    return ValueOr(m_currencyVisualsPerSku, contentSku);
}

// Tests the special skus before the dictionary. "" gives the mock without a warning, and "generic"
// gives the generic entry even if `entries` has a key of that name. The dictionary is a parameter
// so that gear can run the same rules over its types.
template <class T>
std::shared_ptr<T> CurrencyVisualsCollectionOf<T>::Find(const Entries& entries, const std::string& sku) const {
    if (sku.empty()) return m_mockVisualsConfig;
    return sku == "generic" ? m_genericVisualConfig : ValueOr(entries, sku);
}

// The template bodies live in this file, so each entry class needs an instantiation here to match
// the extern declaration in the header. A collection of a new class without one would not link.
template class CurrencyVisualsCollectionOf<HeroVisualsConfig>;
template class CurrencyVisualsCollectionOf<GearVisualsConfig>;
template class CurrencyVisualsCollectionOf<HeroShardsVisualsConfig>;
template class CurrencyVisualsCollectionOf<PlainCurrencyVisualsConfig>;

void GearVisualsCollection::Describe(engine::Fields<GearVisualsCollection>& fields) {
    // This static Describe hides the one of the base, so the base fields must be pulled in by
    // name. Without this line the entries by sku, the mock and the generic entry would go
    // undescribed.
    fields.Base<CurrencyVisualsCollectionOf>();
    fields.Optional("m_visualsPerGearType", &GearVisualsCollection::m_visualsPerGearType);
}

// Tries the item's own entry, then the entry of its gear type, then the mock. An item without an
// entry whose type has one thus gets the look of the type, with no warning. The catalog is asked
// only when the first step fails; an item it does not know has no type and goes straight to the
// mock.
std::shared_ptr<GearVisualsConfig> GearVisualsCollection::GetConcreteVisualsConfig(
    const std::string& contentSku, const IKinfoldsContentCatalog& catalog) const {
    if (auto own = Find(m_currencyVisualsPerSku, contentSku)) return own;
    const auto* gear = catalog.GetTable<content::IGearTable>()->GetDefinitionBySku(contentSku);
    return OrMock(gear ? ValueOr(m_visualsPerGearType, gear->TypeSku()) : nullptr, contentSku);
}

// Runs Find over the dictionary of gear types instead of the one of items, so "" and "generic"
// mean the same here as they do for an item.
std::shared_ptr<GearVisualsConfig> GearVisualsCollection::GetDefaultVisualsConfig(
    const std::string& contentSku, const IKinfoldsContentCatalog&) const {
    return OrMock(Find(m_visualsPerGearType, contentSku), contentSku);
}

// The shared last step of both gear lookups. The sku serves only the warning, which is logged just
// when nothing was found.
std::shared_ptr<GearVisualsConfig> GearVisualsCollection::OrMock(std::shared_ptr<GearVisualsConfig> found,
                                                                 const std::string& sku) const {
    if (found) return found;
    LogChannels::Assets().LogWarningFormat(
        "Gear with sku {0} does not have any visuals configured. A mock value will be returned.", sku);
    return m_mockVisualsConfig;
}

void CurrencyVisualsDatabase::Describe(engine::Fields<CurrencyVisualsDatabase>& fields) {
    fields.Optional("m_collectionsPerTypeSku", &CurrencyVisualsDatabase::m_collectionsPerTypeSku);
}

// The dictionary stores base pointers, so the cast checks the class. A collection of another class
// under the hero key gives null, just as a missing one does.
std::shared_ptr<HeroVisualsCollection> CurrencyVisualsDatabase::heroVisualsCollection() const {
    return std::dynamic_pointer_cast<HeroVisualsCollection>(ValueOr(m_collectionsPerTypeSku, kHeroTypeSku));
}

std::shared_ptr<GearVisualsCollection> CurrencyVisualsDatabase::gearVisualsCollection() const {
    return std::dynamic_pointer_cast<GearVisualsCollection>(ValueOr(m_collectionsPerTypeSku, kGearTypeSku));
}

std::shared_ptr<CurrencyVisualsCollection> CurrencyVisualsDatabase::GetCollectionForType(
    const content::ICurrencyTypeDefinition& type) const {
    return ValueOr(m_collectionsPerTypeSku, type.Sku());
}

// The catalog comes first, so the collection's own answers for "" and "generic" are reached from
// here only if the catalog defines a currency with that sku.
std::shared_ptr<ICurrencyVisualsConfig> CurrencyVisualsDatabase::GetVisualsConfig(
    const std::string& contentSku, const content::IConsumerContentCatalog& catalog) const {
    const auto* currency = catalog.CurrencyTable()->GetDefinitionBySku(contentSku);
    // Without a definition there is no type, and so no collection whose mock could stand in. The
    // result is null and the log is an error rather than a warning.
    if (!currency) {
        LogChannels::Assets().LogErrorFormat("Could not find currency definition with sku {0}", contentSku);
        return nullptr;
    }
    const auto collection = GetCollectionForType(*currency->CurrencyTypeDef());
    // A type without a collection gives null with no message from here.
    return collection ? collection->GetVisualsConfig(contentSku, catalog) : nullptr;
}

}  // namespace kinfolds::presentation
