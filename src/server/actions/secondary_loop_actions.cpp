/*
 * Lets a player start, save, rank up and end secondary loops. Each loop is one message in the
 * caller's record, and the presence of its start time is what marks a run as active: Start sets
 * it, SaveSnapshot and EndRun require it, and RankUp requires its absence. Ending a run wipes the
 * message except for the rank, which carries over to the next run.
 */
#include "content/tables/secondary_loops.h"
#include "content/tables/sl_rank_ups.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/roster.h"

namespace kinfolds::server {
namespace {

using namespace rpc::secondaryLoops;
using LoopDTO = rpc::dtos::secondaryLoops::SecondaryLoopsDTO;

// Gives null for an unknown or disabled loop, before the record is touched. Otherwise the pointer
// leads into the caller's record, so changes made through it need no writing back.
LoopDTO* FindLoop(ActionContext& context, int loopId) {
    const auto* row = context.catalog.SecondaryLoopsTable()->GetDefinition(loopId);
    if (!row || !row->Enabled()) return nullptr;
    // The first look at a loop creates its entry, with rank 0 and no start. The id is set each
    // time because a new entry lacks it and EndRun wipes it.
    LoopDTO& loop = (*context.Caller().mutable_loops())[loopId];
    loop.set_sloopcontentid(loopId);
    return &loop;
}

// The snapshot is the client's own text and is never read here. Its length is bounded only so that one player's record
// cannot grow without end.
template <class Request>
void StoreSnapshot(ActionContext& context, LoopDTO& loop, const Request& request) {
    // 1,048,576 bytes; a snapshot of exactly that length is still accepted.
    constexpr size_t kLongestSnapshot = 1 << 20;
    RefuseUnless(!request.sloopbattlesnapshot().empty(), "The snapshot is missing.");
    RefuseUnless(request.sloopbattlesnapshot().size() <= kLongestSnapshot, "The snapshot is too long.");
    loop.set_sloopbattlesnapshot(request.sloopbattlesnapshot());
    // The client's time is used if it sent one, but is never stored as earlier than the start:
    // with a start at 12:00:00, a client time of 11:59:58 is stored as 12:00:00. The start must
    // therefore be set before this is called.
    const DateTime takenAt =
        request.has_battlesnapshotstoredat() ? protocol::ToDateTime(request.battlesnapshotstoredat()) : context.now;
    *loop.mutable_battlesnapshotstoredat() =
        protocol::ToTimestamp(std::max(takenAt, protocol::ToDateTime(loop.start())));
}

// Includes enabled loops with no run, so the client also gets their ranks.
ListResponse List(ActionContext& context, const ListRequest&) {
    ListResponse reply;
    for (const int loopId : context.catalog.SecondaryLoopsTable()->GetDefinitionIds()) {
        if (const LoopDTO* loop = FindLoop(context, loopId)) *reply.add_sloops() = *loop;
    }
    return reply;
}

StartResponse Start(ActionContext& context, const StartRequest& request) {
    LoopDTO* loop = FindLoop(context, request.sloopcontentid());
    if (!loop) return WithStatus<StartResponse>(StartResponse::NOT_AVAILABLE);
    if (loop->has_start()) return WithStatus<StartResponse>(StartResponse::SLOOP_ALREADY_ACTIVE);
    if (request.heroinstanceids().empty()) return WithStatus<StartResponse>(StartResponse::NOT_ENOUGH_HEROES);
    if (request.heroinstanceids_size() > Roster::kSlotCount)
        return WithStatus<StartResponse>(StartResponse::TOO_MANY_HEROES);
    // Each hero is copied into the loop as it is now, so later changes to the hero in the
    // inventory do not reach the run.
    for (const std::string& heroId : request.heroinstanceids()) {
        *loop->add_playerheroes() = Known(Inventory(context).FindHero(heroId), "hero");
    }
    *loop->mutable_start() = context.Timestamp();
    // Comes after the start time is set, since the snapshot's time is held against it.
    StoreSnapshot(context, *loop, request);
    StartResponse reply;
    *reply.mutable_sloop() = *loop;
    return reply;
}

SaveSnapshotResponse SaveSnapshot(ActionContext& context, const SaveSnapshotRequest& request) {
    LoopDTO* loop = FindLoop(context, request.sloopcontentid());
    if (!loop) return WithStatus<SaveSnapshotResponse>(SaveSnapshotResponse::SLOOP_NOT_FOUND);
    if (!loop->has_start()) return WithStatus<SaveSnapshotResponse>(SaveSnapshotResponse::SLOOP_NOT_ACTIVE);
    StoreSnapshot(context, *loop, request);
    // Later snapshots of an ended loop say false; listed as running again, it would earn its end reward twice.
    if (request.hassloopended()) loop->set_hassloopended(true);
    return {};
}

RankUpResponse RankUp(ActionContext& context, const RankUpRequest& request) {
    LoopDTO& loop = Known(FindLoop(context, request.sloopcontentid()), "loop");
    if (loop.has_start()) return WithStatus<RankUpResponse>(RankUpResponse::LOOP_ACTIVE);
    // The row needs no null check: FindLoop has already found it under this id.
    const std::string& sku = context.catalog.SecondaryLoopsTable()->GetDefinition(loop.sloopcontentid())->Sku();
    // The price stands on the row of the rank to be reached, so going from 2 to 3 reads the row
    // for 3. With no such row the top has been reached and the request is refused.
    const auto& next =
        Known(context.catalog.SlRankUpsTable()->GetDefinitionByLoopSkuAndLevel(sku, loop.slooprank() + 1), "rank");
    // Paid before the rank is raised, so a player who cannot pay keeps the old rank.
    if (!Inventory(context).TryPay(ReadPrice(next.UpgradePrice())))
        return WithStatus<RankUpResponse>(RankUpResponse::NOT_ENOUGH_SLpXP);
    loop.set_slooprank(loop.slooprank() + 1);
    RankUpResponse reply;
    reply.set_contentid(loop.sloopcontentid());
    reply.set_rank(loop.slooprank());
    return reply;
}

// Collecting and cancelling both end the run and pay what the client names.
template <class Request, class Reply>
Reply EndRun(ActionContext& context, const Request& request) {
    LoopDTO* loop = FindLoop(context, request.sloopcontentid());
    if (!loop || !loop->has_start()) return WithStatus<Reply>(Reply::PLAYER_HAS_NO_ACTIVE_SLOOP);
    Inventory(context).Adopt(request.rewards());
    const int rank = loop->slooprank();
    // This also removes the start time, so a repeated request finds no active run and is paid
    // nothing. It empties the hero list too, to which Start only appends.
    loop->Clear();
    loop->set_slooprank(rank);
    return {};
}

}  // namespace

void AddSecondaryLoopActions(ActionHandlers& handlers) {
    handlers.Add(NetworkActionsNames::SecondaryLoops::List, List);
    handlers.Add(NetworkActionsNames::SecondaryLoops::Start, Start);
    handlers.Add(NetworkActionsNames::SecondaryLoops::SaveSnapshot, SaveSnapshot);
    handlers.Add(NetworkActionsNames::SecondaryLoops::RankUp, RankUp);
    // EndRun is instantiated once for each pair of messages. Both requests need a loop id and
    // rewards, and both replies the same error name.
    handlers.Add(NetworkActionsNames::SecondaryLoops::CollectRewards,
                 EndRun<CollectRewardsRequest, CollectRewardsResponse>);
    handlers.Add(NetworkActionsNames::SecondaryLoops::Cancel, EndRun<CancelRequest, CancelResponse>);
}

}  // namespace kinfolds::server
