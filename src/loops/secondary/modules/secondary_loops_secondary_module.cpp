/*
 * Talks to the server about regular loops and keeps the local record in step with its answers. A
 * list reply fills the record and sets up unlock triggers; start, collect, cancel and rank-up send
 * a request, and the reply or the failed exchange then changes the record, wallet and progress.
 * Collecting and cancelling share one path: the run is summarized, a payout request is built from
 * the live model, and on acceptance the sent rewards are granted before the loop is reset. Summary
 * and request have to be made while the loop's controller still holds its model. List and start
 * leave the network queue unflushed, while collect, cancel and rank-up flush it themselves.
 */
#include "loops/secondary/modules/secondary_loops_secondary_module.h"

#include "battle/content_rows.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "content/tables/secondary_loops.h"
#include "content/tables/sl_rank_ups.h"
#include "device/prefs/player_prefs.h"
#include "foundation/text/string_utils.h"
#include "foundation/triggers/conditional_trigger.h"
#include "loops/conditions/trigger_conditions_factory.h"
#include "loops/secondary/modules/module_support.h"
#include "presentation/loop/loop_view.h"
#include "protocol/enum_names.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rewards/rewards_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::loops {
namespace {

using namespace secondary;
using namespace rpc::secondaryLoops;
namespace Actions = NetworkActionsNames::SecondaryLoops;
namespace MessengerEvents = foundation::MessengerEvents;
using Service = ISecondaryLoopsService;
using state::ObjectiveSkus;

// The one currency in which a rank-up cost can be reported; GetRankUpCost gives -1 for a price
// without it.
constexpr const char* kRankUpCurrencySku = "loopUpgrade";

// The errors from 1 to `last` of a reply stand in the same order as the caller's, which count from 0.
template <class Error>
Error ToCallersError(int replyError, int last) {
    // With `last` at 3, reply error 1 becomes the caller's 0 and 3 becomes 2, while 0, 4 or a
    // negative number becomes Unknown. The cast relies on both enums keeping the same order, so a
    // new error has to be added at the same place in each, and `last` moved if it goes at the end.
    return replyError >= 1 && replyError <= last ? static_cast<Error>(replyError - 1) : Error::Unknown;
}

}  // namespace

// A run as it stood when it was collected or cancelled; by the time of the reply its controller may be empty.
struct SecondaryLoopsSecondaryModule::RunSummary {
    // Kept by value, as are the other members, so that reply handlers can copy the whole summary
    // and read it after the loop has been reset.
    int loopContentId = 0;
    std::string loopSku;
    HeroesBySlot heroes;
    LoopCollectTrackingData tracking;
};

// Both the service and its dependencies are held by reference, so they have to outlive this
// module.
SecondaryLoopsSecondaryModule::SecondaryLoopsSecondaryModule(
    SecondaryLoopsService& service, std::shared_ptr<battle::RegularLoopManagedContent> managedContent)
    : m_secondaryLoopsService(service),
      m_services(service.dependencies()),
      m_regularLoopRankedContent(std::move(managedContent)) {}

// The list.

void SecondaryLoopsSecondaryModule::SendListSecondaryLoopsRequest(ListFailure onFailure) {
    m_services.network->SendGameAction(Actions::List, ListRequest(),
                                       Bind(this,
                                            [this, onFailure](const ListResponse& reply) {
                                                Guarded(Actions::List.name, [&] { OnListResponse(reply, onFailure); });
                                            }),
                                       OnFailedExchange(this, Actions::List.name));
}

// Works in two passes, adding records and then restoring their state. Both passes run inside this
// call, so the pointers kept in `added` stay valid: they point into `reply`.
void SecondaryLoopsSecondaryModule::OnListResponse(const ListResponse& reply, const ListFailure& onFailure) {
    if (reply.error() == ListResponse::PLAYER_HAS_NO_SLOOP)
        InvokeIfSet(onFailure, Service::ListError::PlayerHasNoSloop);
    // An error other than EMPTY ends here, including the one just passed to the caller, so the
    // record is left as it was and no state change is broadcast.
    if (reply.error() != ListResponse::EMPTY) return;

    // All records first, since one loop's unlock conditions may name another.
    std::vector<const LoopDTO*> added;
    for (const LoopDTO& entry : reply.sloops()) {
        Guarded(Actions::List.name, [&] {
            // Disabled loops return false and are left out of the second pass, which would look
            // for a record that was not added for them.
            if (AddListedLoop(entry)) added.push_back(&entry);
        });
    }
    for (const LoopDTO* entry : added) {
        Guarded(Actions::List.name, [&] { RestoreListedLoop(*entry); });
    }
    m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopStateChanged);
}

// Adds a Runnable record for one enabled loop and, if its row has unlock conditions, a trigger.
// The result says whether a record was added, not whether the loop is unlocked; that is settled by
// RestoreListedLoop.
bool SecondaryLoopsSecondaryModule::AddListedLoop(const LoopDTO& entry) {
    const auto& row = battle::RequiredRow(m_regularLoopRankedContent->secondaryLoopsTable, entry.sloopcontentid());
    if (!row.Enabled()) return false;

    const auto data = std::make_shared<RegularLoopData>();
    data->loopTypeId = kRegularLoop;
    data->loopContentId = row.Id();
    data->state = SecondaryLoopState::Runnable;
    data->loopRank = entry.slooprank();
    m_services.record->AddSecondaryLoop(data);

    foundation::ConditionalTriggerConfig config;
    config.conditions = TriggerConditionsFactory::ParseConditions(row.UnlockConditions());
    // A loop without conditions gets no trigger, and RestoreListedLoop reads a missing trigger as
    // unlocked.
    if (config.conditions.empty()) return true;
    const auto trigger = std::make_shared<foundation::BasicConditionalTrigger>(std::move(config));
    // The id is copied into the handler because it runs after this method has returned. The
    // handler is added before Initialize, so it is in place for whatever the trigger does from
    // then on.
    trigger->onSuccessfulCheck.Add(this, [this, id = row.Id()] { m_secondaryLoopsService.OnLoopUnlocked(id); });
    data->unlockConditionalTrigger = trigger;
    trigger->Initialize();
    return true;
}

// Chooses the state in order: a failed unlock check gives Locked, even if the server sent a
// battle; otherwise a stored battle gives Completed or Running. An unlocked loop without a battle
// keeps the Runnable state it was added with.
void SecondaryLoopsSecondaryModule::RestoreListedLoop(const LoopDTO& entry) {
    const int loopContentId = entry.sloopcontentid();
    const auto& trigger = m_services.record->RequireRegularLoop(loopContentId).unlockConditionalTrigger;
    if (trigger && !trigger->Check()) {
        m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Locked);
    } else if (!entry.sloopbattlesnapshot().empty()) {
        // The battle is applied before the state is set, so a battle that cannot be read does not
        // leave the loop marked as Running or Completed.
        ApplyServerBattle(loopContentId, entry);
        m_services.record->SetLoopState(
            loopContentId, entry.hassloopended() ? SecondaryLoopState::Completed : SecondaryLoopState::Running);
    }
}

// Changes nothing unless all of it can be read.
void SecondaryLoopsSecondaryModule::ApplyServerBattle(int loopContentId, const LoopDTO& entry) {
    // An unset protobuf message reads as its default value, so without these two checks a missing
    // time would be taken as timestamp zero instead of being refused.
    protocol::Require(entry.has_start(), "start");
    protocol::Require(entry.has_battlesnapshotstoredat(), "battleSnapshotStoredAt");
    const DateTime startedAt = protocol::ToDateTime(entry.start());
    const DateTime storedAt = protocol::ToDateTime(entry.battlesnapshotstoredat());
    auto snapshot = battle::LoopDataParser::JsonToLoopRawState(entry.sloopbattlesnapshot());
    // All parsing is done above this point, which is what keeps the start time and the snapshot
    // from being changed one without the other.
    m_services.record->SetLoopStartTimestamp(loopContentId, startedAt);
    m_services.record->SetBattleSnapshot(loopContentId, std::move(snapshot), storedAt);
}

// Starting.

void SecondaryLoopsSecondaryModule::SendStartSecondaryLoopRequest(int loopContentId, const HeroesBySlot& heroes,
                                                                  const battle::LoopRawState& snapshot,
                                                                  DateTime snapshotTime, Action onSuccess,
                                                                  StartFailure onFailure) {
    StartRequest request;
    request.set_sloopcontentid(loopContentId);
    request.set_sloopbattlesnapshot(battle::LoopDataParser::LoopRawToJson(snapshot));
    *request.mutable_battlesnapshotstoredat() = protocol::ToTimestamp(snapshotTime);
    // Only the hero ids are sent, in the order of the map; the slot numbers are not part of the
    // request.
    for (const auto& [slot, heroInstanceId] : heroes) {
        request.add_heroinstanceids(heroInstanceId);
    }
    // The callbacks are captured by copy because the reply comes after the caller's arguments are
    // gone.
    const auto onReply = [this, loopContentId, onSuccess, onFailure](const StartResponse& reply) {
        Guarded(Actions::Start.name, [&] { OnStartSecondaryLoopResponse(loopContentId, reply, onSuccess, onFailure); });
    };
    // A run that the server has not heard of could never be collected.
    const auto undo = [this, loopContentId, onFailure] {
        // The loop is reset before the caller is told, so the failure action already finds it
        // cleared. The refusal branch of the reply keeps the same order.
        m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId);
        InvokeIfSet(onFailure, Service::StartLoopError::Unknown);
    };
    m_services.network->SendGameAction(Actions::Start, request, Bind(this, onReply),
                                       OnFailedExchange(this, Actions::Start.name, undo));
    // Reported when the request is handed over, without waiting for the answer. The total that it
    // reads is raised only by an accepted reply, so with 4 accepted starts so far this event says
    // 4.
    TrackingAdventureLoopStarted(loopContentId, heroes);
}

// A refusal resets the loop and tells the caller. An acceptance records progress, takes over the
// server's battle, and only then counts the start, broadcasts it and calls onSuccess.
void SecondaryLoopsSecondaryModule::OnStartSecondaryLoopResponse(int loopContentId, const StartResponse& reply,
                                                                 const Action& onSuccess,
                                                                 const StartFailure& onFailure) {
    if (reply.error() != StartResponse::EMPTY) {
        m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId);
        // SLOOP_ALREADY_ACTIVE is the last start error that the caller's enum mirrors; a later one
        // reaches the caller as Unknown.
        InvokeIfSet(onFailure,
                    ToCallersError<Service::StartLoopError>(reply.error(), StartResponse::SLOOP_ALREADY_ACTIVE));
        SecondaryLoopsService::OnErrorResponse(Actions::Start.name, protocol::EnumName(reply.error()));
        return;
    }
    m_services.progress->RecordProgress(
        ObjectiveSkus::LoopSecondaryStart,
        state::LoopSecondaryStartProgressData(m_secondaryLoopsService.GetLoopSku(loopContentId)));
    protocol::Require(reply.has_sloop(), "sLoop");
    // The start time and snapshot in the record are replaced by those that the server stored, so
    // both sides go on from the same run.
    ApplyServerBattle(loopContentId, reply.sloop());
    m_services.record->ResetLoopAbilityTapCount(loopContentId);
    // The count is kept in the preferences and raised here alone, so a start that was refused or
    // lost does not count.
    m_services.prefs->analyticsRemote()->SetInt(AdventureLoopCountKey, GetTotalAdventureLoopsStartedCount() + 1);
    m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopStartServerSuccess);
    InvokeIfSet(onSuccess);
}

// Ending.

void SecondaryLoopsSecondaryModule::ProcessRegularLoopOnEnd(int loopContentId) {
    const LoopClientControllerBase& controller = m_secondaryLoopsService.RequireController(loopContentId);
    controller.GetLoopModel()->AddReward(controller.rewardProvider()->GetOnEndLoopReward());
}

// Waves, seconds and ability use come from the live model, the kill count from the battle snapshot
// in the record. It needs a controller, so it has to be called before the loop is reset.
auto SecondaryLoopsSecondaryModule::Summarize(int loopContentId, const char* endReason) const -> RunSummary {
    const SecondaryLoopData& data = m_services.record->RequireLoop(loopContentId);
    const auto* regular = dynamic_cast<const RegularLoopData*>(&data);
    const battle::LoopModel& model = *m_secondaryLoopsService.RequireController(loopContentId).GetLoopModel();
    // The current wave is still being fought and is not counted as completed: a run that stands in
    // wave 5 has 4 completed waves. A loop that is not a regular one gets rank -1.
    return {.loopContentId = loopContentId,
            .loopSku = m_secondaryLoopsService.GetLoopSku(loopContentId),
            .heroes = data.lastUsedHeroes,
            .tracking = {.completedWaves = model.currentWaveCount - 1,
                         .loopRank = regular ? regular->loopRank : -1,
                         .killCount = data.battleSnapshot.killCount,
                         .secondsPlayed = model.currentTimeStamp,
                         .endReason = endReason,
                         .spellTapCount = model.abilityTapCount,
                         .autoSpell = model.autoAbilities}};
}

// Shared with the reply's handler, which grants what was sent after the tutorial has had its say.
template <class Request>
std::shared_ptr<Request> SecondaryLoopsSecondaryModule::MakePayoutRequest(const RunSummary& run) const {
    // The rewards are read from the model now and frozen in the request. What is granted later is
    // this same list, whatever has happened to the model by then.
    const battle::LoopModel& model = *m_secondaryLoopsService.RequireController(run.loopContentId).GetLoopModel();
    auto request = std::make_shared<Request>();
    request->set_sloopcontentid(run.loopContentId);
    request->set_waves(run.tracking.completedWaves);
    *request->mutable_rewards() = m_services.rewards->GetRewardsDTOFromPackResult(model.GetRewardsInLoop());
    return request;
}

// Grants the rewards first, then records progress and reports the claim. The rewards passed in are
// those of the request, as the reply is used only for its error.
void SecondaryLoopsSecondaryModule::Pay(const RunSummary& run, const rpc::dtos::rewards::RewardsDTO& rewards) {
    m_services.rewards->ConfirmCollectSecondaryLoopsRewards(run.loopContentId,
                                                            state::CurrenciesCollection::CreateFromRewardsDTO(rewards));
    // The string's content is compared, not its address. Only a run that ended by its timer counts
    // as completed; a cancelled one still counts towards the highest wave below.
    if (run.tracking.endReason == LoopCollectTrackingData::EndReasonTimer) {
        m_services.progress->RecordProgress(ObjectiveSkus::LoopSecondaryComplete,
                                            state::LoopSecondaryCompleteProgressData(run.loopSku, Count(run.heroes)));
    }
    // Adding 1 turns completed waves back into the wave reached: 4 completed waves are recorded as
    // wave 5.
    m_services.progress->RecordProgress(
        ObjectiveSkus::LoopSecondaryMaxWave,
        state::LoopSecondaryMaxWaveProgressData(run.loopSku, run.tracking.completedWaves + 1));
    TrackingAdventureLoopRewardClaimed(run.loopSku, run.tracking, run.heroes);
}

// Collects a finished run. On an accepted reply the order is onSuccess, payment, reset, relaunch;
// on a refused one it is onFailure, then reset.
void SecondaryLoopsSecondaryModule::CollectAdventureLoopRewards(int loopContentId, bool relaunch, Action onRequestSent,
                                                                Action onSuccess, CollectFailure onFailure) {
    static constexpr auto name = Actions::CollectRewards.name;
    // A loop in another state is only logged: nothing is sent and none of the callbacks is called.
    if (m_services.record->RequireLoop(loopContentId).state != SecondaryLoopState::Completed) {
        Log().LogError("Cannot retry a loop that is not completed");
        return;
    }
    const RunSummary run = Summarize(loopContentId, LoopCollectTrackingData::EndReasonTimer);
    const auto request = MakePayoutRequest<CollectRewardsRequest>(run);
    // The summary, the request pointer and the callbacks are captured by copy, which keeps the
    // request alive until the reply has been handled.
    const auto onReply = [=, this](const CollectRewardsResponse& reply) {
        // Stays false when the server refuses or when payment does not go through, and so keeps
        // the loop from being started again.
        bool paid = false;
        if (reply.error() == CollectRewardsResponse::EMPTY) {
            Guarded(name, [&] { InvokeIfSet(onSuccess); });
            paid = Guarded(name, [&] { Pay(run, request->rewards()); });
        } else {
            const auto error = ToCallersError<Service::CollectRewardError>(
                reply.error(), CollectRewardsResponse::PLAYER_HAS_NO_ACTIVE_SLOOP);
            Guarded(name, [&] { InvokeIfSet(onFailure, error); });
            SecondaryLoopsService::OnErrorResponse(name, protocol::EnumName(reply.error()));
        }
        // The reset has to come before the relaunch; the other way round it would wipe the heroes
        // and the run that had just been set up.
        Guarded(name, [&] { m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId); });
        if (paid && relaunch) Guarded(name, [&] { Relaunch(run); });
    };
    // If the exchange fails, only the caller is told. The loop is not reset here, so it can still
    // be collected by another call.
    m_services.network->SendGameAction(
        Actions::CollectRewards, *request, Bind(this, onReply),
        OnFailedExchange(this, name, [onFailure] { InvokeIfSet(onFailure, Service::CollectRewardError::Unknown); }));
    // Called before the flush, so a game action that the caller queues in it can go out together
    // with this request.
    InvokeIfSet(onRequestSent);
    m_services.network->FlushGameActions();
}

// Takes the heroes from the summary because the reset has already cleared the loop. They are put
// back slot by slot before the start, which needs its team in place.
void SecondaryLoopsSecondaryModule::Relaunch(const RunSummary& run) {
    for (const auto& [slot, heroInstanceId] : run.heroes) {
        m_secondaryLoopsService.AddHeroToLoop(run.loopContentId, slot, heroInstanceId);
    }
    m_secondaryLoopsService.StartLoop(run.loopContentId);
}

// Ends a running loop early and pays for it. The local state changes at once, before the server
// answers, and is put back if the exchange fails.
void SecondaryLoopsSecondaryModule::CancelLoop(int loopContentId, Action onRequestSent, Action onSuccess,
                                               CancelFailure onFailure) {
    static constexpr auto name = Actions::Cancel.name;
    // The loop leaves Running as soon as a cancel is sent, so a second call made while the first
    // is waiting is turned away here with InvalidState.
    if (m_services.record->RequireLoop(loopContentId).state != SecondaryLoopState::Running) {
        InvokeIfSet(onFailure, Service::CancelLoopError::InvalidState);
        return;
    }
    // Unlike the state check above, this one calls no callback; the mistake is only logged.
    if (m_secondaryLoopsService.IsCampaignLoop(loopContentId)) {
        Log().LogErrorFormat(
            "Attempting to cancel adventure loop, however the loop type received is CampaignLoop. Id: {0}",
            loopContentId);
        return;
    }
    // Summary and request are taken before the state changes and the view is told, so they
    // describe the run as it stood when it was cancelled.
    const RunSummary run = Summarize(loopContentId, LoopCollectTrackingData::EndReasonCancelled);
    const auto request = MakePayoutRequest<CancelRequest>(run);
    m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Runnable);
    m_secondaryLoopsService.RequireController(loopContentId).loopView()->OnSloopCompleted();

    const auto onReply = [=, this](const CancelResponse& reply) {
        if (reply.error() == CancelResponse::EMPTY) {
            Guarded(name, [&] { InvokeIfSet(onSuccess); });
            // The claim is told with the team that the loop holds when the answer comes.
            RunSummary answered = run;
            // A copy is changed because `run` is captured by value in a lambda that is not
            // mutable. If the record is gone, the team from the moment of cancelling stays in
            // place.
            if (const auto data = m_services.record->GetSecondaryLoopData(loopContentId))
                answered.heroes = data->lastUsedHeroes;
            Guarded(name, [&] { Pay(answered, request->rewards()); });
        } else {
            const auto error =
                ToCallersError<Service::CancelLoopError>(reply.error(), CancelResponse::PLAYER_HAS_NO_ACTIVE_SLOOP);
            Guarded(name, [&] { InvokeIfSet(onFailure, error); });
            SecondaryLoopsService::OnErrorResponse(name, protocol::EnumName(reply.error()));
        }
        // The loop is cleared whether the server accepted or refused; only a failed exchange,
        // handled below, lets the run go on.
        Guarded(name, [&] { m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId); });
    };
    // Takes back the early change to Runnable. The state is set before the broadcast, so listeners
    // that read the record find Running again.
    const auto keepRunning = [this, loopContentId, onFailure] {
        m_services.record->SetLoopState(loopContentId, SecondaryLoopState::Running);
        m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopStateChanged, loopContentId);
        InvokeIfSet(onFailure, Service::CancelLoopError::Unknown);
    };
    m_services.network->SendGameAction(Actions::Cancel, *request, Bind(this, onReply),
                                       OnFailedExchange(this, name, keepRunning));
    InvokeIfSet(onRequestSent);
    m_services.network->FlushGameActions();
}

// Ranks.

void SecondaryLoopsSecondaryModule::RankUpLoop(int loopContentId, Action onRequestSent, Action onSuccess,
                                               RankUpFailure onFailure) {
    if (m_secondaryLoopsService.IsCampaignLoop(loopContentId)) {
        Log().LogErrorFormat(
            "Attempting to Rank Up adventure loop, however the loop type received is CampaignLoop. Id: {0}",
            loopContentId);
        return;
    }
    RankUpRequest request;
    request.set_sloopcontentid(loopContentId);
    // The handler is not wrapped in Guarded as a whole because OnRankUpResponse guards its steps
    // one by one.
    const auto onReply = [=, this](const RankUpResponse& reply) {
        OnRankUpResponse(loopContentId, reply, onSuccess, onFailure);
    };
    m_services.network->SendGameAction(Actions::RankUp, request, Bind(this, onReply),
                                       OnFailedExchange(this, Actions::RankUp.name, [onFailure] {
                                           InvokeIfSet(onFailure, Service::RankUpError::Unknown);
                                       }));
    InvokeIfSet(onRequestSent);
    m_services.network->FlushGameActions();
}

void SecondaryLoopsSecondaryModule::OnRankUpResponse(int loopContentId, const RankUpResponse& reply,
                                                     const Action& onSuccess, const RankUpFailure& onFailure) {
    if (reply.error() == RankUpResponse::EMPTY) {
        // onSuccess runs before the payment, so it still sees the old rank and the full wallet.
        // Code that needs the new rank should listen for SecondaryLoopRankedUp instead.
        Guarded(Actions::RankUp.name, [&] { InvokeIfSet(onSuccess); });
        Guarded(Actions::RankUp.name, [&] { PayForNextRank(loopContentId); });
    } else {
        const auto error = ToCallersError<Service::RankUpError>(reply.error(), RankUpResponse::LOOP_ACTIVE);
        Guarded(Actions::RankUp.name, [&] { InvokeIfSet(onFailure, error); });
    }
}

// Charges for the next rank and then raises it. The price has to be read first, as it depends on
// the current rank: at rank 2 the row for rank 3 is priced, and only then does the rank become 3.
void SecondaryLoopsSecondaryModule::PayForNextRank(int loopContentId) {
    using Wallet = state::ICurrencyService;
    int waveRequired = -1;
    const std::optional<state::Price> price = GetRankUpRequirements(loopContentId, waveRequired);
    // Without a next rank nothing is charged, raised or broadcast.
    if (!price) return;
    m_services.wallet->Subtract(*price, Wallet::Source::SecondaryLoopRankUp, Wallet::Location::SecondaryLoop,
                                m_services.wallet->GenerateTransactionId());
    // Set before the broadcasts and the tracking call, all of which are about a loop that already
    // has its new rank.
    m_services.record->SetRank(loopContentId, m_services.record->RequireRegularLoop(loopContentId).loopRank + 1);
    m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopRankedUp, loopContentId);
    m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopStateChanged, loopContentId);
    m_services.progress->RecordProgress(
        ObjectiveSkus::LoopSecondaryRankUp,
        state::LoopSecondaryRankUpProgressData(m_secondaryLoopsService.GetLoopSku(loopContentId)));
    TrackingAdventureLoopRankUp(loopContentId, *price, waveRequired);
}

std::optional<state::Price> SecondaryLoopsSecondaryModule::GetRankUpRequirements(int loopContentId,
                                                                                 int& waveRequired) const {
    // Cleared at the start, so both early returns leave -1 rather than a value from an earlier
    // call.
    waveRequired = -1;
    const auto data =
        std::dynamic_pointer_cast<RegularLoopData>(m_services.record->GetSecondaryLoopData(loopContentId));
    // The cast gives null both for a loop without a record and for one that is not a regular loop,
    // so callers may ask about either.
    if (!data) return std::nullopt;
    // Requirements are stored with the rank they lead to, so a loop at rank 0 looks up level 1. No
    // such row means that the highest rank has been reached.
    const auto* next = m_regularLoopRankedContent->sloopsRankTable->GetDefinitionByLoopSkuAndLevel(
        m_secondaryLoopsService.GetLoopSku(loopContentId), data->loopRank + 1);
    if (!next) return std::nullopt;
    waveRequired = next->WaveReachedRequirement();
    return state::Price::PriceFromString(next->UpgradePrice());
}

// Used for analytics alone; the wallet is charged with the price itself, so a -1 from here does
// not change what the player pays.
std::int64_t SecondaryLoopsSecondaryModule::GetRankUpCost(const state::Price& price) {
    if (price.IsMultiCurrency()) {
        Log().LogError(
            "Attempting to find the cost of Rank up, but it is MultiCurrency. Please adapt this tracking event code if "
            "we no longer use a single currency to rank up a loop.");
    } else if (price.IsEmpty() || !price.currencies.contains(kRankUpCurrencySku)) {
        // Also reached when the price is in a single currency other than the expected one, not
        // just when it is empty.
        Log().LogError("Attempting to find the cost of Rank up, but it is empty.");
    } else {
        return Saturate<std::int64_t>(price.currencies.at(kRankUpCurrencySku));
    }
    // Both failing branches come here, so each failure writes two error lines.
    Log().LogError("GetRankUpCost failed.");
    return -1;
}

// Queries.

bool SecondaryLoopsSecondaryModule::DoesLoopHaveMoreThanOneRank(int loopContentId) const {
    // The type is checked first, so the regular loops' table is not searched for another kind of
    // loop. Ranks start at 0, so a maximum of 0 means a single rank.
    return m_secondaryLoopsService.GetLoopTypeId(loopContentId) == kRegularLoop &&
           battle::RequiredRow(m_regularLoopRankedContent->secondaryLoopsTable, loopContentId).MaximumRank() !=
               LowestSecondaryLoopRankNumber;
}

std::vector<int> SecondaryLoopsSecondaryModule::GetPossibleEnemies(int loopContentId) const {
    return m_regularLoopRankedContent->GetAllPossibleEnemies(
        loopContentId, m_services.record->RequireRegularLoop(loopContentId).loopRank);
}

// A run pays its rank's end reward as well as its milestones, so the list shown before it names both.
std::string SecondaryLoopsSecondaryModule::GetPotentialRewards(int loopContentId) const {
    // With milestones M and end reward E the result is "A[M;E]"; with E alone it is "A[E]".
    // Milestones without an end reward are returned as they are, with no wrapping added.
    const int rank = m_services.record->RequireRegularLoop(loopContentId).loopRank;
    const std::string milestones = m_regularLoopRankedContent->GetPotentialRewards(loopContentId, rank);
    const std::string end = m_regularLoopRankedContent->GetEndReward(loopContentId, rank);
    if (end.empty()) return milestones;
    return milestones.empty() ? "A[" + end + "]" : "A[" + milestones + ";" + end + "]";
}

bool SecondaryLoopsSecondaryModule::CanHeroBeAssignedToLoop(const std::string& heroInstanceId,
                                                            int /*loopContentId*/) const {
    // The loop id plays no part: a hero who is in a regular loop is refused for every loop,
    // including the one he is already in.
    return !m_secondaryLoopsService.IsHeroInARegularLoop(heroInstanceId);
}

int SecondaryLoopsSecondaryModule::GetTotalAdventureLoopsStartedCount() const {
    return m_services.prefs->analyticsRemote()->GetInt(AdventureLoopCountKey);
}

// Counts regular loops in the Running state only, so a Completed loop that waits to be collected
// is left out.
int SecondaryLoopsSecondaryModule::GetAdventureLoopsRunningCount() const {
    return static_cast<int>(std::ranges::count_if(m_services.record->secondaryLoops(), [](const auto& data) {
        return data->loopTypeId == kRegularLoop && data->state == SecondaryLoopState::Running;
    }));
}

// Analytics.

std::string SecondaryLoopsSecondaryModule::PlayerLevelText() const {
    return foundation::StringUtils::FormatNumber(m_services.profile->GetPlayerLevel());
}

void SecondaryLoopsSecondaryModule::TrackingAdventureLoopStarted(int loopContentId, const HeroesBySlot& heroes) const {
    auto* reporter = m_services.analytics->reporter();
    // Without a reporter the event is dropped; the other two tracking methods do the same.
    if (!reporter) return;
    // The running count is lowered by 1 to leave out the loop being reported: with three Running,
    // this one among them, the event says 2. This needs the loop to be marked as Running before
    // the call.
    reporter->SendGameplayAdventureLoopStarted(
        m_secondaryLoopsService.GetLoopSku(loopContentId), GetTotalAdventureLoopsStartedCount(), Count(heroes),
        GetAdventureLoopsRunningCount() - 1, m_services.record->RequireRegularLoop(loopContentId).loopRank,
        "NOT_DEFINED", LineupOf(m_secondaryLoopsService, heroes), PlayerLevelText(),
        m_services.profile->GetSessionCount());
}

void SecondaryLoopsSecondaryModule::TrackingAdventureLoopRewardClaimed(const std::string& loopSku,
                                                                       const LoopCollectTrackingData& run,
                                                                       const HeroesBySlot& heroes) const {
    auto* reporter = m_services.analytics->reporter();
    if (!reporter) return;
    // The facts of the run come from the summary, as the loop may have changed since. The total of
    // started loops, the player level and the session count are read at the time of the claim.
    reporter->SendGameplayAdventureLoopRewardClaimed(
        loopSku, run.loopRank, GetTotalAdventureLoopsStartedCount(), Count(heroes), run.completedWaves, run.killCount,
        RoundToInt(run.secondsPlayed), run.endReason, run.spellTapCount, run.autoSpell,
        LineupOf(m_secondaryLoopsService, heroes), PlayerLevelText(), m_services.profile->GetSessionCount());
}

void SecondaryLoopsSecondaryModule::TrackingAdventureLoopRankUp(int loopContentId, const state::Price& price,
                                                                int waveRequired) const {
    auto* reporter = m_services.analytics->reporter();
    if (!reporter) return;
    const battle::RegularLoopManagedContent& rules = *m_regularLoopRankedContent;
    // Already the new rank: after a step from 2 to 3 this reads 3, and the event is sent with 2 as
    // the old rank and 3 as the new one. Hero slots, initial wave and end time are those of the
    // new rank as well.
    const int rank = m_services.record->RequireRegularLoop(loopContentId).loopRank;
    const foundation::Range slots = rules.GetHeroAmountRequirements(loopContentId, rank);
    reporter->SendGameplayAdventureLoopRankUp(
        m_services.profile->GetSessionCount(), m_secondaryLoopsService.GetLoopSku(loopContentId), rank - 1, rank,
        GetTotalAdventureLoopsStartedCount(), PlayerLevelText(), rules.GetInitialWave(loopContentId, rank),
        rules.GetEndTimeCondition(loopContentId, rank), RoundToInt(slots.min), RoundToInt(slots.max),
        GetRankUpCost(price), waveRequired);
}

}  // namespace kinfolds::loops
