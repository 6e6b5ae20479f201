/*
 * Declares four components that only hold data, and the row type that describes how their fields
 * would be shown. Two samples use plain fields with markers kept apart in Layout, and two use
 * dictionaries that carry their own settings. The private fields are reached through the static
 * Describe functions, which as members can name them.
 */
#pragma once

#include "content/references/content_dictionaries.h"
#include "content/references/content_list_attributes.h"
#include "engine/assets/fields.h"
#include "engine/scene/scene_object.h"

// Components without behaviour that show each way of referring to content from a template, wrong ones included.
namespace kinfolds::devtools {

// How an editor would show a field. One without a marker is filled in through a link, and is read-only.
template <class Marker>
struct SampleField {
    // Plain pointers that own nothing. The Layout functions pass string literals, which live as
    // long as the program.
    const char* section;
    // Has to equal the name given in Describe, since it is the only tie between the row and the
    // field.
    const char* name;
    // Empty for a field that is the target of another field's link.
    std::optional<Marker> marker;
};

class ContentIdListAttributeSample : public engine::Component {
public:
    static void Describe(engine::Fields<ContentIdListAttributeSample>& fields);
    static std::vector<SampleField<content::ContentIdListAttribute>> Layout();

private:
    // Ids start at -1 so that an unset one can be told from an id of 0.
    int m_allId = -1;
    int m_singleTableId = -1;
    int m_multipleTablesId = -1;
    int m_heroIdWithLinkedSku = -1;
    // Target of the link from m_heroIdWithLinkedSku.
    std::string m_heroSku;
    // A string although its marker is for ids; the mismatch is the case being shown.
    std::string m_missionSku;
    int m_invalidIdFieldName = -1;
    int m_invalidIdFieldType = -1;
    // A float on purpose, so that the link from m_invalidIdFieldType meets a type that can't hold
    // a sku.
    float m_invalidSku = 0;
    // Shows one marker placed on a whole list instead of a single id.
    std::vector<int> m_heroIds;
};

class SkuListAttributeSample : public engine::Component {
public:
    static void Describe(engine::Fields<SkuListAttributeSample>& fields);
    static std::vector<SampleField<content::SkuListAttribute>> Layout();

private:
    std::string m_allSku;
    std::string m_singleTableSku;
    std::string m_multipleTablesSku;
    std::string m_heroSkuWithLinkedId;
    // Target of the link from m_heroSkuWithLinkedId.
    int m_heroId = -1;
    // An int under a sku marker, the reverse of m_missionSku above.
    int m_missionId = -1;
    std::string m_invalidIdFieldName;
    std::string m_invalidIdFieldType;
    std::string m_invalidId;
    std::vector<std::string> m_heroSkus;
};

class ContentIdSerializableDictionarySample : public engine::Component {
public:
    ContentIdSerializableDictionarySample();
    static void Describe(engine::Fields<ContentIdSerializableDictionarySample>& fields);

private:
    using Dictionary = content::ContentIdSerializableDictionary<engine::Ref<engine::SceneObject>>;

    // The four members share one type and differ only in what the constructor sets.
    Dictionary m_anyTable;
    Dictionary m_customLabels;
    Dictionary m_heroTable;
    Dictionary m_fragmentTables;
};

class SkuSerializableDictionarySample : public engine::Component {
public:
    SkuSerializableDictionarySample();
    static void Describe(engine::Fields<SkuSerializableDictionarySample>& fields);

private:
    using Dictionary = content::SkuSerializableDictionary<engine::Ref<engine::SceneObject>>;

    Dictionary m_anyTable;
    Dictionary m_customLabels;
    Dictionary m_heroTable;
    Dictionary m_fragmentTables;
};

void RegisterContentReferenceSamples();

}  // namespace kinfolds::devtools
