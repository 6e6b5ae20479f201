/*
 * Holds attribute patches in memory and pushes each one to the registered writers as it is made. A
 * patch is stored first and then passed on, so a writer that looks the value up already finds it.
 * Ids and skus have separate Patch overloads and separate writer lists.
 */
#pragma once

#include <map>

#include "base/collections.h"
#include "base/format.h"
#include "content/framework/content_updater.h"

namespace kinfolds::test {

// An updater whose patches the test makes by hand.
class FakeContentUpdater final : public content::IContentUpdater {
public:
    using Text = content::AttributeText;

    // Reaches only the writers registered at this moment; earlier patches are not replayed to one
    // that is added later. A writer must not remove its own registration during the call, since
    // the loop still stands on that entry.
    void Patch(std::string_view table, int id, std::string_view attribute, const Text& value) {
        m_values[Key(table, id, attribute)] = value;
        for (const auto& [owner, writer] : IdWriters) {
            writer(table, id, attribute, value);
        }
    }
    void Patch(std::string_view table, std::string_view sku, std::string_view attribute, const Text& value) {
        m_values[Key(table, sku, attribute)] = value;
        for (const auto& [owner, writer] : SkuWriters) {
            writer(table, sku, attribute, value);
        }
    }

    Task<> LoadAsync() override { return CompletedTask(); }
    Task<> SyncAsync() override { return CompletedTask(); }
    // Forgets the values but keeps the writers, so later patches still reach them.
    void Unload() override { m_values.clear(); }

    Text GetAttributeByDefinitionId(std::string_view table, int id, std::string_view attribute) override {
        return ValueOr(m_values, Key(table, id, attribute));
    }
    // A patch made by id is not found through the row's sku, because the two give different keys.
    Text GetAttributeByDefinitionSku(std::string_view table, std::string_view sku,
                                     std::string_view attribute) override {
        return ValueOr(m_values, Key(table, sku, attribute));
    }

    void AddSetAttributeByDefinitionIdDelegate(const Owner* owner,
                                               content::SetAttributeByDefinitionIdDelegate writer) override {
        IdWriters.emplace(owner, std::move(writer));
    }
    void RemoveSetAttributeByDefinitionIdDelegate(const Owner* owner) override { IdWriters.erase(owner); }
    void AddSetAttributeByDefinitionSkuDelegate(const Owner* owner,
                                                content::SetAttributeByDefinitionSkuDelegate writer) override {
        SkuWriters.emplace(owner, std::move(writer));
    }
    void RemoveSetAttributeByDefinitionSkuDelegate(const Owner* owner) override { SkuWriters.erase(owner); }

    // A multimap lets one owner register several writers; removing by owner drops all of them
    // together.
    std::multimap<const Owner*, content::SetAttributeByDefinitionIdDelegate> IdWriters;
    std::multimap<const Owner*, content::SetAttributeByDefinitionSkuDelegate> SkuWriters;

private:
    // Table "hero", id 7 and attribute "hp" give "hero/7/hp".
    static std::string Key(std::string_view table, const FormatArg& row, std::string_view attribute) {
        return Format("{0}/{1}/{2}", table, row, attribute);
    }

    std::map<std::string, Text> m_values;
};

}  // namespace kinfolds::test
