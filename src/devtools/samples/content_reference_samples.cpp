/*
 * Fills in sample components that show how content ids and skus are picked in a template. Describe
 * names the fields to be loaded, and Layout says how an editor would group and mark the same
 * fields, tied to them only by name. The two dictionary samples carry their settings in
 * constructors instead. The id and sku versions mirror each other, so a change to one usually
 * calls for the same change in the other.
 */
#include "devtools/samples/content_reference_samples.h"

#include "content/tables/game_tables.h"

namespace kinfolds::devtools {

using Tables = content::GameTables;

// The fields are optional, so a template may fill in just some of them and leave the rest at their
// starting values.
void ContentIdListAttributeSample::Describe(engine::Fields<ContentIdListAttributeSample>& fields) {
    fields.Optional("m_allId", &ContentIdListAttributeSample::m_allId);
    fields.Optional("m_singleTableId", &ContentIdListAttributeSample::m_singleTableId);
    fields.Optional("m_multipleTablesId", &ContentIdListAttributeSample::m_multipleTablesId);
    fields.Optional("m_heroIdWithLinkedSku", &ContentIdListAttributeSample::m_heroIdWithLinkedSku);
    fields.Optional("m_heroSku", &ContentIdListAttributeSample::m_heroSku);
    fields.Optional("m_missionSku", &ContentIdListAttributeSample::m_missionSku);
    fields.Optional("m_invalidIdFieldName", &ContentIdListAttributeSample::m_invalidIdFieldName);
    fields.Optional("m_invalidIdFieldType", &ContentIdListAttributeSample::m_invalidIdFieldType);
    fields.Optional("m_invalidSku", &ContentIdListAttributeSample::m_invalidSku);
    fields.Optional("m_heroIds", &ContentIdListAttributeSample::m_heroIds);
}

// Builds a new list on each call, with the rows of a section next to each other in display order.
std::vector<SampleField<content::ContentIdListAttribute>> ContentIdListAttributeSample::Layout() {
    using Marker = content::ContentIdListAttribute;
    // A marker without tables sets no limit, and one with tables narrows the choice to them. A
    // second argument names the field linked to the id: m_heroIdWithLinkedSku names m_heroSku,
    // which has no marker because it is filled through that link. The error rows are wrong on
    // purpose: m_missionSku is a string with an id marker, "m_noSuchField" matches no field, and
    // m_invalidSku is a float. Correcting them would remove the cases they show.
    return {
        {"Standard use cases", "m_allId", Marker()},
        {"Standard use cases", "m_singleTableId", Marker(std::vector{Tables::HeroTableId})},
        {"Standard use cases", "m_multipleTablesId",
         Marker(std::vector{Tables::CurrencyPlainTableId, Tables::HeroTableId, Tables::HeroShardTableId})},
        {"Linked SKU field", "m_heroIdWithLinkedSku", Marker(std::vector{Tables::HeroTableId}, "m_heroSku")},
        {"Linked SKU field", "m_heroSku", std::nullopt},
        {"Error Handling", "m_missionSku", Marker()},
        {"Error Handling", "m_invalidIdFieldName", Marker(std::vector{Tables::HeroTableId}, "m_noSuchField")},
        {"Error Handling", "m_invalidIdFieldType", Marker(std::vector{Tables::HeroTableId}, "m_invalidSku")},
        {"Error Handling", "m_invalidSku", std::nullopt},
        {"Collections", "m_heroIds", Marker(std::vector{Tables::HeroTableId})},
    };
}

// The strings have to match the names used in Layout, as the compiler doesn't compare the two.
void SkuListAttributeSample::Describe(engine::Fields<SkuListAttributeSample>& fields) {
    fields.Optional("m_allSku", &SkuListAttributeSample::m_allSku);
    fields.Optional("m_singleTableSku", &SkuListAttributeSample::m_singleTableSku);
    fields.Optional("m_multipleTablesSku", &SkuListAttributeSample::m_multipleTablesSku);
    fields.Optional("m_heroSkuWithLinkedId", &SkuListAttributeSample::m_heroSkuWithLinkedId);
    fields.Optional("m_heroId", &SkuListAttributeSample::m_heroId);
    fields.Optional("m_missionId", &SkuListAttributeSample::m_missionId);
    fields.Optional("m_invalidIdFieldName", &SkuListAttributeSample::m_invalidIdFieldName);
    fields.Optional("m_invalidIdFieldType", &SkuListAttributeSample::m_invalidIdFieldType);
    fields.Optional("m_invalidId", &SkuListAttributeSample::m_invalidId);
    fields.Optional("m_heroSkus", &SkuListAttributeSample::m_heroSkus);
}

std::vector<SampleField<content::SkuListAttribute>> SkuListAttributeSample::Layout() {
    using Marker = content::SkuListAttribute;
    // The same cases with the roles swapped: the marked field holds a sku and its link names an
    // id. Here m_heroSkuWithLinkedId fills m_heroId. Among the deliberate errors, m_missionId is
    // an int under a sku marker, and m_invalidId is a string where the working example links to an
    // int.
    return {
        {"Standard use cases", "m_allSku", Marker()},
        {"Standard use cases", "m_singleTableSku", Marker(std::vector{Tables::HeroTableId})},
        {"Standard use cases", "m_multipleTablesSku",
         Marker(std::vector{Tables::CurrencyPlainTableId, Tables::HeroTableId, Tables::HeroShardTableId})},
        {"Linked content ID field", "m_heroSkuWithLinkedId", Marker(std::vector{Tables::HeroTableId}, "m_heroId")},
        {"Linked content ID field", "m_heroId", std::nullopt},
        {"Error Handling", "m_missionId", Marker()},
        {"Error Handling", "m_invalidIdFieldName", Marker(std::vector{Tables::HeroTableId}, "m_noSuchField")},
        {"Error Handling", "m_invalidIdFieldType", Marker(std::vector{Tables::HeroTableId}, "m_invalidId")},
        {"Error Handling", "m_invalidId", std::nullopt},
        {"Collections", "m_heroSkus", Marker(std::vector{Tables::HeroTableId})},
    };
}

// Settings are made here because Layout has no counterpart for dictionaries. m_anyTable is left
// alone, so it shows the defaults.
ContentIdSerializableDictionarySample::ContentIdSerializableDictionarySample() {
    // Changes only the two captions and leaves the choice of tables as it was.
    m_customLabels.KeysLabel = "ID";
    m_customLabels.ValuesLabel = "Prefab";
    // Limits the keys to one table and names that table's content in the caption, so the two
    // should be changed together.
    m_heroTable.tableIds = {Tables::HeroTableId};
    m_heroTable.KeysLabel = "Hero Content Id";
    // Several tables can supply the keys of one dictionary; here three kinds of fragments share
    // it.
    m_fragmentTables.tableIds = {Tables::AmuletsFragmentsTableId, Tables::HeroShardTableId,
                                 Tables::RelicsFragmentsTableId};
    m_fragmentTables.KeysLabel = "Fragment Content Id";
}

// Describes the dictionaries as whole fields; the labels and table ids come from the constructor.
void ContentIdSerializableDictionarySample::Describe(engine::Fields<ContentIdSerializableDictionarySample>& fields) {
    fields.Optional("m_anyTable", &ContentIdSerializableDictionarySample::m_anyTable);
    fields.Optional("m_customLabels", &ContentIdSerializableDictionarySample::m_customLabels);
    fields.Optional("m_heroTable", &ContentIdSerializableDictionarySample::m_heroTable);
    fields.Optional("m_fragmentTables", &ContentIdSerializableDictionarySample::m_fragmentTables);
}

// Repeats the four id cases with skus as keys. The tables are still given by table id, and only
// the captions and the key type differ.
SkuSerializableDictionarySample::SkuSerializableDictionarySample() {
    m_customLabels.KeysLabel = "Sku";
    m_customLabels.ValuesLabel = "Prefab";
    m_heroTable.tableIds = {Tables::HeroTableId};
    m_heroTable.KeysLabel = "Hero Sku";
    m_fragmentTables.tableIds = {Tables::AmuletsFragmentsTableId, Tables::HeroShardTableId,
                                 Tables::RelicsFragmentsTableId};
    m_fragmentTables.KeysLabel = "Fragment Sku";
}

void SkuSerializableDictionarySample::Describe(engine::Fields<SkuSerializableDictionarySample>& fields) {
    fields.Optional("m_anyTable", &SkuSerializableDictionarySample::m_anyTable);
    fields.Optional("m_customLabels", &SkuSerializableDictionarySample::m_customLabels);
    fields.Optional("m_heroTable", &SkuSerializableDictionarySample::m_heroTable);
    fields.Optional("m_fragmentTables", &SkuSerializableDictionarySample::m_fragmentTables);
}

// Has to be called before these types can be created by name from a template. A new sample
// component must be added to this list as well.
void RegisterContentReferenceSamples() {
    engine::RegisterTypes<ContentIdListAttributeSample, SkuListAttributeSample, ContentIdSerializableDictionarySample,
                          SkuSerializableDictionarySample>();
}

}  // namespace kinfolds::devtools
