/*
 * Plays stored battles on without drawing them, and keeps the saved snapshots in step with time
 * and with changes to heroes. The simulator builds a controller for the kind of loop, loads the
 * snapshot into it, steps it up to a time limit or an end condition, and turns the result back
 * into raw state. The module around it stores that state in the shared record, stamped with the
 * moment it stands for, and passes snapshots of live or changed battles to the server. A hero
 * change needs its order kept: catch the loop up, edit the snapshot, then store and send it.
 */
#include "loops/secondary/modules/secondary_loop_snapshots_module.h"

#include "battle/standalone/standalone_controllers.h"
#include "loops/control/loop_visual_data_parser.h"
#include "loops/controllers/campaign_loop_controller.h"
#include "loops/controllers/regular_loop_controller.h"
#include "loops/secondary/modules/module_support.h"
#include "presentation/config/game_visuals_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/rewards/random_service.h"

namespace kinfolds::loops {

using namespace secondary;
using battle::LoopDataParser;
using battle::LoopRawState;
using state::RandomService;

SecondaryLoopsBlackbox::SecondaryLoopsBlackbox(std::shared_ptr<RandomService> randomService,
                                               const content::IKinfoldsContentCatalog& catalog)
    : m_kinfoldsContentCatalog(catalog), m_randomService(std::move(randomService)) {}

LoopRawState SecondaryLoopsBlackbox::RunSimulation(SecondaryLoopDataPtr loopData, double seconds) {
    m_loopData = std::move(loopData);
    // With nothing to simulate the stored snapshot comes back unchanged, and RunBlackbox still
    // stores it under the later time.
    if (!SetUpContollers()) return m_loopData->battleSnapshot;
    ExecuteUpdates(seconds);
    return GetCurrentLoopState();
}

// Runs the same simulation as RunSimulation but reads only the clock at the end. The resulting
// state stays in the controller and is not written to the record, so asking for a prediction does
// not move the stored battle on. Zero stands both for a battle already over and for a loop no
// controller could be made for.
double SecondaryLoopsBlackbox::PredictEndingTime(SecondaryLoopDataPtr loopData, double maxSeconds) {
    m_loopData = std::move(loopData);
    if (!SetUpContollers()) return 0;
    ExecuteUpdates(maxSeconds);
    return m_loopController->GetLoopModel()->currentTimeStamp;
}

bool SecondaryLoopsBlackbox::SetUpContollers() {
    m_loopController = CreateController();
    if (!m_loopController) return false;
    Log().LogInformation(SnapshotText(m_loopData->battleSnapshot));
    m_loopController->GenerateLoopStateFromData(m_loopData->battleSnapshot, true);
    // This can be asked only after the snapshot is loaded, since it reads the model that the
    // loading fills.
    if (m_loopController->GetLoopModel()->HasReachEndCondition()) {
        Log().LogInformation("Loop simulation was not executed because the loop has reached its end conditions.");
        return false;
    }
    return true;
}

// The class of the record decides the factory; its loopTypeId is used only in the error message.
// Each kind asks for its own pair of random streams, one for rewards and one for enemies.
std::shared_ptr<battle::LoopControllerBase> SecondaryLoopsBlackbox::CreateController() const {
    RandomService& streams = *m_randomService;
    if (auto campaign = std::dynamic_pointer_cast<CampaignLoopData>(m_loopData)) {
        // The battlefield of the stage on screen, when the game shows one.
        const auto& locator = foundation::ServiceLocator::Instance();
        const auto visuals = locator.IsRegistered<GameVisualsService>() ? locator.Get<GameVisualsService>() : nullptr;
        return LoopFactoryCampaignStandalone(m_kinfoldsContentCatalog, std::move(campaign),
                                             streams[RandomService::CampaignLoopRewardsKey],
                                             streams[RandomService::CampaignLoopEnemiesKey], visuals.get())
            .CreateController();
    }
    if (auto regular = std::dynamic_pointer_cast<RegularLoopData>(m_loopData)) {
        return LoopFactoryRegularStandalone(m_kinfoldsContentCatalog, std::move(regular),
                                            streams[RandomService::SecLoopRewardsKey],
                                            streams[RandomService::SecLoopEnemiesKey])
            .CreateController();
    }
    Log().LogErrorFormat("Could not find factory for loop type {0}", m_loopData->loopTypeId);
    return nullptr;
}

void SecondaryLoopsBlackbox::ExecuteUpdates(double seconds) {
    const battle::LoopModel& model = *m_loopController->GetLoopModel();
    // Named so that it lives until the stepping below is over; a temporary would be gone before
    // the first step.
    const battle::LongReplayDraws draws(*m_loopController, seconds - model.currentTimeStamp);
    // The clock is tested before each step and `seconds` is a reading on it, not a number of
    // steps. With a limit of 10 and the clock at 9.95 one more step runs, wherever it ends; at
    // exactly 10 none does.
    while (seconds > model.currentTimeStamp && !model.HasReachEndCondition()) {
        m_loopController->Update();
    }
}

LoopRawState SecondaryLoopsBlackbox::GetCurrentLoopState() const {
    return LoopDataParser::LoopModelToLoopRawState(*m_loopController);
}

// Members are set up in the order the class declares them, so m_services is ready when the
// simulator takes the random service and the catalogue from it. The simulator keeps only a
// reference to the catalogue, which therefore has to outlive it.
SecondaryLoopSnapshotsModule::SecondaryLoopSnapshotsModule(SecondaryLoopsService& service)
    : m_secondaryLoopsService(service),
      m_services(service.dependencies()),
      m_sloopBlackbox(m_services.random, *m_services.content->catalog()) {}

void SecondaryLoopSnapshotsModule::SaveLiveLoopSnapshot(int liveLoopContentId) {
    const auto controller = m_secondaryLoopsService.GetShownController(liveLoopContentId);
    if (!controller || !m_services.record->GetSecondaryLoopDataActive(liveLoopContentId)) return;

    const LoopRawState snapshot = LoopDataParser::LoopModelToLoopRawState(*controller);
    Log().LogInformation(SnapshotText(snapshot));
    SetBattleSnapshot(liveLoopContentId, snapshot, m_services.network->ServerTimeUTC());

    auto visuals = std::make_shared<battle::LoopVisualRestoreData>(
        LoopVisualDataParser::ModelToRaw::GetVisualRawDataFromController(*controller));
    Log().LogInformation(LoopVisualDataParser::ToLogText(*visuals));
    m_services.record->SetBattleVisualSnapshot(liveLoopContentId, std::move(visuals));

    // The record has been written by now whatever happens here. Only the sending is held back, so
    // the server's copy can be older than the one in the record.
    SendSaveSnapshotToServer(liveLoopContentId, snapshot);
}

void SecondaryLoopSnapshotsModule::SetBattleSnapshot(int loopContentId, LoopRawState snapshot, DateTime savedAt) {
    m_services.record->SetBattleSnapshot(loopContentId, std::move(snapshot), savedAt);
}

void SecondaryLoopSnapshotsModule::SendSaveSnapshotToServer(int loopContentId, const LoopRawState& snapshot) {
    const DateTime now = m_services.network->ServerTimeUTC();
    const DateTime* lastSent = FindValue(m_snapshots, loopContentId);
    // A skipped call leaves the noted time alone, so steady calls cannot put the next sending off.
    // After one sent at second 0, a call at second 4 is dropped and one at second 5 goes out. A
    // loop with no entry yet is sent at once.
    if (lastSent && (now - *lastSent).TotalSeconds() < ElapseTimeToUpdateSnapshot) return;
    // Noted before the request goes out, so a request that fails uses up the five seconds as well.
    m_snapshots[loopContentId] = now;
    m_secondaryLoopsService.SendSaveSnapshotRequest(loopContentId, false, snapshot, now);
}

void SecondaryLoopSnapshotsModule::RunBlackboxToCurrentTimestamp(int loopContentId) {
    const SecondaryLoopDataPtr data = m_services.record->GetSecondaryLoopData(loopContentId);
    if (!data || data->state != SecondaryLoopState::Running) return;
    // The smaller of the time passed and the battle time left: after 600 seconds away with 240
    // left, 240 are played.
    const double seconds = std::min(data->GetSecondsBetweenLastSnapshotAndNow(m_services.network->ServerTimeUTC()),
                                    m_secondaryLoopsService.GetBattleSecondsForLoopToFinish(loopContentId));
    // A shorter gap is not lost. The snapshot keeps its stored time, so the next catch-up counts
    // from there, unless another snapshot has replaced it.
    if (seconds > MinElapseTimeForBlackboxToRun) {
        RunBlackbox(data, seconds);
    } else {
        Log().LogInformationFormat("Not running sloop BB because not enough time has passed {0}",
                                   MinElapseTimeForBlackboxToRun);
    }
}

void SecondaryLoopSnapshotsModule::RunBlackbox(const SecondaryLoopDataPtr& loopData, double seconds) {
    if (seconds == 0) {
        Log().LogError("Cannot run secondary loop through Blackbox for 0 seconds");
    } else if (!loopData->hasBattleData) {
        Log().LogError("Cannot run secondary loop through Blackbox without a battle state");
    } else {
        // Rounded to the nearest tick, so that a run up to the end time reaches it exactly.
        const auto ticks = RoundToInt<std::int64_t>(seconds * TimeSpan::TicksPerSecond);
        // Both arguments are worked out before the record is written, so the new time builds on
        // the old one. A snapshot stored at 12:00:00 and played for 90 seconds is stamped
        // 12:01:30, even if the present is later.
        SetBattleSnapshot(loopData->loopContentId, m_sloopBlackbox.RunSimulation(loopData, seconds),
                          loopData->battleSnapshotStoredAt.AddTicks(ticks));
    }
}

double SecondaryLoopSnapshotsModule::PredictEndingTimeInBlackbox(const SecondaryLoopDataPtr& loopData,
                                                                 double maxSeconds) {
    return m_sloopBlackbox.PredictEndingTime(loopData, maxSeconds);
}

void SecondaryLoopSnapshotsModule::HeroLevelChanged(const std::string& heroInstanceId, int newLevel) {
    // UpdateHero runs the change before it returns and does not keep it, so what the lambda
    // captures by reference still exists.
    UpdateHero(heroInstanceId, "Level", [&](battle::HeroData& hero) { hero.level = newLevel; });
}

void SecondaryLoopSnapshotsModule::HeroRankChanged(const std::string& heroInstanceId, int newRank) {
    UpdateHero(heroInstanceId, "Rank", [&](battle::HeroData& hero) { hero.rank = newRank; });
}

void SecondaryLoopSnapshotsModule::HeroGearChanged(const std::string& heroInstanceId) {
    // The next catch-up works the stats out again from this list.
    UpdateHero(heroInstanceId, "Gear", [&](battle::HeroData& hero) {
        hero.gear = LoopDataParser::GearRawDataFromBattleInstance(
            *m_services.heroes->heroesPersistenceData()->RequireHero(heroInstanceId));
    });
}

void SecondaryLoopSnapshotsModule::UpdateHero(const std::string& heroInstanceId, const char* changeName,
                                              const std::function<void(battle::HeroData&)>& change) {
    // The list is a copy that shares ownership of the loops, so storing snapshots inside the body
    // does not disturb the iteration.
    for (const SecondaryLoopDataPtr& data : GetSecondaryLoopsWithThisHero(heroInstanceId)) {
        const int loopContentId = data->loopContentId;
        // The time until now was fought as the hero was before.
        RunBlackboxToCurrentTimestamp(loopContentId);
        // Copied only after the catch-up, which may have stored a newer snapshot; an earlier copy
        // would undo the time just played.
        LoopRawState snapshot = data->battleSnapshot;
        const int index = GetMemberIndex(heroInstanceId, snapshot.alliesMembers);
        if (index < 0) return;

        Log().LogInformationFormat("Updating hero {0} in SL {1}. {2} Change", heroInstanceId, loopContentId,
                                   changeName);
        battle::LoopHeroRawBattleData& member = snapshot.alliesMembers[index].heroBattleDTO;
        // The service is given the hero's id and not the new value, so the change must already be
        // made on the player's hero for these stats to show it.
        member.battleStatus.stats = m_services.stats->GetPlayerHeroStats(heroInstanceId);
        change(member.heroModel);

        // One reading of the clock serves the record and the request, so both carry the same time.
        // This sending goes round the five-second limit and does not count towards it.
        const DateTime now = m_services.network->ServerTimeUTC();
        SetBattleSnapshot(loopContentId, snapshot, now);
        m_secondaryLoopsService.SendSaveSnapshotRequest(loopContentId, false, snapshot, now);
    }
}

std::vector<SecondaryLoopDataPtr> SecondaryLoopSnapshotsModule::GetSecondaryLoopsWithThisHero(
    const std::string& heroInstanceId) const {
    using enum SecondaryLoopState;
    std::vector<SecondaryLoopDataPtr> loops;
    for (const SecondaryLoopDataPtr& data : m_services.record->secondaryLoops()) {
        // Completed loops stay in, so their heroes are updated too, although the catch-up leaves
        // their battles where they ended.
        if (data->state == Runnable || data->state == Locked || data->state == Hidden) continue;
        const auto& allies = data->battleSnapshot.alliesMembers;
        if (!data->hasBattleData && allies.empty()) {
            Log().LogErrorFormat("Loop with id {0} is in running state but does not have allies set",
                                 data->loopContentId);
            return {};
        }
        if (GetMemberIndex(heroInstanceId, allies) >= 0) loops.push_back(data);
    }
    return loops;
}

int SecondaryLoopSnapshotsModule::GetMemberIndex(const std::string& heroInstanceId,
                                                 const std::vector<battle::LoopMemberRawData>& members) {
    for (int i = 0; i < Count(members); ++i) {
        if (members[i].heroBattleDTO.heroModel.instanceId == heroInstanceId) return i;
    }
    return -1;
}

}  // namespace kinfolds::loops
