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

// More than any reward holds; it keeps one request from filling the disk.
constexpr std::int64_t kMostItemsAtOnce = 2000;
constexpr size_t kLongestInstanceId = 64;

}  // namespace

HeroDTO* Inventory::FindHero(const std::string& instanceId) {
    return FindIn(m_player.mutable_heroes(), [&](const HeroDTO& hero) { return hero.instanceid() == instanceId; });
}

GearDTO* Inventory::FindGear(const std::string& instanceId) {
    return FindIn(m_player.mutable_gear(), [&](const GearDTO& gear) { return gear.instanceid() == instanceId; });
}

HeroDTO Inventory::HeroWithGear(const std::string& instanceId) {
    HeroDTO hero = Known(FindHero(instanceId), "hero");
    for (const auto& [gearId, wearer] : protocol::SortedByKey(m_player.wearers())) {
        if (wearer == instanceId) *hero.add_gear() = Known(FindGear(gearId), "gear");
    }
    return hero;
}

void Inventory::RemoveHero(const std::string& instanceId) {
    const auto& slots = m_context.store.GetKinfold(m_player.kinfold_id()).slots();
    RefuseUnless(std::ranges::none_of(slots, [&](const records::Slot& slot) { return slot.hero_id() == instanceId; }),
                 "The hero is fighting in the main loop.");
    for (const auto& [gearId, wearer] : protocol::SortedByKey(m_player.wearers())) {
        if (wearer == instanceId) m_player.mutable_wearers()->erase(gearId);
    }
    EraseFrom(m_player.mutable_heroes(), [&](const HeroDTO& hero) { return hero.instanceid() == instanceId; });
}

void Inventory::RemoveGear(const std::string& instanceId) {
    m_player.mutable_wearers()->erase(instanceId);
    EraseFrom(m_player.mutable_gear(), [&](const GearDTO& gear) { return gear.instanceid() == instanceId; });
}

std::int64_t Inventory::Balance(const std::string& sku) const {
    return ValueOr(m_player.fungibles(), m_context.catalog.CurrencyTable()->GetIdFromSku(sku));
}

bool Inventory::TryPay(const state::Price& price) {
    if (std::ranges::any_of(price.currencies,
                            [&](const auto& entry) { return std::cmp_less(Balance(entry.first), entry.second); }))
        return false;
    for (const auto& [sku, amount] : price.currencies) {
        if (amount > 0)
            (*m_player.mutable_fungibles())[m_context.catalog.CurrencyTable()->GetIdFromSku(sku)] -=
                static_cast<std::int64_t>(amount);
    }
    return true;
}

void Inventory::Take(const RewardsDTO& rewards) {
    for (const auto& [currencyId, amount] : rewards.fungible()) {
        RefuseUnless(IsFungible(currencyId) && amount >= 0, "That amount cannot be taken.");
        std::int64_t& balance = (*m_player.mutable_fungibles())[currencyId];
        balance -= std::min(balance, amount);
    }
    for (const auto& [currencyId, items] : rewards.nonfungible()) {
        for (const auto& item : items.nonfungibledtos()) {
            FindHero(item.uuid()) ? RemoveHero(item.uuid()) : RemoveGear(item.uuid());
        }
    }
}

void Inventory::Adopt(const RewardsDTO& rewards) {
    for (const auto& [currencyId, amount] : rewards.fungible()) {
        AddFungible(currencyId, amount);
    }
    for (const auto& [currencyId, items] : protocol::SortedByKey(rewards.nonfungible())) {
        RefuseUnless(items.nonfungibledtos_size() <= kMostItemsAtOnce, "That is too many items.");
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
    RefuseUnless(amount >= 0 && amount <= kMostItemsAtOnce, "That number of items cannot be given.");
    for (int i = 0; i < amount; ++i) {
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

bool Inventory::IsFungible(int currencyId) const {
    return Known(m_context.catalog.CurrencyTable()->GetDefinition(currencyId), "currency").Fungible();
}

void Inventory::AddFungible(int currencyId, std::int64_t amount) {
    RefuseUnless(IsFungible(currencyId), "That currency comes in unique items.");
    std::int64_t& balance = (*m_player.mutable_fungibles())[currencyId];
    RefuseUnless(amount >= 0 && amount <= std::numeric_limits<std::int64_t>::max() - balance,
                 "That amount cannot be given.");
    balance += amount;
}

void Inventory::AddItem(int currencyId, const rpc::dtos::rewards::NonFungibleDTO& item) {
    const std::string& id = item.uuid();
    RefuseUnless(!id.empty() && id.size() <= kLongestInstanceId && !FindHero(id) && !FindGear(id),
                 "That instance id cannot be used.");
    const auto* row = m_context.catalog.HeroTable()->GetDefinition(currencyId);
    if (!row) return AddGear(currencyId, item);
    HeroDTO& hero = *m_player.add_heroes();
    hero.set_contentid(currencyId);
    hero.set_instanceid(id);
    hero.set_level(1);
    hero.set_rank(state::HeroRules(m_context.catalog).GetInitialRank(*row));
}

void Inventory::AddGear(int gearId, const rpc::dtos::rewards::NonFungibleDTO& item) {
    Known(m_context.catalog.GearTable()->GetDefinition(gearId), "unique currency");
    GearDTO& gear = *m_player.add_gear();
    gear.set_contentid(gearId);
    gear.set_instanceid(item.uuid());
    gear.set_level(1);
    for (const auto& [substatId, level] : protocol::SortedByKey(item.substats())) {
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
    if (expression.empty()) return {};
    const auto pack = battle::RewardsParser::ParseRewardPack(expression, &context.catalog, true);
    return Known(pack.get(), "reward").Consolidate(context.random);
}

state::Price ReadPrice(const std::string& text) {
    const auto price = text.empty() ? state::Price() : state::Price::PriceFromString(text);
    RefuseUnless(price.has_value(), "That has no price.");
    return *price;
}

}  // namespace kinfolds::server
