/*
 * Reports kills, currencies, region and wave to the server and brings the running loop into line
 * with the reply. Kills and rewards pile up between syncs and are emptied into the next request.
 * The state moves from SyncChangesDone to waiting, to ready when the reply arrives, to applying,
 * and back to SyncChangesDone. An arriving reply is merely stored; the loop changes when
 * ProcessLastestSync is called. Replies carry the number of their sync, so those sent before a
 * catch-up can be told apart.
 */
#include "loops/main_loop/main_loop_sync_module.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "foundation/kernel/logging/log_channels.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "mainloop/mainLoopActions.pb.h"
#include "network/network_service.h"
#include "state/content/content_service.h"

namespace kinfolds::loops {

using foundation::LogChannels;
using foundation::MessengerEvents::MainLoopCompleteReset;
using rpc::mainLoop::SyncResponse;

namespace {

const foundation::LogChannel& Log() {
    return LogChannels::MainLoopSync();
}

// An unset protobuf submessage reads as an empty one, so a reply with no kinfold at all also fails
// here. The private half is needed because the allies are parsed from its members.
bool IsComplete(const SyncResponse& reply) {
    return reply.has_mainloop() && reply.kinfold().has_publicinfo() && reply.kinfold().has_privateinfo();
}

}  // namespace

MainLoopSyncModule::MainLoopSyncModule(MainLoopControllerClient& controller) : m_controller(controller) {
    m_messengerService->AddListener(MainLoopCompleteReset, this);
}

MainLoopSyncModule::~MainLoopSyncModule() = default;

// Undoes the constructor's AddListener. The destructor does not, so this has to run before the
// module is destroyed.
void MainLoopSyncModule::Destroy() {
    m_messengerService->RemoveListener(MainLoopCompleteReset, this);
    EndLifetime();
}

void MainLoopSyncModule::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& /*data*/) {
    if (eventName == MainLoopCompleteReset) m_state = SyncState::SyncChangesDone;
}

void MainLoopSyncModule::SendSyncRequest() {
    // Allows one sync at a time. A refused call leaves the collected kills and rewards where they
    // are, for the next request.
    if (m_state != SyncState::SyncChangesDone) {
        Log().LogErrorFormat("Cannot send sync request right now. Current state is {0}", m_state);
        return;
    }
    // The sync travels in a packet of its own, after every earlier action.
    m_networkService->FlushGameActions();
    SendMainLoopSyncRequest();
    m_networkService->FlushGameActions();
}

void MainLoopSyncModule::SendMainLoopSyncRequest() {
    m_state = SyncState::WaitingSyncResponse;

    rpc::mainLoop::SyncRequest request;
    auto& rewards = *request.mutable_rewardstosync()->mutable_rewards();
    // Exchange empties the store, so a later request does not report the same rewards again. The
    // pack needs a name here, since a loop over a member of a temporary could outlive that
    // temporary; the loop over the kills below holds its temporary directly.
    const battle::RewardPackResult collected = std::exchange(m_rewardsSinceLastSync, {});
    for (const auto& [sku, amount] : collected.currencies()) {
        rewards[m_contentService->catalog()->CurrencyTable()->GetIdFromSku(sku)] += amount;
    }
    Log().LogInformationFormat("Rewards send in sync: {0}", protocol::ToJsonText(request.rewardstosync()));
    for (const int enemy : std::exchange(m_enemiesKilledSinceLastSync, {})) {
        request.add_killedenemies(enemy);
    }
    request.set_regionindex(m_controller.GetCurrentRegionIndex());
    request.set_wavecount(m_controller.GetLoopModel()->currentWaveCount);

    // The number is captured by value when the request is made. After three syncs a catch-up sets
    // m_firstSyncWanted to 4: a late reply to sync 3 is dropped, and the reply to sync 4 is taken.
    const auto onReply = [this, sync = ++m_syncsSent](const SyncResponse& reply) {
        if (sync < m_firstSyncWanted) {
            Log().LogInformation("A sync reply from before the catch-up is left out");
            return;
        }
        m_lastestSyncResponse = std::make_unique<SyncResponse>(reply);
        m_state = SyncState::ReadyToApplySyncChanges;
    };
    const auto onError = [](const network::ResponseStatus& status) {
        Log().LogErrorFormat("MainLoop Sync Response. Error {0} + {1}", status.StatusCode, status.ErrorDetail);
    };
    m_networkService->SendGameAction(NetworkActionsNames::MainLoop::Sync, request, Bind(this, onReply), onError);
    m_kinfoldService->sync().OnSyncSent();
}

void MainLoopSyncModule::AbortSyncRequest() {
    LogChannels::MainLoop().LogInformation("Aborting sync request");
    m_state = SyncState::SyncChangesDone;
}

// Drops a reply that is stored but not yet applied, and makes the reply handler ignore those still
// on their way. Loading is left as it is, so a catch-up does not open the way for a sync before
// loading has ended.
void MainLoopSyncModule::SetAsideSyncFromBeforeCatchUp() {
    m_firstSyncWanted = m_syncsSent + 1;
    m_lastestSyncResponse.reset();
    if (m_state == SyncState::Loading || m_state == SyncState::SyncChangesDone) return;
    Log().LogInformationFormat("Setting aside the sync from before the catch-up. Current state is {0}", m_state);
    m_state = SyncState::SyncChangesDone;
}

void MainLoopSyncModule::ProcessLastestSync() {
    if (m_state != SyncState::ReadyToApplySyncChanges) {
        Log().LogErrorFormat("Cannot process lastest sync right now. Current state is {0}", m_state);
        return;
    }
    m_state = SyncState::ApplyingSyncChanges;

    // The ready state comes with a stored reply, as the handler sets both together, so there is no
    // null test. Moving it out means that a reply is applied once.
    const auto reply = std::move(m_lastestSyncResponse);
    if (IsComplete(*reply)) {
        const kinfold::MainLoopSyncChangeData changes = m_kinfoldService->sync().ProcessSyncResponse(reply->kinfold());
        UpdateLoopWithSyncData(changes,
                               m_loopsService->ParseServerDTOToLoopRawState(reply->mainloop(), reply->kinfold()));
        m_messengerService->Broadcast(MainLoopCompleteReset);
    } else {
        // An incomplete reply changes nothing in the loop, yet the state still returns to
        // SyncChangesDone, so the next sync can go out.
        Log().LogError("The sync reply lacks its main loop or its kinfold and is ignored");
    }
    m_state = SyncState::SyncChangesDone;
}

void MainLoopSyncModule::UpdateLoopWithSyncData(const kinfold::MainLoopSyncChangeData& changes,
                                                const battle::LoopRawState& state) {
    m_controller.GetLoopModel()->UpdateKillCount(state.killCount);
    m_controller.GetLoopModel()->SetWaveCount(state.waveCount);
    if (state.regionIndex != m_controller.GetCurrentRegionIndex()) {
        Log().LogInformation("Different region received in sync");
        m_controller.regionController().SetNewRegion(state.regionIndex);
    }

    // With the same kinfold, only the changed positions are touched. If 2 and 4 changed and the
    // state has an ally at 2 alone, that ally is added and whoever stands at 4 is removed. A
    // changed kinfold clears the loop and rebuilds all its allies.
    if (!changes.kinfoldHasChanged) {
        for (const int battleSlot : changes.ChangedBattlePositions()) {
            UpdateBattleSlot(battleSlot, state);
        }
        return;
    }
    m_controller.RemoveAllHeroesFromLoop();
    for (const battle::LoopMemberRawData& member : state.alliesMembers) {
        // Battle slot 0 counts as not being in the battle.
        if (member.battleSlot != 0) AddAlly(member);
    }
    Log().LogInformation("New kinfold created from sync");
}

void MainLoopSyncModule::UpdateBattleSlot(int battleSlot, const battle::LoopRawState& state) {
    const battle::LoopMemberRawData member = GetLoopMemberDataFromSlot(state, battleSlot);
    if (member.battleSlot != 0) {
        AddAlly(member);
        Log().LogInformationFormat("Hero in battle slot {0} was sync", battleSlot);
        return;
    }
    Log().LogInformationFormat("Did not find an ally in battle slot {0}", battleSlot);
    battle::LoopModel& model = *m_controller.GetLoopModel();
    // The server has nobody here, so a hero still standing in the slot leaves; an empty slot needs
    // no change.
    if (battle::HeroPtr leaver = model.GetAllyAtBattleSlot(battleSlot)) model.RemoveHero(std::move(leaver));
}

void MainLoopSyncModule::AddAlly(const battle::LoopMemberRawData& member) {
    m_controller.AddAllyToRunningLoop(m_controller.ParseHeroBattleInstanceFromRawData(member.heroBattleDTO, true),
                                      member.battleSlot);
}

// Repeats are kept, since each entry is one kill: three kills of enemy 7 are sent as three
// entries.
void MainLoopSyncModule::AddEnemyKilledSinceLastSync(int enemyContentId) {
    Log().LogInformationFormat("Adding enemy {0} for next sync", enemyContentId);
    m_enemiesKilledSinceLastSync.push_back(enemyContentId);
}

void MainLoopSyncModule::AddRewardSinceLastSync(const battle::RewardPackResult& reward) {
    Log().LogInformationFormat("Adding reward {0} for next sync", reward);
    m_rewardsSinceLastSync.Add(reward);
}

// Returns a copy of the first match. Without one it returns a default member, which the caller
// recognises by battle slot 0.
battle::LoopMemberRawData MainLoopSyncModule::GetLoopMemberDataFromSlot(const battle::LoopRawState& state,
                                                                        int battleSlot) {
    const auto found = std::ranges::find(state.alliesMembers, battleSlot, &battle::LoopMemberRawData::battleSlot);
    return found == state.alliesMembers.end() ? battle::LoopMemberRawData() : *found;
}

}  // namespace kinfolds::loops
