/*
 * Starts the whole game against a local server and checks the service locator afterwards. The list
 * of types stands for the lookups made across the game, grouped by the start-up stage that
 * installs them, and has to grow when a new service is looked up. The test loads the first scene,
 * waits for the loading screen to come and go while pressing the buttons a new player meets, and
 * then compares the list with what is registered. It also demands a start-up without logged
 * errors, and clears the global state at the end.
 */
#include <gmock/gmock.h>

#include "analytics/analytics_service.h"
#include "app/application/application_service.h"
#include "app/application/bootstrap_service.h"
#include "app/application/cheats_service.h"
#include "app/application/error_dispatcher_service.h"
#include "app/register_types.h"
#include "app/startup/loading_screen.h"
#include "device/assets/asset_refs_service.h"
#include "device/notifications/push_notification_service.h"
#include "device/prefs/player_prefs.h"
#include "device/scenes/scene_loader_service.h"
#include "device/time_tracking/app_time_tracker_service.h"
#include "engine/assets/fields.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/persistence/persistence_service.h"
#include "foundation/services/service_locator.h"
#include "foundation/vitals/vitals_service.h"
#include "kinfold/kinfold_service.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/ports/screen_states.h"
#include "loops/ports/tutorial_progress.h"
#include "loops/secondary/secondary_loops_service.h"
#include "loops/tasks/behavior_service.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "network/network_service.h"
#include "network/settings/settings_locator.h"
#include "presentation/audio/audio_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/quality_settings_service.h"
#include "presentation/cutscenes/cutscene_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/loop/environment_service.h"
#include "server/local_server.h"
#include "state/content/content_service.h"
#include "state/features/feature_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/player/social_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/privacy/privacy_service.h"
#include "state/rewards/afk_reward_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/settings/game_settings_service.h"
#include "state/shops/shop_service.h"
#include "state/survey/in_game_survey_service.h"
#include "state/wallet/currency_service.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "tutorial/tutorial_service.h"
#include "ui/framework/back_button.h"
#include "ui/framework/ui_service.h"
#include "ui/ports/narratives.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::app {
namespace {

using foundation::ServiceLocator;

// Every type under which some part of the game asks the locator for a service.
const std::type_info* const kLookedUp[] = {
    // The core stage.
    &typeid(foundation::IEngineEventsService),
    &typeid(foundation::IApplicationService),
    &typeid(device::IPlayerPrefsService),
    &typeid(device::IPushNotificationService),
    &typeid(device::IAppTimeTrackerService),
    &typeid(analytics::IAnalyticsService),
    &typeid(foundation::IMessengerService),
    &typeid(state::IGameSettingsService),
    &typeid(state::FeatureService),
    &typeid(network::INetworkService),
    &typeid(foundation::IVitalsService),
    &typeid(device::IAssetRefsService),
    &typeid(device::ISceneLoaderService),
    &typeid(foundation::ICameraService),
    &typeid(presentation::ICameraKinfoldsService),
    &typeid(ui::IBackButtonService),
    &typeid(ui::IUIService),
    &typeid(loops::IScreenStates),
    &typeid(IErrorDispatcherService),
    &typeid(state::IPrivacyService),
    // The content stage.
    &typeid(state::IContentService),
    &typeid(state::IHeroContentService),
    &typeid(foundation::IPersistenceService),
    &typeid(state::IProgressRecorderService),
    &typeid(foundation::ILocalizationService),
    &typeid(state::ICurrencyService),
    &typeid(presentation::GameVisualsService),
    &typeid(presentation::IEnvironmentService),
    // The game stage.
    &typeid(state::RandomService),
    &typeid(state::RewardsService),
    &typeid(state::IPlayerProfileService),
    &typeid(state::ShopService),
    &typeid(state::ISocialService),
    &typeid(loops::IMainLoopService),
    &typeid(kinfold::IKinfoldService),
    &typeid(state::GearService),
    &typeid(state::IHeroesService),
    &typeid(state::StatsService),
    &typeid(missions::IMissionContextService),
    &typeid(missions::IMissionService),
    &typeid(loops::ISecondaryLoopsService),
    &typeid(state::IAFKRewardService),
    &typeid(loops::IAFKLoopsService),
    &typeid(presentation::QualitySettingsService),
    &typeid(tutorial::ITutorialService),
    &typeid(loops::ITutorialProgress),
    &typeid(ui::ITutorialUIElementRegistry),
    &typeid(ui::INarrativeSequences),
    &typeid(IBootstrapService),
    &typeid(presentation::AudioService),
    &typeid(presentation::IPoolService),
    &typeid(state::IUIBadgeService),
    &typeid(presentation::CutsceneService),
    &typeid(state::IInGameSurveyService),
    &typeid(loops::BehaviorService),
};

// Presses what a new player would to get past the consent popup and the opening.
void PassInterruptions() {
    // Runs on each poll of the start-up, so it must do nothing while neither button exists and may
    // find one in one poll and the other much later.
    for (const char* name : {"AcceptButton", "SkipButton"}) {
        const auto object = engine::SceneObject::Find(name);
        const auto button = object ? object->GetComponent<engine::Button>() : nullptr;
        // Invoking onClick goes straight to the listeners, so the conditions that a real tap
        // depends on are checked here: a button that is hidden or not yet interactable is left for
        // a later poll.
        if (button && button->IsActiveAndEnabled() && button->IsInteractable()) button->onClick.Invoke();
    }
}

TEST(Composition, AStartUpAsTheGameRunsItInstallsEveryServiceThatTheGameLooksUp) {
    test::TestEngine game;
    // The server must exist before the next line, which takes the host and port from it. Its data
    // lies in the test's own folder, so the game meets a server without earlier players.
    server::LocalServer server({game.folder / "server"});
    // Has to come before the first scene is loaded, because the start-up connects to whatever
    // address is set by then.
    network::NetworkSettingsLocator::OverrideServerAddress(network::ServerAddress{server.Host(), server.Port()});
    RegisterGameTypes();
    // Capturing begins just before the scene is loaded, so the check for errors covers the whole
    // start-up.
    test::LogCapture log;
    engine::SceneManager::LoadScene(engine::Assets::SceneAddress(ApplicationService::kFirstScene));
    // The result is converted explicitly so that the lambda returns a plain bool, which both waits
    // and the negation below can use.
    const auto isLoading = [] { return static_cast<bool>(engine::FindObjectOfType<LoadingScreen>()); };
    // Waiting for the loading screen to appear comes first. Without it, the next wait could
    // succeed at once, in the moment before loading has begun.
    ASSERT_TRUE(game.RunUntil(isLoading, 10));
    // The far larger limit of 180, against 10 above, leaves room for the complete start-up,
    // including the popups that are passed on the way.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // Pressing belongs inside the condition: the start-up stands still at the consent
            // popup until its button is pressed, so pressing once before the wait would not be
            // enough.
            PassInterruptions();
            return !isLoading();
        },
        180));
    // A loading screen that has gone does not prove success, so the test also asks for an open
    // screen. The service pointer is tested first, since the UI service itself may be what is
    // lacking.
    const auto ui = ServiceLocator::Instance().Get<ui::IUIService>();
    ASSERT_TRUE(ui && ui->GetCurrentScreen()) << "the start-up ended without opening the game";

    // Names are collected instead of failing at the first gap, so one slow run reports all the
    // services that are not registered.
    std::vector<std::string> missing;
    for (const std::type_info* type : kLookedUp) {
        // The list holds runtime type information, so the lookup goes by type_info and not by a
        // template argument as in the check for the cheats service.
        if (!ServiceLocator::Instance().IsRegistered(*type)) missing.push_back(engine::ShortTypeName(*type));
    }
    EXPECT_THAT(missing, testing::IsEmpty());
    // Nothing asked for a service before its stage had installed it.
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
    // The cheats stage installs nothing: the developer tools do without a cheats service.
    EXPECT_FALSE(ServiceLocator::Instance().IsRegistered<ICheatsService>());

    // The scene, the locator and the address override are global and would leak into later tests.
    // The scene is changed first, while the services that its objects may use are still
    // registered. The server is a local object and therefore outlives all three steps.
    engine::SceneManager::LoadScene(ApplicationService::kEmptyScene);
    ServiceLocator::Instance().Destroy();
    network::NetworkSettingsLocator::OverrideServerAddress(std::nullopt);
}

}  // namespace
}  // namespace kinfolds::app
