/*
 * Converts what an operation grants or consumes between protobuf messages and two maps keyed by
 * currency content id, one of amounts and one of unique items. The factories fill a collection
 * through the same Add methods that callers use, so amounts under one id are summed while items
 * are appended. ToRewardsDTO writes both maps back out, and AddAll merges one collection into
 * another.
 */
#include "state/rules/currencies_collection.h"

#include "cheats/cheats.pb.h"
#include "dtos/rewardsDTOs.pb.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/logging/log_channels.h"
#include "protocol/messages.h"

namespace kinfolds::state {

using protocol::SortedByKey;

// Unique currencies share the map with the fungible ones: 3 under HeroCurrencyTypeId asks for
// three items without naming them.
rpc::cheats::AddCurrenciesCheatRequest ToAddCurrenciesRequest(const AmountsByContentId& amounts) {
    rpc::cheats::AddCurrenciesCheatRequest request;
    for (const auto& [contentId, amount] : amounts) {
        (*request.mutable_currencies())[contentId] = static_cast<int64_t>(amount);
    }
    return request;
}

CurrenciesCollection CurrenciesCollection::CreateFromRewardsDTO(const rpc::dtos::rewards::RewardsDTO& rewards) {
    CurrenciesCollection collection;
    // A protobuf map iterates in no defined order. Sorting the keys first makes the collection's
    // order the same for equal messages.
    for (const auto& [contentId, amount] : SortedByKey(rewards.fungible())) {
        collection.AddFungible(contentId, static_cast<uint64_t>(amount));
    }
    for (const auto& [contentId, items] : SortedByKey(rewards.nonfungible())) {
        for (const auto& item : items.nonfungibledtos()) {
            if (item.uuid().empty()) continue;
            // An item without substats is held with no substats value at all, even if its content
            // id is that of gear.
            if (item.substats().empty()) {
                collection.AddNonFungible(contentId, item.uuid());
            } else {
                const auto substats = SortedByKey(item.substats());
                collection.AddGear(contentId, item.uuid(), Substats(substats.begin(), substats.end()));
            }
        }
    }
    return collection;
}

CurrenciesCollection CurrenciesCollection::CreateFromCurrenciesPackDTO(
    const rpc::dtos::cheats::CurrenciesPackDTO& pack) {
    CurrenciesCollection collection;
    for (const auto& [contentId, amount] : SortedByKey(pack.fungible())) {
        // The sign is tested before the cast, because a negative number cast to unsigned would
        // become a huge amount. Zero passes.
        if (amount < 0) {
            foundation::LogChannels::Currencies().LogErrorFormat(
                "The server gave a negative amount ({0}) of currency {1}. Skipping.", amount, contentId);
        } else {
            collection.AddFungible(contentId, static_cast<uint64_t>(amount));
        }
    }
    for (const auto& [contentId, items] : SortedByKey(pack.nonfungible())) {
        for (const auto& item : items.nonfungibledtos()) {
            // Only the uuid is read here, so items from a pack are held without substats, gear
            // included.
            collection.AddNonFungible(contentId, item.uuid());
        }
    }
    return collection;
}

rpc::dtos::rewards::RewardsDTO CurrenciesCollection::ToRewardsDTO() const {
    rpc::dtos::rewards::RewardsDTO rewards;
    for (const auto& [contentId, amount] : m_fungibles) {
        (*rewards.mutable_fungible())[contentId] = static_cast<int64_t>(amount);
    }
    for (const auto& [contentId, items] : m_nonFungibles) {
        auto& array = (*rewards.mutable_nonfungible())[contentId];
        for (const NonFungible& item : items) {
            auto* dto = array.add_nonfungibledtos();
            dto->set_uuid(item.uuid);
            // An item without substats falls back to an empty map and writes none. Gear with an
            // empty map gives the same message, so reading it back yields a plain item.
            for (const auto& [substatId, level] : item.substats.value_or(Substats())) {
                (*dto->mutable_substats())[substatId] = level;
            }
        }
    }
    return rewards;
}

// Mixes units on purpose of a total: 500 of one currency and 3 items give 503.
uint64_t CurrenciesCollection::Count() const {
    uint64_t count = 0;
    for (const auto& [contentId, amount] : m_fungibles) {
        count += amount;
    }
    for (const auto& [contentId, items] : m_nonFungibles) {
        count += items.size();
    }
    return count;
}

void CurrenciesCollection::Clear() {
    m_fungibles.clear();
    m_nonFungibles.clear();
}

void CurrenciesCollection::AddFungible(int contentId, uint64_t amount) {
    // Amounts under one id add up: 30 and then 20 are held as 50.
    m_fungibles[contentId] += amount;
}

void CurrenciesCollection::AddNonFungible(int contentId, std::string uuid) {
    m_nonFungibles[contentId].push_back({std::move(uuid), std::nullopt});
}

void CurrenciesCollection::AddNonFungible(const foundation::NonFungibleCurrencyInstance& instance) {
    // The cast gives null for an instance that is not gear, which is then added without substats.
    if (const auto* gear = dynamic_cast<const foundation::GearInstance*>(&instance)) {
        AddGear(gear->contentId, gear->instanceId, gear->subStatsLevel);
    } else {
        AddNonFungible(instance.contentId, instance.instanceId);
    }
}

void CurrenciesCollection::AddGear(int contentId, std::string uuid, Substats substats) {
    m_nonFungibles[contentId].push_back({std::move(uuid), std::move(substats)});
}

// Taking the argument by value lets a collection be added to itself. With a reference, the insert
// below would read from the vector that it is growing.
void CurrenciesCollection::AddAll(CurrenciesCollection other) {
    for (const auto& [contentId, amount] : other.m_fungibles) {
        AddFungible(contentId, amount);
    }
    for (const auto& [contentId, items] : other.m_nonFungibles) {
        auto& held = m_nonFungibles[contentId];
        held.insert(held.end(), items.begin(), items.end());
    }
}

}  // namespace kinfolds::state
