/*
 * Brings up the services that need neither content nor saved records, and chooses which network
 * service the game runs on. Each service takes the ones it needs as constructor arguments or looks
 * them up in the locator, so the order of the lines is the order of the dependencies.
 * InstallCoreServicesAsync awaits InstallNetwork in the middle: the preferences, messenger and
 * game settings must be registered before it, and vitals and error dispatch need its result. The
 * settings bound in Describe are used without a null check, so they must be filled in before the
 * install starts.
 */
#include "app/application/application_service.h"
#include "app/application/error_dispatcher_service.h"
#include "app/application/launch_options.h"
#include "app/composition/bridges.h"
#include "app/composition/installing.h"
#include "app/composition/service_installer.h"
#include "device/assets/asset_refs_service.h"
#include "device/crash/crash_reporting_managers.h"
#include "device/notifications/push_notification_service.h"
#include "device/prefs/player_prefs_service.h"
#include "device/scenes/scene_loader_service.h"
#include "device/time_tracking/app_time_tracker_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/vitals/vitals_service.h"
#include "network/facade/network_service_quastel.h"
#include "presentation/audio/audio_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/quality_settings_service.h"
#include "state/analytics/qs_analytics_service.h"
#include "state/features/feature_service.h"
#include "state/offline/network_service_mock.h"
#include "state/privacy/privacy_service.h"
#include "state/settings/game_settings_service.h"
#include "state/survey/in_game_survey_service.h"
#include "state/tutorial_override/network_service_tutorial.h"
#include "tutorial/tutorial_service.h"
#include "ui/framework/back_button.h"
#include "ui/framework/root/ui_root_service.h"

namespace kinfolds::app {

using namespace device;
using namespace foundation;
using network::INetworkService;

void ServiceInstaller::Describe(engine::Fields<ServiceInstaller>& fields) {
    // The two optional fields have defaults in the class. The required ones are pointers that
    // start out null, with nothing to fall back on.
    fields.Optional("m_installNetworking", &ServiceInstaller::m_installNetworking);
    fields.Optional("m_persistenceFolder", &ServiceInstaller::m_persistenceFolder);
    fields.Required("m_gameQualityDatabase", &ServiceInstaller::m_gameQualityDatabase);
    fields.Required("m_privacyServiceSettings", &ServiceInstaller::m_privacyServiceSettings);
    fields.Required("m_uiSettings", &ServiceInstaller::m_uiSettings);
    fields.Required("m_featureServiceSettings", &ServiceInstaller::m_featureServiceSettings);
    fields.Required("m_inGameSurveySettings", &ServiceInstaller::m_inGameSurveySettings);
    fields.Required("m_audioServiceSettings", &ServiceInstaller::m_audioServiceSettings);
    fields.Required("m_networkServiceTutorialSettings", &ServiceInstaller::m_networkServiceTutorialSettings);
    fields.Required("m_tutorialServiceSettings", &ServiceInstaller::m_tutorialServiceSettings);
}

// Can suspend while the network service is made. Until the task has finished, only the services
// above that point can be looked up, so the content stage must wait for it.
Task<> ServiceInstaller::InstallCoreServicesAsync(engine::Ref<CameraReferences> cameraReferences) {
    CrashlyticsManager::Init();
    LogChannels::Loading().LogInformation("Installing Core Services");
    QsLogger& logger = QsLogger::Instance();
    // A launch option wins over the setting, and no option leaves the setting alone: with a
    // setting of true, an option of false gives false. The result is written into the shared
    // settings object, so this must come before FeatureService and InstallNetwork, which both use
    // that object.
    m_featureServiceSettings->tutorial = LaunchOptions::Current().tutorial.value_or(m_featureServiceSettings->tutorial);

    const auto events = Install<IEngineEventsService, EngineEventsService>();
    const auto application = Install<IApplicationService, ApplicationService>();
    const auto prefs = Install<IPlayerPrefsService, PlayerPrefsService>(logger);
    // Made before analytics, which takes it as an argument.
    const auto push = Install<IPushNotificationService, MiravelPushNotificationService>(
        events, prefs->pushNotificationsLocal(), logger);
    Install<IAppTimeTrackerService, AppTimeTrackerService>(events, prefs->timeTrackerRemote(), logger);
    const auto analytics =
        Install<analytics::IAnalyticsService, state::QsAnalyticsService>(prefs->analyticsLocal(), logger, push);
    const auto messenger = Install<IMessengerService, MessengerService>();
    const auto settings = Install<state::IGameSettingsService, state::GameSettingsService>();
    Install<state::FeatureService>(m_featureServiceSettings);

    co_await InstallNetwork();
    const auto network = Installed<INetworkService>();
    if (m_installNetworking) {
        // The callback asks for the samples afresh each time. It holds its own shared pointer, so
        // the network service lives at least as long as the callback does.
        Install<IVitalsService, VitalsService>([network] { return network->GetGameServiceRttSamples(); }, events,
                                               logger);
    } else {
        Install<IVitalsService, VitalsServiceMock>();
    }

    const auto assets = Install<IAssetRefsService, QsAssetRefsService>(logger);
    Install<ISceneLoaderService, SceneLoaderService>(logger, assets);
    // One camera object under two interfaces. Install registers it as ICameraService and returns
    // the concrete type, which is then registered as ICameraKinfoldsService for the loops.
    ServiceLocator::Instance().Register<presentation::ICameraKinfoldsService>(
        Install<ICameraService, presentation::CameraKinfoldsService>(cameraReferences, events));
    const auto backButton = Install<ui::IBackButtonService, ui::BackButtonService>();
    // The content stage casts this registration back to ui::UIService, so another class cannot
    // simply be put in its place.
    const auto ui =
        Install<ui::IUIService, ui::UIService>(assets, messenger, events, analytics, backButton, m_uiSettings);
    // Registered only as IScreenStates. The kinfold service gets a separate bridge around the same
    // interface service.
    Install<loops::IScreenStates, InterfaceBridge>(ui);
    Install<IErrorDispatcherService, ErrorDispatcherService>(messenger, ui, application, events, network, logger);
    Install<state::IPrivacyService, state::PrivacyService>(settings->GetNetworkEnvironment(), m_privacyServiceSettings);
    coreServicesInstalled = true;
}

// Registers one of three services: the offline substitute without networking, the tutorial's
// service when the tutorial setting is on, and the ordinary one otherwise.
Task<> ServiceInstaller::InstallNetwork() {
    if (!m_installNetworking) {
        // The main loop and the kinfold service are not installed until the game stage, so the
        // bridge is made without them.
        Install<INetworkService, state::NetworkServiceMock>(std::make_shared<OfflineGameBridge>());
        co_return;
    }
    const std::string version = Installed<state::IGameSettingsService>()->GetGameVersion().ToString();
    const network::Environment environment = Installed<state::IGameSettingsService>()->GetNetworkEnvironment();
    const auto prefs = Installed<IPlayerPrefsService>()->networkingLocal();
    std::shared_ptr<INetworkService> service;
    if (m_featureServiceSettings->tutorial) {
        service = co_await state::NetworkServiceTutorial::CreateAsync(
            version, environment, m_networkServiceTutorialSettings, {}, prefs, Installed<IMessengerService>());
    } else {
        service = co_await network::NetworkServiceQuastel::CreateAsync(version, environment, prefs);
    }
    // The factories return a finished object, so it is registered directly instead of through
    // Install. When creation throws, nothing is registered.
    ServiceLocator::Instance().Register<INetworkService>(service);
}

void ServiceInstaller::InstallCheatsServices() {
    // The cheats arrive as a callback in the launch options, so this code needs no knowledge of
    // them.
    LaunchOptions::Current().installCheats.Invoke();
}

}  // namespace kinfolds::app
