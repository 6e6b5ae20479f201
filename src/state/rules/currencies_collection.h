#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "protocol/fwd.h"

namespace kinfolds::foundation {
class NonFungibleCurrencyInstance;
}

namespace kinfolds::state {

// Content ids of the two currency types whose units are unique items.
inline constexpr int HeroCurrencyTypeId = 10002;
inline constexpr int GearCurrencyTypeId = 10003;

// The most unique items that one request may give or take; the server refuses more, so that a request's cost stays
// bounded. A collection of more is sent in parts.
inline constexpr int MostItemsAtOnce = 2000;

// Substat content id to level.
using Substats = OrderedMap<int, int>;
// Currency content id to amount; for a unique currency, a number of items.
using AmountsByContentId = OrderedMap<int, uint64_t>;

// Asks the server for these amounts; it creates the unique items and names them in its reply.
rpc::cheats::AddCurrenciesCheatRequest ToAddCurrenciesRequest(const AmountsByContentId& amounts);

// What one operation grants or consumes, by currency content id and in the order it was added.
// It is a plain value: nothing here is checked against content, and duplicates are kept.
class CurrenciesCollection {
public:
    // One unique item. Only gear has substats.
    struct NonFungible {
        std::string uuid;
        std::optional<Substats> substats;
    };
    using NonFungibles = OrderedMap<int, std::vector<NonFungible>>;

    // Items without an instance id are skipped.
    static CurrenciesCollection CreateFromRewardsDTO(const rpc::dtos::rewards::RewardsDTO& rewards);
    // Reads what the server says it gave. A negative amount is logged and skipped.
    static CurrenciesCollection CreateFromCurrenciesPackDTO(const rpc::dtos::cheats::CurrenciesPackDTO& pack);
    rpc::dtos::rewards::RewardsDTO ToRewardsDTO() const;

    const AmountsByContentId& fungibles() const { return m_fungibles; }
    const NonFungibles& nonFungibles() const { return m_nonFungibles; }
    // All amounts plus the number of items.
    uint64_t Count() const;

    void Clear();
    void AddFungible(int contentId, uint64_t amount);
    void AddNonFungible(int contentId, std::string uuid);
    void AddNonFungible(const foundation::NonFungibleCurrencyInstance& instance);
    void AddGear(int contentId, std::string uuid, Substats substats);
    void AddAll(CurrenciesCollection other);

private:
    AmountsByContentId m_fungibles;
    NonFungibles m_nonFungibles;
};

}  // namespace kinfolds::state
