#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "dtos/cheatsDTOs.pb.h"
#include "dtos/rewardsDTOs.pb.h"
#include "server/game/action_context.h"
#include "state/rules/currencies_collection.h"
#include "state/rules/price.h"

namespace kinfolds::server {

using GearDTO = rpc::dtos::gear::GearDTO;
using HeroDTO = rpc::dtos::heroes::HeroDTO;
using RewardsDTO = rpc::dtos::rewards::RewardsDTO;
using CurrenciesPackDTO = rpc::dtos::cheats::CurrenciesPackDTO;

// One player's currencies, heroes and gear. Unknown ids and negative or overflowing amounts are refused, and so is
// more than a request may give or take at once or an inventory may hold. Finding, adding and removing an item takes
// the same time however many the player has.
class Inventory {
public:
    // They bound what one request costs and how long a reply is. A client sends a larger collection in parts.
    static constexpr std::int64_t kMostItemsAtOnce = state::MostItemsAtOnce;
    static constexpr int kMostHeroes = 10'000;
    static constexpr int kMostGear = 10'000;

    explicit Inventory(ActionContext& context) : Inventory(context, context.Caller()) {}
    Inventory(ActionContext& context, records::Player& player) : m_context(context), m_player(player) {}

    HeroDTO* FindHero(const std::string& instanceId);
    GearDTO* FindGear(const std::string& instanceId);
    HeroDTO HeroWithGear(const std::string& instanceId);
    // Takes the gear off whoever wears it and gives it to the hero.
    void PutOn(const std::string& gearId, const std::string& heroId);
    // Answers whether anybody wore it.
    bool TakeOff(const std::string& gearId);
    void RemoveHero(const std::string& instanceId);
    void RemoveGear(const std::string& instanceId);

    std::int64_t Balance(const std::string& sku) const;
    // Takes the whole price or, answering false, nothing.
    bool TryPay(const state::Price& price);
    // Takes what is there of it. Heroes in the kinfold's slots are refused.
    void Take(const RewardsDTO& rewards);

    // Books what a client rolled itself, under the instance ids and with the substats that it chose.
    void Adopt(const RewardsDTO& rewards);
    // Books an amount of any currency, making the unique items, and adds it to `granted`. What one inventory gives
    // and takes counts towards the same limit.
    void Grant(int currencyId, std::int64_t amount, RewardsDTO& granted, bool rollSubstats = false);
    RewardsDTO Grant(const battle::RewardPackResult& rewards);

    // The form without substats, and back.
    static CurrenciesPackDTO ToPack(const RewardsDTO& rewards);
    static RewardsDTO FromPack(const CurrenciesPackDTO& pack);

private:
    ItemIndex& Index();
    void CountItems(const RewardsDTO& rewards);
    void AddFungible(int currencyId, std::int64_t amount);
    void AddItem(int currencyId, const rpc::dtos::rewards::NonFungibleDTO& item);
    void AddGear(int gearId, const rpc::dtos::rewards::NonFungibleDTO& item);
    std::string NewInstanceId();
    bool IsFungible(int currencyId) const;

    ActionContext& m_context;
    records::Player& m_player;
    std::int64_t m_itemsCounted = 0;
};

// Rolls a reward expression of the content.
battle::RewardPackResult RollRewards(ActionContext& context, const std::string& expression);
// A price of the content; an empty text costs nothing and a malformed one is refused.
state::Price ReadPrice(const std::string& text);

}  // namespace kinfolds::server
