/*
 * Moves currencies, heroes and gear in and out of a player's record and keeps the shared index of
 * item pointers in step with it. What comes in passes through AddFungible or AddItem, whether a
 * client made it (Adopt) or it is made here (Grant), so both meet the same checks. The record
 * holds the truth; the index is a view built from it on first use and shared by that player's
 * inventories within one workspace. A failed check throws a Refusal, sometimes halfway through a
 * change, and relies on the whole action being undone.
 */
#include "server/game/inventory.h"

#include "base/numbers.h"
#include "base/random.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "content/currency/currency_table.h"
#include "content/tables/gear.h"
#include "content/tables/gear_substats_per_type.h"
#include "content/tables/gear_substats_value.h"
#include "content/tables/hero.h"
#include "state/rules/gear_rules.h"
#include "state/rules/hero_rules.h"

namespace kinfolds::server {
namespace {

constexpr size_t kLongestInstanceId = 64;

// A repeated field of messages keeps its elements at their addresses as it grows, which is what
// lets the index hold raw pointers.
template <class Item>
void Index(const pb::RepeatedPtrField<Item>& items, std::unordered_map<std::string, Item*>& index) {
    index.reserve(items.size());
    for (const Item& item : items) {
        // Should two items carry the same id, emplace keeps the first. The cast restores the write
        // access that the const parameter hides.
        index.emplace(item.instanceid(), const_cast<Item*>(&item));
    }
}

// The others keep their places, so the index stays good.
template <class Item>
void Erase(pb::RepeatedPtrField<Item>* items, std::unordered_map<std::string, Item*>& index, const std::string& id) {
    const auto found = index.find(id);
    // An unknown id changes nothing, so Take may name items that the player does not have.
    if (found == index.end()) return;
    for (int i = 0; i < items->size(); ++i) {
        if (&items->Get(i) == found->second) {
            items->DeleteSubrange(i, 1);
            break;
        }
    }
    index.erase(found);
}

}  // namespace

ItemIndex& Inventory::Index() {
    ItemIndex& index = m_context.items[m_player.id()];
    if (!index.built) {
        server::Index(m_player.heroes(), index.heroes);
        server::Index(m_player.gear(), index.gear);
        // The record maps gear to its wearer; this turns it round. Entries g1 to h1 and g2 to h1
        // become h1 with the set g1, g2.
        for (const auto& [gearId, wearer] : m_player.wearers()) {
            index.worn[wearer].insert(gearId);
        }
        index.built = true;
    }
    return index;
}

HeroDTO* Inventory::FindHero(const std::string& instanceId) {
    return ValueOr(Index().heroes, instanceId, nullptr);
}

GearDTO* Inventory::FindGear(const std::string& instanceId) {
    return ValueOr(Index().gear, instanceId, nullptr);
}

HeroDTO Inventory::HeroWithGear(const std::string& instanceId) {
    // This is a copy, so the gear added below does not end up in the stored hero.
    HeroDTO hero = Known(FindHero(instanceId), "hero");
    for (const std::string& gearId : ValueOr(Index().worn, instanceId)) {
        *hero.add_gear() = Known(FindGear(gearId), "gear");
    }
    return hero;
}

void Inventory::PutOn(const std::string& gearId, const std::string& heroId) {
    // Writing the new wearer over the old one would leave the gear in the old hero's set in the
    // index.
    TakeOff(gearId);
    (*m_player.mutable_wearers())[gearId] = heroId;
    Index().worn[heroId].insert(gearId);
}

bool Inventory::TakeOff(const std::string& gearId) {
    const auto worn = m_player.wearers().find(gearId);
    if (worn == m_player.wearers().end()) return false;
    // The index goes first, because worn->second lives in the entry that the next line erases.
    Index().worn[worn->second].erase(gearId);
    m_player.mutable_wearers()->erase(gearId);
    return true;
}

// Members' heroes may share an instance id, so a slot is the player's only when it names the player too.
void Inventory::RemoveHero(const std::string& instanceId) {
    const auto& slots = m_context.store.GetKinfold(m_player.kinfold_id()).slots();
    // Checked before anything changes.
    RefuseUnless(std::ranges::none_of(slots,
                                      [&](const records::Slot& slot) {
                                          return slot.player_id() == m_player.id() && slot.hero_id() == instanceId;
                                      }),
                 "The hero is fighting in the main loop.");
    // The hero's gear stays in the inventory, worn by nobody.
    for (const std::string& gearId : ValueOr(Index().worn, instanceId)) {
        m_player.mutable_wearers()->erase(gearId);
    }
    Index().worn.erase(instanceId);
    Erase(m_player.mutable_heroes(), Index().heroes, instanceId);
}

void Inventory::RemoveGear(const std::string& instanceId) {
    TakeOff(instanceId);
    Erase(m_player.mutable_gear(), Index().gear, instanceId);
}

std::int64_t Inventory::Balance(const std::string& sku) const {
    return ValueOr(m_player.fungibles(), m_context.catalog.CurrencyTable()->GetIdFromSku(sku));
}

bool Inventory::TryPay(const state::Price& price) {
    // All entries are checked before any is paid. With balances of 50 and 5, a price of 30 and 10
    // fails on the second, and the 50 stays whole.
    if (std::ranges::any_of(price.currencies,
                            [&](const auto& entry) { return std::cmp_less(Balance(entry.first), entry.second); }))
        return false;
    for (const auto& [sku, amount] : price.currencies) {
        // For a zero amount the subscript would add an empty entry for a currency that the player
        // may never have had.
        if (amount > 0)
            (*m_player.mutable_fungibles())[m_context.catalog.CurrencyTable()->GetIdFromSku(sku)] -=
                static_cast<std::int64_t>(amount);
    }
    return true;
}

void Inventory::Take(const RewardsDTO& rewards) {
    CountItems(rewards);
    for (const auto& [currencyId, amount] : rewards.fungible()) {
        // A negative amount would raise the balance: the smaller of 30 and -10 is -10, and
        // subtracting that gives 40.
        RefuseUnless(IsFungible(currencyId) && amount >= 0, "That amount cannot be taken.");
        std::int64_t& balance = (*m_player.mutable_fungibles())[currencyId];
        // With a balance of 30 and an amount of 50, this takes 30 and leaves 0.
        balance -= std::min(balance, amount);
    }
    for (const auto& [currencyId, items] : rewards.nonfungible()) {
        for (const auto& item : items.nonfungibledtos()) {
            // The instance id alone decides what is removed; the currency id is not compared with
            // the item.
            FindHero(item.uuid()) ? RemoveHero(item.uuid()) : RemoveGear(item.uuid());
        }
    }
}

void Inventory::Adopt(const RewardsDTO& rewards) {
    CountItems(rewards);
    for (const auto& [currencyId, amount] : rewards.fungible()) {
        AddFungible(currencyId, amount);
    }
    // A protobuf map has no fixed order. Sorting adds the same items to the lists in the same
    // order each time.
    for (const auto& [currencyId, items] : protocol::SortedByKey(rewards.nonfungible())) {
        for (const auto& item : items.nonfungibledtos()) {
            AddItem(currencyId, item);
        }
    }
}

void Inventory::Grant(int currencyId, std::int64_t amount, RewardsDTO& granted, bool rollSubstats) {
    if (IsFungible(currencyId)) {
        AddFungible(currencyId, amount);
        (*granted.mutable_fungible())[currencyId] += amount;
        return;
    }
    // The amount is compared with the room left, not added first, so a huge one cannot overflow
    // the count. With room for 3, an amount of 4 is refused.
    RefuseUnless(amount >= 0 && amount <= kMostItemsAtOnce - m_itemsCounted, "That number of items cannot be given.");
    m_itemsCounted += amount;
    for (int i = 0; i < amount; ++i) {
        // The item lives in `granted`, so the id and substats set below reach the caller as well
        // as the inventory.
        auto& item = *(*granted.mutable_nonfungible())[currencyId].add_nonfungibledtos();
        item.set_uuid(NewInstanceId());
        if (rollSubstats && m_context.catalog.GearTable()->GetDefinition(currencyId)) {
            const state::Substats substats =
                state::GearRules(m_context.catalog).GenerateRandomSubstats(currencyId, m_context.random);
            item.mutable_substats()->insert(substats.begin(), substats.end());
        }
        AddItem(currencyId, item);
    }
}

RewardsDTO Inventory::Grant(const battle::RewardPackResult& rewards) {
    RewardsDTO granted;
    for (const auto& [sku, amount] : rewards.currencies()) {
        Grant(m_context.catalog.CurrencyTable()->GetIdFromSku(sku), amount, granted);
    }
    return granted;
}

// The count lasts as long as the Inventory object: several calls on one object share it, while a
// new object for the same player starts at zero.
void Inventory::CountItems(const RewardsDTO& rewards) {
    for (const auto& [currencyId, items] : rewards.nonfungible()) {
        m_itemsCounted += items.nonfungibledtos_size();
    }
    RefuseUnless(m_itemsCounted <= kMostItemsAtOnce, "That is too many items at once.");
}

bool Inventory::IsFungible(int currencyId) const {
    return Known(m_context.catalog.CurrencyTable()->GetDefinition(currencyId), "currency").Fungible();
}

void Inventory::AddFungible(int currencyId, std::int64_t amount) {
    RefuseUnless(IsFungible(currencyId), "That currency comes in unique items.");
    std::int64_t& balance = (*m_player.mutable_fungibles())[currencyId];
    // Subtracting from the maximum avoids overflow in the test itself, provided the balance is not
    // negative. At 5 below the maximum, 5 more is accepted and 6 is refused.
    RefuseUnless(amount >= 0 && amount <= std::numeric_limits<std::int64_t>::max() - balance,
                 "That amount cannot be given.");
    balance += amount;
}

void Inventory::AddItem(int currencyId, const rpc::dtos::rewards::NonFungibleDTO& item) {
    const std::string& id = item.uuid();
    // Heroes and gear share one set of ids, because Take looks items up by id alone. These lookups
    // also build the index before the new element is added; built after that, it would list the
    // still blank element under an empty id.
    RefuseUnless(!id.empty() && id.size() <= kLongestInstanceId && !FindHero(id) && !FindGear(id),
                 "That instance id cannot be used.");
    const auto* row = m_context.catalog.HeroTable()->GetDefinition(currencyId);
    // Whatever is not in the hero table is tried as gear, and AddGear refuses it if the gear table
    // lacks it too.
    if (!row) return AddGear(currencyId, item);
    RefuseUnless(m_player.heroes_size() < kMostHeroes, "There is no room for more heroes.");
    HeroDTO& hero = *m_player.add_heroes();
    Index().heroes.emplace(id, &hero);
    hero.set_contentid(currencyId);
    hero.set_instanceid(id);
    hero.set_level(1);
    hero.set_rank(state::HeroRules(m_context.catalog).GetInitialRank(*row));
}

void Inventory::AddGear(int gearId, const rpc::dtos::rewards::NonFungibleDTO& item) {
    Known(m_context.catalog.GearTable()->GetDefinition(gearId), "unique currency");
    RefuseUnless(m_player.gear_size() < kMostGear, "There is no room for more gear.");
    GearDTO& gear = *m_player.add_gear();
    Index().gear.emplace(item.uuid(), &gear);
    gear.set_contentid(gearId);
    gear.set_instanceid(item.uuid());
    gear.set_level(1);
    for (const auto& [substatId, level] : protocol::SortedByKey(item.substats())) {
        // Both the substat and its level must exist in the content. The gear is already in the
        // list by now, so a refusal here counts on the action being undone.
        const auto& kind = Known(m_context.catalog.GearSubstatsPerTypeTable()->GetDefinition(substatId), "substat");
        Known(m_context.catalog.GearSubstatsValueTable()->GetDefinitionByGearSubstatsPerTypeSkuAndLevel(kind.Sku(),
                                                                                                        level),
              "substat level");
        auto& substat = *gear.add_substats();
        substat.set_id(substatId);
        substat.set_level(level);
    }
}

std::string Inventory::NewInstanceId() {
    const std::string id = NewGuid();
    // Draws again until neither a hero nor a piece of gear of this player has the id.
    return FindHero(id) || FindGear(id) ? NewInstanceId() : id;
}

CurrenciesPackDTO Inventory::ToPack(const RewardsDTO& rewards) {
    CurrenciesPackDTO pack;
    *pack.mutable_fungible() = rewards.fungible();
    for (const auto& [currencyId, items] : rewards.nonfungible()) {
        for (const auto& item : items.nonfungibledtos()) {
            (*pack.mutable_nonfungible())[currencyId].add_nonfungibledtos()->set_uuid(item.uuid());
        }
    }
    return pack;
}

// The two messages have the same wire form.
RewardsDTO Inventory::FromPack(const CurrenciesPackDTO& pack) {
    RewardsDTO rewards;
    RefuseUnless(rewards.ParseFromString(pack.SerializeAsString()), "The currencies cannot be read.");
    return rewards;
}

battle::RewardPackResult RollRewards(ActionContext& context, const std::string& expression) {
    // An empty expression returns before the context's random source is touched, so later draws
    // are unaffected.
    if (expression.empty()) return {};
    const auto pack = battle::RewardsParser::ParseRewardPack(expression, &context.catalog, true);
    return Known(pack.get(), "reward").Consolidate(context.random);
}

state::Price ReadPrice(const std::string& text) {
    // The empty text is not given to the parser; a text that yields no price leaves the optional
    // empty for the check below.
    const auto price = text.empty() ? state::Price() : state::Price::PriceFromString(text);
    RefuseUnless(price.has_value(), "That has no price.");
    return *price;
}

}  // namespace kinfolds::server
