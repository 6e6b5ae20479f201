#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "dtos/cheatsDTOs.pb.h"
#include "dtos/rewardsDTOs.pb.h"
#include "server/game/action_context.h"
#include "state/rules/price.h"

namespace kinfolds::server {

using GearDTO = rpc::dtos::gear::GearDTO;
using HeroDTO = rpc::dtos::heroes::HeroDTO;
using RewardsDTO = rpc::dtos::rewards::RewardsDTO;
using CurrenciesPackDTO = rpc::dtos::cheats::CurrenciesPackDTO;

// One player's currencies, heroes and gear. Unknown ids and negative or overflowing amounts are refused.
class Inventory {
public:
    explicit Inventory(ActionContext& context) : Inventory(context, context.Caller()) {}
    Inventory(ActionContext& context, records::Player& player) : m_context(context), m_player(player) {}

    HeroDTO* FindHero(const std::string& instanceId);
    GearDTO* FindGear(const std::string& instanceId);
    HeroDTO HeroWithGear(const std::string& instanceId);
    void RemoveHero(const std::string& instanceId);
    void RemoveGear(const std::string& instanceId);

    std::int64_t Balance(const std::string& sku) const;
    // Takes the whole price or, answering false, nothing.
    bool TryPay(const state::Price& price);
    // Takes what is there of it. Heroes in the kinfold's slots are refused.
    void Take(const RewardsDTO& rewards);

    // Books what a client rolled itself, under the instance ids and with the substats that it chose.
    void Adopt(const RewardsDTO& rewards);
    // Books an amount of any currency, making the unique items, and adds it to `granted`.
    void Grant(int currencyId, std::int64_t amount, RewardsDTO& granted, bool rollSubstats = false);
    RewardsDTO Grant(const battle::RewardPackResult& rewards);

    // The form without substats, and back.
    static CurrenciesPackDTO ToPack(const RewardsDTO& rewards);
    static RewardsDTO FromPack(const CurrenciesPackDTO& pack);

private:
    void AddFungible(int currencyId, std::int64_t amount);
    void AddItem(int currencyId, const rpc::dtos::rewards::NonFungibleDTO& item);
    void AddGear(int gearId, const rpc::dtos::rewards::NonFungibleDTO& item);
    std::string NewInstanceId();
    bool IsFungible(int currencyId) const;

    ActionContext& m_context;
    records::Player& m_player;
};

// Rolls a reward expression of the content.
battle::RewardPackResult RollRewards(ActionContext& context, const std::string& expression);
// A price of the content; an empty text costs nothing and a malformed one is refused.
state::Price ReadPrice(const std::string& text);

}  // namespace kinfolds::server
