/*
 * Ties the running main loop to the server. It holds the last state reply, the registered
 * controller and the rewards not yet collected. A Get or Start reply is stored first; the loader
 * finds it, builds and registers a controller, and then has the stored state applied, which needs
 * a registered controller with a view. Region changes and reward collection go out as requests,
 * with a flag each to hold back a second one, and their replies update the controller or the
 * pending rewards. When the application pauses the battle is saved, and on return the time away is
 * replayed.
 */
#include "loops/main_loop/main_loop_service.h"

#include "base/console.h"
#include "cheats/cheats.pb.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/currency/currency_table.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_snapshots_module.h"
#include "loops/main_loop/main_loop_state_parser.h"
#include "loops/main_loop/main_loop_sync_module.h"
#include "mainloop/mainLoopActions.pb.h"
#include "network/network_service.h"
#include "presentation/loop/loop_view.h"
#include "protocol/enum_names.h"
#include "rewards/rewardsActions.pb.h"
#include "state/features/feature_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rewards/rewards_service.h"

namespace kinfolds::loops {

using foundation::LogChannels;
using network::ResponseStatus;
using rpc::dtos::kinfolds::KinfoldDTO;
using rpc::dtos::mainLoop::MainLoopDTO;
using rpc::mainLoop::ChangeRegionResponse;
using rpc::mainLoop::GetResponse;
namespace Actions = NetworkActionsNames::MainLoop;
namespace Events = foundation::MessengerEvents;

namespace {

void LogActionError(std::string_view action, std::string_view problem) {
    LogChannels::MainLoopRegion().LogErrorFormat("{0} action response error: {1}", action, problem);
}

// The callback keeps a view of the action's name, not a copy, so the text passed in must outlive
// the request. The constants in Actions do.
network::ErrorCallback LogFailureOf(std::string_view action) {
    return [action](const ResponseStatus& status) { LogActionError(action, status.ErrorDetail); };
}

// An exception thrown while a reply is applied ends here as a log line. Steps before the throw
// stay applied and those after it are skipped, so the order of steps inside apply matters.
void ApplyRegionReply(const Action& apply) {
    try {
        apply();
    } catch (const std::exception& exception) {
        LogActionError(Actions::ChangeRegion.name, exception.what());
    }
}

// A status without a counterpart gives nullopt; the caller then logs the status but does not call
// its error callback.
std::optional<IMainLoopService::ChangeRegionError> ErrorOf(ChangeRegionResponse::ChangeRegionStatus status) {
    using enum IMainLoopService::ChangeRegionError;
    switch (status) {
        case ChangeRegionResponse::UNKNOWN_ERROR: return Unknown;
        case ChangeRegionResponse::KINFOLD_NOT_FOUND: return KinfoldNotFound;
        case ChangeRegionResponse::CONDITIONS_NOT_MEET: return ConditionsNotMeet;
        case ChangeRegionResponse::INVALID_REGION: return InvalidRegion;
        default: return std::nullopt;
    }
}

}  // namespace

// The snapshots module copies networkService, so it must be initialised before m_networkService
// moves the pointer away. Members are initialised in the order the class declares them, not in the
// order of this list, so keep the module declared first.
MainLoopService::MainLoopService(std::shared_ptr<network::INetworkService> networkService,
                                 std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                                 std::shared_ptr<foundation::IMessengerService> messengerService,
                                 std::shared_ptr<state::RewardsService> rewardsService,
                                 const content::IKinfoldsContentCatalog& kinfoldsContentCatalog,
                                 std::shared_ptr<state::IProgressRecorderService> progressRecorderService,
                                 std::shared_ptr<state::IPlayerProfileService> playerProfileService,
                                 std::shared_ptr<state::FeatureService> featureService)
    : m_mainLoopSnapshotsModule(std::make_unique<MainLoopSnapshotsModule>(networkService, kinfoldsContentCatalog)),
      m_networkService(std::move(networkService)),
      m_messengerService(std::move(messengerService)),
      m_engineEventsService(std::move(engineEventsService)),
      m_rewardsService(std::move(rewardsService)),
      m_progressRecorderService(std::move(progressRecorderService)),
      m_playerProfileService(std::move(playerProfileService)),
      m_kinfoldsContentCatalog(kinfoldsContentCatalog),
      m_featureService(std::move(featureService)) {
    m_engineEventsService->ApplicationPause.Add(this, &MainLoopService::OnApplicationPause);
}

MainLoopService::~MainLoopService() = default;

// The pause handler goes first, so that no pause event arrives during the teardown. The controller
// is taken out of the member before it is destroyed; code that calls back into this service
// meanwhile finds no main loop instead of one that is half gone.
void MainLoopService::Dispose() {
    m_engineEventsService->ApplicationPause.RemoveAll(this);
    m_mainLoopPendingRewards.Clear();
    // The controller holds this service in turn.
    if (const auto controller = std::exchange(m_mainLoopController, nullptr)) controller->Destroy();
    EndLifetime();
}

// Replaces the stored reply object, so a pointer or reference into the earlier reply must not be
// kept across this call.
void MainLoopService::SetGetResponse(const GetResponse& response) {
    m_getResponse = std::make_unique<GetResponse>(response);
}

// Held weakly and set after construction. Until it is set, or once the kinfold service is gone,
// CreateKinfoldIfNeeded does nothing.
void MainLoopService::InjectDependencies(std::shared_ptr<kinfold::IKinfoldService> kinfoldService) {
    m_kinfoldService = kinfoldService;
}

// A loop already registered is destroyed before the new one takes its place, so the service holds
// one at a time. Pass a new controller, not the one already held: that one would be destroyed and
// then kept.
void MainLoopService::RegisterMainLoop(std::shared_ptr<MainLoopControllerClient> loopController) {
    if (m_mainLoopController) {
        LogChannels::Loops().LogInformation("Main Loop controller is already register. Destroying the previous one");
        m_mainLoopController->Destroy();
    }
    m_mainLoopController = std::move(loopController);
}

std::shared_ptr<MainLoopControllerClient> MainLoopService::GetMainLoopController() const {
    if (!m_mainLoopController)
        LogChannels::Loops().LogInformation("Main Loop controller is not register. Returning null");
    return m_mainLoopController;
}

// For code that cannot go on without a loop. It throws where GetMainLoopController would return
// null; the region replies call it inside ApplyRegionReply, which turns the throw into a log line.
MainLoopControllerClient& MainLoopService::RequireController() const {
    if (!m_mainLoopController) throw InvalidOperationException("No main loop is running.");
    return *m_mainLoopController;
}

void MainLoopService::SendGetMainLoopRequest() {
    const auto onReply = [this](const GetResponse& reply) {
        // Stored before the rest because CreateKinfoldIfNeeded reads the kinfold from the stored
        // reply, not from this argument.
        SetGetResponse(reply);
        SetPendingRewardsFromServer(reply.pendingrewards());
        SetPendingRewardsFromServer(reply.afkrewards());
        CreateKinfoldIfNeeded();
    };
    m_networkService->SendGameAction(Actions::Get, {}, Bind(this, onReply), LogFailureOf(Actions::Get.name));
}

// Adds to the pending rewards and does not clear them first, which lets the Get reply pass in its
// pending and its afk rewards one after the other. A protobuf map has no fixed order, so the
// entries are sorted by key to be handled in the same order every time.
void MainLoopService::SetPendingRewardsFromServer(const rpc::dtos::rewards::RewardsMap& rewards) {
    const auto* currencies = m_kinfoldsContentCatalog.GetTable<content::ICurrencyTable>();
    for (const auto& [contentId, amount] : protocol::SortedByKey(rewards.rewards())) {
        if (const auto* currency = currencies->GetDefinition(contentId)) {
            m_mainLoopPendingRewards.Add(currency->Sku(), static_cast<std::uint32_t>(amount));
        } else {
            LogChannels::Loops().LogErrorFormat("The content has no currency {0}; that reward is skipped", contentId);
        }
    }
}

// The kinfold already held is kept: it is as new as this reply, with the player's own changes since the request
// went out, which the reply cannot know of.
void MainLoopService::CreateKinfoldIfNeeded() {
    const auto kinfoldService = m_kinfoldService.lock();
    if (!kinfoldService || !m_getResponse->has_kinfold()) return;
    if (kinfoldService->GetKinfoldId() != m_getResponse->kinfold().publicinfo().id())
        kinfoldService->SetNewKinfold(m_getResponse->kinfold());
}

// Does nothing once the loop has started or while the feature is locked. The started flag is set
// only on a SUCCESS reply, so a start that failed or was refused can be asked for again later.
void MainLoopService::StartMainLoopIfUnlocked() {
    if (m_playerProfileService->GetMainLoopStarted() ||
        !m_featureService->IsFeatureUnlocked(state::FeatureService::Feature::MainLoop))
        return;

    const auto onReply = [this](const rpc::mainLoop::StartResponse& reply) {
        if (reply.status() != rpc::mainLoop::StartResponse::SUCCESS) return;
        // The Start reply is put into the form of a Get reply because the loader and
        // InitializeMainLoop read just that form. Parts the server left out stay unset: without a
        // main loop, has_mainloop() remains false and the loader goes on waiting.
        m_getResponse = std::make_unique<GetResponse>();
        if (reply.has_kinfold()) *m_getResponse->mutable_kinfold() = reply.kinfold();
        if (reply.has_mainloop()) *m_getResponse->mutable_mainloop() = reply.mainloop();
        CreateKinfoldIfNeeded();
        m_playerProfileService->SetMainLoopStarted(true);
    };
    m_networkService->SendGameAction(Actions::Start, {}, Bind(this, onReply), LogFailureOf(Actions::Start.name));
}

// The cheat's reply carries no state, so a regular Get follows to fetch it.
void MainLoopService::SendCheatStartMainLoopRequest() {
    m_networkService->SendGameAction(NetworkActionsCheatNames::Cheat::MainLoop::Start, {},
                                     Bind(this, [this](const pb::Empty&) { SendGetMainLoopRequest(); }),
                                     LogFailureOf(Actions::Start.name));
}

battle::LoopRawState MainLoopService::ParseServerDTOToLoopRawState(const MainLoopDTO& mainLoopDTO,
                                                                   const KinfoldDTO& kinfoldDTO) const {
    return ParseMainLoopState(mainLoopDTO, kinfoldDTO, m_kinfoldsContentCatalog);
}

// Replaces the whole state of the running loop. The view's routines are stopped first, so that
// none begun for the old battle runs on into the new one. The region is set before the battle
// restarts, and the reset is broadcast last, when listeners can read the finished state. The local
// pointer keeps the controller alive throughout, even if something called here makes the service
// let go of it.
void MainLoopService::SetMainLoopState(const battle::LoopRawState& loopState) {
    const auto controller = m_mainLoopController;
    if (!controller || !controller->loopView()) {
        LogChannels::Loops().LogError("Main Loop does not exist anymore");
        return;
    }
    controller->loopView()->StopAllRoutines();
    controller->GenerateLoopStateFromData(loopState, true);
    controller->regionController().SetNewRegion(loopState.regionIndex);
    controller->RestartBattle();
    m_messengerService->Broadcast(Events::MainLoopCompleteReset);
}

void MainLoopService::SetMainLoopFromServer(const MainLoopDTO& mainLoop, const KinfoldDTO& kinfold) {
    SetMainLoopState(ParseServerDTOToLoopRawState(mainLoop, kinfold));
}

// Needs a stored reply with a main loop. The kinfold is not checked: if the reply has none,
// protobuf hands over an empty default message.
void MainLoopService::InitializeMainLoop() {
    protocol::Require(m_getResponse && m_getResponse->has_mainloop(), "mainLoop");
    SetMainLoopFromServer(m_getResponse->mainloop(), m_getResponse->kinfold());
    m_messengerService->Broadcast(Events::MainLoopInitialized);
}

// Checks on the client whether the next region can be asked for, and sends the request only if all
// checks pass. With the loop in region 3, a next index of 3 or one without a definition reports
// RegionNotFound, 2 reports TryToChangeToLowerRegion, and 4 goes on to the wave check. While a
// change is already under way the call is just logged, and onError is not called.
void MainLoopService::ChangeToNextRegion(ChangeRegionErrorCallback onError) {
    if (!m_mainLoopController) {
        InvokeIfSet(onError, ChangeRegionError::Unknown);
        return;
    }
    const foundation::LogChannel& log = LogChannels::MainLoopRegion();
    const battle::MainLoopRegionController& regions = m_mainLoopController->regionController();
    const int current = regions.GetCurrentRegionIndex();
    const int next = regions.GetNextRegionIndex();
    const int wave = m_mainLoopController->GetLoopModel()->currentWaveCount;

    // Until the reply comes the loop still stands at the last wave of the old region, so a second press would ask for
    // the same region again, and the server, which has moved on, would refuse it.
    if (m_isChangingRegion) {
        log.LogInformationFormat("Region Change: the change to region {0} is on its way already", next);
    } else if (next == current || !regions.GetRegionDefinitionByRegionIndex(next)) {
        log.LogInformationFormat(
            "Region Change: Cannot change to the same region. Does content have a next region for {0}?", current);
        InvokeIfSet(onError, ChangeRegionError::RegionNotFound);
    } else if (next < current) {
        log.LogInformationFormat("Region Change: Cannot change to a lower region. From {0} to {1}", current, next);
        InvokeIfSet(onError, ChangeRegionError::TryToChangeToLowerRegion);
    } else if (!regions.HasReachedFinalWaveOfThisRegion(wave)) {
        log.LogInformationFormat(
            "Region Change: Not enough wave completed to change to next region. Current: {0}. Needed: {1}", wave,
            regions.GetMaxWaveForCurrentRegion());
        InvokeIfSet(onError, ChangeRegionError::NotEnoughCompletedWaves);
    } else {
        SendMainLoopRegionChangeRequest(next, std::move(onError));
        m_networkService->FlushGameActions();
    }
}

void MainLoopService::SendMainLoopRegionChangeRequest(int regionIndexToChangeTo, ChangeRegionErrorCallback onError) {
    rpc::mainLoop::ChangeRegionRequest request;
    request.set_regionindex(regionIndexToChangeTo);
    const auto onReply = [this, onError](const ChangeRegionResponse& reply) {
        // Cleared before the reply is applied, so the next attempt is possible even when the
        // server refused or applying the reply throws.
        m_isChangingRegion = false;
        OnMainLoopChangeRegionResponse(reply, onError);
    };
    const auto onFailure = [this, logFailure = LogFailureOf(Actions::ChangeRegion.name)](const ResponseStatus& status) {
        m_isChangingRegion = false;
        logFailure(status);
    };
    // Set before sending. If the answer were delivered inside the call, setting the flag
    // afterwards would leave it true and block later changes.
    m_isChangingRegion = true;
    m_networkService->SendGameAction(Actions::ChangeRegion, request, Bind(this, onReply), Bind(this, onFailure));
}

void MainLoopService::OnMainLoopChangeRegionResponse(const ChangeRegionResponse& reply,
                                                     const ChangeRegionErrorCallback& onError) {
    // EMPTY counts as success along with SUCCESS. For any other status the loop stays in its
    // region at its wave.
    if (reply.status() != ChangeRegionResponse::EMPTY && reply.status() != ChangeRegionResponse::SUCCESS) {
        if (const auto error = ErrorOf(reply.status())) InvokeIfSet(onError, *error);
        LogActionError(Actions::ChangeRegion.name, protocol::EnumName(reply.status()));
        return;
    }
    ApplyRegionReply([&] {
        protocol::Require(reply.has_mainloop(), "mainLoop");
        const int regionIndex = reply.mainloop().regionindex();
        // The wave goes back to 1 before the region changes, so whatever reacts to the new region
        // already reads the new count. A loop at wave 40 of region 3 thus moves to wave 1 of
        // region 4, and not for a moment to wave 40 of it.
        RequireController().GetLoopModel()->SetWaveCount(1);
        RequireController().regionController().SetNewRegion(regionIndex);
        // Recorded and broadcast after the controller has changed; if a step above throws, no
        // progress is counted and no listener hears of a region that was not entered.
        m_progressRecorderService->RecordProgress(state::ObjectiveSkus::LoopKinfoldReachRegion,
                                                  state::LoopKinfoldReachRegionProgressData(regionIndex));
        m_messengerService->Broadcast(Events::MainLoopRegionChanged, regionIndex);
    });
}

// Takes region and wave from the reply, not from the arguments, so the server has the last word on
// both. The current wave is reset after both are set, and onResponseReceived runs only if all of
// that went through.
void MainLoopService::SendCheatChangeRegionAndWaveRequest(int waveToChangeTo, int regionToChangeTo,
                                                          Action onResponseReceived) {
    rpc::cheats::ChangeRegionCheatRequest request;
    request.set_regionindex(regionToChangeTo);
    request.set_wave(waveToChangeTo);

    const auto onReply = [this, onResponseReceived](const rpc::cheats::ChangeRegionCheatResponse& reply) {
        ApplyRegionReply([&] {
            protocol::Require(reply.has_mainloop(), "mainLoop");
            MainLoopControllerClient& controller = RequireController();
            controller.GetLoopModel()->SetWaveCount(static_cast<int>(reply.mainloop().wavecount()));
            controller.regionController().SetNewRegion(reply.mainloop().regionindex());
            controller.CHEAT_ResetCurrentWave();
            InvokeIfSet(onResponseReceived);
        });
    };
    const auto onFailure = [](const ResponseStatus& status) {
        LogChannels::ServerActions().LogErrorFormat("Cheat Change region and wave error: {0}", status.ErrorDetail);
    };
    m_networkService->SendGameAction(NetworkActionsCheatNames::Cheat::Change::Region, request, Bind(this, onReply),
                                     onFailure);
}

// Sends the pending rewards, or as many as fit in one request. The order of callbacks is
// onRequestSent once the request is handed to the network service, then onSuccess or onError when
// the answer comes. A call made while a collection is under way returns at once and calls none of
// them.
void MainLoopService::SendCollectPendingRewards(Action onRequestSent, CollectedCallback onSuccess,
                                                CollectRewardsErrorCallback onError) {
    // A second request would name the same rewards, and the server pays whatever is named.
    if (m_isCollecting) return;
    // Shared with the reply, which grants what was really sent: the tutorial can change a request on its way out.
    // Days away can pile up more gear than the server takes at once; what is left over stays pending for the next
    // collection.
    const auto request = std::make_shared<rpc::actions::rewards::CollectMainLoopRewardsRequest>();
    battle::RewardPackResult sending = m_rewardsService->WithinOneRequest(m_mainLoopPendingRewards);
    *request->mutable_rewards() = m_rewardsService->GetRewardsDTOFromPackResult(sending);

    const auto onReply = [this, request, onSuccess, sent = std::move(sending)](const auto& /*reply*/) {
        m_isCollecting = false;
        m_rewardsService->ConfirmCollectMainLoopsRewards(
            state::CurrenciesCollection::CreateFromRewardsDTO(request->rewards()));
        TakeOutOfPendingRewards(sent);
        // Told only now, a screen finds the pending rewards holding what is left, if anything. Its failure is its own.
        Guarded([&] { InvokeIfSet(onSuccess, sent); });
    };
    // The pending rewards are left as they were, so the next collection can send the same ones
    // again.
    const auto onFailure = [this, onError](const ResponseStatus& status) {
        m_isCollecting = false;
        LogChannels::ServerActions().LogErrorFormat("CollectMainLoopRewardsRequest error: {0}", status.ErrorDetail);
        m_messengerService->Broadcast(Events::MainLoopRewardsCollected, false);
        InvokeIfSet(onError, CollectRewardsError::Unknown);
    };
    m_isCollecting = true;
    m_networkService->SendGameAction(Actions::CollectRewards, *request, Bind(this, onReply), Bind(this, onFailure));
    InvokeIfSet(onRequestSent);
    m_networkService->FlushGameActions();
}

// What was earned while the request was on its way stays pending.
void MainLoopService::TakeOutOfPendingRewards(const battle::RewardPackResult& collected) {
    // The pending rewards are emptied and then rebuilt from what remains. With 120 of a currency
    // pending, 100 sent and 30 more earned meanwhile, 150 less 100 leaves 50.
    const battle::RewardPackResult pending = std::exchange(m_mainLoopPendingRewards, {});
    for (const auto& [sku, amount] : pending.currencies()) {
        const std::uint32_t taken = collected.GetAmount(sku);
        // The amounts are unsigned, so the comparison has to come before the subtraction: 80 - 100
        // would wrap round to more than four billion. A currency that was fully taken is not added
        // back, not even with an amount of 0.
        if (amount > taken) m_mainLoopPendingRewards.Add(sku, amount - taken);
    }
}

void MainLoopService::OnApplicationPausedMainLoopRestore(bool paused) {
    if (!m_mainLoopController || !m_mainLoopController->loopView()) return;
    if (paused) {
        // Emptied before the snapshot is saved, so that rewards from before the pause are not
        // counted again when CatchUpAfterPause collects what the loop earned.
        m_mainLoopController->GetLoopModel()->SetRewardPack({});
        m_mainLoopSnapshotsModule->SaveSnapshot(*m_mainLoopController);
        // Sent after the snapshot, which therefore shows the battle as it was before the state
        // machine reacted to the pause.
        m_mainLoopController->battleCommander().fsm->SendEvent(LoopEvents::MainLoopOnAppPause);
    } else if (m_mainLoopSnapshotsModule->HasASnapshot()) {
        CatchUpAfterPause();
    }
}

// Brings the loop to where it would stand had it run during the pause. The saved battle is
// replayed for the seconds since the snapshot, the result is loaded into the controller, the
// rewards are booked, and only then is the state machine told to resume.
void MainLoopService::CatchUpAfterPause() {
    const auto controller = m_mainLoopController;
    MainLoopSnapshotsModule& snapshots = *m_mainLoopSnapshotsModule;
    const battle::LoopRawState replayed =
        snapshots.RunBlackbox(static_cast<float>(snapshots.GetSecondsSinceLastSnapshot()));
    // Counts only the waves gained while away: a snapshot at wave 12 and a replay that ends at
    // wave 15 record 3. If the replay ends at the same wave or a lower one, nothing is recorded.
    if (const int wavesGained = replayed.waveCount - snapshots.savedSnapshot.waveCount; wavesGained > 0) {
        m_progressRecorderService->RecordProgress(
            state::ObjectiveSkus::LoopKinfoldProgress,
            state::LoopKinfoldProgressProgressData(state::LoopKinfoldProgressCategory::Wave, wavesGained));
    }

    controller->syncModule().SetAsideSyncFromBeforeCatchUp();
    // Unlike SetMainLoopState, this does not restart the battle; the resume event at the end lets
    // it go on from the replayed state.
    controller->GenerateLoopStateFromData(replayed, false);
    controller->QueueVisualRestoreData(snapshots.battleVisualSnapshot);
    // Taking the rewards out leaves the loop's own pack empty, so they are not collected from it a
    // second time. They are booked twice on purpose: as pending for the player and with the sync
    // module for the next sync.
    const battle::RewardPackResult earned = std::exchange(controller->GetLoopModel()->GetRewardsInLoop(), {});
    m_mainLoopPendingRewards.Add(earned);
    controller->syncModule().AddRewardSinceLastSync(earned);

    m_messengerService->Broadcast(Events::MainLoopInitialized);
    // Must stay last, so that the state machine wakes to the replayed state, the queued visuals
    // and the booked rewards.
    controller->battleCommander().fsm->SendEvent(LoopEvents::MainLoopOnAppResume);
}

// Null when no loop is registered or no ally stands at that position.
std::shared_ptr<foundation::HeroInstance> MainLoopService::FindAllyHero(int battlePosition) const {
    const auto ally =
        m_mainLoopController ? m_mainLoopController->GetLoopModel()->GetAllyAtBattleSlot(battlePosition) : nullptr;
    return ally ? ally->model() : nullptr;
}

// Empty without a registered loop. The hero is the one with the lowest key among the player's
// heroes, so keys 2 and 4 give the hero at 2; the search does not rely on the order in which the
// container lists them. With no heroes, playerHero stays null while region and wave are still
// filled in.
std::optional<MainLoopService::Standing> MainLoopService::GetStanding() const {
    if (!m_mainLoopController) return std::nullopt;
    const battle::MainLoopModel& model = *m_mainLoopController->GetLoopModel();
    Standing standing{m_mainLoopController->GetCurrentRegionIndex(), model.currentWaveCount, nullptr};
    const auto& heroes = model.GetPlayerHeroes();
    const auto first =
        std::min_element(heroes.begin(), heroes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (first != heroes.end()) standing.playerHero = first->second->model();
    return standing;
}

}  // namespace kinfolds::loops
