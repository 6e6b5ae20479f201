#include <cmath>

#include "analytics/reporters/game_analytics_reporter.h"
#include "app/application/launch_options.h"
#include "app/startup/loading_screen.h"
#include "app/startup/opening_cinematic.h"
#include "app/startup/service_dependencies.h"
#include "device/assets/address_references.h"
#include "device/scenes/game_loader.h"
#include "device/scenes/scene_loader_service.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/text/string_utils.h"
#include "state/features/feature_service.h"
#include "state/player/player_profile_service.h"
#include "state/privacy/privacy_service.h"
#include "state/records/persistence_data_heroes.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_service.h"

namespace kinfolds::app {
namespace {

using foundation::LogChannels;
using foundation::ServiceWrapper;
namespace Events = foundation::MessengerEvents;

// Above the interface, which comes up behind the loading screen.
constexpr int kCoveringSortingOrder = 100;

void SendHeroInventory(analytics::GameAnalyticsReporter& reporter, const state::PersistenceDataHeroes& record) {
    const auto heroes = record.GetAllHeroes();
    std::set<std::string> skus;
    float levels = 0;
    float ranks = 0;
    for (const auto& hero : heroes) {
        skus.insert(hero->sku);
        levels += static_cast<float>(hero->level);
        ranks += static_cast<float>(hero->rank);
    }
    const ServiceWrapper<state::IPlayerProfileService> profile;
    reporter.SendHeroInventoryStat(foundation::StringUtils::FormatNumber(profile->GetPlayerLevel()),
                                   profile->GetSessionCount(), Count(heroes), Count(skus),
                                   LoadingScreen::InventoryAverage(levels, Count(heroes)),
                                   LoadingScreen::InventoryAverage(ranks, Count(heroes)));
}

bool IsTutorialEnabled() {
    const ServiceWrapper<state::FeatureService> features;
    return features.service() && features->tutorialEnabled();
}

}  // namespace

float LoadingScreen::InventoryAverage(float sum, int count) {
    return count == 0 ? 0 : static_cast<float>(std::nearbyint(sum / static_cast<float>(count) * 1000.0) / 1000);
}

void LoadingScreen::StartTutorialCinematicLoadingStep() {
    // The opening is shown to every new player, whether or not the tutorial follows it.
    const auto prefs = m_services->playerPrefsService->tutorialRemote();
    if (!prefs) return;
    const auto overlay = m_services->uiService->tutorialUI();
    if (!overlay || !OpeningCinematic::IsDue(*overlay, *prefs)) return;
    m_tutorialCinematic = std::make_shared<OpeningCinematic>(overlay, prefs);
    m_tutorialCinematic->Play();
}

Task<> LoadingScreen::LoadMainSceneLoadingStep() {
    const auto loaded = std::make_shared<bool>(false);
    ServiceWrapper<device::ISceneLoaderService>()->LoadSceneAsync(
        device::AddressReferences::Scenes::SC_Game, [loaded](const auto&) { *loaded = true; },
        engine::LoadSceneMode::Additive, true);
    co_await WaitForLoads([loaded] { return *loaded; });
}

void LoadingScreen::InstallUIOverlayLoadingStep() {
    m_services->uiService->InstallOverlayElements();
}

// The main tutorial starts from its last checkpoint, once the overlay that shows it is there.
Task<> LoadingScreen::LaunchTutorialLoadingStep() {
    m_services->messengerService->Broadcast(Events::ProfilingResetMinMax);
    const auto prefs = m_services->playerPrefsService->tutorialRemote();
    const bool completed = prefs && prefs->GetBool(tutorial::TutorialService::Prefs::MainTutorialCompletedKey, false);
    if (!IsTutorialEnabled() || completed) co_return;
    const ServiceWrapper<tutorial::ITutorialService> tutorialService;
    if (!tutorialService.service()) co_return;
    const auto ui = m_services->uiService.Get();
    co_await WaitUntil([ui] { return ui->isInitialized(); });
    // The overlay is added as soon as the root is built, so an interface without one now will never have it.
    if (!ui->isTutorialUIInitialized()) {
        LogChannels::Tutorial().LogError("The interface has no tutorial overlay, so the tutorial cannot start.");
        co_return;
    }
    tutorial::TutorialSequence* sequence =
        tutorialService->GetSequence(tutorialService->settings()->initialSequenceSku);
    if (!sequence) co_return;
    sequence->StartFromLastCheckpoint();
    m_isStartingTutorial = sequence->state() == tutorial::TutorialSequence::State::Running;
    if (m_isStartingTutorial) LogChannels::Loading().LogInformation("Starting the tutorial");
}

// A cinematic that is still loading is not waited for: it plays over the game once it comes.
Task<> LoadingScreen::WaitForTutorialCinematicLoadingStep() {
    const auto cinematic = m_tutorialCinematic;
    if (cinematic && cinematic->isPlaying()) co_await WaitWhile([cinematic] { return cinematic->isPlaying(); });
    m_tutorialCinematic = nullptr;
    m_parentCanvas->sortingOrder = kCoveringSortingOrder;
    m_services->uiService->SetCoveredByLoading(true);
}

// A first screen that fails as it is built would never come, so its failure ends the step.
Task<> LoadingScreen::OpenInitialScreenLoadingStep() {
    const auto ui = m_services->uiService.Get();
    ui->AwaitScreen(m_initialScreenId);
    ui->OpenScreen(m_initialScreenId);
    co_await WaitUntil([this, ui] {
        const auto screen = ui->GetCurrentScreen();
        return (screen && screen->isInitialized()) || ui->ScreenOpeningFailure(m_initialScreenId);
    });
    if (const auto failure = ui->ScreenOpeningFailure(m_initialScreenId)) std::rethrow_exception(failure);
    LaunchOptions::Current().screen.reset();
}

// The game is under way: content that it meets from now on and cannot use is told as it is met.
void LoadingScreen::StopListeningGameEventsLoadingStep() {
    m_services->messengerService->RemoveListener(Events::SetInitialScreen, this);
    m_services->errorDispatcherService->WatchContent();
}

void LoadingScreen::TrackingLoadingStep() {
    const auto analytics = m_services->analyticsService.Get();
    if (!analytics)
        return LogChannels::Loading().LogError("Attempting to send tracking events but Analytics Service is null.");
    if (!analytics->reporter())
        return LogChannels::Loading().LogError("Attempting to send tracking events but Reporter is null.");
    if (const auto privacy = ServiceWrapper<state::IPrivacyService>().service()) {
        analytics->reporter()->SendPlayerMobileMarketing(privacy->marketingConsent());
    } else {
        LogChannels::Loading().LogError("Attempting to send tracking events but Privacy Service is null.");
    }
    SendHeroInventory(*analytics->reporter(),
                      *m_services->persistenceService->GetPersistence<state::PersistenceDataHeroes>());
}

// The loading screen is drawn no more from this frame on, and its pictures go now: the scene goes at the start of a
// later frame, and the first screen, drawn meanwhile, would make its pictures beside them.
void LoadingScreen::StopShowing() {
    m_parentCanvas->SetEnabled(false);
    ReleasePictures();
}

void LoadingScreen::UloadInitSceneLoadingStep() {
    m_services->uiService->SetCoveredByLoading(false);
    StopShowing();
    if (m_gameLoader) return m_gameLoader->Unload();
    LogChannels::Loading().LogWarning("No GameLoader was found, unloading scene through Scene Manager.");
    engine::SceneManager::UnloadSceneAsync(GetSceneObject().GetScene());
}

}  // namespace kinfolds::app
