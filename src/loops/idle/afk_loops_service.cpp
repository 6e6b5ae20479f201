/*
 * Runs the idle battle behind the campaign screen and keeps at most one controller for it.
 * SetAFKLoopAsLive clears the old battle, picks the environment of the current stage and asks for
 * it to be loaded. The callback then dresses the view, has a factory build the controller, seats
 * the heroes and sends the start event. From there the engine's update event drives the controller
 * until it is cleared or the service is disposed. The view is shared with the secondary loops, so
 * a live one must give it up first, and the pending-load owner ties each callback to the request
 * that made it.
 */
#include "loops/idle/afk_loops_service.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/loop_table.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/idle/afk_loop_controller.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/records/persistence_data_secondary_loops.h"
#include "loops/secondary/secondary_loop_live_loader.h"
#include "loops/secondary/secondary_loops_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/loop_view.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"

namespace kinfolds::loops {

using engine::Ref;

namespace {

const foundation::LogChannel& Log() {
    return foundation::LogChannels::AFKLoop();
}

// Used for log lines only; an id with no row in the loop table gives an empty name instead of
// failing.
std::string LoopSku(const state::IContentService& content, int loopContentId) {
    const auto* row = content.catalog()->LoopTable()->GetDefinition(loopContentId);
    return row ? std::string(row->Sku()) : std::string();
}

}  // namespace

AFKLoopsService::AFKLoopsService(std::shared_ptr<PersistenceDataSecondaryLoops> persistenceData,
                                 std::shared_ptr<state::IContentService> contentService,
                                 std::shared_ptr<state::IHeroesService> heroesService,
                                 std::shared_ptr<ICameraKinfoldsService> cameraKinfoldsService,
                                 std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                                 std::shared_ptr<GameVisualsService> gameVisualsService,
                                 std::shared_ptr<IEnvironmentService> environmentService,
                                 std::shared_ptr<ISecondaryLoopsService> secondaryLoopsService)
    : m_heroesService(std::move(heroesService)),
      m_cameraKinfoldsService(std::move(cameraKinfoldsService)),
      m_contentService(std::move(contentService)),
      m_persistenceData(std::move(persistenceData)),
      m_engineEventsService(std::move(engineEventsService)),
      m_secondaryLoopsService(std::move(secondaryLoopsService)),
      m_gameVisualsService(std::move(gameVisualsService)),
      m_environmentService(std::move(environmentService)) {
    // Registered under this object as the key, which is how Dispose can take the handler off
    // again.
    m_engineEventsService->ApplicationUpdate.Add(this, &AFKLoopsService::OnApplicationUpdate);
}

// Updates stop first, then the pending load loses its owner, and only then does the controller go,
// so neither an update nor a late environment can reach a service that has been disposed.
void AFKLoopsService::Dispose() {
    m_engineEventsService->ApplicationUpdate.RemoveAll(this);
    m_pendingLoad.EndLifetime();
    m_afkController.reset();
}

void AFKLoopsService::OnApplicationUpdate() {
    // The view goes with the scene that holds it, and the battle with it.
    if (m_afkController && m_afkController->loopView()) m_afkController->Update();
}

// The secondary loops' view, never the main loop's, which has no controller either until its region has loaded.
Ref<LoopView> AFKLoopsService::GetLoopView() {
    // The view is looked up once and kept. When the kept reference tests false, the next call
    // searches again, and the result stays null while no loader is found.
    if (m_afkLoopView) return m_afkLoopView;
    if (const auto loader = engine::FindObjectOfType<SecondaryLoopLiveLoader>(true))
        m_afkLoopView = loader->liveLoopView();
    return m_afkLoopView;
}

// Empty when there is no campaign data, which callers treat as having no idle battle to show.
std::optional<std::string> AFKLoopsService::FindEnvironmentSku() const {
    const auto campaign = m_secondaryLoopsService->GetCampaignLoopData();
    if (!campaign) return std::nullopt;
    return m_secondaryLoopsService->GetCampaignModule().GetCurrentEnvironmentSku(campaign->loopContentId);
}

std::string AFKLoopsService::GetEnvForAFKLoop() const {
    const auto sku = FindEnvironmentSku();
    return sku ? m_gameVisualsService->GetEnvironmentBySku(*sku)->name : std::string();
}

void AFKLoopsService::ClearDataFromLoopController() {
    Log().LogInformation("Clearing data from controller");
    // Renewed even when no controller exists, because a load can be under way before its
    // controller has been built.
    m_pendingLoad.RenewLifetime();
    // The member is already null while ClearAllData runs, so controller() reports no battle during
    // the clearing, and the local pointer keeps the object alive until it is done.
    if (const auto controller = std::exchange(m_afkController, nullptr)) {
        controller->ClearAllData();
    } else {
        Log().LogInformation("Cannot clear data. Loop controller is null");
    }
}

void AFKLoopsService::SetAFKLoopAsLive() {
    Log().LogInformation("Setting AFK loop as live");
    ClearDataFromLoopController();
    // The view shows one battle. A secondary loop still live in it (a battle screen that sends the player here before
    // it opens leaves one) is cleared as its screen would have cleared it, so that showing it again builds it anew.
    if (m_secondaryLoopsService->GetLiveLoopContentId() != ISecondaryLoopsService::NonLiveLoopContentID)
        m_secondaryLoopsService->ClearLoopView();
    const auto sku = FindEnvironmentSku();
    // Both are checked before the load is requested: the campaign gives the environment, and the
    // first hero is the fallback that AddHeroes relies on when none of the last used heroes can
    // fight.
    if (!sku || !m_heroesService->heroesPersistenceData()->GetFirstHero()) {
        Log().LogWarning("There is no idle battle without a campaign and a hero");
        return;
    }
    // The name is captured by value because the callback can outlive this call.
    const auto onReady = [this, sku](const Ref<LoopEnvironment>& environment) {
        SetUpLoopWithEnvironment(*sku, environment);
    };
    m_environmentService->ActivateEnvironment(*sku, Bind(&m_pendingLoad, onReady), true);
}

void AFKLoopsService::SetUpLoopWithEnvironment(const std::string& environmentSku,
                                               const Ref<LoopEnvironment>& environment) {
    const Ref<LoopView> view = GetLoopView();
    // The cast gives null both when nothing is stored under the id and when the stored loop is not
    // a campaign, and the check below covers either case.
    const auto loopData =
        std::dynamic_pointer_cast<CampaignLoopData>(m_persistenceData->GetSecondaryLoopData(AFKCampaignLoopId));
    if (!environment || !view || !loopData) {
        Log().LogWarning("There is no idle battle without its environment, its view and its campaign");
        return;
    }
    Log().LogInformationFormat("Setting up environment scene {0} to afk loop", environmentSku);
    // The environment is in the view before the factory receives that view, so the controller
    // starts with its scene in place.
    view->SetEnvironment(environmentSku, environment);

    LoopFactoryAFKClient factory(*m_contentService->catalog(), view, loopData,
                                 m_gameVisualsService->GetCampaignAFKVisualConfig());
    // The cast is unchecked and depends on this factory making an AFKLoopControllerClient and
    // nothing else.
    auto controller = std::static_pointer_cast<AFKLoopControllerClient>(factory.CreateController());
    Log().LogInformationFormat("Controller created for: {0}. Type: AFK", LoopSku(*m_contentService, AFKCampaignLoopId));
    SetLiveLoopController(std::move(controller), *loopData);
    view->SetNavigationGrid(*environment, *m_gameVisualsService->GetEnvironmentBySku(environmentSku)->gridData);
}

void AFKLoopsService::SetLiveLoopController(std::shared_ptr<AFKLoopControllerClient> controller,
                                            const CampaignLoopData& loopData) {
    Log().LogInformationFormat("Setting live loop controller for: {0}. HasBattleData: {1}. LoopState {2}",
                               LoopSku(*m_contentService, loopData.loopContentId), loopData.hasBattleData,
                               loopData.state);
    // Stored first because AddHeroes and the lines below work through the member.
    m_afkController = std::move(controller);
    m_cameraKinfoldsService->SetNextCameraChangeAsCut();
    m_afkController->loopView()->ToggleBattleSpots(false);
    AddHeroes(loopData);
    // Sent last, so that the battle starts with its team already in the loop.
    m_afkController->battleCommander().fsm->SendEvent(LoopEvents::LoopBattleStart);
}

void AFKLoopsService::AddHeroes(const CampaignLoopData& loopData) {
    const state::PersistenceDataHeroes& owned = *m_heroesService->heroesPersistenceData();
    // Keyed by slot, so each slot holds one hero and the heroes are added in ascending slot order.
    std::map<int, state::PersistenceDataHeroes::HeroPtr> team;
    for (const auto& [slot, heroId] : loopData.lastUsedHeroes) {
        const auto hero = owned.GetHero(heroId);
        // Slots run from 1 to 5: a hero saved under slot 0 or 6 is left out, as is one that is no
        // longer owned or cannot be assigned to this loop.
        const bool fits = slot >= 1 && slot <= MaxHeroesInASecondaryLoop;
        if (hero && fits && m_secondaryLoopsService->CanHeroBeAssignedToLoop(heroId, loopData.loopContentId))
            team[slot] = hero;
    }
    if (team.empty()) {
        foundation::LogChannels::Battle().LogInformation(
            "[AFK Battle] Set up failed. There aren't any available last used heroes. Setting one randomly");
        // The first owned hero takes slot 1. With no hero at all the team stays empty and the loop
        // below adds nobody.
        if (const auto first = owned.GetFirstHero()) team[1] = first;
    }

    const foundation::ServiceWrapper<state::StatsService> stats;
    for (const auto& [slot, hero] : team) {
        m_afkController->AddHeroToLoop(
            m_afkController->GeneratePlayerHero(hero, stats->GetPlayerHeroStats(hero->instanceId)), slot);
    }
}

}  // namespace kinfolds::loops
