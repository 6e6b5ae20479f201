#include "base/numbers.h"
#include "content/currency/currency_table.h"
#include "content/tables/main_loop_region.h"
#include "mainloop/mainLoopActions.pb.h"
#include "rewards/rewardsActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/roster.h"

namespace kinfolds::server {
namespace {

using namespace rpc::mainLoop;
using namespace rpc::actions::rewards;

// The client keeps a pending reward in 32 bits.
constexpr std::int64_t kMostPending = std::numeric_limits<std::uint32_t>::max();

GetResponse Get(ActionContext& context, const GetRequest&) {
    // A client asks when it starts, so a sync that was still owed will never come.
    for (const auto& [currencyId, amount] : protocol::SortedByKey(context.Caller().pending_rewards())) {
        if (amount <= 0) context.Caller().mutable_pending_rewards()->erase(currencyId);
    }
    auto reply = Roster(context).Describe<GetResponse>();
    *reply.mutable_pendingrewards()->mutable_rewards() = context.Caller().pending_rewards();
    return reply;
}

// A kinfold's loop exists from its founding, so there is nothing to start.
StartResponse Start(ActionContext& context, const StartRequest&) {
    return Roster(context).Describe(WithStatus<StartResponse>(StartResponse::SUCCESS));
}

SyncResponse Sync(ActionContext& context, const SyncRequest& request) {
    for (const auto& [currencyId, amount] : request.rewardstosync().rewards()) {
        Known(context.catalog.CurrencyTable()->GetDefinition(currencyId), "currency");
        RefuseUnless(amount >= 0 && amount <= kMostPending, "That reward cannot be kept.");
        std::int64_t& pending = (*context.Caller().mutable_pending_rewards())[currencyId];
        pending = std::min(pending + amount, kMostPending);
    }
    records::Kinfold& kinfold = context.CallersKinfold();
    kinfold.set_kill_count(kinfold.kill_count() + request.killedenemies_size());
    // A wave reached in a region that the kinfold has since left says nothing of the new one.
    if (request.regionindex() == kinfold.region()) kinfold.set_wave(std::max(Saturate<int>(request.wavecount()), 1));
    return Roster(context).Describe<SyncResponse>();
}

// Whether the last wave was reached is the client's word: it may be one sync ahead.
ChangeRegionResponse ChangeRegion(ActionContext& context, const ChangeRegionRequest& request) {
    records::Kinfold& kinfold = context.CallersKinfold();
    const bool exists =
        context.catalog.MainLoopRegionTable()->GetRegionDefinitionsByRegionIndex(request.regionindex()) != nullptr;
    if (!exists || request.regionindex() != kinfold.region() + 1)
        return WithStatus<ChangeRegionResponse>(ChangeRegionResponse::INVALID_REGION);
    kinfold.set_region(request.regionindex());
    kinfold.set_wave(1);
    auto reply = WithStatus<ChangeRegionResponse>(ChangeRegionResponse::SUCCESS);
    *reply.mutable_mainloop() = Roster(context).MainLoop();
    return reply;
}

// What is collected can include a wave that has not been synced. That much is owed, so that the sync does not offer it
// again.
CollectMainLoopRewardsResponse Collect(ActionContext& context, const CollectMainLoopRewardsRequest& request) {
    Inventory(context).Adopt(request.rewards());
    const auto settle = [&](int currencyId, std::int64_t amount) {
        std::int64_t& pending = (*context.Caller().mutable_pending_rewards())[currencyId];
        pending = std::max(pending - std::min(amount, kMostPending), -kMostPending);
    };
    for (const auto& [currencyId, amount] : request.rewards().fungible()) {
        settle(currencyId, amount);
    }
    for (const auto& [currencyId, items] : request.rewards().nonfungible()) {
        settle(currencyId, items.nonfungibledtos_size());
    }
    return {};
}

}  // namespace

void AddMainLoopActions(ActionHandlers& handlers) {
    handlers.Add(NetworkActionsNames::MainLoop::Get, Get);
    handlers.Add(NetworkActionsNames::MainLoop::Start, Start);
    handlers.Add(NetworkActionsNames::MainLoop::Sync, Sync);
    handlers.Add(NetworkActionsNames::MainLoop::ChangeRegion, ChangeRegion);
    handlers.Add(NetworkActionsNames::MainLoop::CollectRewards, Collect);
}

}  // namespace kinfolds::server
